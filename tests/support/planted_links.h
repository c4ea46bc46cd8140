// SPDX-License-Identifier: MIT
// Symbolic links another user planted in a shared folder, for the tests of
// links that must not be followed: a folder of the test's own made sticky
// and world-writable as /tmp is, and links in it owned by `nobody`. Only
// root can give a link to another user, so these tests skip without it.
#pragma once

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace yt_test {

// The user the planted links belong to.
struct OtherUser {
    uid_t uid = 65534;
    gid_t gid = 65534;
};

inline OtherUser Nobody() {
    OtherUser user;
    if (const passwd* entry = getpwnam("nobody")) {
        user.uid = entry->pw_uid;
        user.gid = entry->pw_gid;
    }
    return user;
}

// A folder of mode `mode` (01777 for a shared sticky one), owned by `uid`.
inline void MakeFolder(const std::string& path, mode_t mode, uid_t uid = 0, gid_t gid = 0) {
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0) << path;
    ASSERT_EQ(chown(path.c_str(), uid, gid), 0) << path;
    ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

// A symbolic link at `link` to `target`, owned by `uid`.
inline void MakeLink(const std::string& target, const std::string& link, uid_t uid, gid_t gid) {
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0) << link;
    ASSERT_EQ(lchown(link.c_str(), uid, gid), 0) << link;
}

}  // namespace yt_test

// At the start of a test that plants links of another user's.
#define YT_SKIP_UNLESS_ROOT()                                                                   \
    do {                                                                                        \
        if (geteuid() != 0)                                                                     \
            GTEST_SKIP() << "only root can plant a link of another user's; run the suite as root " \
                            "to test links in shared folders";                                  \
    } while (0)
