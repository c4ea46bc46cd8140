/* A test shim, preloaded into the real binary: reads of the host file whose
 * name ends in YT_TEST_FAIL_NAME fail with EIO from byte YT_TEST_FAIL_AFTER
 * on (a read that crosses that byte comes back short first), as a disk with
 * a bad sector half-way through a document does. Nothing else changes. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

static int Watched(int fd) {
    const char* name = getenv("YT_TEST_FAIL_NAME");
    if (name == NULL || *name == 0) return 0;
    char link[64], path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0) return 0;
    path[n] = 0;
    size_t length = strlen(name);
    return (size_t)n >= length && strcmp(path + n - length, name) == 0;
}

static off_t Limit(void) {
    const char* after = getenv("YT_TEST_FAIL_AFTER");
    return after ? (off_t)strtoll(after, NULL, 10) : 0;
}

/* The count that may be read at offset, or -1 with EIO. */
static ssize_t Allowed(int fd, off_t offset, size_t count) {
    if (!Watched(fd)) return (ssize_t)count;
    off_t limit = Limit();
    if (offset >= limit) {
        errno = EIO;
        return -1;
    }
    return (ssize_t)((off_t)count < limit - offset ? (off_t)count : limit - offset);
}

ssize_t read(int fd, void* buffer, size_t count) {
    static ssize_t (*real_read)(int, void*, size_t);
    if (!real_read) real_read = (ssize_t(*)(int, void*, size_t))dlsym(RTLD_NEXT, "read");
    ssize_t allowed = Allowed(fd, lseek(fd, 0, SEEK_CUR), count);
    if (allowed < 0) return -1;
    return real_read(fd, buffer, (size_t)allowed);
}

ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
    static ssize_t (*real_pread)(int, void*, size_t, off_t);
    if (!real_pread) real_pread = (ssize_t(*)(int, void*, size_t, off_t))dlsym(RTLD_NEXT, "pread");
    ssize_t allowed = Allowed(fd, offset, count);
    if (allowed < 0) return -1;
    return real_pread(fd, buffer, (size_t)allowed, offset);
}

ssize_t pread64(int fd, void* buffer, size_t count, off_t offset) { return pread(fd, buffer, count, offset); }
