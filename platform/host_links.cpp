// SPDX-License-Identifier: MIT
// Walks a host path part by part as the kernel's own walk does, reading
// each symbolic link itself, so that a link in a sticky world-writable
// directory is followed only where fs.protected_symlinks=1 would follow it
// (platform/host_links.h). The walk keeps the parts already walked free of
// links, so a later ".." goes up from a real directory, as the kernel's
// does. Ref: the Linux kernel's Documentation/admin-guide/sysctl/fs.rst
// (protected_symlinks).
#include "platform/host_links.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

constexpr int MAX_LINKS = 40;  // as the kernel's own limit, a loop of links ends here

// Whether the link described by `link`, found in `directory` (a walked
// path, "" for the current directory), may be followed: always outside a
// sticky world-writable directory; inside one only when its owner is the
// one following it (the effective user, as the kernel's fsuid) or owns the
// directory.
bool MayFollow(const std::string& directory, const struct stat& link) {
    struct stat folder = {};
    if (stat(directory.empty() ? "." : directory.c_str(), &folder) != 0) return false;
    bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    if (!shared) return true;
    return link.st_uid == geteuid() || link.st_uid == folder.st_uid;
}

// Puts the parts of path on the stack of parts still to walk, the first on top.
void PushParts(const std::string& path, std::vector<std::string>& parts) {
    size_t end = path.size();
    while (end > 0) {
        size_t slash = path.rfind('/', end - 1);
        size_t start = slash == std::string::npos ? 0 : slash + 1;
        if (end > start) parts.push_back(path.substr(start, end - start));
        if (slash == std::string::npos) break;
        end = slash;
    }
}

}  // namespace

bool ResolveHostLinks(const std::string& host_path, std::string& resolved, bool& refused) {
    refused = false;
    std::vector<std::string> parts;  // still to walk, the next one last
    PushParts(host_path, parts);
    std::string walked = !host_path.empty() && host_path[0] == '/' ? "/" : "";  // ends with '/' or is ""
    int links = 0;
    while (!parts.empty()) {
        std::string part = std::move(parts.back());
        parts.pop_back();
        std::string candidate = walked + part;
        struct stat info = {};
        if (lstat(candidate.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            // A file, a directory, or missing: what follows is the kernel's
            // to walk (a missing directory fails the open as it should).
            walked = parts.empty() ? candidate : candidate + "/";
            continue;
        }
        if (!MayFollow(walked, info)) {
            refused = true;
            errno = EACCES;
            return false;
        }
        if (++links > MAX_LINKS) {
            errno = ELOOP;
            return false;
        }
        char target[PATH_MAX];
        ssize_t length = readlink(candidate.c_str(), target, sizeof target - 1);
        if (length < 0) return false;
        target[length] = 0;
        if (target[0] == '/') walked.assign(1, '/');
        PushParts(target, parts);
    }
    if (walked.empty()) walked.assign(1, '.');
    // "dir/" asks for a directory; the walk keeps that.
    if (!host_path.empty() && host_path.back() == '/' && walked.back() != '/') walked.push_back('/');
    resolved = walked;
    return true;
}

int OpenFollowingAllowedLinks(const std::string& host_path, int flags, mode_t mode, bool& refused) {
    for (int attempt = 0; attempt < MAX_LINKS; attempt++) {
        std::string resolved;
        if (!ResolveHostLinks(host_path, resolved, refused)) return -1;
        int fd = open(resolved.c_str(), flags | O_NOFOLLOW, mode);
        if (fd >= 0 || errno != ELOOP) return fd;
        // A link took the place of the last part since the walk: walk again.
    }
    errno = ELOOP;
    return -1;
}
