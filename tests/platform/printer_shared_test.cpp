// SPDX-License-Identifier: MIT
// Port files in shared places: a port file that is a link another user
// (nobody) planted in a shared sticky folder is never followed, neither to
// a file of root's nor to create one in root's own folder, and the job fails
// as on a file that cannot be opened; root's own link there is followed.
// A port file another job holds (its flock) is waited for, and a cut-back
// removes the job's own bytes only: not another job's, not bytes a writer
// that ignores the lock put beside it; one that cannot be made (an
// append-only file refuses ftruncate) is told with the sizes.
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "machine_fixture.h"
#include "platform/printer.h"
#include "support/planted_links.h"
#include "support/temp_directory.h"

namespace {

namespace fs = std::filesystem;

class SharedPort : public MachineTest {
protected:
    void TearDown() override { FlushPrinters(); }
    void SetUp() override {
        MachineTest::SetUp();
        machine_settings.lpt[0] = port;
    }
    static uint8_t Print(uint8_t byte) { return HighByte(CallInt(Int17, Registers{.ax = byte, .dx = 0}).ax); }
    // Sends count bytes 'a', 'b', ... to LPT1; the status of the first that
    // came back with an error, or 90h.
    static uint8_t PrintMany(int count) {
        for (int i = 0; i < count; ++i) {
            uint8_t status = Print(static_cast<uint8_t>('a' + i % 26));
            if (status != 0x90) return status;
        }
        return 0x90;
    }
    static uint8_t Status0() { return HighByte(CallInt(Int17, Registers{.ax = 0x0200, .dx = 0}).ax); }
    static std::string Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    yt_test::TempDirectory temp_{false};
    std::string dir = temp_.path().string();
    std::string port = dir + "/LPT1.PRN";
};

TEST_F(SharedPort, APlantedLinkIsNotFollowedAndTheJobFails) {
    YT_SKIP_UNLESS_ROOT();
    const yt_test::OtherUser nobody = yt_test::Nobody();
    yt_test::MakeFolder(dir + "/shared", 01777);
    yt_test::MakeFolder(dir + "/private", 0700);
    std::ofstream(dir + "/private/root.txt") << "root's own\n";
    struct PortCase {
        const char* why;
        const char* target;  // from the shared folder
        bool nobody_owns;
        uint8_t status;      // of the job's first byte
        const char* target_holds;  // nullptr: no such file
    };
    const PortCase CASES[] = {
        {"another user's dangling link into root's own folder", "../private/LPT1.PRN", true, 0x29, nullptr},
        {"another user's link to a file of root's", "../private/root.txt", true, 0x29, "root's own\n"},
        {"root's own dangling link", "../private/MINE.PRN", false, 0x90, "J"},
    };
    int number = 0;
    for (const PortCase& c : CASES) {
        SCOPED_TRACE(c.why);
        std::string link = dir + "/shared/LPT" + std::to_string(++number) + ".PRN";
        yt_test::MakeLink(c.target, link, c.nobody_owns ? nobody.uid : 0, c.nobody_owns ? nobody.gid : 0);
        machine_settings.lpt[0] = link;
        testing::internal::CaptureStderr();
        EXPECT_EQ(Print('J'), c.status);
        FlushPrinters();
        std::string said = testing::internal::GetCapturedStderr();
        std::string target = dir + "/shared/" + c.target;
        if (c.target_holds == nullptr) {
            EXPECT_FALSE(fs::exists(fs::symlink_status(target))) << "a file made in root's own folder";
        } else {
            EXPECT_EQ(Contents(target), c.target_holds);
        }
        if (c.status != 0x90) {
            EXPECT_EQ(said, "yomitoria: LPT1: " + link +
                                ": a link of another user's in a shared folder, which is not followed; the print "
                                "job failed\n");
        }
    }
}


// Another job holds the port file and is still writing: the job waits for
// it and begins after its last byte, so that when it is stopped the cut-back
// leaves the other job whole.
TEST_F(SharedPort, AJobWaitsForTheFileAnotherJobHoldsAndIsCutBackToItsEnd) {
    int other = open(port.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX), 0);
    ASSERT_EQ(write(other, "other job, ", 11), 11);
    std::thread rest_of_other_job([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(write(other, "its end", 7), 7);
        close(other);  // gives the lock back
    });
    EXPECT_EQ(Print('x'), 0x90);  // waits until the other job has ended
    rest_of_other_job.join();
    EXPECT_EQ(PrintMany(2 * PRINTER_BUFFER_BYTES + 5), 0x90);
    testing::internal::CaptureStderr();
    StopPrinters();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Contents(port), "other job, its end");
    EXPECT_EQ(said, "yomitoria: LPT1: the print job was stopped and taken out of " + port + " again\n");
}

