// SPDX-License-Identifier: MIT
// The clean stop of a run from outside the program. SIGTERM, SIGINT and
// SIGHUP are caught and only noted (an async handler may do no more); the
// machine checks the note at every poll and service call and then stops:
// a print job in progress is cut back, the DOS files are closed, and the
// process ends by the signal, as a shell expects of a program it stopped.
// The host uses the same stop, with an exit status, when the window is
// closed while the program does not listen for it.
#include <signal.h>

#include <cstdio>

#include "platform/dos_internal.h"
#include "platform/host_seam.h"
#include "platform/machine_internal.h"
#include "platform/platform.h"
#include "platform/printer.h"

MachineStopRequest machine_stop;

namespace {

constexpr int STOP_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void NoteStopSignal(int signal_number) { machine_stop.signal_number = signal_number; }

}  // namespace

void InstallStopSignals() {
    for (int signal_number : STOP_SIGNALS) {
        struct sigaction old_action = {};
        if (sigaction(signal_number, nullptr, &old_action) != 0 || old_action.sa_handler == SIG_IGN) continue;
        struct sigaction action = {};
        action.sa_handler = NoteStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(signal_number, &action, nullptr);
    }
}

void StopForSignal() {
    int signal_number = machine_stop.signal_number;
    MachineStop(128 + signal_number, signal_number);
}

void MachineStop(int status, int signal_number) {
    // A file being replaced when a signal came is not known to be whole:
    // it keeps its old contents. An exit closes files, as DOS does.
    if (signal_number != 0) DosAbandonReplacements();
    StopPrinters();
    DosCloseAll();
    std::fflush(stdout);
    if (signal_number != 0) HostExitBySignal(signal_number);
    HostExit(status);
}
