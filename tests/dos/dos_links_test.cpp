// SPDX-License-Identifier: MIT
// Symbolic links as DOS streams follow them: in a shared sticky folder
// (mode 1777, as /tmp) a link is followed only when its owner is the user
// running the program (root here) or the folder's owner, whatever the
// system's fs.protected_symlinks; elsewhere every link is followed. A link
// another user (nobody) planted there is a file that cannot be opened:
// neither read nor replaced at its target, nor followed to create a file.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "dos_fixture.h"
#include "support/planted_links.h"

namespace {

namespace fs = std::filesystem;

enum Folder { SHARED_BY_ROOT, SHARED_BY_NOBODY, NOT_STICKY };

struct LinkCase {
    const char* why;
    Folder folder;      // where the link is
    bool nobody_owns;   // the link is nobody's (else root's own)
    bool dangling;      // its target does not exist yet (it is in root's own folder)
    bool followed;
};

const LinkCase LINK_CASES[] = {
    {"another user's link to a file of root's", SHARED_BY_ROOT, true, false, false},
    {"another user's dangling link into root's own folder", SHARED_BY_ROOT, true, true, false},
    {"root's own link", SHARED_BY_ROOT, false, false, true},
    {"root's own dangling link creates its target", SHARED_BY_ROOT, false, true, true},
    {"a link of the shared folder's owner", SHARED_BY_NOBODY, true, false, true},
    {"another user's link in a folder that is not sticky", NOT_STICKY, true, false, true},
};

using DosLinksTest = DosTest;

TEST_F(DosLinksTest, ALinkInASharedFolderIsFollowedOnlyAsProtectedSymlinksAllows) {
    YT_SKIP_UNLESS_ROOT();
    const yt_test::OtherUser nobody = yt_test::Nobody();
    yt_test::MakeFolder("private", 0700);  // only root may write here
    int number = 0;
    for (const LinkCase& c : LINK_CASES) {
        SCOPED_TRACE(c.why);
        std::string folder = "folder" + std::to_string(++number);
        switch (c.folder) {
            case SHARED_BY_ROOT: yt_test::MakeFolder(folder, 01777); break;
            case SHARED_BY_NOBODY: yt_test::MakeFolder(folder, 01777, nobody.uid, nobody.gid); break;
            case NOT_STICKY: yt_test::MakeFolder(folder, 0777); break;
        }
        std::string target = "private/target" + std::to_string(number) + ".cfg";
        if (!c.dangling) WriteHostFile(target, "root's own\n");
        uid_t owner = c.nobody_owns ? nobody.uid : 0;
        gid_t group = c.nobody_owns ? nobody.gid : 0;
        std::string link = folder + "/YT3.CFG";
        yt_test::MakeLink("../" + target, link, owner, group);

        DosFile* reading = DosOpen(link.c_str(), "r");
        EXPECT_EQ(reading != nullptr, c.followed && !c.dangling) << "reading";
        if (reading != nullptr) {
            EXPECT_EQ(ReadAll(reading), "root's own\n");
            DosClose(reading);
        }
        DosFile* writing = DosOpen(link.c_str(), "w");
        EXPECT_EQ(writing != nullptr, c.followed) << "replacing";
        if (writing != nullptr) {
            DosPuts("EPSON9PIN\r\nLPT1\r\n", writing);
            EXPECT_EQ(DosClose(writing), 0);
        }
        EXPECT_TRUE(fs::is_symlink(link)) << "the link stays a link";
        if (c.followed) {
            EXPECT_EQ(ReadHostFile(target), "EPSON9PIN\r\r\nLPT1\r\r\n");
        } else if (c.dangling) {
            EXPECT_FALSE(fs::exists(fs::symlink_status(target))) << "a file made in root's own folder";
        } else {
            EXPECT_EQ(ReadHostFile(target), "root's own\n");
        }
    }
    // No temporary was left anywhere.
    for (const auto& entry : fs::recursive_directory_iterator(directory))
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
}

// A link in the middle of a path is a link as well, and so is each link a
// link leads to: another user's, in a shared folder, stops the walk there.
TEST_F(DosLinksTest, EveryLinkOnTheWayIsJudgedWhereItIs) {
    YT_SKIP_UNLESS_ROOT();
    const yt_test::OtherUser nobody = yt_test::Nobody();
    yt_test::MakeFolder("private", 0700);
    yt_test::MakeFolder("shared", 01777);
    WriteHostFile("private/YT3.CFG", "root's own\n");
    yt_test::MakeLink("../private", "shared/folder", nobody.uid, nobody.gid);
    // root's own link, leading to nobody's planted one.
    yt_test::MakeLink("../private/YT3.CFG", "shared/planted", nobody.uid, nobody.gid);
    fs::create_symlink("shared/planted", "MINE.CFG");
    for (const char* path : {"shared/folder/YT3.CFG", "MINE.CFG"}) {
        EXPECT_EQ(DosOpen(path, "r"), nullptr) << path;
        EXPECT_EQ(DosOpen(path, "w"), nullptr) << path;
        EXPECT_EQ(DosOpen(path, "a"), nullptr) << path;
    }
    EXPECT_EQ(ReadHostFile("private/YT3.CFG"), "root's own\n");
}

}  // namespace
