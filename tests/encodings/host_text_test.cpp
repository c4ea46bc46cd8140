// SPDX-License-Identifier: MIT
// The host's text in code page 932 and back, as file names, typed and
// composed text, the window's title and the clipboard take it: what becomes
// of malformed UTF-8 (stray continuation bytes, overlong forms, surrogates,
// code points past 10FFFFh, sequences cut by the end of the text), of
// characters code page 932 has no code for, and of Shift-JIS bytes that
// start no character; a character at a time and a whole text at a time.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "platform/encodings/cp932.h"
#include "platform/encodings/utf8.h"
#include "support/hex_bytes.h"

namespace {

using yt_test::Hex;

// A UTF-8 text (no "?" in it) and its code page 932 form with "?" for each
// character or invalid sequence that has no code.
struct TextCase {
    const char* name;
    std::string utf8;
    std::string marked;  // Utf8ToCp932(utf8, '?')
    size_t missing;
    bool utf8_throughout;  // IsUtf8
};

const TextCase TEXT_CASES[] = {
    {"empty", "", "", 0, true},
    {"ASCII with controls", "a\tb\x7F", "a\tb\x7F", 0, true},
    {"kanji", "日本", Hex("93 FA 96 7B"), 0, true},
    {"half-width katakana", "ｱA", Hex("B1 41"), 0, true},
    {"wave dash, JIS and Microsoft forms", "\xE3\x80\x9C\xEF\xBD\x9E", Hex("81 60 81 60"), 0, true},
    {"minus sign, JIS and Microsoft forms", "\xE2\x88\x92\xEF\xBC\x8D", Hex("81 7C 81 7C"), 0, true},
    {"IBM extension kanji", "髙", Hex("FB FC"), 0, true},
    {"Latin letter without a code", "caf\xC3\xA9", "caf?", 1, true},
    {"character above U+FFFF",
     "A\xF0\x9F\x98\x80"
     "B",
     "A?B", 1, true},
    {"the replacement character", "\xEF\xBF\xBD", "?", 1, true},
    {"stray continuation bytes",
     "\x80\xBF"
     "A",
     "??A", 2, false},
    {"overlong slash", "\xC0\xAF", "??", 2, false},
    {"overlong three-byte form", "\xE0\x80\xAF", "???", 3, false},
    {"high surrogate", "\xED\xA0\x80", "???", 3, false},
    {"surrogate pair in three-byte forms", "\xED\xA0\xBD\xED\xB8\x80", "??????", 6, false},
    {"code point past U+10FFFF", "\xF4\x90\x80\x80", "????", 4, false},
    {"byte that starts nothing",
     "\xF5\x80"
     "A",
     "??A", 2, false},
    {"kanji cut by the end", "日\xE6\x9C", Hex("93 FA") + "?", 1, false},
    {"four-byte sequence cut by the end", "\xF0\x9F\x98", "?", 1, false},
    {"sequence cut by ASCII",
     "\xE6\x9C"
     "A"
     "日",
     "?A" + Hex("93 FA"), 1, false},
    {"lead byte alone at the end", "A\xE6", "A?", 1, false},
};

class HostText : public testing::TestWithParam<TextCase> {};

TEST_P(HostText, ConvertsIntoCodePage932) {
    const TextCase& c = GetParam();
    size_t missing = 99;
    EXPECT_EQ(Utf8ToCp932(c.utf8, '?', missing), c.marked);
    EXPECT_EQ(missing, c.missing);
    std::string dropped = c.marked;
    std::erase(dropped, '?');
    missing = 99;
    EXPECT_EQ(Utf8ToCp932(c.utf8, 0, missing), dropped) << "what has no code is dropped";
    EXPECT_EQ(missing, c.missing);
    EXPECT_EQ(IsUtf8(c.utf8), c.utf8_throughout);
}

// Walking the text a character at a time gives the same bytes and takes
// every byte once, whatever the text holds.
TEST_P(HostText, CharacterStepsCoverTheText) {
    const TextCase& c = GetParam();
    std::string stepped;
    size_t at = 0;
    bool all_valid = true;
    while (at < c.utf8.size()) {
        Cp932Character character = Utf8CharacterToCp932(c.utf8, at);
        ASSERT_GE(character.utf8_bytes, 1u);
        ASSERT_LE(at + character.utf8_bytes, c.utf8.size());
        all_valid = all_valid && character.valid;
        EXPECT_TRUE(character.valid || character.length == 0) << "an invalid sequence has no code, at " << at;
        stepped += character.length == 0 ? std::string("?") : std::string(character.bytes, character.length);
        at += character.utf8_bytes;
    }
    EXPECT_EQ(stepped, c.marked);
    EXPECT_EQ(all_valid, c.utf8_throughout);
}

INSTANTIATE_TEST_SUITE_P(Encodings, HostText, testing::ValuesIn(TEXT_CASES),
                         [](const testing::TestParamInfo<TextCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 if (!isalnum(uint8_t(ch))) ch = '_';
                             }
                             return name;
                         });

