// SPDX-License-Identifier: MIT
// DOS memory blocks, the interrupt vector query, the clock, the console's
// code page 437 translation and the process exit that flushes open files.
#include <cstring>
#include <string>
#include <vector>

#include "dos_fixture.h"
#include "platform/host_seam.h"

namespace {

TEST_F(DosTest, FarBlocksComeZeroFilledEvenOverOldBytes) {
    // Bytes left in the arena by an earlier run of the machine.
    std::memset(RealAddress(0x1000, 0), 0xA5, 0x20000);
    uint8_t* block = static_cast<uint8_t*>(DosAllocFar(100000));
    ASSERT_NE(block, nullptr);
    for (uint32_t i = 0; i < 100000; i++) ASSERT_EQ(block[i], 0) << "byte " << i;
}

TEST_F(DosTest, FarBlocksFollowEachOtherWithAControlBlockBetween) {
    uint8_t* font = static_cast<uint8_t*>(DosAllocFar(222688));  // the full-width font, > 64 KB
    uint8_t* band = static_cast<uint8_t*>(DosAllocFar(6667));
    ASSERT_NE(font, nullptr);
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(font, RealAddress(0x1001, 0));
    // One block, walked past 64 KB segment by segment.
    EXPECT_EQ(font + 0x10000, RealAddress(0x2001, 0));
    EXPECT_EQ(font + 0x30000, RealAddress(0x4001, 0));
    // 222688 bytes are 13918 paragraphs; the next MCB follows, then its block.
    EXPECT_EQ(band, RealAddress(0x1001 + 13918 + 1, 0));
    EXPECT_EQ(PeekByte(0x1000, 0), 'M');
    EXPECT_EQ(PeekWord(0x1000, 3), 13918);
    EXPECT_EQ(PeekByte(0x1000 + 13919, 0), 'Z');
    EXPECT_EQ(PeekWord(0x1000 + 13919, 3), 417);  // 6667 bytes round up to 417 paragraphs
}

TEST_F(DosTest, FarMemoryRunsOutAtTheSetSize) {
    machine_settings.conv_kb = 64;  // 4096 paragraphs
    ResetMachine();
    ASSERT_NE(DosAllocFar(1000 * 16), nullptr);      // 1001 paragraphs
    EXPECT_EQ(DosAllocFar(3094 * 16 + 1), nullptr);  // one byte too many
    ASSERT_NE(DosAllocFar(3094 * 16), nullptr);      // exactly the rest: 3094 + 1
    EXPECT_EQ(DosAllocFar(0), nullptr);              // not even a control block left
}

TEST_F(DosTest, FarMemoryNeverReachesDisplayMemory) {
    machine_settings.conv_kb = 100000;
    ResetMachine();
    uint32_t taken_kb = 0;
    while (DosAllocFar(1024 - 16) != nullptr) taken_kb++;
    EXPECT_EQ(taken_kb, CONV_KB_MAX);
}

TEST_F(DosTest, ResetEmptiesTheArena) {
    machine_settings.conv_kb = 64;
    ResetMachine();
    ASSERT_NE(DosAllocFar(60000), nullptr);
    EXPECT_EQ(DosAllocFar(60000), nullptr);
    ResetMachine();
    EXPECT_EQ(DosAllocFar(60000), RealAddress(0x1001, 0));
}

TEST_F(DosTest, NearBlocksComeFromEightKilobytes) {
    uint8_t* first = static_cast<uint8_t*>(DosAllocNear(3840));
    uint8_t* second = static_cast<uint8_t*>(DosAllocNear(4000));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_GE(second, first + 3840);
    for (int i = 0; i < 4000; i++) ASSERT_EQ(second[i], 0);
    std::memset(first, 0xFF, 3840);
    EXPECT_EQ(DosAllocNear(1000), nullptr);
    ResetMachine();
    uint8_t* again = static_cast<uint8_t*>(DosAllocNear(8192));
    ASSERT_NE(again, nullptr);
    for (int i = 0; i < 3840; i++) ASSERT_EQ(again[i], 0) << "byte " << i;
    EXPECT_EQ(DosAllocNear(1), nullptr);
}

TEST_F(DosTest, GetInterruptVectorReadsTheVectorTable) {
    PokeWord(0, 0x67 * 4, 0x1234);
    PokeWord(0, 0x67 * 4 + 2, 0xC800);
    Registers r;
    r.ax = 0x3567;
    Int21(r);
    EXPECT_EQ(r.bx, 0x1234);
    EXPECT_EQ(r.es, 0xC800);
}

TEST_F(DosTest, AnUnmodelledDosFunctionStopsLoudly) {
    Registers r;
    r.ax = 0x3D00;
    EXPECT_DEATH(Int21(r), "INT 21h function 3Dh");
}

TEST_F(DosTest, ClockMovesInWholeTimerTicks) {
    // Headless, each reading of the host's clock moves it on by 1 ms, so
    // 300 readings cover 0 to 299 ms: ticks 0 to 5 of 54.9254 ms.
    std::vector<uint32_t> seen;
    for (int i = 0; i < 300; i++) {
        uint32_t ms = DosClockMs();
        if (seen.empty() || seen.back() != ms) seen.push_back(ms);
    }
    EXPECT_EQ(seen, (std::vector<uint32_t>{0, 54, 109, 164, 219, 274}));
}

struct ConsoleCase {
    const char* name;
    const char* cp437;
    const char* utf8;
    bool line_open;  // the host must end the output with a line end at exit
};

const ConsoleCase CONSOLE_CASES[] = {
    {"ASCII and line ends", "Press a key\r\nnext\n", "Press a key\nnext\n", false},
    {"double box", "\xC9\xCD\xBB\r\n\xBA\xC7\xC4\xB6\r\n\xC8\xCD\xBC", "╔═╗\n║╟─╢\n╚═╝", true},
    {"single box", "\xDA\xC4\xBF\xB3\xC0\xD9", "┌─┐│└┘", true},
    {"control glyphs", "\x01\x02\x03\x1E\x1F\x7F", "☺☻♥▲▼⌂", true},
    {"accents and symbols", "\x80\x81\xE1\xF8\xFB\xFD", "Çüß°√²", true},
    {"last byte is no-break space", "\xFF", "\u00A0", true},
    {"a carriage return after the line end writes nothing", "done\n\r", "done\n", false},
    {"nothing written", "", "", false},
};

class Console : public DosTest, public ::testing::WithParamInterface<ConsoleCase> {};

TEST_P(Console, WritesCodePage437AsUtf8) {
    ::testing::internal::CaptureStdout();
    DosConsoleWrite(GetParam().cp437);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), GetParam().utf8);
    EXPECT_EQ(MachineConsoleLineOpen(), GetParam().line_open);
}

INSTANTIATE_TEST_SUITE_P(Dos, Console, ::testing::ValuesIn(CONSOLE_CASES), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name) {
        if (!isalnum(uint8_t(c))) c = '_';
    }
    return name;
});

TEST_F(DosTest, ExitClosesOpenFilesSoTheirBytesReachTheDisk) {
    EXPECT_EXIT(
        {
            DosFile* file = DosOpen("YT3.CFG", "w");
            if (file == nullptr) std::_Exit(99);
            DosPuts("6\n2\n", file);
            DosExit(7);
        },
        ::testing::ExitedWithCode(7), "");
    EXPECT_EQ(ReadHostFile("YT3.CFG"), "6\r\n2\r\n");
}

}  // namespace
