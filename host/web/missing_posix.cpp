// SPDX-License-Identifier: MIT
// Two POSIX calls emscripten's C library does not have, which the machine's
// stop watcher (platform/stop.cpp) makes: sending the hold to the program's
// thread and the hold's wait. A build without threads never has a watcher
// (its thread cannot be started), so neither is ever called there; these
// only say that they are not supported, so that the web build links.
#include <pthread.h>
#include <signal.h>

#include <cerrno>

extern "C" int pthread_kill(pthread_t, int) { return ENOSYS; }

extern "C" int sigsuspend(const sigset_t*) {
    errno = ENOSYS;
    return -1;
}