// A writer that ignores the lock appended beside the job: cutting back to
// the job's start would take its bytes too, so the job stays, and is told.
TEST_F(SharedPort, ACutBackLeavesBytesAnotherWriterPutBesideTheJob) {
    std::ofstream(port, std::ios::binary) << "earlier";
    EXPECT_EQ(PrintMany(2 * PRINTER_BUFFER_BYTES + 5), 0x90);  // two buffers written out
    std::ofstream(port, std::ios::binary | std::ios::app) << "beside";
    testing::internal::CaptureStderr();
    StopPrinters();
    std::string said = testing::internal::GetCapturedStderr();
    std::string held = Contents(port);
    EXPECT_EQ(held.size(), 7 + 2 * PRINTER_BUFFER_BYTES + 6u);
    EXPECT_EQ(held.substr(held.size() - 6), "beside");
    EXPECT_EQ(said, "yomitoria: LPT1: the print job was stopped and could not be taken out of " + port +
                        " again (the file changed beside the job): the file holds 8205 bytes; the job's 8192 "
                        "came after the first 7\n");
}

// Sets or clears the append-only attribute (chattr +a); false where the
// file system or the user cannot.
bool SetAppendOnly(const std::string& path, bool on) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return done;
}

// An append-only port file takes the job's bytes but refuses ftruncate: a
// job that fails there (a file-size limit, in a child) or is stopped is
// told as not taken out again, with the sizes, and fails as on a full disk.
TEST_F(SharedPort, ACutBackTheFileRefusesIsToldWithTheSizes) {
    std::ofstream(port, std::ios::binary) << "earlier";
    if (!SetAppendOnly(port, true)) GTEST_SKIP() << "no append-only files here (chattr +a needs root and ext4 or the like)";
    struct Cleared {
        std::string path;
        ~Cleared() { SetAppendOnly(path, false); }
    } cleared{port};

    std::string said_path = dir + "/said";
    pid_t pid = fork();
    if (pid == 0) {
        if (!freopen(said_path.c_str(), "w", stderr)) _exit(2);
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit = {5000, 5000};
        setrlimit(RLIMIT_FSIZE, &limit);
        bool failed = PrintMany(20000) == 0x29;
        bool still_failed = Status0() == 0x29;
        std::fflush(stderr);
        _exit(failed && still_failed ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the job did not fail with the printer error";
    EXPECT_EQ(Contents(said_path), "yomitoria: LPT1: " + port +
                                       ": File too large; the print job failed and could not be taken out of it "
                                       "again (Operation not permitted): the file holds 5000 bytes; the job's 4993 "
                                       "came after the first 7\n");

    EXPECT_EQ(PrintMany(PRINTER_BUFFER_BYTES + 1), 0x90);
    testing::internal::CaptureStderr();
    StopPrinters();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "yomitoria: LPT1: the print job was stopped and could not be taken out of " + port +
                        " again (Operation not permitted): the file holds 9096 bytes; the job's 4096 came after "
                        "the first 5000\n");
}

}  // namespace
