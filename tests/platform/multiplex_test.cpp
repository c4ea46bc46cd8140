// SPDX-License-Identifier: MIT
// Interrupt 2Fh's close command as a close-aware DOS program sees it, and
// the host's side: a request the program does not take up within the wait
// (or that it never enabled) stops the machine with status 0; and the
// clipboard of WinOldAp (AX=1700h to 1708h): the text the program sets goes
// to the host as UTF-8 with "\n" line ends and can be read back.
#include <cstring>

#include "machine_fixture.h"

namespace {

class CloseCommandTest : public MachineTest {};

Registers Close(uint16_t dx) {
    Registers r;
    r.ax = 0x168F;
    r.dx = dx;
    Int2F(r);
    return r;
}

constexpr uint16_t ENABLE = 0x0001, DISABLE = 0x0000, QUERY = 0x0100, ACKNOWLEDGE = 0x0200;

TEST_F(CloseCommandTest, QueryAnswersNotAskedThenAskedThenAcknowledged) {
    EXPECT_EQ(Close(ENABLE).ax, 0x0000);
    EXPECT_EQ(Close(QUERY).ax, 0x168F);
    EXPECT_EQ(Close(ACKNOWLEDGE).ax, 0x0001);  // nothing to acknowledge yet
    MachineRequestClose();
    EXPECT_EQ(Close(QUERY).ax, 0x0000);
    EXPECT_FALSE(MachineCloseAcknowledged());
    EXPECT_EQ(Close(ACKNOWLEDGE).ax, 0x0000);
    EXPECT_TRUE(MachineCloseAcknowledged());
    EXPECT_EQ(Close(QUERY).ax, 0x0001);
}

TEST_F(CloseCommandTest, EnableAndDisableFollowDlBitZero) {
    EXPECT_FALSE(MachineCloseEnabled());
    Close(ENABLE);
    EXPECT_TRUE(MachineCloseEnabled());
    Close(DISABLE);
    EXPECT_FALSE(MachineCloseEnabled());
    Close(ENABLE);
    RebuildKeeping();  // a reset forgets the command and any request
    EXPECT_FALSE(MachineCloseEnabled());
    EXPECT_EQ(Close(QUERY).ax, 0x168F);
}

TEST_F(CloseCommandTest, OtherFunctionsAreMachineFaults) {
    EXPECT_DEATH(Close(0x0300), "INT 2Fh AX=168Fh DH=03h is not modelled");
    Registers r;
    r.ax = 0x1600;
    EXPECT_DEATH(Int2F(r), "INT 2Fh AX=1600h is not modelled");
}

TEST_F(CloseCommandTest, HostWaitsForAnEnabledProgramThenStopsTheRun) {
    Close(ENABLE);
    HostAskToClose();
    HostCheckClose();  // within the wait: the program may still look
    EXPECT_TRUE(MachineCloseEnabled());
    host_state.virtual_ms += CLOSE_WAIT_MS;
    EXPECT_EXIT(HostCheckClose(), ::testing::ExitedWithCode(0), "");
}

TEST_F(CloseCommandTest, HostStopsAProgramThatNeverEnabledTheCommandAtOnce) {
    HostAskToClose();
    EXPECT_EXIT(HostCheckClose(), ::testing::ExitedWithCode(0), "");
}

TEST_F(CloseCommandTest, AnAcknowledgedRequestIsLeftToTheProgram) {
    Close(ENABLE);
    HostAskToClose();
    Close(ACKNOWLEDGE);
    host_state.virtual_ms += 10 * CLOSE_WAIT_MS;
    HostCheckClose();  // the program is on its way out: no stop from here
    EXPECT_TRUE(MachineCloseAcknowledged());
}

// ---------------------------------------------------------------------------
// The clipboard.

class ClipboardTest : public MachineTest {
protected:
    // A block in conventional memory at 2000:0000 holding the bytes.
    static constexpr uint16_t DATA_SEGMENT = 0x2000;
    static void Put(const std::string& bytes) {
        std::memcpy(RealAddress(DATA_SEGMENT, 0), bytes.data(), bytes.size());
    }
    static Registers Call(uint16_t ax, uint16_t dx = 0, uint16_t bx = 0, uint16_t cx = 0, uint16_t si = 0,
                          uint16_t es = DATA_SEGMENT) {
        Registers r;
        r.ax = ax;
        r.dx = dx;
        r.bx = bx;
        r.cx = cx;
        r.si = si;
        r.es = es;
        Int2F(r);
        return r;
    }
};

TEST_F(ClipboardTest, VersionSaysTheClipboardIsThere) { EXPECT_NE(Call(0x1700).ax, 0x1700); }

TEST_F(ClipboardTest, SetTextReachesTheHostAsUtf8AndReadsBack) {
    // "漢字" CR LF "ab" CR LF, a NUL, then bytes past it that are not taken.
    const std::string text = "\x8A\xBF\x8E\x9A\r\nab\r\n";
    Put(text + std::string("\0zz", 3));
    EXPECT_EQ(Call(0x1701).ax, 0x0001);
    EXPECT_EQ(Call(0x1701).ax, 0x0000) << "open already";
    EXPECT_NE(Call(0x1702).ax, 0);
    EXPECT_NE(Call(0x1703, 0x0001, 0, static_cast<uint16_t>(text.size() + 3)).ax, 0);
    EXPECT_EQ(host_state.clipboard, "\xE6\xBC\xA2\xE5\xAD\x97\nab\n");
    Registers size = Call(0x1704, 0x0001);
    EXPECT_EQ(size.ax, text.size() + 1);
    EXPECT_EQ(size.dx, 0);
    EXPECT_NE(Call(0x1705, 0x0007, 0x0100).ax, 0) << "OEM text reads the same text";
    EXPECT_EQ(std::string(reinterpret_cast<char*>(RealAddress(DATA_SEGMENT, 0x0100))), text);
    EXPECT_NE(Call(0x1708).ax, 0);
    EXPECT_EQ(Call(0x1708).ax, 0) << "closed already";
}

// Each case: whether the clipboard is opened, the format, where the data
// lies and its size; the set must fail and leave the host's text alone.
struct RefusedSet {
    const char* name;
    bool open;
    uint16_t format, es, bx;
    uint32_t size;
};
constexpr RefusedSet REFUSED_SETS[] = {
    {"not open", false, 0x0001, 0x2000, 0, 4},
    {"a bitmap", true, 0x0002, 0x2000, 0, 4},
    {"past the memory real mode reaches", true, 0x0001, 0xFFFF, 0xFFF0, 0x100},
    {"a size past it", true, 0x0001, 0x2000, 0, 0x200000},
};

TEST_F(ClipboardTest, SetIsRefused) {
    for (const RefusedSet& c : REFUSED_SETS) {
        SCOPED_TRACE(c.name);
        RebuildKeeping();
        host_state.clipboard = "before";
        Put("abc");
        if (c.open) Call(0x1701);
        Registers r = Call(0x1703, c.format, c.bx, static_cast<uint16_t>(c.size & 0xFFFF),
                           static_cast<uint16_t>(c.size >> 16), c.es);
        EXPECT_EQ(r.ax, 0);
        EXPECT_EQ(host_state.clipboard, "before");
    }
}

TEST_F(ClipboardTest, BytesThatAreNoCharacterBecomeReplacements) {
    Put(
        std::string("a\x81\x7F"
                    "b\xA0",
                    5));  // 81h 7Fh is no character of code page 932, A0h neither
    Call(0x1701);
    EXPECT_NE(Call(0x1703, 0x0001, 0, 5).ax, 0);
    EXPECT_EQ(host_state.clipboard,
              "a\xEF\xBF\xBD\x7F"
              "b\xEF\xBF\xBD");
}

TEST_F(ClipboardTest, NothingToGetWhenNothingWasSet) {
    Call(0x1701);
    EXPECT_EQ(Call(0x1704, 0x0001).ax, 0);
    EXPECT_EQ(Call(0x1705, 0x0001).ax, 0);
}

TEST_F(ClipboardTest, UnmodelledFunctionStopsLoudly) { EXPECT_DEATH(Call(0x1706), "INT 2Fh AX=1706h"); }

}  // namespace
