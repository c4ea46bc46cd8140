// SPDX-License-Identifier: MIT
// A temporary directory for one test, made the current directory unless
// asked not to, and removed (the old current directory back) when it goes.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace yt_test {

class TempDirectory {
public:
    explicit TempDirectory(bool make_current = true) : made_current_(make_current) {
        char pattern[] = "/tmp/yt_test_XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            std::perror("yt_test: mkdtemp");
            std::abort();
        }
        path_ = pattern;
        previous_ = std::filesystem::current_path();
        if (made_current_) std::filesystem::current_path(path_);
    }
    ~TempDirectory() {
        if (made_current_) std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(path_ / name, std::ios::binary);
        out << bytes;
    }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
    bool made_current_ = true;
};

}  // namespace yt_test
