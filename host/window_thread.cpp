// SPDX-License-Identifier: MIT
// The SDL2 window's thread: every SDL call of the run is made on it, handed
// over by the main thread one at a time (CallWindowThread, OnWindowThread)
// while the main thread waits, looking at the stop signals all the while.
// It opens the window first, beside the program's start; a display lost
// on it holds it for good and the run ends through the machine's stop.
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <initializer_list>

#include "host/window.h"
#include "platform/host_seam.h"

WindowThread window_thread;

void WaitForWindowThread(long wait_ms) {
    timespec until{};
    clock_gettime(CLOCK_REALTIME, &until);
    until.tv_nsec += wait_ms * 1000000L;
    until.tv_sec += until.tv_nsec / 1000000000L;
    until.tv_nsec %= 1000000000L;
    pthread_cond_timedwait(&window_thread.changed, &window_thread.lock, &until);
}

[[noreturn]] void EndForLostDisplay() {
    host_window.in_use = 0;  // nothing of it can be closed any more
    FrontEndDropped();
    std::fputs("yomitoria: the display was lost\n", stderr);
    MachineStopLost(1);
}

bool LockWindowThread(long limit_ms) {
    if (limit_ms < 0) return pthread_mutex_lock(&window_thread.lock) == 0;
    timespec until{};
    clock_gettime(CLOCK_REALTIME, &until);
    until.tv_nsec += limit_ms * 1000000L;
    until.tv_sec += until.tv_nsec / 1000000000L;
    until.tv_nsec %= 1000000000L;
    return pthread_mutex_timedlock(&window_thread.lock, &until) == 0;
}

bool CallWindowThread(void (*call)(void*), void* data, long limit_ms) {
    // The thread's own calls (a call that makes another) are made at once.
    if (!window_thread.running || pthread_equal(pthread_self(), window_thread.thread)) {
        call(data);
        return true;
    }
    if (!LockWindowThread(limit_ms)) return false;
    bool made = false;
    if (window_thread.stage == WINDOW_OPEN && window_thread.call == nullptr) {
        window_thread.call = call;
        window_thread.call_data = data;
        uint64_t ticket = window_thread.calls_made + 1;
        pthread_cond_broadcast(&window_thread.changed);
        for (long waited_ms = 0; window_thread.calls_made < ticket && window_thread.stage == WINDOW_OPEN;) {
            if (limit_ms >= 0 && waited_ms >= limit_ms) break;
            WaitForWindowThread(WINDOW_WAIT_TICK_MS);
            waited_ms += WINDOW_WAIT_TICK_MS;
            if (waited_ms < WINDOW_STOP_AFTER_MS) continue;  // a call that ends soon is let end
            pthread_mutex_unlock(&window_thread.lock);
            MachineCheckStop();
            pthread_mutex_lock(&window_thread.lock);
        }
        made = window_thread.calls_made >= ticket;
    }
    bool lost = window_thread.stage == WINDOW_LOST;
    pthread_mutex_unlock(&window_thread.lock);
    if (lost && host_window.in_use) EndForLostDisplay();
    return made;
}

[[noreturn]] void HoldLostWindowThread() {
    if (!window_thread.running) EndForLostDisplay();  // no thread of its own: the calls are the main thread's
    pthread_mutex_lock(&window_thread.lock);
    window_thread.stage = WINDOW_LOST;
    pthread_cond_broadcast(&window_thread.changed);
    pthread_mutex_unlock(&window_thread.lock);
    for (;;) pause();
}

namespace {

// The thread's calls, one at a time, until the window is closed.
void ServeWindowCalls() {
    pthread_mutex_lock(&window_thread.lock);
    for (;;) {
        while (window_thread.call == nullptr && window_thread.stage == WINDOW_OPEN)
            pthread_cond_wait(&window_thread.changed, &window_thread.lock);
        if (window_thread.stage != WINDOW_OPEN) break;
        void (*call)(void*) = window_thread.call;
        void* data = window_thread.call_data;
        pthread_mutex_unlock(&window_thread.lock);
        call(data);
        pthread_mutex_lock(&window_thread.lock);
        window_thread.call = nullptr;
        window_thread.calls_made++;
        if (window_thread.closing) window_thread.stage = WINDOW_CLOSED;
        pthread_cond_broadcast(&window_thread.changed);
    }
    pthread_mutex_unlock(&window_thread.lock);
}

extern "C" void* WindowThreadMain(void* opening) {
    WindowOpening& it = *static_cast<WindowOpening*>(opening);
    OpenWindowNow(it);
    pthread_mutex_lock(&window_thread.lock);
    window_thread.stage = it.opened ? WINDOW_OPEN : WINDOW_FAILED;
    pthread_cond_broadcast(&window_thread.changed);
    pthread_mutex_unlock(&window_thread.lock);
    if (it.opened) ServeWindowCalls();
    // What SDL keeps for this thread alone (its error message) goes with it.
    if (sdl.handle != nullptr) sdl.TLSCleanup();
    return nullptr;
}

}  // namespace

void StartWindowThread() {
    // The stop signals (and every other one sent to the process) stay with
    // the main thread, which acts on them at the program's next poll: the
    // thread starts with them blocked. Faults stay its own.
    sigset_t blocked, before;
    sigfillset(&blocked);
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT, SIGPIPE})
        sigdelset(&blocked, fault);
    window_thread.stage = WINDOW_OPENING;
    window_thread.closing = 0;
    window_thread.call = nullptr;
    pthread_sigmask(SIG_BLOCK, &blocked, &before);
    bool started = pthread_create(&window_thread.thread, nullptr, WindowThreadMain, &window_opening) == 0;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (started) {
        window_thread.running = 1;
    } else {
        // No thread to be had: opened here, before the program goes on, and
        // every call made here.
        OpenWindowNow(window_opening);
        window_thread.stage = window_opening.opened ? WINDOW_OPEN : WINDOW_FAILED;
    }
}

uint8_t WaitForWindowOpened() {
    pthread_mutex_lock(&window_thread.lock);
    while (window_thread.stage == WINDOW_OPENING) {
        WaitForWindowThread(WINDOW_WAIT_TICK_MS);
        pthread_mutex_unlock(&window_thread.lock);
        MachineCheckStop();  // a display that never answers does not hold a stop back
        pthread_mutex_lock(&window_thread.lock);
    }
    uint8_t stage = window_thread.stage;
    pthread_mutex_unlock(&window_thread.lock);
    if (stage == WINDOW_FAILED && window_thread.running) {
        pthread_join(window_thread.thread, nullptr);
        window_thread.running = 0;
    }
    return stage;
}

bool WindowOpenDone() {
    pthread_mutex_lock(&window_thread.lock);
    bool done = window_thread.stage != WINDOW_OPENING;
    pthread_mutex_unlock(&window_thread.lock);
    return done;
}

bool WindowOpenDoneWithin(long wait_ms) {
    pthread_mutex_lock(&window_thread.lock);
    for (long waited_ms = 0; window_thread.stage == WINDOW_OPENING && waited_ms < wait_ms;
         waited_ms += WINDOW_WAIT_TICK_MS)
        WaitForWindowThread(WINDOW_WAIT_TICK_MS);
    bool done = window_thread.stage != WINDOW_OPENING;
    pthread_mutex_unlock(&window_thread.lock);
    return done;
}
