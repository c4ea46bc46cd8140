// SPDX-License-Identifier: MIT
// Committed text of the desktop's input method as the window takes it: the
// queue that waits for room in the 15-keystroke BIOS buffer, characters
// without a code page 932 code dropped whole, the ASCII of a commit as its
// keys, and the front-end processor's switch (interrupt 16h AH=13h) that
// turns text input on and off and drops what was not read; the input
// method's composition, its caret and segment counted in characters as SDL
// counts them, handed to the front-end processor in code page 932 bytes.
#include "host_fixture.h"

namespace {

uint16_t ReadWord() {
    Registers r;
    r.ax = 0x0000;
    Int16(r);
    return r.ax;
}

Registers ShiftControl(uint16_t ax, uint16_t dx) {
    Registers r;
    r.ax = ax;
    r.dx = dx;
    Int16(r);
    return r;
}

class TextInputTest : public HostTest {};

TEST_F(TextInputTest, ACommitLongerThanTheBufferArrivesWholeAndInOrder) {
    // "3月" and twenty times "漢": 1 + 2 + 40 keystrokes.
    std::string text = "3\xE6\x9C\x88";
    for (int i = 0; i < 20; ++i) text += "\xE6\xBC\xA2";
    TextInputCommit(text);
    EXPECT_TRUE(TextInputFeed()) << "the rest waits for room";
    std::vector<uint16_t> got;
    while (got.size() < 43) {
        got.push_back(ReadWord());
        TextInputFeed();
    }
    std::vector<uint16_t> want = {0x0433, 0x008C, 0x008E};
    for (int i = 0; i < 20; ++i) {
        want.push_back(0x008A);
        want.push_back(0x00BF);
    }
    EXPECT_EQ(got, want);
    EXPECT_FALSE(TextInputFeed());
    EXPECT_TRUE(MachineKeyboardEmpty());
}

TEST_F(TextInputTest, CharactersWithoutACodeAndControlsAreDropped) {
    // "é", a tab, "ｶ", an emoji, "A", a stray continuation byte.
    TextInputCommit(
        "\xC3\xA9\t\xEF\xBD\xB6\xF0\x9F\x98\x80"
        "A\x80");
    TextInputFeed();
    EXPECT_EQ(ReadWord(), 0x00B6);
    EXPECT_EQ(ReadWord(), 0x1E41);
    EXPECT_TRUE(MachineKeyboardEmpty());
}

TEST_F(TextInputTest, AFullQueueTakesNoHalfCharacter) {
    std::string kanji;
    for (size_t i = 0; i < TEXT_QUEUE_MAX_KEYSTROKES / 2; ++i) kanji += "\xE6\xBC\xA2";
    TextInputCommit("a" + kanji);  // one byte short of room for the last kanji
    EXPECT_EQ(text_input_queue.words.size(), TEXT_QUEUE_MAX_KEYSTROKES - 1);
    EXPECT_EQ(text_input_queue.words.back(), 0x00BF);
}

TEST_F(TextInputTest, ShiftControlSwitchesTextInputAndOffDropsTheQueue) {
    EXPECT_FALSE(MachineTextInputOn());
    EXPECT_EQ(ShiftControl(0x1301, 0xFFFF).dx, 0x0000);
    ShiftControl(0x1300, 0x0081);
    EXPECT_TRUE(MachineTextInputOn());
    EXPECT_EQ(ShiftControl(0x1301, 0).dx, 0x0081);
    TextInputCommit("\xE6\xBC\xA2\xE6\xBC\xA2");
    ShiftControl(0x1300, 0x0001);  // conversion off, the other bits kept
    EXPECT_FALSE(MachineTextInputOn());
    EXPECT_FALSE(TextInputFeed()) << "text not read when conversion went off is dropped";
    EXPECT_TRUE(MachineKeyboardEmpty());
    EXPECT_EQ(ShiftControl(0x1301, 0).dx, 0x0001);
}

struct ComposeCase {
    const char* name;
    const char* utf8;
    int start, length;  // as SDL's text editing gives them
    std::string want;
    uint8_t caret, segment_start, segment_bytes;  // bytes
};
void PrintTo(const ComposeCase& c, std::ostream* os) { *os << c.name; }

// "とうきょう" 82C6 82A4 82AB 82E5 82A4; "東京" 938C 8B9E; "k" 6B.
const ComposeCase COMPOSE_CASES[] = {
    {"caret_in_characters", "\xE3\x81\xA8\xE3\x81\x86k", 1, -1, "\x82\xC6\x82\xA4k", 2, 0, 0},
    {"caret_unknown_is_the_end", "\xE3\x81\xA8k", -1, -1, "\x82\xC6k", 3, 0, 0},
    {"segment_its_start_the_caret", "\xE6\x9D\xB1\xE4\xBA\xAC\xE3\x81\xA8", 0, 2, "\x93\x8C\x8B\x9E\x82\xC6",
     0, 0, 4},
    {"segment_at_the_end", "\xE6\x9D\xB1\xE4\xBA\xAC\xE3\x81\xA8", 2, 1, "\x93\x8C\x8B\x9E\x82\xC6", 4, 4, 2},
    {"length_zero_is_a_caret", "ab", 1, 0, "ab", 1, 0, 0},
    {"a_character_without_a_code_is_left_out",
     "a\xF0\x9F\x98\x80"
     "b",
     2, -1, "ab", 1, 0, 0},
};

class ComposeTest : public HostTest, public ::testing::WithParamInterface<ComposeCase> {};

TEST_P(ComposeTest, ReachesTheFrontEndProcessorInBytes) {
    const ComposeCase& c = GetParam();
    ShiftControl(0x1300, 0x0080);
    TextInputCompose(c.utf8, c.start, c.length);
    Registers r;
    r.ax = 0x1302;
    r.cx = 80;
    r.es = 0x2000;
    Int16(r);
    std::string got;
    for (uint16_t i = 0; i < r.cx; ++i) got += static_cast<char>(PeekByte(0x2000, i));
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(LowByte(r.bx), c.caret);
    EXPECT_EQ(HighByte(r.bx), c.segment_start);
    EXPECT_EQ(LowByte(r.dx), c.segment_bytes);
}

INSTANTIATE_TEST_SUITE_P(Compose, ComposeTest, ::testing::ValuesIn(COMPOSE_CASES),
                         [](const ::testing::TestParamInfo<ComposeCase>& info) { return info.param.name; });

}  // namespace
