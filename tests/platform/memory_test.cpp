// SPDX-License-Identifier: MIT
// The first megabyte as real-mode code sees it: segment:offset arithmetic,
// the power-on vectors and BIOS data area, and a clean slate after a reset.
#include <cstring>

#include "machine_fixture.h"

namespace {

using FirstMegabyte_ = MachineTest;

TEST_F(FirstMegabyte_, SegmentsOverlapEverySixteenBytes) {
    PokeByte(0x1234, 0x0005, 0xA5);
    EXPECT_EQ(PeekByte(0x1000, 0x2345), 0xA5);
    EXPECT_EQ(RealAddress(0x1234, 0x0005), RealAddress(0x1000, 0x2345));
    EXPECT_EQ(RealAddress(0x2000, 0) - RealAddress(0x1000, 0), 0x10000);
}

TEST_F(FirstMegabyte_, WordsAreLittleEndian) {
    PokeWord(0x2000, 0x0010, 0xBEEF);
    EXPECT_EQ(PeekByte(0x2000, 0x0010), 0xEF);
    EXPECT_EQ(PeekByte(0x2000, 0x0011), 0xBE);
    EXPECT_EQ(PeekWord(0x2000, 0x0010), 0xBEEF);
}

TEST_F(FirstMegabyte_, TopOfRealModeIsReachable) {
    PokeByte(0xFFFF, 0xFFFF, 0x5A);  // 10FFEFh
    EXPECT_EQ(PeekByte(0xFFFF, 0xFFFF), 0x5A);
}

TEST_F(FirstMegabyte_, FarArenaIsOneContiguousBlock) {
    // Far blocks of the DOS arena may be walked past 64 KB with one pointer.
    uint8_t* start = RealAddress(0x1000, 0);
    std::memset(start, 0x77, 0x30000);
    EXPECT_EQ(PeekByte(0x3FFF, 0x000F), 0x77);
    EXPECT_EQ(PeekByte(0x4000, 0x0000), 0x00);
}

TEST_F(FirstMegabyte_, PowerOnBiosDataArea) {
    EXPECT_EQ(PeekWord(0x40, 0x1A), 0x001E);
    EXPECT_EQ(PeekWord(0x40, 0x1C), 0x001E);
    EXPECT_EQ(PeekWord(0x40, 0x80), 0x001E);
    EXPECT_EQ(PeekWord(0x40, 0x82), 0x003E);
    EXPECT_EQ(PeekByte(0x40, 0x17), 0x00);
    EXPECT_EQ(PeekByte(0x40, 0x49), 0x03);
}

TEST_F(FirstMegabyte_, ResetClearsMemory) {
    PokeByte(0x5000, 0x0000, 0x99);
    PokeWord(0x40, 0x1C, 0x0024);
    RebuildKeeping();
    EXPECT_EQ(PeekByte(0x5000, 0x0000), 0x00);
    EXPECT_EQ(PeekWord(0x40, 0x1C), 0x001E);
}

TEST_F(FirstMegabyte_, VectorsLeadToAnIret) {
    uint16_t offset = PeekWord(0, 0x10 * 4);
    uint16_t segment = PeekWord(0, 0x10 * 4 + 2);
    EXPECT_EQ(PeekByte(segment, offset), 0xCF);
}

}  // namespace
