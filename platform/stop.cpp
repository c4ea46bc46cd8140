// SPDX-License-Identifier: MIT
// The clean stop of a run from outside the program. SIGTERM, SIGINT and
// SIGHUP are caught and only noted (an async handler may do no more); the
// machine checks the note at every poll and service call and then leaves
// through its way out (platform/way_out.cpp): a print job in progress is
// cut back, the DOS files are closed, and the process ends by the signal,
// as a shell expects of a program it stopped. A watcher thread, woken by
// the handler, makes sure of it when the main thread does not come to a
// check (a read that never returns, a display that never answers): it
// holds the main thread where it waits and takes the same way out itself.
#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/host_seam.h"
#include "platform/machine_internal.h"
#include "platform/platform.h"

MachineStopRequest machine_stop;

namespace {

constexpr int STOP_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};

// How long the main thread has to come to its own stop before the watcher
// takes it out; its checks come every few milliseconds while it runs.
constexpr long STOP_GRACE_MS = 250;
// How long a way out the main thread took (a normal exit) may still take
// once a stop signal came, before the watcher ends the process by it.
constexpr long LEAVING_GRACE_MS = 700;
constexpr unsigned LAST_RESORT_S = 2;

struct StopWatcher {
    sem_t woken;                        // posted by the handler at each stop signal, and to end the watcher
    pthread_t main_thread = {};         // the thread that runs the program
    pthread_t thread = {};              // the watcher's
    volatile sig_atomic_t running = 0;  // 1 while the watcher thread runs
    uint8_t ending = 0;                 // 1 while it is asked to end (before a fork)
};
StopWatcher stop_watcher;

extern "C" void NoteStopSignal(int signal_number) {
    int saved = errno;
    machine_stop.signal_number = signal_number;
    if (stop_watcher.running) sem_post(&stop_watcher.woken);
    errno = saved;
}

// The main thread, held where it waits while the watcher takes the process
// out: it never returns to the program, and it ends with the process.
extern "C" void HoldMainThread(int) {
    sigset_t all_but_the_alarm;
    sigfillset(&all_but_the_alarm);
    sigdelset(&all_but_the_alarm, SIGALRM);  // the watcher's last resort ends the process through it
    for (;;) sigsuspend(&all_but_the_alarm);
}

void SleepMs(long ms) {
    timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

extern "C" void* WatchForStop(void*) {
    for (;;) {
        while (sem_wait(&stop_watcher.woken) != 0) {
        }
        if (stop_watcher.ending) return nullptr;
        for (long waited_ms = 0; waited_ms < STOP_GRACE_MS && !machine_way_out.taken; waited_ms += 10)
            SleepMs(10);
        int signal_number = machine_stop.signal_number;
        if (TakeWayOut()) {
            pthread_kill(stop_watcher.main_thread, SIGRTMIN);
            // Should the way out itself meet something the held thread had
            // taken (a standard error it was blocked writing to), the
            // process still ends, by the alarm.
            alarm(LAST_RESORT_S);
            MachineLeaveTaken(128 + signal_number, signal_number);
        }
        // The main thread is on its way out already; should that way not
        // end (it waits on something that never answers), the stop does.
        SleepMs(LEAVING_GRACE_MS);
        signal(signal_number, SIG_DFL);
        sigset_t unblocked;
        sigemptyset(&unblocked);
        sigaddset(&unblocked, signal_number);
        pthread_sigmask(SIG_UNBLOCK, &unblocked, nullptr);
        raise(signal_number);
    }
}

// The watcher takes no signal of its own: the stop signals are caught by
// the program's thread, and the hold is sent to that thread alone.
extern "C" void StartWatcher() {
    sigset_t blocked, before;
    sigfillset(&blocked);
    pthread_sigmask(SIG_BLOCK, &blocked, &before);
    if (pthread_create(&stop_watcher.thread, nullptr, WatchForStop, nullptr) == 0) stop_watcher.running = 1;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

// A fork copies only the thread that forks: the watcher ends before it and
// starts again after it on both sides, so that each process has its own
// (and a leak checker in the child finds no thread it cannot account for).
extern "C" void EndWatcher() {
    if (!stop_watcher.running) return;
    stop_watcher.running = 0;
    stop_watcher.ending = 1;
    sem_post(&stop_watcher.woken);
    pthread_join(stop_watcher.thread, nullptr);
    stop_watcher.ending = 0;
}

}  // namespace

void InstallStopSignals() {
    stop_watcher.main_thread = pthread_self();
    if (sem_init(&stop_watcher.woken, 0, 0) == 0) {
        struct sigaction hold = {};
        hold.sa_handler = HoldMainThread;
        sigfillset(&hold.sa_mask);
        sigaction(SIGRTMIN, &hold, nullptr);
        StartWatcher();
        pthread_atfork(EndWatcher, StartWatcher, StartWatcher);
    }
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

void MachineCheckStop() { CheckMachineStop(); }
