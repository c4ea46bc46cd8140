// SPDX-License-Identifier: MIT
// The keyboard BIOS over the real BIOS data area buffer: the wrap of head
// and tail at 003Eh, a keystroke stored directly into the buffer by the
// program, a full buffer, and the keystroke words the keyboard interrupt
// makes of scan codes and shift states.
#include "machine_fixture.h"
#include "support/host_records.h"

namespace {

using Keyboard = MachineTest;

uint16_t ReadKeyWord() { return CallInt(Int16, Registers{.ax = 0x0000}).ax; }

TEST_F(Keyboard, HeadAndTailWrapAtTheEndOfTheBuffer) {
    PokeWord(0x40, 0x1A, 0x003C);
    PokeWord(0x40, 0x1C, 0x003C);
    MachineKeyStroke(0x1E61);
    EXPECT_EQ(PeekWord(0x40, 0x1C), 0x001E) << "tail wrapped";
    MachineKeyStroke(0x3062);
    EXPECT_EQ(PeekWord(0x40, 0x3C), 0x1E61);
    EXPECT_EQ(PeekWord(0x40, 0x1E), 0x3062);
    EXPECT_EQ(ReadKeyWord(), 0x1E61);
    EXPECT_EQ(PeekWord(0x40, 0x1A), 0x001E) << "head wrapped";
    EXPECT_EQ(ReadKeyWord(), 0x3062);
    EXPECT_TRUE(MachineKeyboardEmpty());
}

TEST_F(Keyboard, KeystrokeStoredDirectlyIsRead) {
    MachineKeyStroke(0x011B);  // waiting before the program replaces the buffer
    PokeByte(0x40, 0x1A, 0x1E);
    PokeByte(0x40, 0x1C, 0x20);
    PokeByte(0x40, 0x1E, 0x70);
    PokeByte(0x40, 0x1F, 0x19);
    Registers peek = CallInt(Int16, Registers{.ax = 0x0100, .flags = FLAG_ZERO});
    EXPECT_EQ(peek.flags & FLAG_ZERO, 0);
    EXPECT_EQ(peek.ax, 0x1970);
    EXPECT_EQ(ReadKeyWord(), 0x1970);
    EXPECT_TRUE(MachineKeyboardEmpty());
}

TEST_F(Keyboard, HostKeyQueuesBehindAStoredOne) {
    PokeByte(0x40, 0x1A, 0x1E);
    PokeByte(0x40, 0x1C, 0x20);
    PokeWord(0x40, 0x1E, 0x5000);
    MachineKeyStroke(0x1C0D);
    EXPECT_EQ(ReadKeyWord(), 0x5000);
    EXPECT_EQ(ReadKeyWord(), 0x1C0D);
}

TEST_F(Keyboard, FullBufferDropsTheSixteenthKeystroke) {
    for (uint16_t i = 0; i < 16; i++) MachineKeyStroke(static_cast<uint16_t>(0x1E00 + i));
    for (uint16_t i = 0; i < 15; i++) EXPECT_EQ(ReadKeyWord(), 0x1E00 + i);
    EXPECT_TRUE(MachineKeyboardEmpty());
}

TEST_F(Keyboard, WaitingReadPollsTheHost) {
    ScriptLoadText("key Enter\n");
    EXPECT_EQ(ReadKeyWord(), 0x1C0D);
}

struct KeyCase {
    const char* name;
    uint8_t scan;
    uint8_t shift;
    uint16_t want;  // 0: no keystroke
};

constexpr KeyCase KEY_CASES[] = {
    {"a", 0x1E, 0, 0x1E61},
    {"shift_a", 0x1E, SHIFT_LEFT, 0x1E41},
    {"right_shift_q", 0x10, SHIFT_RIGHT, 0x1051},
    {"capslock_q", 0x10, 0x40, 0x1051},
    {"capslock_shift_q", 0x10, 0x40 | SHIFT_LEFT, 0x1071},
    {"ctrl_a", 0x1E, SHIFT_CTRL, 0x1E01},
    {"ctrl_z", 0x2C, SHIFT_CTRL, 0x2C1A},
    {"alt_q", 0x10, SHIFT_ALT, 0x1000},
    {"alt_ctrl_q_is_alt", 0x10, SHIFT_ALT | SHIFT_CTRL, 0x1000},
    {"digit_1", 0x02, 0, 0x0231},
    {"shift_1", 0x02, SHIFT_LEFT, 0x0221},
    {"shift_equals", 0x0D, SHIFT_LEFT, 0x0D2B},
    {"alt_1", 0x02, SHIFT_ALT, 0x7800},
    {"alt_0", 0x0B, SHIFT_ALT, 0x8100},
    {"alt_equals", 0x0D, SHIFT_ALT, 0x8300},
    {"slash", 0x35, 0, 0x352F},
    {"shift_slash", 0x35, SHIFT_LEFT, 0x353F},
    {"enter", 0x1C, 0, 0x1C0D},
    {"esc", 0x01, 0, 0x011B},
    {"space", 0x39, 0, 0x3920},
    {"tab", 0x0F, 0, 0x0F09},
    {"shift_tab", 0x0F, SHIFT_LEFT, 0x0F00},
    {"backspace", 0x0E, 0, 0x0E08},
    {"f1", 0x3B, 0, 0x3B00},
    {"f10", 0x44, 0, 0x4400},
    {"shift_f1", 0x3B, SHIFT_LEFT, 0x5400},
    {"grey_up", 0x48, 0, 0x4800},
    {"grey_pgdn", 0x51, 0, 0x5100},
    {"home", 0x47, 0, 0x4700},
    {"del", 0x53, 0, 0x5300},
    {"kp8_numlock", 0x48, SHIFT_NUMLOCK, 0x4838},
    {"kp0_numlock", 0x52, SHIFT_NUMLOCK, 0x5230},
    {"kp_dot_numlock", 0x53, SHIFT_NUMLOCK, 0x532E},
    {"kp8_numlock_shift_is_up", 0x48, SHIFT_NUMLOCK | SHIFT_LEFT, 0x4800},
    {"kp5_without_numlock", 0x4C, 0, 0},
    {"ctrl_left", 0x4B, SHIFT_CTRL, 0x7300},
    {"ctrl_right", 0x4D, SHIFT_CTRL, 0x7400},
    {"ctrl_end", 0x4F, SHIFT_CTRL, 0x7500},
    {"ctrl_pgdn", 0x51, SHIFT_CTRL, 0x7600},
    {"ctrl_home", 0x47, SHIFT_CTRL, 0x7700},
    {"ctrl_pgup", 0x49, SHIFT_CTRL, 0x8400},
    {"ctrl_up_has_no_word", 0x48, SHIFT_CTRL, 0},
    {"left_shift_alone", 0x2A, SHIFT_LEFT, 0},
    {"capslock_key", 0x3A, 0, 0},
    {"f11", 0x57, 0, 0},
};

class KeyEvent : public MachineTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyEvent, GivesTheBiosKeystrokeWord) {
    const KeyCase& c = GetParam();
    MachineKeyEvent(c.scan, c.shift);
    EXPECT_EQ(PeekByte(0x40, 0x17), c.shift);
    if (c.want == 0) {
        EXPECT_TRUE(MachineKeyboardEmpty());
    } else {
        ASSERT_FALSE(MachineKeyboardEmpty());
        EXPECT_EQ(ReadKeyWord(), c.want);
        EXPECT_TRUE(MachineKeyboardEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, KeyEvent, ::testing::ValuesIn(KEY_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
