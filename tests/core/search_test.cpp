// SPDX-License-Identifier: MIT
// Finding text and going to a row: the matching over the laid-out document
// (a wrap runs on, a newline does not, never at a second half, case and
// width folding, the round trip, backward), then the commands through the
// viewer's loop: Japanese typed through the script's `type`, the view with
// the match about the middle, the highlight until the next key or click,
// the messages, the field's editing, the go-to-row window, and every window
// leaving the screen exactly as it was on all three adapters.
#include "core/viewer_fixture.h"

namespace viewer_test {
namespace {

constexpr uint32_t YELLOW = 0xFFFF55;

// "漢" and "見本" in Shift-JIS.
const std::string KAN = "\x8A\xBF";
const std::string MIHON = "\x8C\xA9\x96\x7B";

// With n at 20 and the two-byte KAN this gives 40 bytes, the longest text the search field takes,
// so FIND_CASES and FIELD_CASES can test that limit.
std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

class SearchTest : public ViewerFixture {
protected:
    // The message window with `line` on its middle line, drawn over the
    // live screen and taken back off: the error title fills the title bar
    // (columns 30 to 56); a notice's " メッセージ " (12 columns) stands in
    // its middle, at column 30 + (27 - 12) / 2.
    static Screen MessageScreen(const char* line, bool notice = false) {
        SaveRect(29, 1, 57, 8);
        DrawFramedWindow(29, 1, 57, 8);
        text_pen.ink = 0;
        text_pen.paper = 4;
        text_pen.column = 30;
        text_pen.row = 2;
        DrawString(notice ? "                           " : MESSAGE_TITLE);
        if (notice) {
            text_pen.column = 37;
            DrawString(" \x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57 ");  // " メッセージ "
        }
        text_pen.paper = 7;
        text_pen.column = 32;
        text_pen.row = 5;
        DrawString(line);
        Screen drawn = TakeScreen();
        RestoreRect(29, 1, 57, 8);
        return drawn;
    }

    // Snapshots named in a script are read back from the fixture's temporary directory, so equal
    // names in two tests do not meet.
    std::string Path(const char* name) const { return directory + "/" + name; }

