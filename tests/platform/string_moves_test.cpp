// SPDX-License-Identifier: MIT
// REP MOVSB and REP STOSB within display memory (VgaMoveBytes,
// VgaFillBytes) against the same bytes stored one at a time through
// VgaLoad and VgaStore: their whole-run shortcuts must leave every plane
// and the latches exactly as the byte-by-byte path does, in every write
// mode, with and without all planes enabled, across the 64 KB wrap.
#include <cctype>
#include <string>
#include <vector>

#include "tests/platform/machine_fixture.h"

namespace {

struct StringCase {
    const char* name;
    uint8_t mode, data_rotate, bit_mask, map_mask;
    uint16_t to, from, count;
};
// clang-format off
constexpr StringCase STRING_CASES[] = {
    // clang-format off
    {"write mode 1, rows apart, all planes",     1, 0x00, 0xFF, 0x0F, 3040, 4560, 1520},
    {"write mode 1, target below, overlapping",  1, 0x00, 0xFF, 0x0F, 100, 180, 400},
    {"write mode 1, target above, overlapping",  1, 0x00, 0xFF, 0x0F, 180, 100, 400},
    {"write mode 1, planes 0 and 2 only",        1, 0x00, 0xFF, 0x05, 38448, 1520, 300},
    {"write mode 1, across the 64 KB wrap",      1, 0x00, 0xFF, 0x0F, 65500, 2000, 100},
    {"write mode 2, XOR, mask 3Ch",              2, 0x18, 0x3C, 0x0F, 500, 9000, 64},
    {"write mode 0, rotate 3, AND",              0, 0x0B, 0xF0, 0x0F, 7000, 7100, 50},
    {"write mode 3, OR, planes 1 and 3",         3, 0x10, 0xAA, 0x0A, 12000, 300, 90},
    // clang-format on
};
// clang-format on

class StringMoves : public MachineTest, public ::testing::WithParamInterface<StringCase> {
protected:
    void Program(const StringCase& c) {
        uint32_t seed = 99;
        for (uint32_t& cell : vga_memory.planes) cell = seed = seed * 1664525u + 1013904223u;
        vga_memory.latch = 0x12345678;
        graphics_controller.mode = c.mode;
        graphics_controller.data_rotate = c.data_rotate;
        graphics_controller.bit_mask = c.bit_mask;
        graphics_controller.set_reset = 0x06;
        graphics_controller.enable_set_reset = 0x03;
        sequencer.map_mask = c.map_mask;
    }
    static std::vector<uint32_t> Planes() {
        return std::vector<uint32_t>(std::begin(vga_memory.planes), std::end(vga_memory.planes));
    }
};

TEST_P(StringMoves, MoveIsByteByByte) {
    const StringCase& c = GetParam();
    Program(c);
    for (uint16_t i = 0; i < c.count; ++i)
        VgaStore(static_cast<uint16_t>(c.to + i), VgaLoad(static_cast<uint16_t>(c.from + i)));
    std::vector<uint32_t> want = Planes();
    uint32_t want_latch = vga_memory.latch;

    Program(c);
    VgaMoveBytes(c.to, c.from, c.count);
    EXPECT_EQ(Planes(), want);
    EXPECT_EQ(vga_memory.latch, want_latch);
}

TEST_P(StringMoves, FillIsByteByByte) {
    const StringCase& c = GetParam();
    Program(c);
    for (uint16_t i = 0; i < c.count; ++i) VgaStore(static_cast<uint16_t>(c.to + i), 0x0D);
    std::vector<uint32_t> want = Planes();

    Program(c);
    VgaFillBytes(c.to, 0x0D, c.count);
    EXPECT_EQ(Planes(), want);
    EXPECT_EQ(vga_memory.latch, 0x12345678u);
}

INSTANTIATE_TEST_SUITE_P(Cases, StringMoves, ::testing::ValuesIn(STRING_CASES), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

}  // namespace
