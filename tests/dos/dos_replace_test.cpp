// SPDX-License-Identifier: MIT
// A file DOS creates over an existing one is replaced whole or not at all:
// the old file's permissions and a symbolic link kept, the temporary never
// listed by the directory search and never left behind, the old contents
// kept when a write fails (a file-size limit, in a child process), when a
// fault of the virtual PC ends the run, and when the run is stopped by a
// signal before the file was closed.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dos_fixture.h"
#include "platform/host_seam.h"
#include "platform/machine_internal.h"

namespace {

namespace fs = std::filesystem;

// The hidden host files of a directory: a replacement's temporary.
std::vector<std::string> DotFiles(const std::string& directory = ".") {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        std::string name = entry.path().filename().string();
        if (name[0] == '.') names.push_back(name);
    }
    return names;
}

// The names the DOS directory search lists.
std::vector<std::string> Listed() {
    std::vector<std::string> names;
    DosFindData data;
    for (int found = DosFindFirst("*.*", 0, data); found == 0; found = DosFindNext(data))
        names.push_back(data.name);
    return names;
}

mode_t ModeOf(const std::string& path) {
    struct stat info = {};
    stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

using DosReplaceTest = DosTest;

// While the stream is open the old file is there as it was and the
// temporary is a dot-file the search does not list; the close puts the new
// contents in its place with the old file's permissions.
TEST_F(DosReplaceTest, TheCloseReplacesTheFileWholeWithItsPermissions) {
    WriteHostFile("YT3.CFG", "EPSON9PIN\r\r\nLPT1\r\r\n");
    chmod("YT3.CFG", 0640);
    DosFile* file = DosOpen("YT3.CFG", "w");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(DosPuts("LASERJET\r\nLPT2\r\n", file), 0);
    EXPECT_EQ(ReadHostFile("YT3.CFG"), "EPSON9PIN\r\r\nLPT1\r\r\n") << "the old file until the close";
    EXPECT_EQ(DotFiles().size(), 1u) << "the temporary beside it";
    EXPECT_EQ(Listed(), std::vector<std::string>{"YT3.CFG"});
    EXPECT_EQ(DosClose(file), 0);
    EXPECT_EQ(ReadHostFile("YT3.CFG"), "LASERJET\r\r\nLPT2\r\r\n");
    EXPECT_EQ(ModeOf("YT3.CFG"), 0640u);
    EXPECT_TRUE(DotFiles().empty());
}

// A new file gets the permissions the process's umask gives.
TEST_F(DosReplaceTest, ANewFileIsCreatedWithTheUmasksPermissions) {
    mode_t old_mask = umask(022);
    DosFile* file = DosOpen("NEW.TXT", "w");
    ASSERT_NE(file, nullptr);
    DosPuts("new\n", file);
    EXPECT_EQ(DosClose(file), 0);
    umask(old_mask);
    EXPECT_EQ(ReadHostFile("NEW.TXT"), "new\r\n");
    EXPECT_EQ(ModeOf("NEW.TXT"), 0644u);
    EXPECT_TRUE(DotFiles().empty());
}

// Through a symbolic link the target is replaced and the link stays a
// link; a link whose target does not exist yet creates the target.
TEST_F(DosReplaceTest, ASymbolicLinkIsWrittenThroughToItsTarget) {
    fs::create_directory("real");
    WriteHostFile("real/settings.cfg", "old");
    fs::create_symlink("real/settings.cfg", "YT3.CFG");
    fs::create_symlink("real/later.cfg", "LATER.CFG");
    for (const char* name : {"YT3.CFG", "LATER.CFG"}) {
        DosFile* file = DosOpen(name, "wb");
        ASSERT_NE(file, nullptr) << name;
        DosPuts(name, file);
        EXPECT_EQ(DosClose(file), 0) << name;
        EXPECT_TRUE(fs::is_symlink(name)) << name;
    }
    EXPECT_EQ(ReadHostFile("real/settings.cfg"), "YT3.CFG");
    EXPECT_EQ(ReadHostFile("real/later.cfg"), "LATER.CFG");
    EXPECT_TRUE(DotFiles().empty());
    EXPECT_TRUE(DotFiles("real").empty());
}

// Runs `body` in a child process, which ends with the status it returns
// (or as the body ends it); gives the child's wait status.
template <typename Body>
int InChild(Body body) {
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

// A write the file-size limit refuses (a disk that fills up, in effect):
// the old file as it was, the temporary removed, the failure told by the
// close; no SIGXFSZ ends the process.
TEST_F(DosReplaceTest, AWriteTheFileSizeLimitRefusesLeavesTheOldFile) {
    const std::string old = "EPSON9PIN\r\r\nLPT1\r\r\n";
    WriteHostFile("YT3.CFG", old);
    int status = InChild([] {
        rlimit limit = {10, 10};
        setrlimit(RLIMIT_FSIZE, &limit);
        DosFile* file = DosOpen("YT3.CFG", "w");
        if (file == nullptr) return 10;
        DosPuts("LASERJET\r\n", file);
        DosPuts("LPT2\r\n", file);
        return DosClose(file) == DOS_EOF ? 0 : 11;
    });
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: not opened, 11: the close reported success";
    EXPECT_EQ(ReadHostFile("YT3.CFG"), old);
    EXPECT_TRUE(DotFiles().empty());
}

// A fault of the virtual PC while a file is being replaced: one line,
// status 1, and the old file as it was.
TEST_F(DosReplaceTest, AFaultWhileReplacingLeavesTheOldFile) {
    WriteHostFile("YT3.CFG", "old");
    EXPECT_EXIT(
        {
            DosFile* file = DosOpen("YT3.CFG", "w");
            if (file == nullptr) std::_Exit(99);
            DosPuts("half of it", file);
            MachineFault("a test fault");
        },
        ::testing::ExitedWithCode(1), "^yomitoria: virtual PC: a test fault\n$");
    EXPECT_EQ(ReadHostFile("YT3.CFG"), "old");
    EXPECT_TRUE(DotFiles().empty());
}

// A stop by a signal before the program closed the file: the old file.
TEST_F(DosReplaceTest, AStopBySignalBeforeTheCloseLeavesTheOldFile) {
    WriteHostFile("YT3.CFG", "old");
    int status = InChild([] {
        DosFile* file = DosOpen("YT3.CFG", "w");
        if (file == nullptr) return 99;
        DosPuts("half of it", file);
        MachineStop(128 + SIGTERM, SIGTERM);
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_EQ(ReadHostFile("YT3.CFG"), "old");
    EXPECT_TRUE(DotFiles().empty());
}

}  // namespace