    // The cells of the rectangle that differ between two screens, "" when none.
    static std::string DifferingCells(const Screen& a, const Screen& b, int left, int top, int right,
                                      int bottom) {
        // A text that is not empty makes the comparison with "" fail, and cells are not compared
        // between screens of unlike size. Both corners of the rectangle are inclusive.
        if (a.width != b.width || a.height != b.height) return "the sizes differ";
        std::string cells;
        for (int row = top; row <= bottom; ++row)
            for (int column = left; column <= right; ++column)
                if (!CellsEqual(a, b, column, row, column, row))
                    cells += std::to_string(column) + "," + std::to_string(row) + " ";
        return cells;
    }
    // The bottom row comes from display_info, so this compares whole screens of the adapter the
    // test last started.
    static std::string DifferingCells(const Screen& a, const Screen& b) {
        return DifferingCells(a, b, 0, 0, 79, display_info.last_row);
    }
};

// ---------------------------------------------------------------------------
// Matching.

struct FindCase {
    const char* name;
    std::string document;
    std::string text;
    // Zero-based document coordinates, passed straight to FindText; the search starts beside this
    // cell, not on it.
    uint16_t column, row;  // the cursor
    bool forward;
    uint8_t want;
    // Both ends are inclusive: a one-byte match has first equal to last, and a match ending in a
    // kanji has its last column on the second half. Cases that want FIND_NOT_FOUND leave these at
    // zero, and they are not read.
    uint16_t first_row = 0, first_column = 0, last_row = 0, last_column = 0;
};
// GoogleTest calls this to print a parameter; the name alone keeps raw Shift-JIS bytes out of its
// messages.
void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

// The columns follow from the wrap. After 75 x, H, E, L, L take columns 75 to 78 and O starts the
// next row at column 0. A kanji starting at column 78 still keeps its second half at column 79:
// after 60 y, ten kanji fill columns 60 to 79 and the other ten end at column 19 of row 1. A match
// under the cursor comes last, so when it is the only one the result is FIND_WRAPPED. A cursor on
// a second half counts as on that kanji: backward from column 3 the match is at 0, not 2.
const FindCase FIND_CASES[] = {
    {"runs_on_across_a_wrap", std::string(75, 'x') + "HELLO\n", "hello", 0, 0, true, FIND_FOUND, 0, 75, 1, 0},
    {"stops_at_a_newline", "abcHEL\nLO\n", "hello", 0, 0, true, FIND_NOT_FOUND},
    {"never_at_a_second_half", "\x83\x41\x83\x61 x\n", "A", 0, 0, true, FIND_NOT_FOUND},
    {"never_at_a_second_half_lower", "\x83\x41\x83\x61 x\n", "a", 0, 0, true, FIND_NOT_FOUND},
    {"a_whole_kanji", "xx\x83\x41\x83\x61\n", "\x83\x61", 0, 0, true, FIND_FOUND, 0, 4, 0, 5},
    {"ascii_case", "say Hello\n", "hELLO", 0, 0, true, FIND_FOUND, 0, 4, 0, 8},
    {"full_width_text_for_ascii", "-\x82\x60\x82\x82\x82\x50\n", "ab1", 0, 0, true, FIND_FOUND, 0, 1, 0, 6},
    {"ascii_text_for_full_width", "-aB1\n", "\x82\x81\x82\x61\x82\x50", 0, 0, true, FIND_FOUND, 0, 1, 0, 3},
    {"other_full_width_is_not_folded", "\x81\x49\n", "!", 0, 0, true, FIND_NOT_FOUND},
    {"half_width_katakana_byte_for_byte", "\xB6\xC0\xB6\xC5\n", "\xB6\xC5", 0, 0, true, FIND_FOUND, 0, 2, 0,
     3},
    {"after_the_cursor_not_at_it", "ab ab\n", "ab", 0, 0, true, FIND_FOUND, 0, 3, 0, 4},
    {"a_later_row", "ab\nxx\nyab\n", "ab", 0, 0, true, FIND_FOUND, 2, 1, 2, 2},
    {"the_only_match_found_again_round", "ab\n", "ab", 0, 0, true, FIND_WRAPPED, 0, 0, 0, 1},
    {"round_from_the_top", "ab cd\n", "ab", 4, 0, true, FIND_WRAPPED, 0, 0, 0, 1},
    {"from_a_second_half", KAN + KAN + "\n", KAN, 1, 0, true, FIND_FOUND, 0, 2, 0, 3},
    {"from_a_wrapped_row", std::string(75, 'x') + "HELLO HELLO\n", "hello", 0, 1, true, FIND_FOUND, 1, 2, 1,
     6},
    {"backward", "ab ab ab\n", "ab", 6, 0, false, FIND_FOUND, 0, 3, 0, 4},
    {"backward_round_from_the_end", "xx ab\nab\n", "ab", 0, 0, false, FIND_WRAPPED, 1, 0, 1, 1},
    {"backward_from_a_second_half", KAN + KAN + "\n", KAN, 3, 0, false, FIND_FOUND, 0, 0, 0, 1},
    {"backward_overlapping", "aaa\n", "aa", 2, 0, false, FIND_FOUND, 0, 1, 0, 2},
    {"backward_the_only_match_round", "xab\n", "ab", 1, 0, false, FIND_WRAPPED, 0, 1, 0, 2},
    {"not_found", "abc\n", "abd", 0, 0, true, FIND_NOT_FOUND},
    {"not_found_backward", "abc\n", "abd", 0, 0, false, FIND_NOT_FOUND},
    {"one_byte", "..x\n", "X", 0, 0, true, FIND_FOUND, 0, 2, 0, 2},
    {"twenty_kanji_across_a_wrap", std::string(60, 'y') + Repeat(KAN, 20) + "\n", Repeat(KAN, 20), 0, 0, true,
     FIND_FOUND, 0, 60, 1, 19},
    {"empty_document", "", "a", 0, 0, true, FIND_NOT_FOUND},
    {"empty_document_backward", "", "a", 0, 0, false, FIND_NOT_FOUND},
};

class FindTest : public SearchTest, public ::testing::WithParamInterface<FindCase> {};

// FindText is called directly, without window or keys, so the start of the search comes from the
// case and not from view_state.
TEST_P(FindTest, Finds) {
    const FindCase& c = GetParam();
    Start(ADAPTER_VGA, c.document);
    TextMatch match;
    // This is an ASSERT so that match is not looked at when the result is another than the case
    // wants.
    ASSERT_EQ(FindText(c.text.c_str(), c.column, c.row, c.forward, match), c.want);
    // Both FIND_FOUND and FIND_WRAPPED go on to the position checks; for FIND_NOT_FOUND nothing is
    // expected of match.
    if (c.want == FIND_NOT_FOUND) return;
    EXPECT_EQ(match.first.row, c.first_row);
    EXPECT_EQ(match.first.column, c.first_column);
    EXPECT_EQ(match.last.row, c.last_row);
    EXPECT_EQ(match.last.column, c.last_column);
}

INSTANTIATE_TEST_SUITE_P(Search, FindTest, ::testing::ValuesIn(FIND_CASES),
                         [](const ::testing::TestParamInfo<FindCase>& info) {
                             // The returned name becomes part of the test's name, so within a
                             // table it must be unique and made of letters, digits and
                             // underscores.
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------
// Found: the view, the highlight and its end.

struct ViewCase {
    const char* name;
    uint8_t adapter;
    uint16_t top, screen_row;  // of the match in row 60
    uint32_t highlight;        // the paper of a highlighted cell
    uint32_t under_cursor;     // the paper of the first character's cells, under the text cursor
};
void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

const ViewCase VIEW_CASES[] = {
    // The cursor's XOR of colour 7 turns yellow (14) into light blue (9).
    {"vga", ADAPTER_VGA, 49, 13, YELLOW, 0x5555FF},
    {"ega", ADAPTER_EGA, 53, 9, YELLOW, 0x5555FF},
    // One highlight, inverse video: the cursor must not cancel it.
    {"hercules_inverse", ADAPTER_HERCULES, 53, 9, WHITE, WHITE},
};

class FoundViewTest : public SearchTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(FoundViewTest, KanjiTypedFoundAboutTheMiddleAndHighlightedUntilTheNextKey) {
    const ViewCase& c = GetParam();
    Start(c.adapter,
          NumberedLines(60) + "\x81\x40" + MIHON + "\x82\xCC\x95\xB6\x8F\x91\n" + NumberedLines(40), 1);
    Script("key s\ntype 見本\nkey Enter\nsnapshot found.png\nkey Right\n");
    EXPECT_STREQ(search_state.text, MIHON.c_str());
    Screen found = ReadPng(Path("found.png"));
    // Columns 2 to 5 hold the match; the text cursor stands over 2 and 3.
    for (int column : {4, 5}) EXPECT_EQ(PaperOf(found, column, c.screen_row), c.highlight) << column;
    for (int column : {2, 3}) EXPECT_EQ(PaperOf(found, column, c.screen_row), c.under_cursor) << column;
    for (int column : {0, 1, 6}) EXPECT_EQ(PaperOf(found, column, c.screen_row), BLACK) << column;

    // The next key ended the highlight and was carried out.
    ExpectCursor(60, 4, c.screen_row);
    EXPECT_EQ(Top(), c.top);
    EXPECT_FALSE(search_state.highlighted);
    ExpectScreenMatchesView();
}

INSTANTIATE_TEST_SUITE_P(Search, FoundViewTest, ::testing::ValuesIn(VIEW_CASES),
                         [](const ::testing::TestParamInfo<ViewCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(SearchTest, OnTheScreenTheViewStays) {
    Start(ADAPTER_VGA, NumberedLines(30));
    Script("key s\ntype line 5\nkey Enter\n");
    ExpectCursor(4, 0, 6);
    EXPECT_EQ(Top(), 0);
}

// Centring row 98 would need top 87, as row 60 gets top 49. The 22 text rows of VGA stop at top 78
// instead, with row 99 on screen row 23 and the match at 98 - 78 + 2 = 22.
TEST_F(SearchTest, NearTheEndTheViewStopsWhereEndStops) {
    Start(ADAPTER_VGA, NumberedLines(100));
    Script("key s\ntype LINE 99\nkey Enter\n");
    ExpectCursor(98, 0, 22);
    EXPECT_EQ(Top(), 78);
}

// The click does both jobs at once: screen row 10 is document row 8 with the view at the top.
// Start needs its mouse argument for this.
TEST_F(SearchTest, AClickEndsTheHighlightAndMovesTheCursor) {
    Start(ADAPTER_VGA, NumberedLines(30), 1);
    Script("key s\ntype line 5\nkey Enter\nclick 3 10\n");
    ExpectCursor(8, 3, 10);
    EXPECT_FALSE(search_state.highlighted);
    ExpectScreenMatchesView();
}

TEST_F(SearchTest, AMatchAcrossAWrapIsHighlightedOnBothRows) {
    Start(ADAPTER_VGA, std::string(75, 'x') + "HELLO\n");
    Script("key s\ntype hello\nkey Enter\nsnapshot found.png\n");
    ExpectCursor(0, 75, 2);
    Screen found = ReadPng(Path("found.png"));
    for (int column : {77, 78}) EXPECT_EQ(PaperOf(found, column, 2), YELLOW) << column;
    EXPECT_EQ(PaperOf(found, 74, 2), BLACK);
    EXPECT_EQ(PaperOf(found, 0, 3), YELLOW);
    EXPECT_EQ(PaperOf(found, 1, 3), BLACK);
    ExpectScreenMatchesView();  // the F2 after the snapshot ended the highlight
}

// ---------------------------------------------------------------------------
// The messages: going round, not found. The key that closes one is consumed.

TEST_F(SearchTest, GoingRoundSaysSoAndTheClosingKeyIsConsumed) {
    Start(ADAPTER_VGA, "only one\nfoo\n", 1);
    Script("key s\ntype one\nkey Enter\nkey n\nsnapshot round.png\nkey Down\n");
    ExpectCursor(0, 5, 2);  // found again, and Down did not move the cursor
    EXPECT_EQ(
        DifferingCells(ReadPng(Path("round.png")), MessageScreen(SEARCH_WRAPPED_TOP, true), 29, 1, 57, 8),
        "");
}

TEST_F(SearchTest, GoingRoundBackwardSaysSo) {
    Start(ADAPTER_VGA, "foo\nonly one\n");
    Script("key s\ntype one\nkey Enter\nkey b\nsnapshot round.png\nkey Esc\n");
    ExpectCursor(1, 5, 3);
    EXPECT_EQ(
        DifferingCells(ReadPng(Path("round.png")), MessageScreen(SEARCH_WRAPPED_END, true), 29, 1, 57, 8),
        "");
}

TEST_F(SearchTest, NotFoundSaysSoAndLeavesAllAsItWas) {
    Start(ADAPTER_VGA, NumberedLines(30), 1);
    // The cursor is first moved off row 0, so that a failed search which reset it would be
    // noticed. The pointer is placed before the copy is taken, because it is part of the compared
    // screen.
    Script("move 30 6\nkey Down\n");
    Screen before = TakeScreen();
    Script("key s\ntype nowhere\nkey Enter\nsnapshot none.png\nkey Up\n");
    // Still row 1: the Up that closed the message did not reach the cursor.
    ExpectCursor(1, 0, 3);
    EXPECT_EQ(DifferingCells(TakeScreen(), before), "");
    EXPECT_EQ(DifferingCells(ReadPng(Path("none.png")), MessageScreen(SEARCH_NOT_FOUND), 29, 1, 57, 8), "");
}

TEST_F(SearchTest, NextBeforeAnySearchOpensTheWindow) {
    Start(ADAPTER_VGA, NumberedLines(30));
    Script(
        "key s\nsnapshot by_s.png\nkey Esc\nkey n\nsnapshot by_n.png\nkey Esc\nkey b\nsnapshot by_b.png\nkey "
        "Esc\n");
    Screen by_s = ReadPng(Path("by_s.png"));
    // Without this check the comparisons below would also pass if none of the three keys opened a
    // window.
    EXPECT_EQ(DifferingCells(by_s, TakeScreen(), 16, 4, 62, 10).empty(), false) << "the window was shown";
    EXPECT_EQ(DifferingCells(ReadPng(Path("by_n.png")), by_s), "");
    EXPECT_EQ(DifferingCells(ReadPng(Path("by_b.png")), by_s), "");
    ExpectCursor(0, 0, 2);
}

// The matches lie at row 1 column 3 and row 2 columns 0 and 3, besides the one under the cursor at
// the start. Enter and two n visit these three in order, and two b go back to row 1. The last
// Enter types nothing and moves on to row 2 column 0.
TEST_F(SearchTest, NextAndPreviousGoFromMatchToMatch) {
    Start(ADAPTER_VGA, "ab\nxx ab\nab ab\n");
    Script("key s\ntype AB\nkey Enter\nkey n\nkey n\n");
    ExpectCursor(2, 3, 4);
    Script("key b\nkey b\n");
    ExpectCursor(1, 3, 3);
    // The window starts with the last text searched: Enter searches again.
    Script("key s\nkey Enter\n");
    ExpectCursor(2, 0, 4);
}

// ---------------------------------------------------------------------------
// The field: what a key does to the text, seen in the text searched.

struct FieldCase {
    const char* name;
    std::string script;  // after S, before Enter
    // Shift-JIS bytes as search_state.text holds them, although the script is UTF-8.
    std::string want;    // the text searched; "" when nothing was
};
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

const FieldCase FIELD_CASES[] = {
    {"ascii", "type a Z~\n", "a Z~"},
    {"backspace_takes_a_character", "type abc\nkey Backspace\n", "ab"},
    {"backspace_takes_a_whole_kanji", "type a漢\nkey Backspace\n", "a"},
    {"backspace_on_empty", "key Backspace\ntype x\n", "x"},
    {"half_width_katakana", "type ｶﾅ\n", "\xB6\xC5"},
    {"forty_bytes_at_most", "type " + std::string(45, 'q') + "\n", std::string(40, 'q')},
    {"a_kanji_that_does_not_fit", "type " + std::string(39, 'q') + "漢x\n", std::string(39, 'q') + "x"},
    {"twenty_kanji", "type " + Repeat("漢", 21) + "\n", Repeat(KAN, 20)},
    {"lead_byte_without_trail_is_dropped", "key 0x0083\nkey a\n", "a"},
    {"lead_byte_with_a_byte_no_trail_is", "key 0x0083\nkey 0x0020\nkey a\n", "a"},
    {"scan_code_keys_above_7Eh_ignored", "key 0x1EB6\nkey a\n", "a"},
    {"other_keys_ignored", "key Up\nkey F1\nkey Tab\nkey a\n", "a"},
    {"enter_on_empty_waits", "key Enter\ntype a\n", "a"},
    // The caret: typing goes where it stands; it moves and deletes by whole characters.
    {"left_then_type", "type ac\nkey Left\ntype b\n", "abc"},
    {"home_then_type", "type bc\nkey Home\ntype a\n", "abc"},
    {"end_after_home", "type ab\nkey Home\nkey End\ntype c\n", "abc"},
    {"left_over_a_kanji", "type a漢\nkey Left\ntype b\n", "ab" + KAN},
    {"right_over_a_kanji", "type 漢漢\nkey Home\nkey Right\ntype x\n", KAN + "x" + KAN},
    {"left_at_the_start_stays", "type b\nkey Home\nkey Left\ntype a\n", "ab"},
    {"right_at_the_end_stays", "type a\nkey Right\ntype b\n", "ab"},
    {"backspace_before_the_caret", "type a漢b\nkey Left\nkey Backspace\n", "ab"},
    {"backspace_at_the_start", "type ab\nkey Home\nkey Backspace\n", "ab"},
    {"delete_after_the_caret", "type a漢b\nkey Home\nkey Right\nkey Del\n", "ab"},
    {"delete_at_the_end", "type ab\nkey Del\n", "ab"},
    {"keypad_digit_types_its_digit", "key KP4\nkey KP6\n", "46"},
    {"a_kanji_refused_in_the_middle", "type " + std::string(39, 'q') + "\nkey Home\ntype 漢x\n",
     "x" + std::string(39, 'q')},
};

class FieldTest : public SearchTest, public ::testing::WithParamInterface<FieldCase> {};

// The field is not read directly: Enter copies it to search_state.text, found or not, and that is
// what is checked. When the text is found, as x in the document is, no message opens and the Esc
// goes to the viewer's loop.
TEST_P(FieldTest, Edits) {
    const FieldCase& c = GetParam();
    Start(ADAPTER_VGA, "text\n");
    // Esc closes the message the search may end with.
    Script("key s\n" + c.script + "key Enter\nkey Esc\n");
    EXPECT_EQ(std::string(search_state.text), c.want);
}

INSTANTIATE_TEST_SUITE_P(Search, FieldTest, ::testing::ValuesIn(FIELD_CASES),
                         [](const ::testing::TestParamInfo<FieldCase>& info) {
                             return std::string(info.param.name);
                         });

// The window starts with the last text searched, shown selected: the
// first character typed replaces it, a caret key keeps it for editing.
struct KeptCase {
    const char* name;
    std::string script;  // after S, before Enter
    std::string want;    // the text searched then
};
void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.name; }

const KeptCase KEPT_CASES[] = {
    {"enter_searches_it_again", "", "ex"},
    {"typing_replaces_it", "type t\n", "t"},
    {"a_kanji_replaces_it", "type 漢\n", KAN},
    {"end_keeps_it", "key End\ntype t\n", "ext"},
    {"right_keeps_it", "key Right\ntype t\n", "ext"},
    {"home_keeps_it", "key Home\ntype t\n", "tex"},
    {"left_keeps_it", "key Left\ntype t\n", "tex"},
    {"backspace_takes_it_all", "key Backspace\ntype z\n", "z"},
    {"delete_takes_it_all", "key Del\ntype z\n", "z"},
    {"kept_once_kept", "key End\ntype t\nkey Home\ntype s\n", "sext"},
};

class KeptTextTest : public SearchTest, public ::testing::WithParamInterface<KeptCase> {};

TEST_P(KeptTextTest, EditsTheKeptText) {
    const KeptCase& c = GetParam();
    Start(ADAPTER_VGA, "text\n");
    Script("key s\ntype ex\nkey Enter\nkey s\n" + c.script + "key Enter\nkey Esc\n");
    EXPECT_EQ(std::string(search_state.text), c.want);
}

INSTANTIATE_TEST_SUITE_P(Search, KeptTextTest, ::testing::ValuesIn(KEPT_CASES),
                         [](const ::testing::TestParamInfo<KeptCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(SearchTest, TheKeptTextIsShownSelectedUntilACaretKey) {
    Start(ADAPTER_VGA, "text\n");
    Script("key s\ntype ex\nkey Enter\nkey s\nsnapshot kept.png\nkey End\nsnapshot editing.png\nkey Esc\n");
    // The field starts at column 19 of row 7: "ex", then the caret's block.
    Screen kept = ReadPng(Path("kept.png"));
    for (int column : {19, 20}) EXPECT_EQ(PaperOf(kept, column, 7), 0x0000AAu) << column;  // blue
    EXPECT_EQ(PaperOf(kept, 21, 7), 0xAAAAAAu) << "the caret after the text";
    EXPECT_EQ(PaperOf(kept, 22, 7), BLACK);
    Screen editing = ReadPng(Path("editing.png"));
    for (int column : {19, 20}) EXPECT_EQ(PaperOf(editing, column, 7), BLACK) << column;
    EXPECT_EQ(PaperOf(editing, 21, 7), 0xAAAAAAu);
}

TEST_F(SearchTest, ACaretInTheMiddleIsABlockOverTheCharacterThere) {
    Start(ADAPTER_VGA, "text\n");
    Script("key s\ntype a漢b\nkey Left\nkey Left\nsnapshot caret.png\nkey Esc\n");
    Screen caret = ReadPng(Path("caret.png"));
    EXPECT_EQ(PaperOf(caret, 19, 7), BLACK);
    for (int column : {20, 21})
        EXPECT_EQ(PaperOf(caret, column, 7), 0xAAAAAAu) << "the kanji under the caret";
    EXPECT_EQ(PaperOf(caret, 22, 7), BLACK);
    EXPECT_EQ(PaperOf(caret, 23, 7), BLACK) << "no block after the text";
}

// A character that does not fit is not taken and the field flashes for a
// moment to say so; then the field is drawn as before.
TEST_F(SearchTest, ACharacterThatDoesNotFitFlashesTheField) {
    Start(ADAPTER_VGA, "text\n", 1);
    Script("move 30 12\nkey s\ntype " + std::string(40, 'q') + "\nsnapshot full.png\ntype " +
           Repeat("漢", 3) + "\nsnapshot flash.png\nwait 300\nsnapshot after.png\nkey Esc\n");
    Screen full = ReadPng(Path("full.png"));
    Screen flash = ReadPng(Path("flash.png"));
    Screen after = ReadPng(Path("after.png"));
    for (int column : {19, 40, 58}) {
        EXPECT_EQ(PaperOf(full, column, 7), BLACK) << column;
        EXPECT_EQ(PaperOf(flash, column, 7), 0xAAAAAAu) << column;
    }
    EXPECT_EQ(DifferingCells(after, full), "");
    EXPECT_EQ(search_state.text[0], 0) << "nothing was searched";
}

// ---------------------------------------------------------------------------
// The input method's composition (the script's `compose`, as the window
// hands SDL's over): drawn in the field at the caret, underlined, the
// segment being converted in black on light grey; committed text then
// arrives as typed keystrokes.

// The underline of a cell of the field (row 7), in the gap below its dots.
uint32_t UnderlineOf(const Screen& s, int column) { return s.At(column * 8 + 3, 7 * 19 + 17); }

TEST_F(SearchTest, TheCompositionIsDrawnAtTheCaretUnderlined) {
    Start(ADAPTER_VGA, "text\n");
    Script(
        "key s\ntype ab\nkey Left\ncompose とう|きょう\nsnapshot composing.png\n"
        "compose [東京]と\nsnapshot converting.png\ncompose\nsnapshot ended.png\nkey Esc\n");
    // "a", then the composition from column 20 (10 cells), then "b" at 30.
    Screen composing = ReadPng(Path("composing.png"));
    EXPECT_EQ(UnderlineOf(composing, 19), BLACK) << "the text is not underlined";
    for (int column : {20, 23, 26, 29}) EXPECT_EQ(UnderlineOf(composing, column), 0xAAAAAAu) << column;
    EXPECT_EQ(UnderlineOf(composing, 30), BLACK);
    // The caret's block over "き", the third character: columns 24 and 25.
    EXPECT_EQ(PaperOf(composing, 23, 7), BLACK);
    for (int column : {24, 25}) EXPECT_EQ(PaperOf(composing, column, 7), 0xAAAAAAu) << column;
    EXPECT_EQ(PaperOf(composing, 31, 7), BLACK) << "no block after the text";

    Screen converting = ReadPng(Path("converting.png"));
    for (int column : {20, 21, 22, 23}) EXPECT_EQ(PaperOf(converting, column, 7), 0xAAAAAAu) << "the segment";
    EXPECT_EQ(PaperOf(converting, 24, 7), BLACK) << "the rest of the composition";
    EXPECT_EQ(UnderlineOf(converting, 25), 0xAAAAAAu);
    EXPECT_EQ(PaperOf(converting, 26, 7), BLACK) << "no caret's block while a segment shows the place";

    // Ended: the field as before it, the caret's block over "b".
    Screen ended = ReadPng(Path("ended.png"));
    EXPECT_EQ(UnderlineOf(ended, 22), BLACK);
    EXPECT_EQ(PaperOf(ended, 20, 7), 0xAAAAAAu);
}

TEST_F(SearchTest, ACompositionReplacesTheKeptTextAndItsCommitIsSearched) {
    // With a mouse, which the window reads while it opens.
    Start(ADAPTER_VGA, "text\n東京\n", 1);
    Script("key s\ntype ex\nkey Enter\nkey s\ncompose と\nsnapshot replaced.png\ncompose [東京]\ncompose\n"
           "type 東京\nkey Enter\n");
    Screen replaced = ReadPng(Path("replaced.png"));
    EXPECT_EQ(PaperOf(replaced, 19, 7), BLACK) << "the kept text is gone";
    EXPECT_EQ(UnderlineOf(replaced, 19), 0xAAAAAAu) << "the composition stands in its place";
    EXPECT_EQ(std::string(search_state.text), "\x93\x8C\x8B\x9E");
    ExpectCursor(1, 0, 3);
}

TEST_F(SearchTest, ACompositionSentWhileNoFieldIsOpenIsDropped) {
    Start(ADAPTER_VGA, "text\n");
    Script("key s\nsnapshot empty.png\nkey Esc\ncompose 東京\nkey s\nsnapshot opened.png\nkey Esc\n");
    EXPECT_EQ(DifferingCells(ReadPng(Path("opened.png")), ReadPng(Path("empty.png"))), "");
}

TEST_F(SearchTest, AFieldClosedInTheMiddleOfACompositionLeavesNoneBehind) {
    Start(ADAPTER_VGA, "text\n");
    Script("key s\nsnapshot empty.png\ncompose と\nkey Esc\nkey s\nsnapshot opened.png\nkey Esc\n");
    EXPECT_EQ(DifferingCells(ReadPng(Path("opened.png")), ReadPng(Path("empty.png"))), "");
}

TEST_F(SearchTest, ACompositionLongerThanTheFieldShowsWhatFits) {
    Start(ADAPTER_VGA, "text\n");
    Script("key s\ntype " + std::string(36, 'q') + "\ncompose 東京都\nsnapshot long.png\nkey Esc\n");
    Screen long_field = ReadPng(Path("long.png"));
    // 36 bytes from column 19, 東 and 京 at 55 to 58; 都 would pass column 59.
    for (int column : {55, 58}) EXPECT_EQ(UnderlineOf(long_field, column), 0xAAAAAAu) << column;
    EXPECT_EQ(PaperOf(long_field, 59, 7), 0xAAAAAAu) << "the caret's block, kept in the field's last cell";
    EXPECT_EQ(PaperOf(long_field, 60, 7), 0xAAAAAAu) << "the window's inside is untouched";
}

// The text is replaced by Enter alone. The cursor also stays at column 1, where ex was found.
TEST_F(SearchTest, EscKeepsTheLastTextSearched) {
    Start(ADAPTER_VGA, "text\n");
    Script("key s\ntype ex\nkey Enter\nkey s\ntype tra\nkey Esc\n");
    EXPECT_STREQ(search_state.text, "ex");
    ExpectCursor(0, 1, 2);
}

// ---------------------------------------------------------------------------
// The go-to-row window.

struct GoToCase {
    const char* name;
    std::string script;  // after G
    // doc_row counts from zero while the user types numbers from one: 61 gives row 60. 123456 is
    // cut to 12345, which is past the end and gives the last row, 99.
    uint16_t doc_row, doc_column, screen_row;
};
void PrintTo(const GoToCase& c, std::ostream* os) { *os << c.name; }

// From column 1 of the first row; a move goes to column 0 of its row.
const GoToCase GOTO_CASES[] = {
    {"a_row_off_the_screen", "type 61\nkey Enter\n", 60, 0, 13},
    {"a_row_on_the_screen", "type 5\nkey Enter\n", 4, 0, 6},
    {"zero_is_the_first_row", "type 0\nkey Enter\n", 0, 0, 2},
    {"past_the_end_is_the_last_row", "type 99999\nkey Enter\n", 99, 0, 23},
    {"five_digits_at_most", "type 123456\nkey Enter\n", 99, 0, 23},
    {"only_digits_are_taken", "type 1a-2\nkey Space\nkey Enter\n", 11, 0, 13},
    {"backspace", "type 123\nkey Backspace\nkey Enter\n", 11, 0, 13},
    {"kanji_is_ignored", "type 1漢2\nkey Enter\n", 11, 0, 13},
    {"full_width_digits", "type １２\nkey Enter\n", 11, 0, 13},
    {"enter_on_empty_closes", "key Enter\n", 0, 1, 2},
    {"esc_closes", "type 50\nkey Esc\n", 0, 1, 2},
};

class GoToTest : public SearchTest, public ::testing::WithParamInterface<GoToCase> {};

TEST_P(GoToTest, GoesToTheRow) {
    const GoToCase& c = GetParam();
    Start(ADAPTER_VGA, NumberedLines(100));
    // Right moves the cursor to column 1. A window closed without a move leaves it there, while a
    // move goes to column 0, so the two outcomes differ even for row 0.
    Key(0x4D00);
    Script("key g\n" + c.script);
    ExpectCursor(c.doc_row, c.doc_column, c.screen_row);
    // This also shows that the window is gone and that counters and ruler follow the new cursor.
    ExpectScreenMatchesView();
}

INSTANTIATE_TEST_SUITE_P(Search, GoToTest, ::testing::ValuesIn(GOTO_CASES),
                         [](const ::testing::TestParamInfo<GoToCase>& info) {
                             return std::string(info.param.name);
                         });

// Any number is past the end here; the cursor must stay at row 0, column 0 and not land on row 6.
TEST_F(SearchTest, GoToInAnEmptyDocument) {
    Start(ADAPTER_VGA, "");
    Script("key g\ntype 7\nkey Enter\n");
    ExpectCursor(0, 0, 2);
    ExpectScreenMatchesView();
}

// ---------------------------------------------------------------------------
// Every window leaves the screen exactly as it was, pointer included.

struct RestoreCase {
    const char* name;
    uint8_t adapter;
    // Each script must close whatever it opens and end with a line end, because the test appends
    // another command to it.
    const char* script;
};
void PrintTo(const RestoreCase& c, std::ostream* os) { *os << c.name; }

// Some scripts move the pointer onto the open window or click its buttons, so the pointer is drawn
// and erased over the window before the old screen comes back. The last one opens the message with
// the Search button and closes it with a click.
const RestoreCase RESTORE_CASES[] = {
    {"search_esc_vga", ADAPTER_VGA, "key s\ntype ab漢\nkey Esc\n"},
    {"search_esc_ega", ADAPTER_EGA, "key s\ntype ab漢\nkey Esc\n"},
    {"search_esc_hercules", ADAPTER_HERCULES, "key s\ntype ab漢\nkey Esc\n"},
    {"search_cancel_button_vga", ADAPTER_VGA, "key s\ntype x\nclick 49 9\n"},
    {"search_cancel_button_hercules", ADAPTER_HERCULES, "key s\nmove 20 7\ntype x\nclick 52 9\n"},
    {"goto_esc_vga", ADAPTER_VGA, "key g\ntype 12\nkey Esc\n"},
    {"goto_esc_ega", ADAPTER_EGA, "key g\ntype 12\nkey Esc\n"},
    {"goto_esc_hercules", ADAPTER_HERCULES, "key g\nmove 40 6\ntype 12\nkey Esc\n"},
    {"not_found_message_vga", ADAPTER_VGA, "key s\ntype zzz\nkey Enter\nkey Esc\n"},
    {"not_found_message_ega", ADAPTER_EGA, "key s\ntype zzz\nkey Enter\nkey Esc\n"},
    {"not_found_message_hercules", ADAPTER_HERCULES, "key s\ntype zzz\nclick 28 9\nwait 100\nclick 3 3\n"},
};

class RestoreTest : public SearchTest, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(RestoreTest, ScreenAsBefore) {
    const RestoreCase& c = GetParam();
    Start(c.adapter, "FIRST \x8A\xBF\x8E\x9A\n" + NumberedLines(30), 1);
    // The pointer is parked at the same cell before both copies, since the scripts may leave it
    // elsewhere and it is compared with the rest of the screen.
    Script("move 30 6\n");
    Screen before = TakeScreen();
    Script(std::string(c.script) + "move 30 6\n");
    // None of the scripts finds text or goes to a row, so the cursor has to be where Start left
    // it.
    ExpectCursor(0, 0, 2);
    EXPECT_EQ(DifferingCells(TakeScreen(), before), "");
    EXPECT_FALSE(MachineTextInputOn()) << "kana-kanji conversion is off again";
}

INSTANTIATE_TEST_SUITE_P(Search, RestoreTest, ::testing::ValuesIn(RESTORE_CASES),
                         [](const ::testing::TestParamInfo<RestoreCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(SearchTest, TheSearchButtonSearches) {
    Start(ADAPTER_VGA, NumberedLines(30), 1);
    Script("key s\ntype line 7\nclick 28 9\n");
    ExpectCursor(6, 0, 8);
}

}  // namespace
}  // namespace viewer_test
