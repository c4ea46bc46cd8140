// SPDX-License-Identifier: MIT
// The viewer's screens read back from display memory on the three adapters:
// the first screen of a run, and the screen after every movement command
// and its limits (first and last row, a single-row document, full-width
// characters at both ends of a row, paging near the end, End, PgUp at the
// top, End and PgDn in a document that fits the screen), each driven through
// the viewer's own loop one keystroke at a time.
#include <sstream>

#include "core/viewer_fixture.h"
#include "support/host_records.h"

namespace viewer_test {
namespace {

// "Down*22 PgDn Up" -> keystroke words.
std::vector<uint16_t> ParseKeys(const std::string& keys) {
    std::vector<uint16_t> words;
    std::istringstream in(keys);
    std::string token;
    while (in >> token) {
        int count = 1;
        size_t star = token.find('*');
        if (star != std::string::npos) {
            count = std::stoi(token.substr(star + 1));
            token = token.substr(0, star);
        }
        uint16_t word = token == "Up"      ? UP
                        : token == "Down"  ? DOWN
                        : token == "Left"  ? LEFT
                        : token == "Right" ? RIGHT
                        : token == "Home"  ? HOME
                        : token == "End"   ? END
                        : token == "PgUp"  ? PGUP
                        : token == "PgDn"  ? PGDN
                                           : 0;
        EXPECT_NE(word, 0) << "unknown key " << token;
        for (int i = 0; i < count; ++i) words.push_back(word);
    }
    return words;
}

// Fixture documents, Shift-JIS bytes.
std::string Document(const std::string& name) {
    if (name == "long") return NumberedLines(100);
    if (name == "short") return NumberedLines(5);
    if (name == "single") return "ONLY ONE ROW";
    // final_row + 2 = last_row on VGA: a screenful and one row more.
    if (name == "screenful_and_one") return NumberedLines(23);
    // 漢 in columns 0 and 1, 字 in 2 and 3, then ASCII.
    if (name == "kanji_first")
        return "\x8A\xBF\x8E\x9A"
               "AB\nSECOND\n";
    // 78 ASCII bytes, then 字 in columns 78 and 79.
    if (name == "kanji_last") return std::string(78, 'a') + "\x8E\x9A\nNEXT\n";
    if (name == "twelve_thousand") return NumberedLines(12366);
    ADD_FAILURE() << "no document " << name;
    return "";
}

struct MoveCase {
    const char* name;
    uint8_t adapter;
    const char* document;
    const char* keys;
    uint16_t doc_row, doc_column, screen_row;
};
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

const MoveCase MOVE_CASES[] = {
    {"first_screen_vga", ADAPTER_VGA, "long", "", 0, 0, 2},
    {"first_screen_ega", ADAPTER_EGA, "long", "", 0, 0, 2},
    {"first_screen_hercules", ADAPTER_HERCULES, "long", "", 0, 0, 2},
    {"up_on_the_first_row_does_nothing", ADAPTER_VGA, "long", "Up", 0, 0, 2},
    {"down_on_the_last_row_does_nothing", ADAPTER_VGA, "short", "Down*4 Down", 4, 0, 6},
    {"single_row_document_down_does_nothing", ADAPTER_VGA, "single", "Down Right*3 Down", 0, 3, 2},
    {"down_on_the_bottom_row_scrolls_up", ADAPTER_VGA, "long", "Down*22", 22, 0, 23},
    {"down_scrolls_up_on_ega", ADAPTER_EGA, "long", "Down*16", 16, 0, 16},
    {"down_scrolls_up_on_hercules", ADAPTER_HERCULES, "long", "Down*15", 15, 0, 15},
    {"up_on_row_2_scrolls_down", ADAPTER_VGA, "long", "PgDn Right Up", 21, 1, 2},
    {"up_scrolls_down_on_ega", ADAPTER_EGA, "long", "PgDn Up*2", 13, 0, 2},
    {"up_scrolls_down_on_hercules", ADAPTER_HERCULES, "long", "Down*20 Up*20", 0, 0, 2},
    {"right_skips_a_second_byte", ADAPTER_VGA, "kanji_first", "Right", 0, 2, 2},
    {"left_lands_on_a_second_byte", ADAPTER_VGA, "kanji_first", "Right*2 Left", 0, 3, 2},
    {"left_from_a_first_byte_skips_to_the_second_byte_before", ADAPTER_VGA, "kanji_first", "Right*2 Left*2",
     0, 1, 2},
    {"left_from_a_second_byte_at_column_1_to_column_0", ADAPTER_VGA, "kanji_first", "Right Left*2", 0, 0, 2},
    {"left_at_column_0_does_nothing", ADAPTER_VGA, "kanji_first", "Left", 0, 0, 2},
    {"right_onto_a_kanji_in_column_78", ADAPTER_VGA, "kanji_last", "Right*78", 0, 78, 2},
    {"right_from_78_to_its_second_byte_in_79", ADAPTER_VGA, "kanji_last", "Right*79", 0, 79, 2},
    {"right_at_column_79_does_nothing", ADAPTER_VGA, "kanji_last", "Right*81", 0, 79, 2},
    {"right_walks_empty_cells_to_79", ADAPTER_VGA, "short", "Down Right*90", 1, 79, 3},
    {"pgdn_keeps_the_screen_position", ADAPTER_VGA, "long", "Down*3 Right*2 PgDn", 25, 2, 5},
    {"pgdn_by_15_on_ega", ADAPTER_EGA, "long", "PgDn", 15, 0, 2},
    {"pgdn_by_14_on_hercules", ADAPTER_HERCULES, "long", "PgDn", 14, 0, 2},
    {"pgdn_near_the_end_stops_at_the_last_row", ADAPTER_VGA, "long", "PgDn*3 Down PgDn", 79, 0, 3},
    {"pgdn_at_the_end_stays", ADAPTER_VGA, "long", "PgDn*9", 78, 0, 2},
    {"end_gives_the_last_screenful", ADAPTER_VGA, "long", "End", 78, 0, 2},
    {"end_keeps_the_screen_row", ADAPTER_VGA, "long", "Down*3 Right End", 81, 1, 5},
    {"end_on_hercules", ADAPTER_HERCULES, "long", "End", 86, 0, 2},
    {"pgup_at_the_top_keeps_the_cursor", ADAPTER_VGA, "long", "Down*2 Right PgUp", 2, 1, 4},
    {"pgdn_then_pgup_returns", ADAPTER_VGA, "long", "Down*3 PgDn PgUp", 3, 0, 5},
    {"pgup_stops_at_the_top", ADAPTER_VGA, "long", "PgDn Down*5 Up*10 PgUp", 0, 0, 2},
    {"home_from_the_middle", ADAPTER_VGA, "long", "PgDn Down*3 Right*5 Home", 0, 0, 2},
    {"end_does_nothing_in_a_screenful_and_one", ADAPTER_VGA, "screenful_and_one", "End", 0, 0, 2},
    {"pgdn_does_nothing_in_a_screenful_and_one", ADAPTER_VGA, "screenful_and_one", "Down PgDn", 1, 0, 3},
    {"down_still_reaches_the_last_row_of_a_screenful_and_one", ADAPTER_VGA, "screenful_and_one", "Down*30",
     22, 0, 23},
    {"end_and_pgdn_do_nothing_in_a_short_document", ADAPTER_VGA, "short", "Down End PgDn", 1, 0, 3},
    {"line_counter_shows_12345", ADAPTER_VGA, "twelve_thousand", "End", 12344, 0, 2},
};

class MoveTest : public ViewerFixture, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveTest, ScreenShowsTheView) {
    const MoveCase& c = GetParam();
    Start(c.adapter, Document(c.document));
    for (uint16_t word : ParseKeys(c.keys)) Key(word);
    EXPECT_EQ(view_state.doc_row, c.doc_row);
    EXPECT_EQ(view_state.doc_column, c.doc_column);
    EXPECT_EQ(view_state.screen_column, c.doc_column);
    EXPECT_EQ(view_state.screen_row, c.screen_row);
    EXPECT_EQ(view_state.ruler_marker, c.doc_column);
    EXPECT_EQ(view_state.shown_line, c.doc_row);
    ExpectScreenMatchesView();
}

INSTANTIATE_TEST_SUITE_P(Viewer, MoveTest, ::testing::ValuesIn(MOVE_CASES),
                         [](const ::testing::TestParamInfo<MoveCase>& info) {
                             return std::string(info.param.name);
                         });

// The frame's colours on the first screen: black on cyan status line, the
// ruler green on black with the marker black on green in column 0, the
// key-bar words as brown fields (lit on Hercules) with black gaps.
struct FirstScreenCase {
    const char* name;
    uint8_t adapter;
    uint32_t status_paper, marker_paper, key_paper;
};
void PrintTo(const FirstScreenCase& c, std::ostream* os) { *os << c.name; }

const FirstScreenCase FIRST_SCREEN_CASES[] = {
    {"vga", ADAPTER_VGA, CYAN, GREEN, BROWN},
    {"ega", ADAPTER_EGA, CYAN, GREEN, BROWN},
    {"hercules", ADAPTER_HERCULES, WHITE, WHITE, WHITE},
};

class FirstScreenTest : public ViewerFixture, public ::testing::WithParamInterface<FirstScreenCase> {};

TEST_P(FirstScreenTest, FrameColours) {
    const FirstScreenCase& c = GetParam();
    Start(c.adapter, NumberedLines(3));
    Screen s = TakeScreen();
    uint16_t bar = display_info.last_row;
    EXPECT_EQ(PaperOf(s, 0, 0), c.status_paper);
    EXPECT_EQ(PaperOf(s, 79, 0), c.status_paper);
    EXPECT_EQ(PaperOf(s, 0, 1), c.marker_paper) << "marker on column 0";
    for (int col = 1; col < 80; ++col) EXPECT_EQ(PaperOf(s, col, 1), BLACK) << "ruler cell " << col;
    std::vector<bool> in_word(80, false);
    for (const KeyWord& word : KEY_BAR)
        for (size_t i = 0; i < std::strlen(word.text); ++i) in_word[word.column + i] = true;
    for (int col : {0, 7, 14, 21, 27, 32, 37, 42, 47, 54, 61, 71, 78, 79}) {
        EXPECT_FALSE(in_word[col]);
        EXPECT_TRUE(CellIs(s, col, bar, BLACK)) << "key-bar gap at column " << col;
    }
    for (int col = 0; col < 80; ++col) {
        if (in_word[col]) {
            EXPECT_EQ(PaperOf(s, col, bar), c.key_paper) << "key-bar word at column " << col;
        }
    }
    ExpectScreenMatchesView();
}

INSTANTIATE_TEST_SUITE_P(Viewer, FirstScreenTest, ::testing::ValuesIn(FIRST_SCREEN_CASES),
                         [](const ::testing::TestParamInfo<FirstScreenCase>& info) {
                             return std::string(info.param.name);
                         });

class ViewerTest : public ViewerFixture {};

// Line moves redraw nothing but the new row and the counters: a row moved
// by the scroll keeps its pixels, even where a redraw would differ.
TEST_F(ViewerTest, ScrollMovesPixelsInsteadOfRedrawing) {
    Start(ADAPTER_VGA, NumberedLines(100));
    for (int i = 0; i < 21; ++i) Key(DOWN);
    // Mark screen row 10 with a pixel no glyph draws there (a gap scanline).
    uint16_t offset = static_cast<uint16_t>(1520 * 10 + 80 * 18 + 40);
    vga_memory.planes[offset] = 0x00000001;  // plane 0, rightmost dot of column 40
    Key(DOWN);                               // scrolls: row 10 moves to row 9
    EXPECT_EQ(vga_memory.planes[static_cast<uint16_t>(offset - 1520)], 0x00000001u);
    EXPECT_EQ(view_state.screen_row, 23);
    vga_memory.planes[static_cast<uint16_t>(offset - 1520)] = 0;
    Key(UP);
    ExpectScreenMatchesView();
}

// A move within a row redraws the column counter and ruler only; a move
// within a column, the line counter only.
TEST_F(ViewerTest, MovesInOneRowLeaveTheLineCounter) {
    Start(ADAPTER_VGA, NumberedLines(30));
    Key(DOWN);
    Screen before = TakeScreen();
    Key(RIGHT);
    Screen after = TakeScreen();
    for (int col = 65; col <= 69; ++col)
        EXPECT_TRUE(CellsEqual(before, after, col, 0, col, 0)) << "line counter " << col;
    EXPECT_FALSE(CellsEqual(before, after, 76, 0, 76, 0)) << "the column counter changed";
    before = after;
    Key(DOWN);
    after = TakeScreen();
    for (int col = 0; col < 80; ++col)
        EXPECT_TRUE(CellsEqual(before, after, col, 1, col, 1)) << "ruler cell " << col;
    for (int col = 75; col <= 76; ++col)
        EXPECT_TRUE(CellsEqual(before, after, col, 0, col, 0)) << "column counter " << col;
}

// A long document's first screen is drawn before the rest is laid out; the
// first key makes the layout run to its end, so the command it carries sees
// the document whole. A document longer than the store says so then, and
// that notice takes the key, as it would have at the start.
TEST_F(ViewerTest, TheFirstScreenComesBeforeTheWholeLayout) {
    Start(ADAPTER_VGA, NumberedLines(5000), 0, false);
    StartViewerRun();
    EXPECT_TRUE(LayoutPending());
    EXPECT_LT(document_info.row_count, 5000) << "only the first screen's rows so far";
    ExpectScreenMatchesView();
    Key(END);
    EXPECT_FALSE(LayoutPending());
    EXPECT_EQ(document_info.final_row, 4999);
    EXPECT_EQ(Top(), 4999 - 21);
    ExpectScreenMatchesView();

    machine_settings.ems_kb = 0;
    machine_settings.conv_kb = 270;
    Start(ADAPTER_VGA, NumberedLines(2000), 0, false);
    StartViewerRun();
    ASSERT_TRUE(LayoutPending());
    MachineKeyStroke(0x4F00);  // End, taken by the notice that only the first rows are shown
    MachineKeyStroke(0x5000);  // Down: the next command
    ViewerPass();
    EXPECT_EQ(document_info.final_row, page_table.row_capacity);
    ExpectCursor(1, 0, 3);
    ExpectScreenMatchesView();
}

// A document larger than the store: loading stops with final_row one past
// the store's last row. PgDn, End and the down arrow all stop with the
// store's last row on the bottom text row.
TEST_F(ViewerTest, DocumentLargerThanTheStore) {
    machine_settings.ems_kb = 0;
    machine_settings.conv_kb = 270;  // the fonts, the printing buffers and a few pages
    Start(ADAPTER_VGA, NumberedLines(2000), 0, false);
    MachineKeyStroke(0x011B);  // closes the message that only the first rows are shown
    StartViewerRun();
    FinishDocumentLayout();
    uint16_t capacity = page_table.row_capacity;
    ASSERT_GT(capacity, 100);
    ASSERT_LT(capacity, 2000);
    ASSERT_EQ(document_info.final_row, capacity) << "the store filled";
    uint16_t last_top = static_cast<uint16_t>(capacity - 22);
    Key(END);
    EXPECT_EQ(Top(), last_top);
    EXPECT_EQ(view_state.doc_row, last_top);
    ExpectScreenMatchesView();
    Key(HOME);
    for (int i = 0; i < capacity / 22 + 2; ++i) Key(PGDN);
    EXPECT_EQ(Top(), last_top);
    for (int i = 0; i < 30; ++i) Key(DOWN);
    EXPECT_EQ(view_state.doc_row, capacity - 1);
    EXPECT_EQ(view_state.screen_row, 23);
    ExpectScreenMatchesView();
}

// ---------------------------------------------------------------------------
// Documents not read whole: over the first screen, the message window says
// so until a key; the key is consumed.

class NotWholeTest : public ViewerFixture {
protected:
    // The first screen of a run as it shows while its message is open.
    Screen RunWithMessage() {
        std::string png = directory + "/run.png";
        ScriptLoadText("snapshot " + png + "\nkey Esc\nwait 3600000\n");
        StartViewerRun();
        FinishDocumentLayout();
        EXPECT_TRUE(MachineKeyboardEmpty()) << "the Esc that closed the message was consumed";
        return ReadPng(png);
    }
    // The same message drawn over the first screen by the window itself.
    Screen Message(const std::string& line_1, const std::string& line_2 = "") {
        std::string png = directory + "/message.png";
        ScriptLoadText("snapshot " + png + "\nkey Esc\nwait 3600000\n");
        ShowMessage(line_1.c_str(), line_2.empty() ? nullptr : line_2.c_str());
        return ReadPng(png);
    }
};

// Shift-JIS of the messages.
const std::string NOT_OPENED =
    "\x82\xb1\x82\xcc\x95\xb6\x8f\x91\x82\xcd\x8a\x4a\x82\xaf\x82\xdc\x82\xb9\x82\xf1\x81\x42";  // この文書は開けません。
const std::string BROKEN_OFF_1 =
    "\x95\xb6\x8f\x91\x82\xf0\x8d\xc5\x8c\xe3\x82\xdc\x82\xc5";  // 文書を最後まで
const std::string BROKEN_OFF_2 =
    "\x93\xc7\x82\xdf\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\x81\x42";  // 読めませんでした。
const std::string CUT_BEFORE = "\x90\xe6\x93\xaa\x82\xcc";                       // 先頭の
const std::string CUT_AFTER = "\x8d\x73\x82\xbe\x82\xaf\x82\xf0";                // 行だけを
const std::string CUT_2 = "\x95\x5c\x8e\xa6\x82\xb5\x82\xdc\x82\xb7\x81\x42";    // 表示します。

// A document that cannot be opened leaves an empty text area; the run goes on.
TEST_F(NotWholeTest, MissingDocumentShowsAnEmptyTextAreaAndSaysSo) {
    Start(ADAPTER_VGA, "", 0, false);
    std::strcpy(document_info.path, "NOSUCH.TXT");
    Screen run = RunWithMessage();
    ASSERT_EQ(run.width, 640);
    EXPECT_TRUE(run == Message(NOT_OPENED));
    EXPECT_EQ(document_info.final_row, 0);
    EXPECT_EQ(document_info.row_count, 1);
    Key(DOWN);
    EXPECT_EQ(view_state.doc_row, 0);
    ExpectScreenMatchesView();
}

// A document deleted after the file dialog listed it: the rows of the
// document before it are gone from the counts too, so End stays on row 0
// and a printout has one row to print.
TEST_F(NotWholeTest, DocumentGoneSinceTheListingLeavesNoRowsOfTheOldOne) {
    Start(ADAPTER_VGA, NumberedLines(2000), 0, false);
    WriteHostFile("GONE.TXT", "soon gone\n");
    StartViewerRun();
    FinishDocumentLayout();
    ASSERT_EQ(document_info.final_row, 1999);
    MachineKeyStroke(0x2166);  // F
    MachineKeyStroke(0x5000);  // Down: GONE.TXT, after DOC.TXT
    MachineKeyStroke(0x1C0D);  // Enter
    ViewerPass();
    ASSERT_EQ(view_state.reload_requested, 1);
    ASSERT_STREQ(document_info.path, "GONE.TXT");
    std::remove("GONE.TXT");
    BuildTitle();
    Screen run = RunWithMessage();
    EXPECT_TRUE(run == Message(NOT_OPENED));
    EXPECT_EQ(document_info.final_row, 0);
    EXPECT_EQ(document_info.row_count, 1);
    Key(END);
    Key(PGDN);
    EXPECT_EQ(view_state.doc_row, 0);
    ExpectScreenMatchesView();
}

// A read error at the first byte (the kernel's memory file answers every
// read with EIO): an empty text area, and the message that the document
// could not be read to its end.
TEST_F(NotWholeTest, ReadErrorSaysTheDocumentWasNotReadToItsEnd) {
    Start(ADAPTER_VGA, "", 0, false);
    std::strcpy(document_info.path, "/proc/self/mem");
    Screen run = RunWithMessage();
    ASSERT_EQ(run.width, 640);
    EXPECT_TRUE(run == Message(BROKEN_OFF_1, BROKEN_OFF_2));
    EXPECT_EQ(document_info.final_row, 0);
    ExpectScreenMatchesView();
}

// A document longer than the store: its first row_capacity rows, and the
// message naming that number. One that fills the store exactly is whole:
// no message, and a key waiting stays for the viewer.
TEST_F(NotWholeTest, DocumentLongerThanTheStoreSaysHowManyRowsAreShown) {
    machine_settings.ems_kb = 0;
    machine_settings.conv_kb = 270;
    Start(ADAPTER_VGA, "", 0, false);
    uint16_t capacity = page_table.row_capacity;
    ASSERT_GT(capacity, 100);
    ASSERT_LT(capacity, 2000);

    WriteHostFile("DOC.TXT", NumberedLines(capacity));
    MachineKeyStroke(0x011B);
    StartViewerRun();
    FinishDocumentLayout();
    EXPECT_EQ(document_info.final_row, capacity - 1);
    EXPECT_FALSE(MachineKeyboardEmpty()) << "no message took the key";
    ViewerPass();

    WriteHostFile("DOC.TXT", NumberedLines(capacity) + "X");
    Screen run = RunWithMessage();
    ASSERT_EQ(run.width, 640);
    EXPECT_TRUE(run == Message(CUT_BEFORE + std::to_string(capacity) + CUT_AFTER, CUT_2));
    EXPECT_EQ(document_info.final_row, capacity);
    ExpectScreenMatchesView();
}

}  // namespace
}  // namespace viewer_test
