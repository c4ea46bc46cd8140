// SPDX-License-Identifier: MIT
// Keyboard, mouse and injection against the virtual PC: the keystroke words
// the keyboard BIOS gives the program, InjectKey leaving exactly one
// keystroke in the BIOS keyboard buffer wherever its head stood, the mouse's
// text cells and their clamping on the three adapters, the delays on the
// run-time clock, and the wait for a key or a click.
#include "input/input.h"

#include <gtest/gtest.h>

#include <ostream>

#include "display/display.h"
#include "host/host.h"
#include "platform/host_seam.h"
#include "platform/platform.h"
#include "platform/settings.h"
#include "support/host_records.h"

namespace {

class InputTest : public ::testing::Test {
protected:
    MachineSettings saved_settings;

    void SetUp() override {
        EnsureMachineStarted();
        saved_settings = machine_settings;
        Start(ADAPTER_VGA, 1);
    }

    void TearDown() override {
        machine_settings = saved_settings;
        ResetMachine();
        HostReset();
    }

    void Start(uint8_t adapter, uint8_t mouse) {
        machine_settings.adapter = adapter;
        machine_settings.mouse = mouse;
        ResetMachine();
        HostReset();
        mouse_state = {};
        display_info = {};
        DetectDisplayAdapter();
        // Polls find the script waiting rather than ended; a test that
        // needs input loads its own.
        ScriptLoadText("wait 3600000\n");
    }
};

// The words the keyboard BIOS delivers; the program acts on the high byte.
struct KeyCase {
    const char* name;
    uint8_t scan;
    uint8_t shift;
    uint16_t word;
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

constexpr KeyCase KEY_CASES[] = {
    {"q", 0x10, 0, 0x1071},
    {"shift_q", 0x10, SHIFT_LEFT, 0x1051},
    {"ctrl_q", 0x10, SHIFT_CTRL, 0x1011},
    {"alt_q", 0x10, SHIFT_ALT, 0x1000},
    {"p", 0x19, 0, 0x1970},
    {"shift_d", 0x20, SHIFT_RIGHT, 0x2044},
    {"alt_f", 0x21, SHIFT_ALT, 0x2100},
    {"keypad_8_numlock", 0x48, SHIFT_NUMLOCK, 0x4838},
    {"keypad_8", 0x48, 0, 0x4800},
    {"keypad_3_numlock", 0x51, SHIFT_NUMLOCK, 0x5133},
    {"enter", 0x1C, 0, 0x1C0D},
    {"esc", 0x01, 0, 0x011B},
};

class KeyWordTest : public InputTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyWordTest, PeekLeavesItReadTakesIt) {
    const KeyCase& c = GetParam();
    MachineKeyEvent(c.scan, c.shift);
    uint16_t word = 0;
    ASSERT_EQ(PeekKey(word), 1);
    EXPECT_EQ(word, c.word);
    EXPECT_EQ(PeekKey(word), 1) << "a peek leaves the keystroke in the buffer";
    EXPECT_EQ(word, c.word);
    EXPECT_EQ(ReadKey(), c.word);
    EXPECT_TRUE(MachineKeyboardEmpty());
}

INSTANTIATE_TEST_SUITE_P(Input, KeyWordTest, ::testing::ValuesIn(KEY_CASES),
                         [](const ::testing::TestParamInfo<KeyCase>& info) {
                             return std::string(info.param.name);
                         });

// InjectKey replaces whatever was typed ahead, wherever the buffer's head
// had got to in its ring of sixteen slots.
class InjectTest : public InputTest, public ::testing::WithParamInterface<int> {};

TEST_P(InjectTest, LeavesExactlyTheInjectedKeystroke) {
    int already_read = GetParam();
    for (int i = 0; i < already_read; ++i) {
        MachineKeyStroke(0x3920);
        ReadKey();
    }
    MachineKeyStroke(0x1E61);  // typed ahead, not read
    MachineKeyStroke(0x3062);
    InjectKey(0x19, 0x70);
    EXPECT_EQ(PeekByte(0x40, 0x1A), 0x1E);
    EXPECT_EQ(PeekByte(0x40, 0x1C), 0x20);
    EXPECT_EQ(PeekWord(0x40, 0x1E), 0x1970);
    uint16_t word = 0;
    ASSERT_EQ(PeekKey(word), 1);
    EXPECT_EQ(word, 0x1970);
    EXPECT_EQ(ReadKey(), 0x1970);
    EXPECT_TRUE(MachineKeyboardEmpty()) << "the keys typed ahead are gone";
}

INSTANTIATE_TEST_SUITE_P(Input, InjectTest, ::testing::Values(0, 1, 7, 14, 15),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "head_after_" + std::to_string(info.param) + "_reads";
                         });

TEST_F(InputTest, KeyTypedAfterAnInjectionQueuesBehindIt) {
    InjectKey(0x50, 0x00);
    MachineKeyStroke(0x1C0D);
    EXPECT_EQ(ReadKey(), 0x5000);
    EXPECT_EQ(ReadKey(), 0x1C0D);
    EXPECT_TRUE(MachineKeyboardEmpty());
}

TEST_F(InputTest, DelayWaitsOnTheClock) {
    uint32_t start_ms = DosClockMs();
    Delay(100);
    EXPECT_GE(DosClockMs() - start_ms, 100u);
    start_ms = DosClockMs();
    InjectKey(0x50, 0x00);
    EXPECT_GE(DosClockMs() - start_ms, 2u) << "an injection waits 2 ms";
}

TEST_F(InputTest, MouseResetFindsTheDriver) {
    EXPECT_EQ(MouseReset(), 1);
    Start(ADAPTER_VGA, 0);
    EXPECT_EQ(MouseReset(), 0);
}

