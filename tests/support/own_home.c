// SPDX-License-Identifier: MIT
/* Runs a command with a home folder and a settings folder of its own: HOME
 * and XDG_CONFIG_HOME point into a fresh temporary folder (in TMPDIR, else
 * /tmp), removed when the command ends; the status is the command's, or 128
 * and the signal's number when a signal ended it. Every test that may start
 * the viewer goes through it, so that tests running side by side never
 * share a settings file and none reads or writes the developer's own. A
 * program rather than a script: every GoogleTest case is a process started
 * through it, well over a thousand a suite.
 * Usage: yt_own_home COMMAND [ARGUMENT ...] */
#define _XOPEN_SOURCE 700
#include <errno.h>
#include <ftw.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

static int remove_entry(const char* path, const struct stat* info, int kind, struct FTW* walk) {
    (void)info;
    (void)kind;
    (void)walk;
    remove(path);
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s COMMAND [ARGUMENT ...]\n", argv[0]);
        return 2;
    }
    const char* tmp = getenv("TMPDIR");
    char home[PATH_MAX];
    char config[PATH_MAX + 8];
    snprintf(home, sizeof home, "%s/yt-home-XXXXXX", tmp != NULL && tmp[0] != '\0' ? tmp : "/tmp");
    if (mkdtemp(home) == NULL) {
        fprintf(stderr, "%s: %s: %s\n", argv[0], home, strerror(errno));
        return 1;
    }
    snprintf(config, sizeof config, "%s/.config", home);
    setenv("HOME", home, 1);
    setenv("XDG_CONFIG_HOME", config, 1);
    pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], strerror(errno));
        _exit(127);
    }
    int status = 0;
    pid_t waited = -1;
    if (child > 0) {
        do {
            waited = waitpid(child, &status, 0);
        } while (waited < 0 && errno == EINTR);
    }
    int result = 1;
    if (waited == child) result = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    nftw(home, remove_entry, 16, FTW_DEPTH | FTW_PHYS);
    return result;
}
