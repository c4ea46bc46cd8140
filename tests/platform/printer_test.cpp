// SPDX-License-Identifier: MIT
// The printer BIOS over host files: bytes appended to the file of the port,
// written out when the job ends (the next keyboard poll or FlushPrinters)
// or when the status is read, appended again by the next job, the error
// status for a file that cannot be opened or written, a job cut back to the
// file's earlier length when it cannot be written whole or is stopped, FIFOs
// with and without a reader (never blocking), and no answer for a port
// that does not exist.
#include "platform/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "machine_fixture.h"
#include "support/temp_directory.h"

namespace {

class Printer : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        machine_settings.lpt[1] = dir + "/LPT2.PRN";
    }
    void TearDown() override { FlushPrinters(); }
    std::string Contents() const {
        std::ifstream in(dir + "/LPT2.PRN", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static uint8_t Print(uint8_t byte, uint16_t port) {
        return HighByte(CallInt(Int17, Registers{.ax = byte, .dx = port}).ax);
    }
    static uint8_t Status(uint16_t port) {
        return HighByte(CallInt(Int17, Registers{.ax = 0x0200, .dx = port}).ax);
    }
    // Sends count bytes 'a', 'b', ... to LPT2; the status of the first that
    // came back with an error, or 90h.
    static uint8_t PrintMany(int count) {
        for (int i = 0; i < count; ++i) {
            uint8_t status = Print(static_cast<uint8_t>('a' + i % 26), 1);
            if (status != 0x90) return status;
        }
        return 0x90;
    }
    void WriteEarlierJobs(const std::string& bytes) const {
        std::ofstream(dir + "/LPT2.PRN", std::ios::binary) << bytes;
    }
    std::string MakeFifo() const {
        std::string path = dir + "/fifo";
        EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
        machine_settings.lpt[1] = path;
        return path;
    }
    yt_test::TempDirectory temp_{false};
    std::string dir = temp_.path().string();
};

// Reads a FIFO from another thread until its writer closes it.
struct FifoReader {
    std::string got;
    std::thread thread;
    explicit FifoReader(const std::string& path)
        : thread([this, path] {
              int fd = open(path.c_str(), O_RDONLY);
              char chunk[4096];
              for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;)
                  got.append(chunk, static_cast<size_t>(n));
              close(fd);
          }) {}
    std::string Join() {
        thread.join();
        return got;
    }
};

TEST_F(Printer, BytesAreAppendedUnchanged) {
    {
        std::ofstream earlier(dir + "/LPT2.PRN", std::ios::binary);
        earlier << "old";
    }
    for (uint8_t b : {0x1B, 0x40, 0x00, 0x0A, 0xFF}) EXPECT_EQ(Print(b, 1), 0x90);
    FlushPrinters();
    EXPECT_EQ(Contents(), std::string("old\x1B\x40\x00\x0A\xFF", 8));
    Print('Z', 1);
    FlushPrinters();
    EXPECT_EQ(Contents().back(), 'Z');
    EXPECT_EQ(Contents().size(), 9u);
}

// Bytes taken at once by one port's open lane and bytes to another port,
// status reads and a job's end in between, in runs across the buffer's
// and the host turn's limits: each port's file holds exactly its bytes.
TEST_F(Printer, PortsInTurnKeepEachTheirBytes) {
    machine_settings.lpt[2] = dir + "/LPT3.PRN";
    std::mt19937 random(32);
    std::string want[2];
    for (int run = 0; run < 60; ++run) {
        uint16_t port = static_cast<uint16_t>(1 + random() % 2);
        int count = static_cast<int>(random() % (run % 7 == 0 ? 9000 : 300));
        for (int i = 0; i < count; ++i) {
            uint8_t b = static_cast<uint8_t>(random());
            ASSERT_EQ(Print(b, port), 0x90);
            want[port - 1] += static_cast<char>(b);
        }
        if (run % 5 == 0) {
            EXPECT_EQ(Status(port), 0x90);
        }
        if (run == 30) FlushPrinters();
    }
    FlushPrinters();
    EXPECT_EQ(Contents(), want[0]);
    std::ifstream third(dir + "/LPT3.PRN", std::ios::binary);
    std::stringstream got;
    got << third.rdbuf();
    EXPECT_EQ(got.str(), want[1]);
}

TEST_F(Printer, JobEndsAtTheNextKeyboardPoll) {
    Print('A', 1);
    Print('B', 1);
    MachineKeyStroke(0x011B);
    CallInt(Int16, Registers{.ax = 0x0100});
    EXPECT_EQ(Contents(), "AB");
}

TEST_F(Printer, FileThatCannotBeOpenedAnswersError) {
    machine_settings.lpt[1] = dir + "/no/such/dir/LPT2.PRN";
    EXPECT_EQ(Print('A', 1), 0x29);
    EXPECT_EQ(Print('B', 1), 0x29);
    EXPECT_EQ(HighByte(CallInt(Int17, Registers{.ax = 0x0200, .dx = 1}).ax), 0x29);
}

TEST_F(Printer, FullDiskTurnsTheStatusToError) {
    machine_settings.lpt[1] = "/dev/full";
    uint8_t status = 0;
    for (int i = 0; i < 20000 && status != 0x29; i++) status = Print('x', 1);
    EXPECT_EQ(status, 0x29) << "a write that fails is not reported as printed";
    EXPECT_EQ(Print('y', 1), 0x29) << "the failed job stays failed";
    FlushPrinters();
    machine_settings.lpt[1] = dir + "/LPT2.PRN";
    EXPECT_EQ(Print('z', 1), 0x90) << "the next job starts afresh";
}

