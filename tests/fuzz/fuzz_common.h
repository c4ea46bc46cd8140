// SPDX-License-Identifier: MIT
// What every fuzz target shares: a machine started headless with no input
// script, inside a temporary directory of its own made current (the data
// directory points at it too, so that a file the target did not write is
// missing rather than found among the build's data files), and a writer of
// the fuzz input as a file there. The machine state is global: each target
// resets only the records its reader touches, to keep executions fast.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "platform/settings.h"

namespace fuzz {

// Makes a fresh directory current (removed again at exit) and starts the
// machine with the given adapter and memory. Called once, from
// LLVMFuzzerInitialize.
inline void StartMachine(const char* adapter, const char* ems_kb, const char* conv_kb) {
    char pattern[] = "/tmp/yt_fuzz_XXXXXX";
    if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0) {
        std::perror("yt fuzz: temporary directory");
        std::abort();
    }
    static std::string directory = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    });
    setenv("YT_VIDEO", "headless", 1);
    setenv("YT_ADAPTER", adapter, 1);
    setenv("YT_MOUSE", "on", 1);
    setenv("YT_EMS_KB", ems_kb, 1);
    setenv("YT_CONV_KB", conv_kb, 1);
    setenv("YT_DATA_DIR", pattern, 1);
    for (const char* name : {"YT_SCRIPT", "YT_SCALE", "YT_LPT1", "YT_LPT2", "YT_LPT3", "YT_LPT4"})
        unsetenv(name);
    EnsureMachineStarted();
}

// The file `name` in the current directory holds exactly these bytes.
inline void WriteFile(const char* name, const uint8_t* data, size_t size) {
    int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        std::perror(name);
        std::abort();
    }
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n <= 0) {
            std::perror(name);
            std::abort();
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    close(fd);
}

// A finding of a target's own check: one line and an abort, which libFuzzer
// reports with the input.
[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "yt fuzz: %s\n", what);
    std::abort();
}

}  // namespace fuzz
