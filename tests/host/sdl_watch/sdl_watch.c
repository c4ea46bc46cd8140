// SPDX-License-Identifier: MIT
/* A stand-in for libSDL2-2.0.so.0, for the window tests: every function the
 * host binds (sdl_stubs.S, made from host/sdl_library.cpp) notes the thread
 * that calls it and goes on into the real library (YT_TEST_REAL_SDL). Once
 * SDL_Init has run, a call from any other thread is written to the file
 * YT_TEST_SDL_LOG, one line each; SDL_Init's own line says which thread
 * started SDL. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

extern const char* const yt_sdl_names[];
extern const int yt_sdl_count;
// Hidden: the stubs reach it relative to their own code.
__attribute__((visibility("hidden"))) void* yt_sdl_real[256];

static pthread_once_t bound = PTHREAD_ONCE_INIT;
static volatile long video_thread = 0; /* the thread of the first SDL_Init */

static void Log(const char* line) {
    const char* path = getenv("YT_TEST_SDL_LOG");
    if (path == NULL) return;
    int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    ssize_t ignored = write(fd, line, strlen(line));
    (void)ignored;
    close(fd);
}

static void Bind(void) {
    const char* real = getenv("YT_TEST_REAL_SDL");
    void* handle = real ? dlopen(real, RTLD_NOW | RTLD_LOCAL) : NULL;
    if (handle == NULL) {
        Log("the real SDL could not be loaded\n");
        abort();
    }
    for (int i = 0; i < yt_sdl_count; i++) {
        yt_sdl_real[i] = dlsym(handle, yt_sdl_names[i]);
        if (yt_sdl_real[i] == NULL) abort();
    }
}

/* Called by each stub with its index before it jumps into the real SDL. */
void yt_sdl_note(int index) {
    pthread_once(&bound, Bind);
    long self = syscall(SYS_gettid);
    char line[160];
    if (strcmp(yt_sdl_names[index], "SDL_Init") == 0 && video_thread == 0) {
        video_thread = self;
        snprintf(line, sizeof line, "SDL_Init on thread %ld\n", self);
        Log(line);
    } else if (video_thread != 0 && self != video_thread) {
        snprintf(line, sizeof line, "%s on thread %ld, not %ld\n", yt_sdl_names[index], self, video_thread);
        Log(line);
    }
}
