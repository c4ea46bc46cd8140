// SPDX-License-Identifier: MIT
// Adapter detection and the modes it enters, the graphics controller reset
// and the clearing of the document rows.
#include "display/display_fixture.h"

using namespace display_test;

namespace {

// Drives adapter detection, BIOS mode sets, the graphics controller reset and the text area clear
// on the simulated machine, then checks them through its registers and display memory. Tests that
// depend on the adapter restart the machine with StartAdapter for each one, so nothing carries
// over between rounds; the others run on the VGA that SetUp starts.
class DisplayAdapterTest : public DisplayTest {};

struct DetectCase {
    const char* name;
    uint8_t adapter;
    uint16_t want;
    uint16_t last_row;
};
constexpr DetectCase DETECT_CASES[] = {
    {"VGA", ADAPTER_VGA, VGA, 24},
    {"EGA", ADAPTER_EGA, EGA, 17},
    {"Hercules", ADAPTER_HERCULES, HERCULES, 16},
    {"none", ADAPTER_NONE, NONE, 0},
};

TEST_F(DisplayAdapterTest, DetectionFindsTheAdapterAndItsLastRow) {
    for (const DetectCase& c : DETECT_CASES) {
        SCOPED_TRACE(c.name);
        StartAdapter(c.adapter);
        EXPECT_EQ(display_info.adapter, c.want);
        if (c.want != NONE) {
            EXPECT_EQ(display_info.last_row, c.last_row);
        }
    }
}

TEST_F(DisplayAdapterTest, ModeSetsReportTheBiosMode) {
    EXPECT_EQ(SetVgaGraphicsMode(), 1);
    EXPECT_EQ(SetEgaGraphicsMode(), 1);
    Registers r;
    r.ax = 0x0F00;
    Int10(r);
    EXPECT_EQ(LowByte(r.ax), 0x10);
    // Mode 10h is not monochrome text mode 7: the Hercules set-up refuses.
    EXPECT_EQ(SetHerculesGraphicsMode(), 0);
}

TEST_F(DisplayAdapterTest, ResetGraphicsControllerWritesItsFourRegisters) {
    // Each word carries the register index in its low byte and the data in its high byte, so
    // 0x1803 puts 0x18 in data rotate (index 3). All four values differ from what the reset must
    // leave, so a register it skipped would show.
    WritePortWord(0x3CE, 0x0F01);
    WritePortWord(0x3CE, 0x1803);
    WritePortWord(0x3CE, 0x0205);
    WritePortWord(0x3CE, 0x0F08);
    ResetGraphicsController();
    EXPECT_EQ(graphics_controller.bit_mask, 0xFF);
    EXPECT_EQ(graphics_controller.mode, 0x00);
    EXPECT_EQ(graphics_controller.data_rotate, 0x00);
    EXPECT_EQ(graphics_controller.enable_set_reset, 0x00);
}

TEST_F(DisplayAdapterTest, ClearTextAreaClearsTheDocumentRowsOnly) {
    for (uint8_t adapter : ADAPTERS) {
        SCOPED_TRACE(AdapterName(adapter));
        StartAdapter(adapter);
        PaintNoise();
        auto before = ScreenBytes();
        ClearTextArea();
        auto after = ScreenBytes();
        uint32_t changed_wrongly = 0, left_set = 0;
        for (uint32_t i = 0; i < after.size(); ++i) {
            bool in_area;
            if (adapter == ADAPTER_HERCULES) {
                uint32_t in_bank = i % HERCULES_BANK_BYTES;
                in_area =
                    i < HERCULES_PAGE1 && in_bank >= 900 && in_bank < 7200;  // all 90 bytes of lines 10-79
            } else {
                // The two 1520-byte rows above the area give 3040. On VGA last_row 24 makes the
                // area 22 rows, ending at 3040 + 22 * 1520 = 36480, where the bottom row starts.
                in_area = i >= 3040 && i < 3040u + (display_info.last_row - 2u) * 1520u;
            }
            if (in_area && after[i] != 0) ++left_set;
            if (!in_area && after[i] != before[i]) ++changed_wrongly;
        }
        EXPECT_EQ(left_set, 0u);
        EXPECT_EQ(changed_wrongly, 0u);
    }
}

}  // namespace
