// SPDX-License-Identifier: MIT
// The screen as the host shows it, from known patterns in display memory:
// the colour of a pixel from its four plane bits through the default
// palette, the corners of each resolution, the Hercules bank interleave and
// page select, and the black screen of text modes and a blanked card.
#include <vector>

#include "machine_fixture.h"
#include "platform/hercules.h"

namespace {

struct Screen {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(SCREEN_MAX_PIXELS, 0xDEADBEEF);
    int width = 0;
    int height = 0;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool AllBlack() const {
        for (int i = 0; i < width * height; i++)
            if (pixels[i] != 0) return false;
        return true;
    }
};

Screen Render() {
    Screen s;
    RenderScreen(s.pixels.data(), s.width, s.height);
    return s;
}

struct PlanarCase {
    const char* name;
    uint8_t adapter;
    uint16_t mode;
    int width, height;
};

constexpr PlanarCase PLANAR_CASES[] = {
    {"vga_12h", ADAPTER_VGA, 0x12, 640, 480},
    {"vga_10h", ADAPTER_VGA, 0x10, 640, 350},
    {"ega_10h", ADAPTER_EGA, 0x10, 640, 350},
};

class RenderPlanar : public MachineTest, public ::testing::WithParamInterface<PlanarCase> {};

TEST_P(RenderPlanar, PlaneBitsThroughTheDefaultPalette) {
    const PlanarCase& c = GetParam();
    Rebuild(c.adapter);
    CallInt(Int10, Registers{.ax = c.mode});
    // Byte 0: dot 0 in plane 0 (colour 1), dot 1 in planes 1 and 2 (6),
    // dot 7 in plane 3 (8); the bottom right dot has all four (15).
    vga_memory.planes[0] = 0x01404080;
    vga_memory.planes[80 * (c.height - 1) + 79] = 0x01010101;
    vga_memory.planes[80] = 0x00000080;  // line 1, dot 0: colour 1
    Screen s = Render();
    ASSERT_EQ(s.width, c.width);
    ASSERT_EQ(s.height, c.height);
    EXPECT_EQ(s.At(0, 0), 0x0000AAu);
    EXPECT_EQ(s.At(1, 0), 0xAA5500u);
    EXPECT_EQ(s.At(2, 0), 0x000000u);
    EXPECT_EQ(s.At(7, 0), 0x555555u);
    EXPECT_EQ(s.At(8, 0), 0x000000u);
    EXPECT_EQ(s.At(0, 1), 0x0000AAu);
    EXPECT_EQ(s.At(639, c.height - 1), 0xFFFFFFu);
    EXPECT_EQ(s.At(638, c.height - 1), 0x000000u);
}

INSTANTIATE_TEST_SUITE_P(Table, RenderPlanar, ::testing::ValuesIn(PLANAR_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

using Render_ = MachineTest;

TEST_F(Render_, TextModeIsBlackAtTheGraphicsSize) {
    vga_memory.planes[0] = 0xFFFFFFFF;  // mode 3 at power-on
    Screen s = Render();
    EXPECT_EQ(s.width, 640);
    EXPECT_EQ(s.height, 480);
    EXPECT_TRUE(s.AllBlack());
    Rebuild(ADAPTER_EGA);
    s = Render();
    EXPECT_EQ(s.height, 350);
}

TEST_F(Render_, AllSixteenColours) {
    CallInt(Int10, Registers{.ax = 0x0012});
    constexpr uint32_t PALETTE[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                      0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                      0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    // Colour c at dot 0 of byte c of line 2, written as a program does.
    WritePortWord(0x3CE, 0x0205);
    WritePortWord(0x3CE, 0x8008);
    for (uint8_t colour = 0; colour < 16; colour++) {
        VgaLoad(static_cast<uint16_t>(160 + colour));
        VgaStore(static_cast<uint16_t>(160 + colour), colour);
    }
    Screen s = Render();
    for (int colour = 0; colour < 16; colour++) EXPECT_EQ(s.At(8 * colour, 2), PALETTE[colour]) << colour;
}

void HerculesPattern() {
    HerculesStore(0x0000, 0x80);                    // line 0, dot 0
    HerculesStore(0x2000, 0x40);                    // line 1 (bank 1), dot 1
    HerculesStore(0x005A, 0x80);                    // line 4 (bank 0, second line), dot 0
    HerculesStore(0x6000 + 86 * 90 + 89, 0x01);     // line 347 (bank 3), dot 719
    HerculesStore(0x8000 + 0x4000 + 90 + 1, 0x80);  // page 1, line 6, dot 8
}

TEST_F(Render_, HerculesBanksInterleave) {
    Rebuild(ADAPTER_HERCULES);
    HerculesPattern();
    WritePortByte(0x3BF, 0x03);
    WritePortByte(0x3B8, 0x0A);  // graphics, video on, page 0
    Screen s = Render();
    ASSERT_EQ(s.width, 720);
    ASSERT_EQ(s.height, 348);
    EXPECT_EQ(s.At(0, 0), 0xFFFFFFu);
    EXPECT_EQ(s.At(1, 0), 0x000000u);
    EXPECT_EQ(s.At(1, 1), 0xFFFFFFu);
    EXPECT_EQ(s.At(0, 4), 0xFFFFFFu);
    EXPECT_EQ(s.At(719, 347), 0xFFFFFFu);
    EXPECT_EQ(s.At(8, 6), 0x000000u) << "page 1 is not shown";
}

TEST_F(Render_, HerculesPageOneByModeControlBit7) {
    Rebuild(ADAPTER_HERCULES);
    HerculesPattern();
    WritePortByte(0x3BF, 0x03);
    WritePortByte(0x3B8, 0x8A);
    Screen s = Render();
    EXPECT_EQ(s.At(8, 6), 0xFFFFFFu);
    EXPECT_EQ(s.At(0, 0), 0x000000u);
    WritePortByte(0x3BF, 0x01);  // page 1 not enabled: the card shows page 0
    s = Render();
    EXPECT_EQ(s.At(8, 6), 0x000000u);
    EXPECT_EQ(s.At(0, 0), 0xFFFFFFu);
}

TEST_F(Render_, HerculesShowsNothingInTextOrWithVideoOff) {
    Rebuild(ADAPTER_HERCULES);
    HerculesPattern();
    EXPECT_TRUE(Render().AllBlack()) << "power-on text mode";
    WritePortByte(0x3B8, 0x0A);
    EXPECT_TRUE(Render().AllBlack()) << "the configuration switch does not allow graphics";
    WritePortByte(0x3BF, 0x03);
    WritePortByte(0x3B8, 0x02);  // graphics, video off
    EXPECT_TRUE(Render().AllBlack());
}

}  // namespace