// One character at a time, as typed text is taken: what it takes of the
// text, whether it is one, and its code.
TEST(HostTextCharacter, TakesOneCharacterOrOneInvalidSequence) {
    struct Case {
        std::string text;
        size_t at;
        size_t utf8_bytes;
        bool valid;
        std::string cp932;
    };
    const Case cases[] = {
        {"A", 0, 1, true, "A"},
        {"漢字", 3, 3, true, Hex("8E 9A")},
        {"\xEF\xBD\xB6", 0, 3, true, Hex("B6")},
        {"\xF0\x9F\x98\x80", 0, 4, true, ""},    // no code: a character all the same
        {std::string(1, '\0'), 0, 1, true, ""},  // NUL has no code in typed text
        {"A\xE6\x9C", 1, 2, false, ""},          // cut by the end: the two bytes
        {"\xE6\x9C"
         "A",
         0, 2, false, ""},                  // cut by ASCII, which is not taken
        {"\xED\xB0\x80", 0, 1, false, ""},  // a low surrogate: its lead byte alone
        {"\x9C", 0, 1, false, ""},
    };
    for (const Case& c : cases) {
        Cp932Character character = Utf8CharacterToCp932(c.text, c.at);
        EXPECT_EQ(character.utf8_bytes, c.utf8_bytes) << testing::PrintToString(c.text);
        EXPECT_EQ(character.valid, c.valid) << testing::PrintToString(c.text);
        EXPECT_EQ(std::string(character.bytes, character.length), c.cp932) << testing::PrintToString(c.text);
    }
}

// Shift-JIS into UTF-8, as titles and the clipboard take it: a byte that
// starts no character is U+FFFD, and the byte after it is read again.
TEST(HostTextFromCp932, ABadByteIsOneReplacementCharacter) {
    const std::string R = "\xEF\xBF\xBD";
    struct Case {
        std::string shift_jis;
        std::string utf8;
    };
    const Case cases[] = {
        {Hex("93 FA 96 7B"), "日本"},
        {Hex("81 60 5C 7E"), "\xEF\xBD\x9E\\~"},
        {Hex("B1 DF"), "ｱﾟ"},
        {Hex("88 9F 81"), "亜" + R},  // lead byte cut by the end
        {Hex("81 20 41"), R + " A"},  // lead byte before a byte that is no trail byte
        {Hex("85 40 41"), R + "@A"},  // an unassigned pair: its trail byte read again
        {Hex("80 A0 FD FE FF"), R + R + R + R + R},
        {Hex("F0 40"), "\xEE\x80\x80"},  // user-defined area: private use
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cp932ToUtf8(c.shift_jis), c.utf8) << testing::PrintToString(c.shift_jis);
}

TEST(HostTextFromCp932, ShiftJisFormOfRawNames) {
    struct Case {
        std::string bytes;
        bool formed;
    };
    const Case cases[] = {
        {"", true},
        {"README.TXT", true},
        {Hex("93 FA 96 7B 2E 54 58 54"), true},
        {Hex("B1 B2"), true},
        {Hex("85 40"), true},  // unassigned, but formed as a pair
        {Hex("93 FA 96"), false},
        {Hex("81 7F"), false},
        {Hex("81 20"), false},
        {Hex("80"), false},
        {Hex("A0"), false},
        {Hex("FD 40"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsShiftJisForm(c.bytes), c.formed) << testing::PrintToString(c.bytes);
}

}  // namespace
