// SPDX-License-Identifier: MIT
// The video BIOS and the Hercules card as a program detecting its adapter
// meets them: the answers of interrupt 10h functions 1Ah and 12h/BL=10h, the
// Hercules status bit, the BIOS mode byte, which modes each adapter takes,
// and the card's memory with its 16-bit offsets.
#include "machine_fixture.h"
#include "platform/hercules.h"

namespace {

// The expected answers are full register values, because a function the adapter lacks must leave
// its inputs as they were; that is why BX goes in as FFFFh or FF10h, which a real answer would
// change.
struct DetectionCase {
    const char* name;
    uint8_t adapter;
    uint16_t dcc_ax, dcc_bx;  // after 1Ah with AX=1A00h, BX=FFFFh
    uint16_t ega_bx;          // after 12h with BX=FF10h
    bool status_toggles;      // 3BAh bit 7 changes within 30000 reads
    uint8_t start_mode;       // BIOS mode at power-on
};

// The rows separate the adapters step by step: only the VGA returns 1Ah in AL, the EGA is known by
// its changed BX from function 12h, and Hercules and no adapter differ in the status bit and start
// mode.
constexpr DetectionCase DETECTION_CASES[] = {
    {"vga", ADAPTER_VGA, 0x1A1A, 0x0008, 0x0003, false, 0x03},
    {"ega", ADAPTER_EGA, 0x1A00, 0xFFFF, 0x0003, false, 0x03},
    {"hercules", ADAPTER_HERCULES, 0x1A00, 0xFFFF, 0xFF10, true, 0x07},
    {"none", ADAPTER_NONE, 0x1A00, 0xFFFF, 0xFF10, false, 0x03},
};

class Detection : public MachineTest, public ::testing::WithParamInterface<DetectionCase> {};

TEST_P(Detection, AnswersAsTheAdapter) {
    const DetectionCase& c = GetParam();
    Rebuild(c.adapter);
    Registers dcc = CallInt(Int10, Registers{.ax = 0x1A00, .bx = 0xFFFF});
    EXPECT_EQ(dcc.ax, c.dcc_ax);
    EXPECT_EQ(dcc.bx, c.dcc_bx);
    Registers ega = CallInt(Int10, Registers{.ax = 0x1200, .bx = 0xFF10});
    EXPECT_EQ(ega.bx, c.ega_bx);

    // The first reading of bit 7 is the reference and the loop stops at the first change. For the
    // adapters that must not toggle, all 30000 readings have to match it.
    uint8_t first = ReadPortByte(0x3BA) & 0x80;
    bool toggled = false;
    for (int i = 0; i < 30000 && !toggled; i++) toggled = (ReadPortByte(0x3BA) & 0x80) != first;
    EXPECT_EQ(toggled, c.status_toggles);

    // Function 0Fh returns the mode in AL, the columns in AH and the active page in BH. The mode
    // must agree with the byte at 0040:0049, which programs also read directly.
    Registers mode = CallInt(Int10, Registers{.ax = 0x0F00});
    EXPECT_EQ(LowByte(mode.ax), c.start_mode);
    EXPECT_EQ(HighByte(mode.ax), 80);
    EXPECT_EQ(HighByte(mode.bx), 0);
    EXPECT_EQ(PeekByte(0x40, 0x49), c.start_mode);
}

INSTANTIATE_TEST_SUITE_P(Table, Detection, ::testing::ValuesIn(DETECTION_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

struct ModeCase {
    const char* name;
    uint8_t adapter;
    uint16_t ax;         // the mode set
    uint8_t mode_after;  // 0Fh afterwards
    bool cleared;        // display memory zeroed
};

// Bit 7 of AL asks for memory to be kept: 92h is 80h + 12h, so the mode becomes 12h and the planes
// stay. A refused mode leaves the start mode in force, 03h on the EGA and 07h on the Hercules.
constexpr ModeCase MODE_CASES[] = {
    {"vga_12h", ADAPTER_VGA, 0x0012, 0x12, true},
    {"vga_10h", ADAPTER_VGA, 0x0010, 0x10, true},
    {"vga_12h_keeping_memory", ADAPTER_VGA, 0x0092, 0x12, false},
    {"vga_03h", ADAPTER_VGA, 0x0003, 0x03, false},
    {"ega_10h", ADAPTER_EGA, 0x0010, 0x10, true},
    {"ega_refuses_12h", ADAPTER_EGA, 0x0012, 0x03, false},
    {"hercules_refuses_10h", ADAPTER_HERCULES, 0x0010, 0x07, false},
    {"hercules_03h", ADAPTER_HERCULES, 0x0003, 0x03, false},
    {"none_refuses_12h", ADAPTER_NONE, 0x0012, 0x03, false},
};

class ModeSet : public MachineTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeSet, SetsTheModeTheAdapterHas) {
    const ModeCase& c = GetParam();
    Rebuild(c.adapter);
    // Nonzero markers in the first and last of the 64 K cells, so a clear that stops short of the
    // end is noticed.
    vga_memory.planes[0] = 0x01020304;
    vga_memory.planes[0xFFFF] = 0x05060708;
    CallInt(Int10, Registers{.ax = c.ax});
    EXPECT_EQ(LowByte(CallInt(Int10, Registers{.ax = 0x0F00}).ax), c.mode_after);
    EXPECT_EQ(vga_memory.planes[0] == 0 && vga_memory.planes[0xFFFF] == 0, c.cleared);
}

INSTANTIATE_TEST_SUITE_P(Table, ModeSet, ::testing::ValuesIn(MODE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

using VideoBios = MachineTest;

// DX holds the row in DH and the column in DL: 1734h is row 23, column 52. Each page has its own
// word from 0040:0050 on, so page 1 is at 0052.
TEST_F(VideoBios, CursorPositionGoesToTheBiosDataArea) {
    CallInt(Int10, Registers{.ax = 0x0200, .bx = 0x0000, .dx = 0x1734});
    EXPECT_EQ(PeekWord(0x40, 0x50), 0x1734);
    EXPECT_EQ(PeekWord(0x40, 0x52), 0x0000) << "page 1 untouched";
}

// Unlike a mode the adapter merely refuses, these calls end the process. EXPECT_DEATH runs each in
// a child and looks for the text in its standard error.
TEST_F(VideoBios, UnmodelledFunctionStopsLoudly) {
    EXPECT_DEATH(CallInt(Int10, Registers{.ax = 0x0B00}), "INT 10h AH=0Bh");
    EXPECT_DEATH(CallInt(Int10, Registers{.ax = 0x0013}), "mode 13h");
}

TEST_F(VideoBios, ScreenChangedIsTakenOnce) {
    // This call discards any change left over from set-up, so the checks below start from a
    // cleared flag. Taking the flag clears it, which lets every later check prove that its own
    // action raised it again.
    MachineTakeScreenChanged();
    EXPECT_FALSE(MachineTakeScreenChanged());
    VgaStore(0x10, 0xFF);
    EXPECT_TRUE(MachineTakeScreenChanged());
    EXPECT_FALSE(MachineTakeScreenChanged());
    CallInt(Int10, Registers{.ax = 0x0012});
    EXPECT_TRUE(MachineTakeScreenChanged());
    HerculesStore(0x10, 0xFF);
    EXPECT_TRUE(MachineTakeScreenChanged());
    WritePortByte(0x3B8, 0x0B);
    EXPECT_TRUE(MachineTakeScreenChanged());
}

using Hercules = MachineTest;

// The 720 x 348 programming of the card, as a program does it.
void EnterHerculesGraphics() {
    static constexpr uint8_t CRTC[12] = {0x35, 0x2D, 0x2E, 0x07, 0x5B, 0x02,
                                         0x57, 0x57, 0x02, 0x03, 0x00, 0x00};
    // The configuration switch comes first, since the card does not show graphics until it allows
    // them. Mode control is then 03h, with the video bit (08h) off while the CRTC registers
    // change, and the closing 0Bh turns video on.
    WritePortByte(0x3BF, 0x03);
    WritePortByte(0x3B8, 0x03);
    for (uint8_t i = 0; i < 12; i++) {
        // Each register takes two writes: its index to 3B4h, then its value to 3B5h, which goes to
        // the index last selected.
        WritePortByte(0x3B4, i);
        WritePortByte(0x3B5, CRTC[i]);
    }
    WritePortByte(0x3B8, 0x0B);
}

TEST_F(Hercules, PortsHoldWhatWasWritten) {
    Rebuild(ADAPTER_HERCULES);
    EnterHerculesGraphics();
    EXPECT_EQ(hercules_card.config, 0x03);
    EXPECT_EQ(hercules_card.mode_control, 0x0B);
    WritePortByte(0x3B4, 6);
    // Reading 3B5h returns the register selected at 3B4h, so these are entries 6 and 9 of the CRTC
    // table above.
    EXPECT_EQ(ReadPortByte(0x3B5), 0x57);
    WritePortByte(0x3B4, 9);
    EXPECT_EQ(ReadPortByte(0x3B5), 0x03);
}

// Stores on both sides of the page boundary and of the 64 KB end must each reach their own byte.
// FFFFh + 1 becomes 0 in 16 bits, so 44h lands at offset 0, and offset 1 stays zero.
TEST_F(Hercules, MemoryOffsetsAreSixteenBits) {
    Rebuild(ADAPTER_HERCULES);
    HerculesStore(0x7FFF, 0x11);
    HerculesStore(0x8000, 0x22);  // page 1, B800:0000
    HerculesStore(0xFFFF, 0x33);
    HerculesStore(static_cast<uint16_t>(0xFFFF + 1), 0x44);  // wraps to B000:0000
    EXPECT_EQ(HerculesLoad(0x7FFF), 0x11);
    EXPECT_EQ(HerculesLoad(0x8000), 0x22);
    EXPECT_EQ(HerculesLoad(0xFFFF), 0x33);
    EXPECT_EQ(HerculesLoad(0x0000), 0x44);
    EXPECT_EQ(HerculesLoad(0x0001), 0x00);
}

// Mode control is 0Bh on entry, with graphics on; the BIOS call must clear that bit in the card
// itself, not just change the BIOS mode byte.
TEST_F(Hercules, ModeSetReturnsTheCardToText) {
    Rebuild(ADAPTER_HERCULES);
    EnterHerculesGraphics();
    CallInt(Int10, Registers{.ax = 0x0003});
    EXPECT_EQ(hercules_card.mode_control & HERCULES_MODE_GRAPHICS, 0);
}

TEST_F(Hercules, CrtcRegisterOutOfRangeStopsLoudly) {
    Rebuild(ADAPTER_HERCULES);
    // Selecting index 18 must pass without complaint; it is the data write to that register that
    // stops the process, so only that write is inside EXPECT_DEATH.
    WritePortByte(0x3B4, 18);
    EXPECT_DEATH(WritePortByte(0x3B5, 0), "6845 register 18");
}

}  // namespace