// The pointer's text cell: x / 8, y / 19, the row clamped to 2 ..
// last_row. Without limits the driver lets the pointer reach the status
// line and below the key bar; with the viewer's limits it stays inside.
struct MouseCase {
    const char* name;
    uint8_t adapter;
    bool limits;
    int x, y;
    uint16_t column, row;
};
void PrintTo(const MouseCase& c, std::ostream* os) { *os << c.name; }

constexpr MouseCase MOUSE_CASES[] = {
    {"vga_top_left_clamped_to_row_2", ADAPTER_VGA, false, 0, 0, 0, 2},
    {"vga_y_41_row_2", ADAPTER_VGA, false, 100, 41, 12, 2},
    {"vga_y_37_above_row_2_clamped", ADAPTER_VGA, false, 100, 37, 12, 2},
    {"vga_bottom_clamped_to_24", ADAPTER_VGA, false, 639, 479, 79, 24},
    {"vga_cell_centre", ADAPTER_VGA, false, 8 * 10 + 4, 19 * 5 + 9, 10, 5},
    {"vga_limits_x_4_column_0", ADAPTER_VGA, true, 0, 0, 0, 2},
    {"vga_limits_x_636_column_79", ADAPTER_VGA, true, 639, 479, 79, 24},
    {"ega_bottom_clamped_to_17", ADAPTER_EGA, false, 639, 349, 79, 17},
    {"ega_limits_bottom_row_17", ADAPTER_EGA, true, 639, 349, 79, 17},
    {"hercules_bottom_clamped_to_16", ADAPTER_HERCULES, false, 600, 347, 75, 16},
    {"hercules_limits_bottom_row_16", ADAPTER_HERCULES, true, 719, 347, 79, 16},
    {"hercules_top_clamped_to_row_2", ADAPTER_HERCULES, false, 0, 0, 0, 2},
};

class MouseTest : public InputTest, public ::testing::WithParamInterface<MouseCase> {};

TEST_P(MouseTest, ReadMouseGivesTheTextCell) {
    const MouseCase& c = GetParam();
    Start(c.adapter, 1);
    ASSERT_EQ(MouseReset(), 1);
    if (c.limits) SetMouseLimits(0, 2, 79, display_info.last_row);
    MachineMouseMoveTo(c.x, c.y);
    MachineMouseButtons(2);
    uint16_t column = 999, row = 999, buttons = 999;
    ReadMouse(column, row, buttons);
    EXPECT_EQ(column, c.column);
    EXPECT_EQ(row, c.row);
    EXPECT_EQ(buttons, 2);
}

INSTANTIATE_TEST_SUITE_P(Input, MouseTest, ::testing::ValuesIn(MOUSE_CASES),
                         [](const ::testing::TestParamInfo<MouseCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(InputTest, LimitsArePixel4OfTheLimitCells) {
    ASSERT_EQ(MouseReset(), 1);
    SetMouseLimits(3, 4, 20, 10);
    MachineMouseMoveTo(0, 0);
    Registers r;
    r.ax = 0x0003;
    Int33(r);
    EXPECT_EQ(r.cx, 3 * 8 + 4);
    EXPECT_EQ(r.dx, 4 * 19 + 4);
    MachineMouseMoveTo(639, 479);
    r = {};
    r.ax = 0x0003;
    Int33(r);
    EXPECT_EQ(r.cx, 20 * 8 + 4);
    EXPECT_EQ(r.dx, 10 * 19 + 4);
}

// A keystroke with scan code 0 is read and dropped; the wait goes on.
TEST_F(InputTest, WaitDropsScanCodeZero) {
    Start(ADAPTER_VGA, 0);
    MachineKeyStroke(0x0041);
    MachineKeyStroke(0x1C0D);
    uint16_t word = 0;
    EXPECT_EQ(WaitKeyOrClick(word), 0x1C);
    EXPECT_EQ(word, 0x1C0D);
    EXPECT_TRUE(MachineKeyboardEmpty());
}

// Entered with the button still held from the click that opened a message,
// the wait first lets it go: the held button is not a click.
TEST_F(InputTest, WaitLetsTheOpeningClickEndFirst) {
    mouse_state.present = MouseReset();
    MachineMouseMoveTo(100, 100);
    MachineMouseButtons(1);
    ScriptLoadText("wait 300\nrelease\nkey Enter\n");
    uint16_t word = 0;
    EXPECT_EQ(WaitKeyOrClick(word), 0x1C);
    EXPECT_EQ(word, 0x1C0D);
    EXPECT_TRUE(MachineKeyboardEmpty());
}

TEST_F(InputTest, WaitEndsWithAClickAsDown) {
    mouse_state.present = MouseReset();
    ScriptLoadText("wait 100\nclick 10 10\n");
    uint16_t word = 0;
    EXPECT_EQ(WaitKeyOrClick(word), 0x50);
    EXPECT_EQ(word, 0x5000);
    EXPECT_EQ(mouse_state.buttons, 0) << "the click has been let go";
    EXPECT_TRUE(MachineKeyboardEmpty()) << "the injected down arrow was consumed";
}

TEST_F(InputTest, WaitWithoutAMouseIgnoresTheButtons) {
    Start(ADAPTER_VGA, 1);
    mouse_state.present = 0;  // the viewer found no driver
    MachineMouseButtons(1);
    ScriptLoadText("wait 100\nkey Esc\n");
    uint16_t word = 0;
    EXPECT_EQ(WaitKeyOrClick(word), 0x01);
    EXPECT_EQ(word, 0x011B);
}

}  // namespace
