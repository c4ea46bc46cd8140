// SPDX-License-Identifier: MIT
// The machine's one way out of the process. Every end of a run comes here:
// the program's exit (DOS's terminate service), a stop signal, the window
// closed while the program does not listen, the display lost, a fault of
// the virtual PC, a refused setting or script. Whatever ended it, the same
// steps run in the same order (LeaveMachine below), so a later way out
// cannot forget one. A second way out begun while one runs, on the same
// thread (a fault during the steps) or on another, never runs them twice.
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/dos_internal.h"
#include "platform/host_seam.h"
#include "platform/machine_internal.h"
#include "platform/platform.h"
#include "platform/printer.h"

MachineWayOut machine_way_out;

namespace {

thread_local bool leaving_here = false;  // this thread is running the steps

// The steps, in this order:
//  1. a file being replaced is given up (its old contents stay) unless the
//     program itself ended: a run stopped from outside never finished it;
//  2. a print job in progress is cut back (it never ended: the program
//     polls between a job's end and its exit), then told on standard error;
//  3. every DOS stream that writes is flushed and closed, a replacement
//     finished, as DOS closes a program's files at its exit;
//  4. the console's text goes out;
//  5. the host closes the window, ends the console line and flushes, and
//     the process ends with the status, or by the signal.
[[noreturn]] void LeaveMachine(uint8_t how, int status, int signal_number) {
    if (how != LEAVE_EXIT) DosAbandonReplacements();
    StopPrinters();
    DosCloseForExit();
    std::fflush(stdout);
    if (signal_number != 0) HostExitBySignal(signal_number);
    HostExit(status);
}

}  // namespace

bool TakeWayOut() {
    uint8_t none = 0;
    return machine_way_out.taken.compare_exchange_strong(none, 1);
}

void MachineLeave(uint8_t how, int status, int signal_number) {
    if (leaving_here) {
        // A fault while the steps run: the process ends at once.
        std::fflush(stderr);
        std::_Exit(status);
    }
    if (!TakeWayOut()) {
        // Another thread is taking the process out (the stop's watcher, for
        // a main thread that did not come to its stop): this one waits for
        // the end it brings.
        for (;;) pause();
    }
    leaving_here = true;
    LeaveMachine(how, status, signal_number);
}

void MachineLeaveTaken(int status, int signal_number) {
    leaving_here = true;
    LeaveMachine(LEAVE_STOPPED, status, signal_number);
}

void MachineStop(int status, int signal_number) {
    MachineLeave(signal_number != 0 ? LEAVE_STOPPED : LEAVE_EXIT, status, signal_number);
}

void MachineStopLost(int status) { MachineLeave(LEAVE_STOPPED, status, 0); }
