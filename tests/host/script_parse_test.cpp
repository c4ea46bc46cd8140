// SPDX-License-Identifier: MIT
// The input script's reader: every key name form as the scan code and shift
// flags the BIOS keyboard interrupt is given, every command with its
// arguments, and the lines it must refuse with the line number named.
#include <gtest/gtest.h>

#include "host/host.h"
#include "platform/host_seam.h"

namespace {

// Calls ScriptKeyName and ScriptParse directly and looks only at the commands or error text they
// give back; no command is run. Single key names go through one table of cases and refused lines
// through another, each row becoming a test of its own. Scripts that must be accepted go through
// the helper Parse, which reports a refusal and hands back the commands for field by field checks.
// The tests share no state, so they can run in any order.
struct KeyCase {
    const char* name;
    uint8_t op;
    uint8_t scan_code;
    uint8_t shift_flags;
    uint16_t word;
};
// The op decides which fields matter: a SCRIPT_KEY row has a scan code and shift flags with word
// 0, a SCRIPT_KEY_WORD row the reverse. A capital implies Shift, so "q" and "Q" share 0x10 and
// differ in SHIFT_LEFT alone, yet longer names and modifiers may come in either case ("ESC",
// "ctrl+alt+d"). "KP8" and "Up" share 0x48 and are told apart by SHIFT_NUMLOCK.
constexpr KeyCase KEY_CASES[] = {
    {"q", SCRIPT_KEY, 0x10, 0, 0},
    {"Q", SCRIPT_KEY, 0x10, SHIFT_LEFT, 0},
    {"Alt+q", SCRIPT_KEY, 0x10, SHIFT_ALT, 0},
    {"Ctrl+q", SCRIPT_KEY, 0x10, SHIFT_CTRL, 0},
    {"ctrl+alt+d", SCRIPT_KEY, 0x20, SHIFT_CTRL | SHIFT_ALT, 0},
    {"Shift+Tab", SCRIPT_KEY, 0x0F, SHIFT_LEFT, 0},
    {"KP8", SCRIPT_KEY, 0x48, SHIFT_NUMLOCK, 0},
    {"KP0", SCRIPT_KEY, 0x52, SHIFT_NUMLOCK, 0},
    {"1", SCRIPT_KEY, 0x02, 0, 0},
    {"0", SCRIPT_KEY, 0x0B, 0, 0},
    {"z", SCRIPT_KEY, 0x2C, 0, 0},
    {"/", SCRIPT_KEY, 0x35, 0, 0},
    {"?", SCRIPT_KEY, 0x35, SHIFT_LEFT, 0},
    {"Space", SCRIPT_KEY, 0x39, 0, 0},
    {"Tab", SCRIPT_KEY, 0x0F, 0, 0},
    {"Enter", SCRIPT_KEY, 0x1C, 0, 0},
    {"Esc", SCRIPT_KEY, 0x01, 0, 0},
    {"ESC", SCRIPT_KEY, 0x01, 0, 0},
    {"Up", SCRIPT_KEY, 0x48, 0, 0},
    {"Down", SCRIPT_KEY, 0x50, 0, 0},
    {"Left", SCRIPT_KEY, 0x4B, 0, 0},
    {"Right", SCRIPT_KEY, 0x4D, 0, 0},
    {"Home", SCRIPT_KEY, 0x47, 0, 0},
    {"End", SCRIPT_KEY, 0x4F, 0, 0},
    {"PgUp", SCRIPT_KEY, 0x49, 0, 0},
    {"PgDn", SCRIPT_KEY, 0x51, 0, 0},
    {"F1", SCRIPT_KEY, 0x3B, 0, 0},
    {"F10", SCRIPT_KEY, 0x44, 0, 0},
    {"0x1970", SCRIPT_KEY_WORD, 0, 0, 0x1970},
    {"0x0000", SCRIPT_KEY_WORD, 0, 0, 0x0000},
    {"0xabCD", SCRIPT_KEY_WORD, 0, 0, 0xABCD},
};

class KeyNameTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyNameTest, GivesScanCodeAndShift) {
    const KeyCase& c = GetParam();
    ScriptCommand command;
    // Stops here on a refusal, as the fields compared below mean nothing then.
    ASSERT_TRUE(ScriptKeyName(c.name, command));
    EXPECT_EQ(command.op, c.op);
    EXPECT_EQ(command.scan_code, c.scan_code);
    EXPECT_EQ(command.shift_flags, c.shift_flags);
    EXPECT_EQ(command.word, c.word);
}

