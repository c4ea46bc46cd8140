// SPDX-License-Identifier: MIT
// The viewer's dispatch and its mouse, driven through its own loop: the
// keypad with NumLock, keystrokes with scan code 0, clicks in the text area
// (a shown row moves the cursor, an empty one does nothing), every key-bar
// zone against its key, the gaps between the words, holding the button on
// " ↓ ", the pointer's width over a kanji and over the key bar, the Dict
// command's message window and dictionary, and a reload through the file
// dialog.
#include "core/viewer_fixture.h"
#include "support/host_records.h"

namespace viewer_test {
namespace {

constexpr uint16_t F2 = 0x3C00;  // a key the viewer ignores

using DispatchTest = ViewerFixture;

TEST_F(DispatchTest, KeypadWithNumLockMovesTheCursor) {
    Start(ADAPTER_VGA, NumberedLines(30));
    MachineKeyEvent(0x50, SHIFT_NUMLOCK);  // keypad 2: 5032h
    ViewerPass();
    MachineKeyEvent(0x50, SHIFT_NUMLOCK);
    ViewerPass();
    MachineKeyEvent(0x4D, SHIFT_NUMLOCK);  // keypad 6
    ViewerPass();
    MachineKeyEvent(0x48, SHIFT_NUMLOCK);  // keypad 8: 4838h, like the up arrow
    ViewerPass();
    ExpectCursor(1, 1, 3);
    ExpectScreenMatchesView();
}

TEST_F(DispatchTest, ScanCodeZeroIsDroppedAndTheWaitGoesOn) {
    Start(ADAPTER_VGA, NumberedLines(30));
    MachineKeyStroke(0x0041);
    MachineKeyStroke(0x5000);
    ViewerPass();
    ExpectCursor(1, 0, 3);
    EXPECT_TRUE(MachineKeyboardEmpty());
}

TEST_F(DispatchTest, OtherKeysAreReadAndIgnored) {
    Start(ADAPTER_VGA, NumberedLines(30));
    for (uint16_t word : {uint16_t{0x1E61}, uint16_t{0x3920}, F2, uint16_t{0x011B}, uint16_t{0x1C0D}})
        Key(word);
    ExpectCursor(0, 0, 2);
    EXPECT_TRUE(MachineKeyboardEmpty());
    ExpectScreenMatchesView();
}

struct ClickCase {
    const char* name;
    const char* keys_first;  // words before the click
    int column, row;
    uint16_t doc_row, doc_column, screen_row;
};
void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

const ClickCase CLICK_CASES[] = {
    {"moves_the_cursor", "", 10, 5, 3, 10, 5},
    {"last_shown_row_of_a_short_document", "", 3, 6, 4, 3, 6},
    {"empty_row_below_a_short_document_does_nothing", "", 3, 7, 0, 0, 2},
    {"first_row_after_a_move", "down", 79, 2, 0, 79, 2},
    {"key_bar_row_is_no_text_row", "", 3, 24, 0, 0, 2},
};

class ClickTest : public DispatchTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ClickTest, TextAreaClick) {
    const ClickCase& c = GetParam();
    // Five rows: "LINE 1" ... "LINE 5".
    Start(ADAPTER_VGA, NumberedLines(5), 1);
    if (std::string(c.keys_first) == "down") Key(0x5000);
    Script("click " + std::to_string(c.column) + " " + std::to_string(c.row) + "\n");
    ExpectCursor(c.doc_row, c.doc_column, c.screen_row);
    ExpectScreenMatchesView();
}

INSTANTIATE_TEST_SUITE_P(Viewer, ClickTest, ::testing::ValuesIn(CLICK_CASES),
                         [](const ::testing::TestParamInfo<ClickCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(DispatchTest, ClickOnTheSecondHalfOfAKanjiKeepsTheColumn) {
    Start(ADAPTER_VGA, "AB\n\x8A\xBF\x8E\x9A\n", 1);
    Script("click 3 3\n");
    ExpectCursor(1, 3, 3);
    ExpectScreenMatchesView();  // the text cursor covers columns 2 and 3
}

TEST_F(DispatchTest, ClickAfterPagingUsesTheShownRow) {
    Start(ADAPTER_VGA, NumberedLines(100), 1);
    Key(0x5100);  // top 22
    Script("click 4 6\n");
    ExpectCursor(26, 4, 6);
    ExpectScreenMatchesView();
}

// A click on a movement word does what its key does; tried at the word's
// first and last column.
struct ZoneCase {
    const char* name;
    int column;
    uint16_t key;
};
void PrintTo(const ZoneCase& c, std::ostream* os) { *os << c.name; }

const ZoneCase ZONE_CASES[] = {
    // clang-format off
    {"pgup_1", 1, 0x4900},   {"pgup_6", 6, 0x4900},   {"pgdn_8", 8, 0x5100},   {"pgdn_13", 13, 0x5100},
    {"home_15", 15, 0x4700}, {"home_20", 20, 0x4700}, {"end_22", 22, 0x4F00},  {"end_26", 26, 0x4F00},
    {"up_28", 28, 0x4800},   {"up_31", 31, 0x4800},   {"down_33", 33, 0x5000}, {"down_36", 36, 0x5000},
    {"right_38", 38, 0x4D00}, {"right_41", 41, 0x4D00}, {"left_43", 43, 0x4B00}, {"left_46", 46, 0x4B00},
    {"gap_0", 0, F2},   {"gap_7", 7, F2},   {"gap_14", 14, F2}, {"gap_21", 21, F2}, {"gap_27", 27, F2},
    {"gap_32", 32, F2}, {"gap_37", 37, F2}, {"gap_42", 42, F2}, {"gap_47", 47, F2}, {"gap_54", 54, F2},
    {"gap_61", 61, F2}, {"gap_71", 71, F2}, {"gap_78", 78, F2}, {"gap_79", 79, F2},
    // clang-format on
};

class ZoneTest : public DispatchTest, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(ZoneTest, ClickEqualsTheKey) {
    const ZoneCase& c = GetParam();
    // From the middle of a long document, so that every move shows.
    Start(ADAPTER_VGA, NumberedLines(100), 1);
    for (uint16_t word : {0x5100, 0x5000, 0x5000, 0x4D00, 0x4D00}) Key(word);
    Key(c.key);
    ViewState by_key = view_state;

    Start(ADAPTER_VGA, NumberedLines(100), 1);
    for (uint16_t word : {0x5100, 0x5000, 0x5000, 0x4D00, 0x4D00}) Key(word);
    Script("click " + std::to_string(c.column) + " 24\n");
    ExpectCursor(by_key.doc_row, by_key.doc_column, by_key.screen_row);
    ExpectScreenMatchesView();
}

INSTANTIATE_TEST_SUITE_P(Viewer, ZoneTest, ::testing::ValuesIn(ZONE_CASES),
                         [](const ::testing::TestParamInfo<ZoneCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(DispatchTest, HoldingTheButtonOnDownScrolls) {
    Start(ADAPTER_VGA, NumberedLines(100), 1);
    ScriptLoadText("move 34 24\npress\nwait 100000\n");
    for (int i = 0; i < 30; ++i) ViewerPass();
    ExpectCursor(30, 0, 23);
    ExpectScreenMatchesView();
}

// The drag selects what it passes over (the selection's own tests); the
// click that clears it leaves the cursor where the drag took it.
TEST_F(DispatchTest, HoldingTheButtonInTheTextAreaFollowsThePointer) {
    Start(ADAPTER_VGA, NumberedLines(100), 1);
    Script("move 5 5\npress\nmove 9 8\nmove 12 10\nrelease\n");
    ExpectCursor(8, 12, 10);
    Script("click 12 10\n");
    ExpectCursor(8, 12, 10);
    ExpectScreenMatchesView();
}

// The pointer's block, found by erasing it: two cells over either half of
// a kanji in the text, one cell over the key bar.
struct PointerCase {
    const char* name;
    uint8_t adapter;
    int column, row;
    const char* cells;
};
void PrintTo(const PointerCase& c, std::ostream* os) { *os << c.name; }

const PointerCase POINTER_CASES[] = {
    {"vga_first_half", ADAPTER_VGA, 4, 3, "4 5 "},
    {"vga_second_half", ADAPTER_VGA, 5, 3, "4 5 "},
    {"vga_half_width", ADAPTER_VGA, 1, 3, "1 "},
    {"vga_key_bar", ADAPTER_VGA, 3, 24, "3 "},
    {"ega_second_half", ADAPTER_EGA, 5, 3, "4 5 "},
    {"ega_key_bar", ADAPTER_EGA, 50, 17, "50 "},
    {"hercules_first_half", ADAPTER_HERCULES, 4, 3, "4 5 "},
    {"hercules_key_bar", ADAPTER_HERCULES, 74, 16, "74 "},
};

class PointerTest : public DispatchTest, public ::testing::WithParamInterface<PointerCase> {};

TEST_P(PointerTest, BlockWidth) {
    const PointerCase& c = GetParam();
    Start(c.adapter, "FIRST\nAB\x8A\xBF\x8E\x9A\n", 1);
    Script("move " + std::to_string(c.column) + " " + std::to_string(c.row) + "\n");
    ASSERT_EQ(mouse_state.pointer_state, POINTER_SHOWN);
    EXPECT_EQ(mouse_state.drawn_column, c.column);
    EXPECT_EQ(mouse_state.drawn_row, c.row);
    Screen shown = TakeScreen();
    EraseMousePointer(mouse_state.drawn_column, mouse_state.drawn_row, 0);
    Screen erased = TakeScreen();
    for (int r = 0; r <= display_info.last_row; ++r)
        EXPECT_EQ(DifferingCellsOfRow(shown, erased, r), r == c.row ? c.cells : "") << "row " << r;
    DrawMousePointer(mouse_state.drawn_column, mouse_state.drawn_row, 0);
    ExpectScreenMatchesView();
}

INSTANTIATE_TEST_SUITE_P(Viewer, PointerTest, ::testing::ValuesIn(POINTER_CASES),
                         [](const ::testing::TestParamInfo<PointerCase>& info) {
                             return std::string(info.param.name);
                         });

// Dict over a half-width character: the message window until a key, then
// the screen as it was. The snapshot is taken while the window is open.
TEST_F(DispatchTest, DictOverAHalfWidthCharacterShowsTheMessage) {
    for (uint8_t mouse : {0, 1}) {
        Start(ADAPTER_VGA, NumberedLines(30), mouse);
        Key(0x4D00);
        std::string png = directory + "/message.png";
        MachineKeyStroke(0x2064);
        ScriptLoadText("snapshot " + png + "\nkey Enter\nwait 3600000\n");
        ViewerPass();
        EXPECT_TRUE(MachineKeyboardEmpty()) << "the Enter that closed the message was consumed";
        Screen open = ReadPng(png);
        ASSERT_EQ(open.width, 640);
        EXPECT_EQ(PaperOf(open, 30, 2), RED) << "the title bar";
        EXPECT_EQ(PaperOf(open, 56, 2), RED);
        EXPECT_EQ(PaperOf(open, 33, 5), GREY) << "the message's paper";
        ExpectCursor(0, 1, 2);
        ExpectScreenMatchesView();
    }
}

// A click on " Dict " gives the same window; a click ends it.
TEST_F(DispatchTest, DictWordClickAndAClickToClose) {
    Start(ADAPTER_VGA, NumberedLines(30), 1);
    std::string png = directory + "/message.png";
    Script("click 57 24\nsnapshot " + png + "\nclick 40 10\n");
    Screen open = ReadPng(png);
    ASSERT_EQ(open.width, 640);
    EXPECT_EQ(PaperOf(open, 40, 2), RED);
    ExpectCursor(0, 0, 2);
    ExpectScreenMatchesView();
}

// Dict over either half of a kanji opens the dictionary for that kanji:
// the same window both times, and not the half-width message.
TEST_F(DispatchTest, DictOverEitherHalfOfAKanji) {
    Screen window[3];
    const uint16_t columns[3] = {0, 1, 4};  // 漢's first and second byte, then "A"
    for (int i = 0; i < 3; ++i) {
        Start(ADAPTER_VGA,
              "\x8A\xBF\x8E\x9A"
              "A\n",
              0);
        ToggleTextCursor();
        view_state.doc_column = view_state.screen_column = columns[i];
        UpdateColumnCounter();
        ToggleTextCursor();
        std::string png = directory + "/dict" + std::to_string(i) + ".png";
        MachineKeyStroke(0x2064);
        ScriptLoadText("snapshot " + png + "\nkey Esc\n");
        ViewerPass();
        window[i] = ReadPng(png);
        ASSERT_EQ(window[i].width, 640);
        ExpectScreenMatchesView();
    }
    std::string differing;
    for (int r = 2; r < 24; ++r) differing += DifferingCellsOfRow(window[0], window[1], r);
    EXPECT_EQ(differing, "") << "either half gives the same dictionary window";
    differing.clear();
    for (int r = 3; r <= 8; ++r) differing += DifferingCellsOfRow(window[0], window[2], r);
    EXPECT_NE(differing, "") << "the dictionary is not the half-width message";
}

// The file dialog's choice ends the run; the next run shows the new
// document from its top, and the status line names it.
TEST_F(DispatchTest, ChoosingAFileStartsANewRun) {
    Start(ADAPTER_VGA, NumberedLines(40), 1);
    WriteHostFile("OTHER.TXT", "THE OTHER DOCUMENT\nROW TWO\n");
    // DOC.TXT, OTHER.TXT in the directory's order: Down picks the second.
    ScriptLoadText("key f\nkey Down\nkey Enter\nwait 3600000\n");
    RunViewer();
    EXPECT_STREQ(document_info.path, "OTHER.TXT");
    BuildTitle();
    ScriptLoadText("wait 3600000\n");
    StartViewerRun();
    FinishDocumentLayout();
    EXPECT_STREQ(document_info.title, "OTHER.TXT");
    EXPECT_EQ(document_info.final_row, 1);
    ExpectCursor(0, 0, 2);
    ExpectScreenMatchesView();
}

}  // namespace
}  // namespace viewer_test