TEST_F(Printer, ReadingTheStatusWritesThePortsBytesOut) {
    for (uint8_t b : {'A', 'B', 'C'}) Print(b, 1);
    EXPECT_EQ(Contents(), "") << "the port holds a job's bytes until it writes them out";
    EXPECT_EQ(Status(1), 0x90);
    EXPECT_EQ(Contents(), "ABC");
}

// /dev/full takes nothing: a job larger than the port's buffer fails at a
// byte; a one-byte job only when the status read writes it out.
TEST_F(Printer, AFullDeviceFailsTheJobAtTheByteOrAtTheStatusRead) {
    machine_settings.lpt[1] = "/dev/full";
    EXPECT_EQ(Print('x', 1), 0x90);
    EXPECT_EQ(Status(1), 0x29) << "the bytes that could not be written out are not reported as printed";
    FlushPrinters();
    EXPECT_EQ(PrintMany(2 * PRINTER_BUFFER_BYTES), 0x29);
}

// A file-size limit stands for a disk that fills up in the middle of a job:
// the job fails, and the file goes back to the earlier jobs it held. In a
// child, so that the limit binds only there; SIGXFSZ is ignored, so the
// write fails instead of ending the process.
TEST_F(Printer, AJobThatCannotBeWrittenWholeIsCutBack) {
    const std::string earlier(3000, 'E');
    WriteEarlierJobs(earlier);
    pid_t pid = fork();
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit = {10000, 10000};
        setrlimit(RLIMIT_FSIZE, &limit);
        bool failed = PrintMany(20000) == 0x29;
        bool still_failed = Print('z', 1) == 0x29 && Status(1) == 0x29;
        _exit(failed && still_failed ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the job did not fail at the limit";
    EXPECT_EQ(Contents(), earlier);
}

TEST_F(Printer, AStoppedJobIsCutBackToTheEarlierJobs) {
    WriteEarlierJobs("earlier job");
    PrintMany(3 * PRINTER_BUFFER_BYTES + 5);
    testing::internal::CaptureStderr();
    StopPrinters();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Contents(), "earlier job");
    EXPECT_NE(said.find("LPT2: the print job was stopped and taken out of"), std::string::npos) << said;
    EXPECT_EQ(PrintMany(3), 0x90) << "the next job starts afresh";
}

// The machine's own stop (a signal, the window closed while a job runs, an
// exit in the middle of a job) ends the process with the job cut back.
TEST_F(Printer, TheMachineStopCutsBackAJobInProgress) {
    WriteEarlierJobs("earlier job");
    EXPECT_EXIT(
        {
            PrintMany(3 * PRINTER_BUFFER_BYTES + 5);
            MachineStop(0);
        },
        ::testing::ExitedWithCode(0), "LPT2: the print job was stopped and taken out of");
    EXPECT_EQ(Contents(), "earlier job");
}

TEST_F(Printer, AFifoWithAReaderGetsTheWholeJob) {
    FifoReader reader(MakeFifo());
    // More than a pipe holds: the port waits for the reader between writes.
    constexpr int BYTES = 300000;
    EXPECT_EQ(PrintMany(BYTES), 0x90);
    EXPECT_EQ(Status(1), 0x90);
    FlushPrinters();
    std::string got = reader.Join();
    ASSERT_EQ(got.size(), static_cast<size_t>(BYTES));
    EXPECT_EQ(got.substr(0, 3), "abc");
    EXPECT_EQ(got.back(), 'a' + (BYTES - 1) % 26);
}

// Nobody opens the FIFO, or somebody opens it and never reads: either way
// the port answers time-out after printer_ports.timeout_ms, and stays so.
TEST_F(Printer, AFifoThatNobodyReadsTimesOut) {
    for (bool opened : {false, true}) {
        SCOPED_TRACE(opened ? "opened, never read" : "never opened");
        RebuildKeeping();
        printer_ports.timeout_ms = 200;
        std::string path = MakeFifo();
        int idle_reader = opened ? open(path.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(PrintMany(1000000), 0x11);
        EXPECT_EQ(Print('x', 1), 0x11);
        auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_GE(waited, std::chrono::milliseconds(200));
        EXPECT_LT(waited, std::chrono::seconds(5));
        if (idle_reader >= 0) close(idle_reader);
        FlushPrinters();
        std::remove(path.c_str());
    }
}

// A reader that goes away is an I/O error of the job (EPIPE), never the
// end of the run by SIGPIPE; what had gone out cannot be taken back, and
// standard error says how much.
TEST_F(Printer, AFifoWhoseReaderGoesAwayFailsTheJob) {
    std::string path = MakeFifo();
    int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(PrintMany(10), 0x90);
    EXPECT_EQ(Status(1), 0x90);
    char ten[16];
    EXPECT_EQ(read(reader, ten, sizeof ten), 10);
    close(reader);
    testing::internal::CaptureStderr();
    EXPECT_EQ(PrintMany(2 * PRINTER_BUFFER_BYTES), 0x29);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("after 10 of its bytes had gone out"), std::string::npos) << said;
    sigset_t pending;
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0) << "SIGPIPE left pending";
}

TEST_F(Printer, PortBeyondLpt4IsUnanswered) {
    Registers r = CallInt(Int17, Registers{.ax = 0x0041, .dx = 4});
    EXPECT_EQ(r.ax, 0x0041);
}

}  // namespace