INSTANTIATE_TEST_SUITE_P(Names, KeyNameTest, ::testing::ValuesIn(KEY_CASES),
                         [](const ::testing::TestParamInfo<KeyCase>& info) {
                             // GoogleTest wants unique names of letters, digits and underscores.
                             // The index keeps names apart once their signs are replaced: "/"
                             // becomes "case11__" and "?" becomes "case12__".
                             std::string name = "case" + std::to_string(info.index) + "_";
                             for (const char* p = info.param.name; *p; p++)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(KeyName, RefusesWhatNoKeyIs) {
    // Near misses of valid forms: a modifier with no key after it or joined by "-", a keypad
    // prefix without its digit, and raw words that are not exactly four hex digits (two, five, or
    // letters past F).
    for (const char* name :
         {"Nope", "qq", "Alt+", "Ctrl+Nope", "0x12", "0x12345", "0xGGGG", "KP", "F13", "\xC3\xA9", "Alt-q"}) {
        ScriptCommand command;
        EXPECT_FALSE(ScriptKeyName(name, command)) << name;
    }
}

// Uses EXPECT rather than ASSERT, since ASSERT returns without a value and cannot stand in a
// function that returns one. A refused script therefore still comes back to the caller, so callers
// that index the result assert its size first.
std::vector<ScriptCommand> Parse(const std::string& text) {
    std::vector<ScriptCommand> commands;
    std::string error;
    EXPECT_TRUE(ScriptParse(text, "t.script", commands, error)) << error;
    return commands;
}

TEST(ScriptParse, EveryCommandWithItsLine) {
    std::vector<ScriptCommand> c = Parse(
        "# a comment\n"
        "\n"
        "key q\r\n"
        "   \t\n"
        "  # an indented comment\n"
        "type Hi!\n"
        "move 10 5\n"
        "press\n"
        "release\n"
        "click 79 24\n"
        "wait 250\n"
        "snapshot out dir/screen one.PNG\n"
        "cells rows.txt\n"
        "key 0x011B\n");
    // Ten command lines give 13 commands: "type Hi!" makes three and "click" makes two, the other
    // eight one each.
    ASSERT_EQ(c.size(), 13u);
    EXPECT_EQ(c[0].op, SCRIPT_KEY);
    // Comments and blank lines make no command but still count as lines, and the "\r" before the
    // line end is not taken as part of the key name.
    EXPECT_EQ(c[0].line, 3);
    // "Hi!": H with Shift, i, ! as Shift+1, all from line 6.
    EXPECT_EQ(c[1].scan_code, 0x23);
    EXPECT_EQ(c[1].shift_flags, SHIFT_LEFT);
    EXPECT_EQ(c[2].scan_code, 0x17);
    EXPECT_EQ(c[2].shift_flags, 0);
    EXPECT_EQ(c[3].scan_code, 0x02);
    EXPECT_EQ(c[3].shift_flags, SHIFT_LEFT);
    EXPECT_EQ(c[3].line, 6);
    // A move goes to the cell's centre in the driver's 8 x 19 pixel cells.
    EXPECT_EQ(c[4].op, SCRIPT_MOVE);
    // Column 10 gives 10 * 8 + 4 = 84, row 5 gives 5 * 19 + 9 = 104; the half of 19 is rounded
    // down.
    EXPECT_EQ(c[4].x, 84);
    EXPECT_EQ(c[4].y, 104);
    EXPECT_EQ(c[5].op, SCRIPT_PRESS);
    EXPECT_EQ(c[6].op, SCRIPT_RELEASE);
    // A click is move-and-press, then a release, both from its line.
    EXPECT_EQ(c[7].op, SCRIPT_MOVE_PRESS);
    // The last cell of the 80 x 25 grid: 79 * 8 + 4 = 636 and 24 * 19 + 9 = 465.
    EXPECT_EQ(c[7].x, 636);
    EXPECT_EQ(c[7].y, 465);
    EXPECT_EQ(c[8].op, SCRIPT_RELEASE);
    EXPECT_EQ(c[8].line, 10);
    EXPECT_EQ(c[9].op, SCRIPT_WAIT);
    EXPECT_EQ(c[9].wait_ms, 250u);
    EXPECT_EQ(c[10].op, SCRIPT_SNAPSHOT);
    // The path runs to the end of the line, blanks included, and the PNG ending is accepted in
    // capitals.
    EXPECT_EQ(c[10].path, "out dir/screen one.PNG");
    EXPECT_EQ(c[11].op, SCRIPT_CELLS);
    EXPECT_EQ(c[11].path, "rows.txt");
    EXPECT_EQ(c[12].op, SCRIPT_KEY_WORD);
    EXPECT_EQ(c[12].word, 0x011B);
    EXPECT_EQ(c[12].line, 14);
}

TEST(ScriptParse, WheelNotches) {
    std::vector<ScriptCommand> c = Parse("wheel down\nwheel up\nwheel DOWN 3\nwheel up 127\n");
    ASSERT_EQ(c.size(), 4u);
    for (const ScriptCommand& command : c) EXPECT_EQ(command.op, SCRIPT_WHEEL);
    // Down is positive and up negative; a direction without a number means one notch.
    EXPECT_EQ(c[0].notches, 1);
    EXPECT_EQ(c[1].notches, -1);
    EXPECT_EQ(c[2].notches, 3);
    EXPECT_EQ(c[3].notches, -127);
    EXPECT_EQ(c[3].line, 4);
}

TEST(ScriptParse, ComposeWithItsCaretOrSegment) {
    std::vector<ScriptCommand> c = Parse("compose とう|きょう\ncompose [東京]と\ncompose a b\ncompose\n");
    ASSERT_EQ(c.size(), 4u);
    for (const ScriptCommand& command : c) EXPECT_EQ(command.op, SCRIPT_COMPOSE);
    EXPECT_EQ(c[0].text, "とうきょう");
    // Counted in characters, not bytes: the two kana before the caret take six bytes in UTF-8.
    EXPECT_EQ(c[0].start, 2);
    // A length of -1 marks a plain caret, with no segment.
    EXPECT_EQ(c[0].length, -1);
    EXPECT_EQ(c[1].text, "東京と");
    EXPECT_EQ(c[1].start, 0);
    // The brackets are taken out of the text, and the segment covers the two characters that stood
    // between them.
    EXPECT_EQ(c[1].length, 2);
    EXPECT_EQ(c[2].text, "a b") << "inner blanks kept; the caret at the end";
    EXPECT_EQ(c[2].start, -1);
    EXPECT_EQ(c[3].text, "") << "ends the composition";
}

TEST(ScriptParse, ClipboardWritesToItsFile) {
    std::vector<ScriptCommand> c = Parse("clipboard copied text.txt\n");
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].op, SCRIPT_CLIPBOARD);
    EXPECT_EQ(c[0].path, "copied text.txt");
}

