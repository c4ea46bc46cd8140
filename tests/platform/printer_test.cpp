// The printer BIOS over host files: bytes appended to the file of the port,
// written out when the job ends (the next keyboard poll or FlushPrinters),
// appended again by the next job, the error status for a file that cannot
// be opened or written, and no answer for a port that does not exist.
#include "platform/printer.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "machine_fixture.h"

namespace {

class Printer : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        char dir_template[] = "/tmp/yt_printer_XXXXXX";
        dir = mkdtemp(dir_template);
        machine_settings.lpt[1] = dir + "/LPT2.PRN";
    }
    void TearDown() override {
        FlushPrinters();
        std::remove((dir + "/LPT2.PRN").c_str());
        rmdir(dir.c_str());
    }
    std::string Contents() const {
        std::ifstream in(dir + "/LPT2.PRN", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static uint8_t Print(uint8_t byte, uint16_t port) {
        return HighByte(CallInt(Int17, Registers{.ax = byte, .dx = port}).ax);
    }
    std::string dir;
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

TEST_F(Printer, PortBeyondLpt4IsUnanswered) {
    Registers r = CallInt(Int17, Registers{.ax = 0x0041, .dx = 4});
    EXPECT_EQ(r.ax, 0x0041);
}

}  // namespace
