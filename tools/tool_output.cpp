// SPDX-License-Identifier: MIT
// Writes a data file under "NAME.tmp" and renames it to NAME (rename
// replaces the old file in one step on POSIX file systems).
#include "tools/tool_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

bool WriteFileWhole(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot create " + temporary + ": " + std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    int saved_errno = errno;
    if (std::fflush(file) != 0 && ok) {
        ok = false;
        saved_errno = errno;
    }
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        saved_errno = errno;
    }
    if (!ok) {
        error = "cannot write " + temporary + ": " + std::strerror(saved_errno);
        std::remove(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot rename " + temporary + " to " + path + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
