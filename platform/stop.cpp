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
// The watcher starts at the program's first keyboard poll, once its first
// screen is drawn, so that a start does not wait for a thread; before it,
// when nothing is yet to be cut back or closed, a stop the main thread does
// not come to in time ends the process by the signal from a timer.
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

// A web page's C library has no process timers, and no stop signals come
// to a page: there the early stop is left out.
#if defined(__EMSCRIPTEN__)
#define YT_EARLY_STOP_TIMERS 0
#else
#define YT_EARLY_STOP_TIMERS 1
#endif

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
// Before the watcher starts: how long after a stop signal the signal's
// default action ends the process, should the main thread's own way out
// not have ended it first (the watcher's two graces together).
[[maybe_unused]] constexpr long EARLY_STOP_MS = STOP_GRACE_MS + LEAVING_GRACE_MS;
constexpr int STOP_SIGNAL_COUNT = sizeof STOP_SIGNALS / sizeof STOP_SIGNALS[0];

struct StopWatcher {
    sem_t woken;                        // posted by the handler at each stop signal, and to end the watcher
    pthread_t main_thread = {};         // the thread that runs the program
    pthread_t thread = {};              // the watcher's
    volatile sig_atomic_t running = 0;  // 1 while the watcher thread runs
    uint8_t ending = 0;                 // 1 while it is asked to end (before a fork)
    uint8_t installed = 0;              // 1 once the signals are caught and the semaphore made
    uint8_t asked = 0;                  // 1 once the program has polled the keyboard: the watcher is wanted
    uint8_t ran_before_fork = 0;        // the watcher ran when the fork came
    // Before the watcher: one timer for each stop signal, which sends that
    // signal again once the early stop's time has passed.
    timer_t early_stop[STOP_SIGNAL_COUNT] = {};
    uint8_t early_stop_made[STOP_SIGNAL_COUNT] = {};
};
StopWatcher stop_watcher;

// Before the watcher runs, the signal's default action is put back and its
// timer set (both safe in a handler): the main thread at its check takes
// the way out, which ends the process by the signal; should it not come
// there, or its way out not end, the timer's signal ends the process, even
// from a wait that only a fatal signal breaks. Before the first keyboard
// poll nothing is yet to be cut back or closed: the program has not read a
// single key.
extern "C" void NoteStopSignal(int signal_number) {
    int saved = errno;
    machine_stop.signal_number = signal_number;
    if (stop_watcher.running) {
        sem_post(&stop_watcher.woken);
    } else {
        for (int i = 0; i < STOP_SIGNAL_COUNT; ++i) {
            if (STOP_SIGNALS[i] != signal_number || !stop_watcher.early_stop_made[i]) continue;
            struct sigaction default_action = {};
            default_action.sa_handler = SIG_DFL;
            sigemptyset(&default_action.sa_mask);
            sigaction(signal_number, &default_action, nullptr);
#if YT_EARLY_STOP_TIMERS
            itimerspec after = {};
            after.it_value = {EARLY_STOP_MS / 1000, (EARLY_STOP_MS % 1000) * 1000000L};
            timer_settime(stop_watcher.early_stop[i], 0, &after, nullptr);
#endif
        }
    }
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

// The timers of the early stop (a process's timers are its own: a child
// of a fork makes its own).
void MakeEarlyStopTimers() {
#if YT_EARLY_STOP_TIMERS
    for (int i = 0; i < STOP_SIGNAL_COUNT; ++i) {
        sigevent event = {};
        event.sigev_notify = SIGEV_SIGNAL;
        event.sigev_signo = STOP_SIGNALS[i];
        stop_watcher.early_stop_made[i] = timer_create(CLOCK_MONOTONIC, &event, &stop_watcher.early_stop[i]) == 0;
    }
#endif
}

// A fork copies only the thread that forks: the watcher ends before it and
// starts again after it on both sides, so that each process has its own
// (and a leak checker in the child finds no thread it cannot account for).
extern "C" void EndWatcherForFork() {
    stop_watcher.ran_before_fork = stop_watcher.running;
    if (!stop_watcher.running) return;
    stop_watcher.running = 0;
    stop_watcher.ending = 1;
    sem_post(&stop_watcher.woken);
    pthread_join(stop_watcher.thread, nullptr);
    stop_watcher.ending = 0;
}

extern "C" void RestartWatcherInParent() {
    if (stop_watcher.ran_before_fork) StartWatcher();
}

extern "C" void RestartWatcherInChild() {
    MakeEarlyStopTimers();
    if (stop_watcher.ran_before_fork) StartWatcher();
}

}  // namespace

void InstallStopSignals() {
    stop_watcher.main_thread = pthread_self();
    if (sem_init(&stop_watcher.woken, 0, 0) == 0) {
        struct sigaction hold = {};
        hold.sa_handler = HoldMainThread;
        sigfillset(&hold.sa_mask);
        sigaction(SIGRTMIN, &hold, nullptr);
        MakeEarlyStopTimers();
        pthread_atfork(EndWatcherForFork, RestartWatcherInParent, RestartWatcherInChild);
        stop_watcher.installed = 1;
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

void StartStopWatcher() {
    if (stop_watcher.asked) return;
    stop_watcher.asked = 1;
    // A stop already noted is the main thread's to take, at the check that
    // follows, with its early timer behind it.
    if (stop_watcher.installed && machine_stop.signal_number == 0) StartWatcher();
}

void StopForSignal() {
    int signal_number = machine_stop.signal_number;
    MachineStop(128 + signal_number, signal_number);
}

void MachineCheckStop() { CheckMachineStop(); }