TEST(ScriptParse, TypeKeepsInnerBlanks) {
    std::vector<ScriptCommand> c = Parse("type a  b\n");
    // Both blanks between the letters become Space keys; folding them into one would give three
    // commands.
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[1].scan_code, 0x39);
    EXPECT_EQ(c[2].scan_code, 0x39);
    EXPECT_EQ(c[3].scan_code, 0x30);
}

// A script with nothing to do is accepted, not refused: Parse also fails the test if ScriptParse
// returns false.
TEST(ScriptParse, EmptyScriptHasNoCommands) {
    EXPECT_TRUE(Parse("").empty());
    EXPECT_TRUE(Parse("# only comments\n\n#\n").empty());
}

// The error member holds only the start of the expected message, so a row may leave off the
// wording that follows.
struct BadLine {
    const char* name;
    const char* text;
    const char* error;
};
// Ranges are probed just past their ends: column 80, row 25, and 0 or 128 notches. A character
// that is valid UTF-8 but has no code is quoted whole, while a bad byte is spelled out as an
// escape: the cut sequence E6 9C is reported by its first byte, as the text \xE6.
constexpr BadLine BAD_LINES[] = {
    {"unknown_command", "key q\nfrobnicate\n", "t.script line 2: unknown command 'frobnicate'"},
    {"unknown_key", "key Nope\n", "t.script line 1: unknown key name 'Nope'"},
    {"key_without_name", "key\n", "t.script line 1: key takes one key name"},
    {"key_with_two_names", "key q w\n", "t.script line 1: key takes one key name"},
    {"type_without_text", "type\n", "t.script line 1: type needs the text to type"},
    {"type_no_code_page_932", "type caf\xC3\xA9\n",
     "t.script line 1: type: '\xC3\xA9' has no code page 932 code"},
    {"type_not_utf8", "type a\xFF\n", "t.script line 1: type: '\\xFF' is not UTF-8"},
    {"type_cut_utf8", "type \xE6\x9C\n", "t.script line 1: type: '\\xE6' is not UTF-8"},
    {"type_control", "type a\tb\n", "t.script line 1: type: '\\x09' has no key on the US layout"},
    {"move_one_number", "move 3\n", "t.script line 1: move takes a column 0 to 79 and a row 0 to 24"},
    {"move_column_80", "move 80 2\n", "t.script line 1: move takes a column 0 to 79"},
    {"move_row_25", "move 0 25\n", "t.script line 1: move takes a column 0 to 79"},
    {"move_negative", "move -1 2\n", "t.script line 1: move takes a column"},
    {"click_words", "click here\n", "t.script line 1: click takes a column"},
    {"press_argument", "press 1\n", "t.script line 1: press takes nothing after it"},
    {"wait_without_number", "wait\n", "t.script line 1: wait takes a whole number"},
    {"wait_not_number", "wait 1s\n", "t.script line 1: wait takes a whole number"},
    {"wait_too_long", "wait 99999999\n", "t.script line 1: wait takes a whole number"},
    {"snapshot_without_file", "snapshot\n", "t.script line 1: snapshot needs a file name"},
    {"snapshot_not_png", "snapshot screen.bmp\n", "t.script line 1: snapshot writes a PNG"},
    {"cells_without_file", "cells  \n", "t.script line 1: cells needs a file name"},
    {"wheel_without_direction", "wheel\n", "t.script line 1: wheel takes down or up"},
    {"wheel_sideways", "wheel left\n", "t.script line 1: wheel takes down or up"},
    {"wheel_no_notches", "wheel down 0\n", "t.script line 1: wheel takes down or up"},
    {"wheel_too_many", "wheel up 128\n", "t.script line 1: wheel takes down or up"},
    {"wheel_negative", "wheel down -2\n", "t.script line 1: wheel takes down or up"},
    {"compose_two_carets", "compose a|b|c\n", "t.script line 1: compose takes one caret '|' or one segment"},
    {"compose_caret_and_segment", "compose a|[b]\n", "t.script line 1: compose takes one caret"},
    {"compose_segment_not_closed", "compose [ab\n",
     "t.script line 1: compose: the segment '[' is not closed"},
    {"compose_no_code_page_932", "compose caf\xC3\xA9\n",
     "t.script line 1: compose: '\xC3\xA9' has no code page 932 code"},
    {"clipboard_without_file", "clipboard\n", "t.script line 1: clipboard needs a file name"},
    {"case_of_commands", "Key q\n", "t.script line 1: unknown command 'Key'"},
};

class BadLineTest : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadLineTest, NamesFileAndLine) {
    std::vector<ScriptCommand> commands(1);
    std::string error;
    EXPECT_FALSE(ScriptParse(GetParam().text, "t.script", commands, error));
    // A search from position 0 backwards can match only at the start, so this tests for a prefix.
    EXPECT_EQ(error.rfind(GetParam().error, 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_EQ(commands.size(), 1u) << "a refused script leaves the commands as they were";
}

// The row names are used as test names unchanged, so a new row needs a unique one of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Lines, BadLineTest, ::testing::ValuesIn(BAD_LINES),
                         [](const ::testing::TestParamInfo<BadLine>& info) { return info.param.name; });

}  // namespace
