// SPDX-License-Identifier: MIT
/* A file system for the stop tests: one directory holding DOC.TXT, whose
 * open, attributes and listing answer at once but whose reads never do, as
 * a network file system whose server has gone quiet. A read waits until
 * the kernel says the reader was interrupted by a signal (FUSE_INTERRUPT)
 * and then fails with EINTR, as a network file system mounted "intr" does; a reader that simply reads again
 * waits for ever. Each read that begins to wait creates the file MARKER. Usage: yt_never_read_fs MOUNTPOINT
 * MARKER (runs in the foreground until it is unmounted or killed). */
#define FUSE_USE_VERSION 31
#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static const char DOCUMENT[] = "/DOC.TXT";
static const off_t DOCUMENT_BYTES = 4096;

static int GetAttributes(const char* path, struct stat* info, struct fuse_file_info* file) {
    (void)file;
    memset(info, 0, sizeof *info);
    if (strcmp(path, "/") == 0) {
        info->st_mode = S_IFDIR | 0755;
        info->st_nlink = 2;
        return 0;
    }
    if (strcmp(path, DOCUMENT) == 0) {
        info->st_mode = S_IFREG | 0644;
        info->st_nlink = 1;
        info->st_size = DOCUMENT_BYTES;
        return 0;
    }
    return -ENOENT;
}

static int ReadDirectory(const char* path, void* buffer, fuse_fill_dir_t fill, off_t offset,
                         struct fuse_file_info* file, enum fuse_readdir_flags flags) {
    (void)offset;
    (void)file;
    (void)flags;
    if (strcmp(path, "/") != 0) return -ENOENT;
    fill(buffer, ".", NULL, 0, 0);
    fill(buffer, "..", NULL, 0, 0);
    fill(buffer, DOCUMENT + 1, NULL, 0, 0);
    return 0;
}

static int Open(const char* path, struct fuse_file_info* file) {
    if (strcmp(path, DOCUMENT) != 0) return -ENOENT;
    if ((file->flags & O_ACCMODE) != O_RDONLY) return -EACCES;
    file->direct_io = 1; /* every read comes here, none from the page cache */
    return 0;
}

static const char* marker = NULL;

static int Read(const char* path, char* buffer, size_t size, off_t offset, struct fuse_file_info* file) {
    (void)path;
    (void)buffer;
    (void)size;
    (void)offset;
    (void)file;
    int fd = open(marker, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) close(fd);
    struct timespec tick = {0, 10 * 1000 * 1000};
    while (!fuse_interrupted()) nanosleep(&tick, NULL);
    return -EINTR;
}

static const struct fuse_operations OPERATIONS = {
    .getattr = GetAttributes,
    .open = Open,
    .read = Read,
    .readdir = ReadDirectory,
};

int main(int argc, char* argv[]) {
    if (argc != 3) return 2;
    marker = argv[2];
    char* fuse_argv[] = {argv[0], "-f", "-o", "auto_unmount", argv[1], NULL};
    return fuse_main(5, fuse_argv, &OPERATIONS, NULL);
}
