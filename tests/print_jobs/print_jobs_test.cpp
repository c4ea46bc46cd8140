// SPDX-License-Identifier: MIT
// The real binary, headless, printing to ports that fail on the way out
// and stopped in the middle of a job: a job cut short by a file-size limit
// (a disk that fills up) or by SIGTERM, SIGINT or SIGHUP leaves the port
// file holding the earlier jobs exactly; a stopped run ends by its signal;
// a pipe that is read gets its job, one that nobody reads times out with
// the printer error, and one whose job is stopped says what it could not
// take back. Each case runs in a fresh temporary folder: work/ holds the
// document and "YT3.CFG" (Epson 9-pin on LPT1), the port is ../lpt1.prn.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "support/planted_links.h"
#include "support/temp_directory.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Prints the document with the settings of "YT3.CFG", then waits a long
// while (virtual time: polls go on) so that a signal meant for the job
// cannot find the run already over.
constexpr const char* PRINT_AND_LINGER = "key p\nkey Enter\nwait 600000\n";
// Prints, takes the printer error's key if there is one, and quits.
constexpr const char* PRINT_AND_QUIT = "key p\nkey Enter\nkey Space\nkey q\nkey Enter\n";

struct Child {
    pid_t pid = -1;
    int status = 0;  // waitpid's
    std::string err;
};

class PrintJobTest : public ::testing::Test {
protected:
    yt_test::TempDirectory temp{false};
    fs::path dir = temp.path(), work = dir / "work", port = dir / "lpt1.prn";

    void SetUp() override {
        fs::create_directory(work);
        temp.Write("work/YT3.CFG", "EPSON9PIN\r\nLPT1\r\n");
        temp.Write("work/SMALL.TXT", "An earlier job, printed whole.\r\n");
        std::string big;
        for (int row = 0; row < 10000; ++row)
            big += "Row " + std::to_string(row) + " of a long job \x93\xfa\x96\x7b\r\n";
        temp.Write("work/BIG.TXT", big);
    }

