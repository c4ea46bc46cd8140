// SPDX-License-Identifier: MIT
// The keyboard BIOS over the real BIOS data area buffer: the wrap of head
// and tail at 003Eh, a keystroke stored directly into the buffer by the
// program, a full buffer, and the keystroke words the keyboard interrupt
// makes of scan codes and shift states; the front-end processor's composition
// as the host hands it over and the program reads it (AX=1302h).
#include "machine_fixture.h"
#include "support/host_records.h"

namespace {

using Keyboard = MachineTest;

// AH=00h takes the word at the head out of the buffer. On an empty buffer it waits for a key, so
// call it only with a word queued or a host script loaded.
uint16_t ReadKeyWord() { return CallInt(Int16, Registers{.ax = 0x0000}).ax; }

TEST_F(Keyboard, HeadAndTailWrapAtTheEndOfTheBuffer) {
    // Head equal to tail means empty, here at 003Ch, the last word slot of the ring. The first
    // keystroke lands there and the tail steps to 003Eh, which is the end and so becomes 001Eh;
    // the second lands in that first slot.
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
    // Only the low bytes of head and tail are written; the high bytes are already zero, as every
    // offset in the ring is below 0100h. Head 1Eh and tail 20h leave exactly one word waiting, so
    // the earlier 011Bh is gone.
    PokeByte(0x40, 0x1A, 0x1E);
    PokeByte(0x40, 0x1C, 0x20);
    // Low byte first: 70h then 19h is read back as the word 1970h.
    PokeByte(0x40, 0x1E, 0x70);
    PokeByte(0x40, 0x1F, 0x19);
    // The zero flag goes in set, so finding it clear proves that the service itself reported a
    // waiting key. AH=01h only looks, which is why the read below still gets the same word.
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
    // The host has to take the tail from the data area: the program left it at 20h, so this word
    // goes there and not over the stored one at 1Eh.
    MachineKeyStroke(0x1C0D);
    EXPECT_EQ(ReadKeyWord(), 0x5000);
    EXPECT_EQ(ReadKeyWord(), 0x1C0D);
}

TEST_F(Keyboard, FullBufferDropsTheSixteenthKeystroke) {
    // The ring has 16 slots from 001Eh to 003Ch but holds 15 words, because a tail that caught up
    // with the head would read as empty. 1E00h to 1E0Eh are kept and 1E0Fh is lost.
    for (uint16_t i = 0; i < 16; i++) MachineKeyStroke(static_cast<uint16_t>(0x1E00 + i));
    for (uint16_t i = 0; i < 15; i++) EXPECT_EQ(ReadKeyWord(), 0x1E00 + i);
    EXPECT_TRUE(MachineKeyboardEmpty());
}

TEST_F(Keyboard, WaitingReadPollsTheHost) {
    // Nothing is queued when the read starts, so it returns only if waiting lets the host run the
    // script's command.
    ScriptLoadText("key Enter\n");
    EXPECT_EQ(ReadKeyWord(), 0x1C0D);
}

// In a plain keystroke word the high byte is the scan code and the low byte the character: scan
// 1Eh with 'a' (61h) gives 1E61h. Some combinations have a high byte of their own, such as 78h for
// Alt+1.
struct KeyCase {
    const char* name;
    uint8_t scan;
    uint8_t shift;
    uint16_t want;  // 0: no keystroke
};

// The names become test names, so they must be unique and hold only letters, digits and
// underscores. The bare 40h is the Caps Lock bit; together with Shift it cancels out, so Q gives
// 'q' (71h) again.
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
    // The shift state must reach the flags byte at 0040:0017 even when the key makes no word.
    EXPECT_EQ(PeekByte(0x40, 0x17), c.shift);
    if (c.want == 0) {
        EXPECT_TRUE(MachineKeyboardEmpty());
    } else {
        // This has to be an ASSERT: going on with an empty buffer would leave the read below
        // waiting.
        ASSERT_FALSE(MachineKeyboardEmpty());
        EXPECT_EQ(ReadKeyWord(), c.want);
        EXPECT_TRUE(MachineKeyboardEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, KeyEvent, ::testing::ValuesIn(KEY_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// ---------------------------------------------------------------------------
// The front-end processor's composition (interrupt 16h AX=1302h): what the
// host's input method is converting, read by the program into a buffer.

class Composition : public MachineTest {
protected:
    // Bit 7 of DX switches conversion on. Call this before handing over a composition, since one
    // that arrives while it is off is dropped.
    static void Conversion(bool on) {
        Registers r;
        r.ax = 0x1300;
        r.dx = on ? 0x0080 : 0x0000;
        Int16(r);
    }
    // AX=1302h into a buffer of `size` bytes at 2000:0000.
    static Registers Read(uint16_t size, std::string& text) {
        Registers r;
        r.ax = 0x1302;
        r.cx = size;
        r.es = 0x2000;
        r.di = 0x0000;
        // The EEh filler marks where the service stopped writing, so a test text must not contain
        // that byte and must stay under 100 bytes. With size 0 the text comes back empty and only
        // the registers matter.
        for (uint16_t i = 0; i < 100; ++i) PokeByte(0x2000, i, 0xEE);
        Int16(r);
        text.clear();
        for (uint16_t i = 0; i < 100 && PeekByte(0x2000, i) != 0xEE; ++i)
            text += static_cast<char>(PeekByte(0x2000, i));
        // CX holds the composition's length, BL the caret, BH the segment's start, DL the
        // segment's length and SI the change serial.
        return r;
    }
};

// Offsets and lengths count bytes, not characters. In four bytes of two characters, caret 3 moves
// back to 2; a segment from 1 to 3 has both ends moved back, to 0 and 2, so its length is 2.
struct CompositionCase {
    const char* name;
    std::string bytes;
    size_t caret, segment_start, segment_bytes;
    // A text over 80 bytes is cut between characters: 'a' and 40 two-byte characters make 81
    // bytes, and keeping 80 would split the last one, so 79 remain and the caret goes from 81 to
    // 79.
    std::string want;
    uint8_t want_caret, want_segment_start, want_segment_bytes;
};
// GoogleTest finds this by the argument's type and prints the case's name instead of the struct's
// raw bytes.
void PrintTo(const CompositionCase& c, std::ostream* os) { *os << c.name; }

// "東京" 938C 8B9E, "と" 82C6.
const CompositionCase COMPOSITION_CASES[] = {
    {"caret_and_no_segment", "\x93\x8C\x8B\x9E\x82\xC6", 4, 0, 0, "\x93\x8C\x8B\x9E\x82\xC6", 4, 0, 0},
    {"a_segment", "\x93\x8C\x8B\x9E\x82\xC6", 0, 0, 4, "\x93\x8C\x8B\x9E\x82\xC6", 0, 0, 4},
    {"offsets_inside_a_character_go_to_its_start", "\x93\x8C\x8B\x9E", 3, 1, 2, "\x93\x8C\x8B\x9E", 2, 0, 2},
    {"offsets_past_the_end_go_to_it", "ab", 9, 5, 3, "ab", 2, 0, 0},
    {"a_lead_byte_at_the_end_is_no_character", "a\x93", 2, 0, 0, "a", 1, 0, 0},
    {"cut_at_80_bytes_on_a_character", "a" + std::string(80, '\x82'), 81, 0, 0, "a" + std::string(78, '\x82'),
     79, 0, 0},
};

class CompositionTable : public Composition, public ::testing::WithParamInterface<CompositionCase> {};

TEST_P(CompositionTable, IsReadAsTheHostGaveIt) {
    const CompositionCase& c = GetParam();
    Conversion(true);
    MachineComposition(c.bytes.data(), c.bytes.size(), c.caret, c.segment_start, c.segment_bytes);
    std::string text;
    Registers r = Read(100, text);
    EXPECT_EQ(text, c.want);
    EXPECT_EQ(r.cx, c.want.size());
    EXPECT_EQ(LowByte(r.bx), c.want_caret);
    EXPECT_EQ(HighByte(r.bx), c.want_segment_start);
    EXPECT_EQ(LowByte(r.dx), c.want_segment_bytes);
}

INSTANTIATE_TEST_SUITE_P(Table, CompositionTable, ::testing::ValuesIn(COMPOSITION_CASES),
                         [](const ::testing::TestParamInfo<CompositionCase>& info) {
                             return info.param.name;
                         });

TEST_F(Composition, TheBufferTakesNoMoreThanItsSizeAndTheSerialTellsAChange) {
    Conversion(true);
    std::string text;
    // A read of size 0 copies nothing but still gives the serial, so a program can poll for
    // changes cheaply.
    uint16_t before = Read(0, text).si;
    MachineComposition("abcd", 4, 4, 0, 0);
    Registers r = Read(2, text);
    EXPECT_EQ(text, "ab") << "two bytes copied, no more";
    EXPECT_EQ(r.cx, 4) << "the composition's own length";
    EXPECT_NE(r.si, before);
    MachineComposition("abcd", 4, 4, 0, 0);
    EXPECT_EQ(Read(0, text).si, r.si) << "the same composition again is no change";
}

TEST_F(Composition, DroppedWhileConversionIsOffAndEndedWhenItGoesOff) {
    std::string text;
    MachineComposition("ab", 2, 2, 0, 0);  // no field asks for it
    EXPECT_EQ(Read(100, text).cx, 0);
    Conversion(true);
    MachineComposition("ab", 2, 2, 0, 0);
    EXPECT_EQ(Read(100, text).cx, 2);
    // Taken while "ab" is still being composed, so the different serial below shows that ending a
    // composition counts as a change.
    uint16_t serial = Read(0, text).si;
    Conversion(false);
    Registers r = Read(100, text);
    EXPECT_EQ(r.cx, 0) << "what was being typed goes with the field";
    EXPECT_NE(r.si, serial);
    // Switching conversion on again must not bring the old composition back.
    Conversion(true);
    EXPECT_EQ(Read(100, text).cx, 0);
}

TEST_F(Composition, TheTextCursorRectIsTheBiosCursorsCell) {
    int x = 0, y = 0, width = 0, height = 0, screen_width = 0, screen_height = 0;
    // The machine starts in text mode 3, where no rectangle is given.
    EXPECT_FALSE(MachineTextCursorRect(x, y, width, height, screen_width, screen_height)) << "text mode";
    CallInt(Int10, Registers{.ax = 0x0012});
    CallInt(Int10, Registers{.ax = 0x0200, .dx = 0x0717});  // row 7, column 23
    ASSERT_TRUE(MachineTextCursorRect(x, y, width, height, screen_width, screen_height));
    EXPECT_EQ(x, 23 * 8);
    EXPECT_EQ(y, 7 * 19);
    EXPECT_EQ(width, 8);
    EXPECT_EQ(height, 19);
    EXPECT_EQ(screen_width, 640);
    EXPECT_EQ(screen_height, 480);
}
