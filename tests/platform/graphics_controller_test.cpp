// SPDX-License-Identifier: MIT
// The EGA/VGA data path as a VGA carries it out: each case programs the
// graphics controller and sequencer through their ports, loads the latches
// with a read at a source offset and stores one byte at a destination
// offset. Expected planes are worked out from the hardware's stages
// (rotate, set/reset, function, bit mask, map mask) by hand.
#include <cctype>
#include <string>

#include "machine_fixture.h"

namespace {

// SOURCE and DEST lie 100h bytes apart, so the bytes on either side of DEST, 01FFh and 0201h,
// never overlap the source byte.
constexpr uint16_t SOURCE = 0x0100;
constexpr uint16_t DEST = 0x0200;

struct WriteCase {
    const char* name;
    // The low byte is the register index and the high byte its value, so 0x1803 puts 18h in
    // register 3. As 0 marks an empty entry, register 0 cannot be set to 0 from here.
    uint16_t gc_words[3];  // words to 3CEh, 0 = none
    uint16_t sequencer;    // word to 3C4h, 0 = leave the map mask
    uint32_t source;       // planes the latches are loaded from (plane p in byte p)
    uint32_t dest_before;
    uint8_t cpu;
    uint32_t want;
};

// The first case, traced: CPU value 01h in write mode 2 expands to FFh in plane 0 and 00h in the
// others. Mask F0h takes the high four bits from that and the low four from the latches' 0Fh,
// which gives FFh in plane 0 and 0Fh in planes 1 to 3.
constexpr WriteCase WRITE_CASES[] = {
    {"write mode 2, replace, mask F0h", {0x0205, 0x0003, 0xF008}, 0, 0x0F0F0F0F, 0, 0x01, 0x0F0F0FFF},
    {"write mode 2, XOR with the latches", {0x0205, 0x1803, 0xFF08}, 0, 0x0F0F0F0F, 0, 0x01, 0x0F0F0FF0},
    {"write mode 2, colour 7, mask 81h", {0x0205, 0x0003, 0x8108}, 0, 0x00000000, 0, 0x07, 0x00818181},
    {"write mode 2 takes only the low nibble", {0x0205, 0x0003, 0xFF08}, 0, 0, 0, 0xF2, 0x0000FF00},
    {"write mode 1 copies the latches, mask ignored",
     {0x0105, 0x0008, 0},
     0,
     0x12345678,
     0x55555555,
     0xAA,
     0x12345678},
    {"write mode 0 rotates right by 2", {0x0005, 0x0203, 0xFF08}, 0, 0, 0, 0x81, 0x60606060},
    {"write mode 0 with set/reset on planes 0 and 1", {0x0100, 0x0301, 0x0005}, 0, 0, 0, 0xAA, 0xAAAA00FF},
    {"write mode 0, AND", {0x0005, 0x0803, 0xFF08}, 0, 0x0F0F0F0F, 0, 0x3C, 0x0C0C0C0C},
    {"write mode 0, OR", {0x0005, 0x1003, 0xFF08}, 0, 0x0F0F0F0F, 0, 0x30, 0x3F3F3F3F},
    {"write mode 0, bit mask keeps latched bits",
     {0x0005, 0x0003, 0x0F08},
     0,
     0xF0F0F0F0,
     0,
     0x00,
     0xF0F0F0F0},
    {"map mask 05h writes planes 0 and 2 only",
     {0x0205, 0x0003, 0xFF08},
     0x0502,
     0,
     0x33333333,
     0x0F,
     0x33FF33FF},
    {"write mode 3: rotated value ANDed with the mask", {0x0500, 0x0305, 0xF008}, 0, 0, 0, 0x3C, 0x00300030},
};

class GraphicsControllerWrite : public MachineTest, public ::testing::WithParamInterface<WriteCase> {};

// Registers a case leaves out keep the values the machine starts with. The set/reset case writes
// no bit mask, for instance, and its result needs the mask to be FFh.
TEST_P(GraphicsControllerWrite, StoresWhatTheHardwareStores) {
    const WriteCase& c = GetParam();
    for (uint16_t word : c.gc_words)
        if (word) WritePortWord(0x3CE, word);
    if (c.sequencer) WritePortWord(0x3C4, c.sequencer);
    // Both cells are set directly in plane memory, past the registers just programmed, so map mask
    // and write mode cannot alter the starting values.
    vga_memory.planes[SOURCE] = c.source;
    vga_memory.planes[DEST] = c.dest_before;
    // The load must come before the store: masked-out bits come from the latches, not from DEST.
    // Only a plane closed by the map mask keeps its old DEST byte, as planes 1 and 3 keep 33h in
    // the map mask case.
    VgaLoad(SOURCE);
    VgaStore(DEST, c.cpu);
    EXPECT_EQ(vga_memory.planes[DEST], c.want);
    EXPECT_EQ(vga_memory.planes[DEST - 1], 0u);
    EXPECT_EQ(vga_memory.planes[DEST + 1], 0u);
    EXPECT_EQ(vga_memory.planes[SOURCE], c.source) << "the source is only read";
}

INSTANTIATE_TEST_SUITE_P(Table, GraphicsControllerWrite, ::testing::ValuesIn(WRITE_CASES),
                         [](const auto& info) {
                             std::string name;
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // names must be unique, so two cases may not differ in punctuation
                             // alone. "write mode 0, OR" becomes "write_mode_0__OR".
                             for (const char* p = info.param.name; *p; p++)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

struct ReadCase {
    const char* name;
    uint16_t gc_words[3];
    uint32_t planes;
    // In read mode 1 a bit is set where every plane cared for matches the compare colour. With
    // planes FFh and 0Fh, colour 3 matches the right four dots, 0Fh; caring for plane 0 alone,
    // colour 1 matches all eight, FFh.
    uint8_t want;
};

// Planes of the cell: plane 0 FFh, plane 1 0Fh: the left four dots have
// colour 1, the right four colour 3.
constexpr ReadCase READ_CASES[] = {
    {"read mode 0, map 1", {0x0104, 0x0005, 0}, 0x00000FFF, 0x0F},
    {"read mode 0, map 2 of a byte in plane 2", {0x0204, 0x0005, 0}, 0x00AB0000, 0xAB},
    {"read mode 1, compare colour 3", {0x0805, 0x0302, 0x0F07}, 0x00000FFF, 0x0F},
    {"read mode 1, compare colour 1", {0x0805, 0x0102, 0x0F07}, 0x00000FFF, 0xF0},
    {"read mode 1, only plane 0 cared for", {0x0805, 0x0102, 0x0107}, 0x00000FFF, 0xFF},
};

class GraphicsControllerRead : public MachineTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(GraphicsControllerRead, ReadsAndLoadsTheLatches) {
    const ReadCase& c = GetParam();
    for (uint16_t word : c.gc_words)
        if (word) WritePortWord(0x3CE, word);
    vga_memory.planes[SOURCE] = c.planes;
    EXPECT_EQ(VgaLoad(SOURCE), c.want);
    // The latches take all four planes in either read mode, although the CPU gets a single byte.
    EXPECT_EQ(vga_memory.latch, c.planes);
}

INSTANTIATE_TEST_SUITE_P(Table, GraphicsControllerRead, ::testing::ValuesIn(READ_CASES),
                         [](const auto& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; p++)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

using GraphicsControllerPorts = MachineTest;

TEST_F(GraphicsControllerPorts, WordWriteIsIndexThenValue) {
    WritePortWord(0x3CE, 0xA508);
    EXPECT_EQ(graphics_controller.bit_mask, 0xA5);
    // The word write leaves its index selected, so the data port reads back register 8.
    EXPECT_EQ(ReadPortByte(0x3CE), 0x08);
    EXPECT_EQ(ReadPortByte(0x3CF), 0xA5);
    WritePortByte(0x3CE, 0x05);
    WritePortByte(0x3CF, 0x02);
    EXPECT_EQ(graphics_controller.mode, 0x02);
    EXPECT_EQ(graphics_controller.bit_mask, 0xA5) << "other registers keep their value";
}

TEST_F(GraphicsControllerPorts, SequencerMapMask) {
    WritePortWord(0x3C4, 0x0302);
    EXPECT_EQ(sequencer.map_mask, 0x03);
    EXPECT_EQ(ReadPortByte(0x3C5), 0x03);
}

// Each register is first moved off its default, so a mode set that left one alone would fail here.
TEST_F(GraphicsControllerPorts, ModeSetRestoresBiosDefaults) {
    WritePortWord(0x3CE, 0x0205);
    WritePortWord(0x3CE, 0x1803);
    WritePortWord(0x3CE, 0x0008);
    WritePortWord(0x3C4, 0x0102);
    CallInt(Int10, Registers{.ax = 0x0012});
    EXPECT_EQ(graphics_controller.mode, 0);
    EXPECT_EQ(graphics_controller.data_rotate, 0);
    EXPECT_EQ(graphics_controller.bit_mask, 0xFF);
    EXPECT_EQ(sequencer.map_mask, 0x0F);
}

using GraphicsControllerDeath = MachineTest;

// EXPECT_DEATH runs its statement in a child process, so the machine of this test survives and the
// second check starts from the same state.
TEST_F(GraphicsControllerDeath, RegisterOutOfRangeStopsLoudly) {
    EXPECT_DEATH(WritePortWord(0x3CE, 0x0009), "graphics controller register 9");
    EXPECT_DEATH(WritePortWord(0x3C4, 0x0F04), "sequencer register 4");
}

TEST_F(GraphicsControllerDeath, UndecodedPortStopsLoudly) {
    // One write and one read, so both directions are covered; the message pads the port to three
    // hex digits, 60h as 060h.
    EXPECT_DEATH(WritePortByte(0x3D4, 0x0C), "port 3D4h");
    EXPECT_DEATH(ReadPortByte(0x60), "port 060h");
}

}  // namespace