    // Starts the binary on the document with the script; before_exec runs
    // in the child (limits, signal dispositions).
    Child Start(
        const std::string& document, const std::string& script,
        const std::function<void()>& before_exec = [] {}) {
        temp.Write("script", script);
        Child run;
        run.pid = fork();
        if (run.pid == 0) {
            if (chdir(work.c_str()) != 0) _exit(127);
            for (const char* name : {"YT_ADAPTER", "YT_MOUSE", "YT_EMS_KB", "YT_CONV_KB", "YT_LPT2"})
                unsetenv(name);
            setenv("YT_VIDEO", "headless", 1);
            setenv("YT_DATA_DIR", YT_DATA_BUILD_DIR, 1);
            setenv("YT_SCRIPT", "../script", 1);
            setenv("YT_LPT1", "../lpt1.prn", 1);
            // Standard error is the run's own: two runs at once each tell their job.
            char err[64];
            std::snprintf(err, sizeof err, "../stderr-%d", static_cast<int>(getpid()));
            if (!freopen("/dev/null", "r", stdin) || !freopen("../stdout", "w", stdout) ||
                !freopen(err, "w", stderr))
                _exit(127);
            // The test's own handlers and mask must not reach the program.
            for (int s : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) signal(s, SIG_DFL);
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            before_exec();
            alarm(120);
            execl(YT_YOMITORIA, YT_YOMITORIA, document.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        return run;
    }
    void Wait(Child& run) {
        ASSERT_EQ(waitpid(run.pid, &run.status, 0), run.pid);
        run.err = ReadAll(dir / ("stderr-" + std::to_string(run.pid)));
    }
    // Waits until the port file is longer than `size`: the job has begun to
    // reach it. False after 60 seconds or when the run ended first.
    bool AwaitPortLongerThan(const Child& run, uintmax_t size) {
        auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < give_up) {
            std::error_code ignored;
            if (fs::exists(port) && fs::file_size(port, ignored) > size) return true;
            if (waitpid(run.pid, nullptr, WNOHANG) == run.pid) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // Whether the run has the port file open: it has reached its job's
    // first byte. Only once it runs the program: before its exec the child
    // has the test's own descriptors.
    bool HasPortOpen(const Child& run) const {
        std::error_code ignored;
        fs::path proc = "/proc/" + std::to_string(run.pid);
        if (fs::read_symlink(proc / "exe", ignored) != fs::canonical(YT_YOMITORIA, ignored)) return false;
        fs::path wanted = fs::canonical(port, ignored);
        for (const auto& fd : fs::directory_iterator(proc / "fd", ignored)) {
            if (fs::read_symlink(fd.path(), ignored) == wanted) return true;
        }
        return false;
    }
    // Waits until the run has the port file open. False after 60 seconds or
    // when the run ended first.
    bool AwaitPortOpen(const Child& run) const {
        auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < give_up) {
            if (HasPortOpen(run)) return true;
            if (waitpid(run.pid, nullptr, WNOHANG) == run.pid) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // The bytes of the document's job printed alone; the port file is
    // removed again.
    std::string JobAlone(const std::string& document) {
        Child run = Start(document, PRINT_AND_QUIT);
        Wait(run);
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.err;
        std::string job = ReadAll(port);
        fs::remove(port);
        return job;
    }
    // A first run that prints the small document whole: the earlier jobs
    // a later, failed job must leave as they were.
    std::string PrintEarlierJob() {
        Child run = Start("SMALL.TXT", PRINT_AND_QUIT);
        Wait(run);
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.err;
        std::string earlier = ReadAll(port);
        EXPECT_GT(earlier.size(), 100u);
        return earlier;
    }
};

TEST_F(PrintJobTest, ASignalMidJobCutsTheJobBackAndEndsTheRunByThatSignal) {
    const struct {
        const char* name;
        int signal_number;
        int shell_status;
    } cases[] = {{"SIGTERM", SIGTERM, 143}, {"SIGINT", SIGINT, 130}, {"SIGHUP", SIGHUP, 129}};
    std::string earlier = PrintEarlierJob();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Child run = Start("BIG.TXT", PRINT_AND_LINGER);
        ASSERT_TRUE(AwaitPortLongerThan(run, earlier.size())) << "the job never reached the port";
        kill(run.pid, c.signal_number);
        Wait(run);
        ASSERT_TRUE(WIFSIGNALED(run.status)) << "exit status " << WEXITSTATUS(run.status) << "; " << run.err;
        EXPECT_EQ(WTERMSIG(run.status), c.signal_number);
        EXPECT_EQ(128 + WTERMSIG(run.status), c.shell_status);
        EXPECT_TRUE(ReadAll(port) == earlier)
            << "the port file holds " << ReadAll(port).size() << " bytes, not the " << earlier.size()
            << " of the earlier job";
        EXPECT_EQ(run.err, "yomitoria: LPT1: the print job was stopped and taken out of ../lpt1.prn again\n");
    }
}

TEST_F(PrintJobTest, ASignalBetweenJobsEndsTheRunByThatSignal) {
    // The snapshot says the program is polling; the waits keep it so for
    // far longer than the test takes (virtual time, a poll a millisecond).
    std::string script = "snapshot ../polling.png\n";
    for (int i = 0; i < 1000; ++i) script += "wait 3600000\n";
    Child run = Start("SMALL.TXT", script);
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(dir / "polling.png") && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    kill(run.pid, SIGTERM);
    Wait(run);
    ASSERT_TRUE(WIFSIGNALED(run.status)) << "exit status " << WEXITSTATUS(run.status);
    EXPECT_EQ(WTERMSIG(run.status), SIGTERM);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadAll(work / "YT3.CFG"), "EPSON9PIN\r\nLPT1\r\n");
}

// A file-size limit stands for a disk that fills up during the job (the
// limit's SIGXFSZ ignored, so the write fails instead).
TEST_F(PrintJobTest, AJobTheDiskCannotHoldIsToldAndCutBack) {
    std::string earlier = PrintEarlierJob();
    // Without expanded memory BIG.TXT is longer than the store: Esc closes
    // the message saying so.
    std::string script = std::string("key Esc\n") + PRINT_AND_QUIT;
    Child run = Start("BIG.TXT", script, [&] {
        // Expanded memory is a host file too, which the limit would refuse.
        setenv("YT_EMS_KB", "0", 1);
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit = {earlier.size() + 100000, earlier.size() + 100000};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    Wait(run);
    ASSERT_TRUE(WIFEXITED(run.status)) << "ended by signal " << WTERMSIG(run.status);
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.err;
    EXPECT_TRUE(ReadAll(port) == earlier) << "the port file holds " << ReadAll(port).size() << " bytes";
    EXPECT_EQ(
        run.err,
        "yomitoria: LPT1: ../lpt1.prn: File too large; the print job failed and was taken out of it again\n");
}

TEST_F(PrintJobTest, APipeThatIsReadGetsTheWholeJob) {
    ASSERT_EQ(mkfifo(port.c_str(), 0600), 0);
    std::string got;
    std::thread reader([&] {
        int fd = open(port.c_str(), O_RDONLY);
        char chunk[65536];
        for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;) got.append(chunk, static_cast<size_t>(n));
        close(fd);
    });
    Child run = Start("SMALL.TXT", PRINT_AND_QUIT);
    Wait(run);
    reader.join();
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.err;
    // A pipe cannot be read back for its pages: its bytes are told.
    EXPECT_EQ(run.err, "yomitoria: LPT1: " + std::to_string(got.size()) + " bytes sent to ../lpt1.prn\n");
    // The job's end: the 9-pin printer's reset, ESC @.
    ASSERT_GT(got.size(), 100u);
    EXPECT_EQ(got.substr(got.size() - 2), "\x1B@");
}

// Nobody opens the pipe: after the port's time-out (3 seconds) the printer
// error shows, its key is taken, and the run goes on to its quit.
TEST_F(PrintJobTest, APipeThatNobodyReadsTimesOutWithThePrinterError) {
    ASSERT_EQ(mkfifo(port.c_str(), 0600), 0);
    auto start = std::chrono::steady_clock::now();
    Child run = Start("SMALL.TXT", PRINT_AND_QUIT);
    Wait(run);
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.err;
    EXPECT_EQ(run.err, "yomitoria: LPT1: ../lpt1.prn: nothing reads it (time-out); the print job failed\n");
    EXPECT_LT(took, std::chrono::seconds(30));
}

// A pipe cannot be cut back: the stopped job is reported as failed, with
// what had gone out.
TEST_F(PrintJobTest, AStoppedJobToAPipeIsReportedAsFailed) {
    ASSERT_EQ(mkfifo(port.c_str(), 0600), 0);
    std::atomic<size_t> got = 0;
    std::thread reader([&] {
        int fd = open(port.c_str(), O_RDONLY);
        char chunk[65536];
        for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;) got += static_cast<size_t>(n);
        close(fd);
    });
    Child run = Start("BIG.TXT", PRINT_AND_LINGER);
    // Stopped once the job's first bytes have come through.
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (got == 0 && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    kill(run.pid, SIGTERM);
    Wait(run);
    reader.join();
    ASSERT_TRUE(WIFSIGNALED(run.status)) << "exit status " << WEXITSTATUS(run.status) << "; " << run.err;
    EXPECT_EQ(WTERMSIG(run.status), SIGTERM);
    std::string want = "yomitoria: LPT1: the print job was stopped; " + std::to_string(got.load()) +
                       " bytes of it had gone to ../lpt1.prn and cannot be taken back\n";
    EXPECT_GT(got.load(), 0u);
    EXPECT_EQ(run.err, want);
}

// Root runs the viewer in a shared sticky folder where another user has
// made "YT3.CFG" a link to a file of root's and the port file a dangling
// link into a folder only root may write; root chooses the settings and
// prints. Neither link is followed: the settings stay in memory, the job
// fails as on a port that cannot be opened, and both files stay as they were.
TEST_F(PrintJobTest, ARunInASharedFolderFollowsNoLinkAnotherUserPlanted) {
    YT_SKIP_UNLESS_ROOT();
    const yt_test::OtherUser nobody = yt_test::Nobody();
    ASSERT_EQ(chmod(work.c_str(), 01777), 0);
    fs::remove(work / "YT3.CFG");
    temp.Write("root.cfg", "root's own\n");
    yt_test::MakeFolder((dir / "private").string(), 0700);
    yt_test::MakeLink("../root.cfg", (work / "YT3.CFG").string(), nobody.uid, nobody.gid);
    yt_test::MakeLink("../private/LPT1.PRN", (work / "LPT1.PRN").string(), nobody.uid, nobody.gid);
    // P: the settings dialog (no settings file to read), Enter takes the
    // Epson 9-pin, Esc closes it; the print dialog follows, Enter prints;
    // Space takes the printer error's key; then Quit.
    Child run = Start("SMALL.TXT", "key p\nkey Enter\nkey Esc\nkey Enter\nkey Space\nkey q\nkey Enter\n", [] {
        setenv("YT_MOUSE", "off", 1);
        setenv("YT_LPT1", "LPT1.PRN", 1);
    });
    Wait(run);
    ASSERT_TRUE(WIFEXITED(run.status)) << "ended by signal " << WTERMSIG(run.status);
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.err;
    EXPECT_EQ(ReadAll(dir / "root.cfg"), "root's own\n");
    EXPECT_TRUE(fs::is_empty(dir / "private")) << "a file was made in root's own folder";
    EXPECT_TRUE(fs::is_symlink(work / "YT3.CFG") && fs::is_symlink(work / "LPT1.PRN"));
    EXPECT_EQ(run.err,
              "yomitoria: LPT1: LPT1.PRN: a link of another user's in a shared folder, which is not followed; the "
              "print job failed\n");
}

// Two runs print at once to one port file: the second waits for the first
// job's end (the first is held still by SIGSTOP in the middle of its job,
// so that the second surely finds it there) and each job comes out whole.
// A second run whose job fails (a file-size limit just past the first job)
// cuts back only its own bytes, and the first run's job stays whole.
TEST_F(PrintJobTest, TwoRunsOnOnePortFileEachPrintAWholeJob) {
    const std::string big = JobAlone("BIG.TXT"), small = JobAlone("SMALL.TXT");
    ASSERT_GT(big.size(), 2 * 4096u);
    ASSERT_GT(small.size(), 100u);
    for (bool second_fails : {false, true}) {
        SCOPED_TRACE(second_fails ? "the second job fails" : "both jobs print");
        fs::remove(port);
        Child first = Start("BIG.TXT", PRINT_AND_QUIT);
        ASSERT_TRUE(AwaitPortLongerThan(first, 0)) << "the first job never reached the port";
        kill(first.pid, SIGSTOP);
        Child second = Start("SMALL.TXT", PRINT_AND_QUIT, [&] {
            if (!second_fails) return;
            setenv("YT_EMS_KB", "0", 1);
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit = {big.size() + 50, big.size() + 50};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
        bool second_began = AwaitPortOpen(second);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // time to write, were it not waiting
        uintmax_t while_first_held = fs::file_size(port);
        kill(first.pid, SIGCONT);  // before anything can end the test
        EXPECT_TRUE(second_began) << "the second run ended without waiting for the first job";
        EXPECT_LT(while_first_held, big.size()) << "the second job went in beside the first";
        Wait(second);
        std::string second_err = second.err;
        Wait(first);
        EXPECT_TRUE(WIFEXITED(first.status) && WEXITSTATUS(first.status) == 0);
        EXPECT_TRUE(WIFEXITED(second.status) && WEXITSTATUS(second.status) == 0) << second_err;
        std::string held = ReadAll(port);
        if (second_fails) {
            EXPECT_TRUE(held == big) << "the port file holds " << held.size() << " bytes, not the first job's "
                                     << big.size();
            EXPECT_EQ(second_err,
                      "yomitoria: LPT1: ../lpt1.prn: File too large; the print job failed and was taken out of it "
                      "again\n");
        } else {
            EXPECT_TRUE(held == big + small) << "the port file holds " << held.size() << " bytes, not the "
                                             << big.size() << " + " << small.size() << " of the two jobs";
            EXPECT_EQ(second_err,
                      "yomitoria: LPT1: 1 page appended to ../lpt1.prn (yomitoria-printout ../lpt1.prn shows it)\n");
        }
    }
}

// Another job holds the port file (the test takes its lock) for longer
// than the port's time-out: the run waits without timing out, and prints
// its job whole once the file is free. Stopped while it waits, it ends by
// the signal and writes nothing.
TEST_F(PrintJobTest, AJobWaitsForAPortFileAnotherJobHolds) {
    const std::string small = JobAlone("SMALL.TXT");
    for (bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "stopped while it waits" : "waits, then prints");
        temp.Write("lpt1.prn", "the other job");
        int other = open(port.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        ASSERT_GE(other, 0);
        ASSERT_EQ(flock(other, LOCK_EX), 0);
        Child run = Start("SMALL.TXT", stopped ? PRINT_AND_LINGER : PRINT_AND_QUIT);
        ASSERT_TRUE(AwaitPortOpen(run)) << "the job never began";
        if (stopped) {
            kill(run.pid, SIGTERM);
            Wait(run);
            close(other);
            ASSERT_TRUE(WIFSIGNALED(run.status)) << "exit status " << WEXITSTATUS(run.status) << "; " << run.err;
            EXPECT_EQ(WTERMSIG(run.status), SIGTERM);
            EXPECT_EQ(ReadAll(port), "the other job");
            EXPECT_EQ(run.err,
                      "yomitoria: LPT1: the print job was stopped while it waited for ../lpt1.prn, which another "
                      "job held; nothing of it was written\n");
            continue;
        }
        // Past the port's 3-second time-out, which is not for this wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(3500));
        EXPECT_EQ(ReadAll(port), "the other job");
        close(other);
        Wait(run);
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.err;
        EXPECT_EQ(run.err,
                  "yomitoria: LPT1: 1 page appended to ../lpt1.prn (yomitoria-printout ../lpt1.prn shows it)\n");
        EXPECT_TRUE(ReadAll(port) == "the other job" + small) << "the port file holds " << ReadAll(port).size();
    }
}

// A standard output or error whose reader has gone (a pipe closed at its
// other end) loses the text written there, never a job or the status: a
// stop mid-job still cuts the job back and ends by its signal, and a Quit
// whose closing box cannot be written still ends with status 0 after its
// job went out whole. Each stream in turn is the dead pipe.
TEST_F(PrintJobTest, AClosedOutputLosesItsTextNeverAJobOrTheStatus) {
    std::string earlier = PrintEarlierJob();
    for (int stream : {STDERR_FILENO, STDOUT_FILENO}) {
        SCOPED_TRACE(stream == STDERR_FILENO ? "standard error closed" : "standard output closed");
        // The pipe's reading end is closed before the program starts.
        auto dead_pipe = [stream] {
            int ends[2];
            if (pipe(ends) != 0 || dup2(ends[1], stream) < 0) _exit(127);
            close(ends[0]);
            close(ends[1]);
        };
        Child stopped = Start("BIG.TXT", PRINT_AND_LINGER, dead_pipe);
        ASSERT_TRUE(AwaitPortLongerThan(stopped, earlier.size())) << "the job never reached the port";
        kill(stopped.pid, SIGTERM);
        Wait(stopped);
        ASSERT_TRUE(WIFSIGNALED(stopped.status)) << "exit status " << WEXITSTATUS(stopped.status);
        EXPECT_EQ(WTERMSIG(stopped.status), SIGTERM);
        EXPECT_TRUE(ReadAll(port) == earlier) << "the port file holds " << ReadAll(port).size() << " bytes";

        Child quit = Start("SMALL.TXT", PRINT_AND_QUIT, dead_pipe);
        Wait(quit);
        ASSERT_TRUE(WIFEXITED(quit.status)) << "ended by signal " << WTERMSIG(quit.status);
        EXPECT_EQ(WEXITSTATUS(quit.status), 0) << quit.err;
        std::string after = ReadAll(port);
        EXPECT_EQ(after.size(), 2 * earlier.size()) << "the second job is not whole";
        after.resize(earlier.size());
        std::ofstream(port, std::ios::binary | std::ios::trunc) << after;
    }
}

}  // namespace
