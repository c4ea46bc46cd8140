// SPDX-License-Identifier: MIT
// Selecting with the mouse and copying: drags over a document of kanji,
// wrapped rows, line ends and an empty line give the clipboard the text as
// laid out (wrapped rows joined, line ends kept, whole characters only),
// shown selected while it stands; a click without a drag clears it, Ctrl+C
// copies it again, C alone does not; dragging past the bottom and the top
// scrolls; a selection longer than the buffer goes as its first rows with a
// message saying so; a new document forgets it.
#include "core/viewer_fixture.h"

namespace viewer_test {
namespace {

// Row 0 "ABC DEF"; row 1 漢字かな; rows 2 and 3 a line of 79 x and "yz" cut
// by the wrap; row 4 empty; rows 5 and 6 78 a, 字 in columns 78 and 79, and
// "tail" cut by the wrap; row 7 "END" without a line end.
std::string Document() {
    return "ABC DEF\n"
           "\x8A\xBF\x8E\x9A\x82\xA9\x82\xC8\n" +
           std::string(79, 'x') + "yz\n\n" + std::string(78, 'a') +
           "\x8E\x9A"
           "tail\nEND";
}

struct DragCase {
    const char* name;
    uint8_t adapter;
    int from_column, from_row, to_column, to_row;  // screen cells of the press and the release
    const char* copied;                            // UTF-8
};
void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

const DragCase DRAG_CASES[] = {
    {"within_a_row", ADAPTER_VGA, 1, 2, 5, 2, "BC DE"},
    {"backwards", ADAPTER_VGA, 5, 2, 1, 2, "BC DE"},
    {"across_a_line_end", ADAPTER_VGA, 4, 2, 2, 3, "DEF\n\xE6\xBC\xA2\xE5\xAD\x97"},
    {"from_a_second_half_takes_the_whole_character", ADAPTER_VGA, 1, 3, 4, 3,
     "\xE6\xBC\xA2\xE5\xAD\x97\xE3\x81\x8B"},
    {"to_a_second_half_takes_the_whole_character", ADAPTER_EGA, 0, 3, 3, 3, "\xE6\xBC\xA2\xE5\xAD\x97"},
    {"past_the_text_takes_the_line_end", ADAPTER_VGA, 0, 3, 40, 3,
     "\xE6\xBC\xA2\xE5\xAD\x97\xE3\x81\x8B\xE3\x81\xAA\n"},
    {"a_wrapped_row_runs_on", ADAPTER_VGA, 77, 4, 1, 5, "xxyz"},
    {"the_empty_line_keeps_its_line_end", ADAPTER_HERCULES, 0, 5, 0, 6, "yz\n\n"},
    {"a_kanji_in_column_78_then_the_wrap", ADAPTER_VGA, 77, 7, 1, 8, "a\xE5\xAD\x97ta"},
    {"the_last_row_has_no_line_end", ADAPTER_VGA, 0, 9, 10, 9, "END"},
    {"below_the_end_selects_to_the_end", ADAPTER_VGA, 0, 8, 30, 20, "tail\nEND"},
};

class DragTest : public ViewerFixture, public ::testing::WithParamInterface<DragCase> {
protected:
    // The cells of each text row drawn selected (paper cyan; inverse on
    // Hercules, found as the cells that differ from the row drawn plain).
    static std::string SelectedCells() {
        EraseMousePointer(mouse_state.drawn_column, mouse_state.drawn_row, 0);
        ToggleTextCursor();
        Screen shown = TakeScreen();
        uint16_t top = Top();
        for (uint16_t s = 2; s < display_info.last_row; ++s)
            DrawRowText(s, RowText(static_cast<uint16_t>(top + s - 2)), 7, 0);
        Screen plain = TakeScreen();
        std::string cells;
        for (int r = 2; r < display_info.last_row; ++r) {
            std::string row = DifferingCellsOfRow(shown, plain, r);
            if (!row.empty()) cells += std::to_string(r) + ": " + row;
        }
        for (uint16_t s = 2; s < display_info.last_row; ++s) DrawRowText(s, "", 7, 0);
        // Put the screen back as it was shown.
        ShowSelection();
        ToggleTextCursor();
        DrawMousePointer(mouse_state.drawn_column, mouse_state.drawn_row, 0);
        return cells;
    }
};

std::string Drag(int from_column, int from_row, int to_column, int to_row) {
    return "move " + std::to_string(from_column) + " " + std::to_string(from_row) + "\npress\nmove " +
           std::to_string(to_column) + " " + std::to_string(to_row) + "\nrelease\n";
}

TEST_P(DragTest, CopiesTheTextAsLaidOut) {
    const DragCase& c = GetParam();
    Start(c.adapter, Document(), 1);
    Script(Drag(c.from_column, c.from_row, c.to_column, c.to_row));
    EXPECT_EQ(host_state.clipboard, c.copied);
    EXPECT_EQ(selection_state.active, 1);
    EXPECT_NE(SelectedCells(), "") << "the selection is shown";
    // A click without a drag clears it; the clipboard keeps the copy.
    Script("click 40 4\n");
    EXPECT_EQ(selection_state.active, 0);
    EXPECT_EQ(host_state.clipboard, c.copied);
    ExpectScreenMatchesView();
}

INSTANTIATE_TEST_SUITE_P(Viewer, DragTest, ::testing::ValuesIn(DRAG_CASES),
                         [](const ::testing::TestParamInfo<DragCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(DragTest, TheSelectedCellsAreTheRangesText) {
    Start(ADAPTER_VGA, Document(), 1);
    // From B in row 0 to 字 in row 1, across the end of row 0.
    Script(Drag(1, 2, 3, 3));
    EXPECT_EQ(SelectedCells(), "2: 1 2 3 4 5 6 3: 0 1 2 3 ");
    EXPECT_EQ(PaperOf(TakeScreen(), 2, 2), CYAN);
}

TEST_F(DragTest, AClickAloneCopiesNothing) {
    Start(ADAPTER_VGA, Document(), 1);
    Script("click 3 2\n" + Drag(2, 3, 2, 3));
    EXPECT_EQ(host_state.clipboard, "");
    EXPECT_EQ(selection_state.active, 0);
    ExpectCursor(1, 2, 3);
    ExpectScreenMatchesView();
}

TEST_F(DragTest, CtrlCCopiesAgainAndCAloneDoesNot) {
    Start(ADAPTER_VGA, Document(), 1);
    Script(Drag(1, 2, 5, 2));
    host_state.clipboard.clear();
    Script("key c\nkey C\n");
    EXPECT_EQ(host_state.clipboard, "");
    Script("key Ctrl+c\n");
    EXPECT_EQ(host_state.clipboard, "BC DE");
    host_state.clipboard.clear();
    Script("key 0x2E03\n");  // its control character, whatever the shift state says
    EXPECT_EQ(host_state.clipboard, "BC DE");
    // Moving keeps the selection; after a page and back it is shown again.
    Script("key Down\n");
    std::string shown = SelectedCells();
    EXPECT_NE(shown, "");
    Script("click 40 4\n");
    host_state.clipboard.clear();
    Script("key Ctrl+c\n");
    EXPECT_EQ(host_state.clipboard, "") << "nothing selected: nothing copied";
}

TEST_F(DragTest, TheSelectionComesBackAfterTheViewMoved) {
    Start(ADAPTER_VGA, NumberedLines(100), 1);
    Script(Drag(0, 3, 3, 5));
    std::string shown = SelectedCells();
    EXPECT_EQ(shown, "3: 0 1 2 3 4 5 4: 0 1 2 3 4 5 5: 0 1 2 3 ");  // "LINE 2", "LINE 3", "LINE"
    Script("key PgDn\nkey PgUp\n");
    EXPECT_EQ(SelectedCells(), shown);
    Script("wheel down\nwheel up\n");
    EXPECT_EQ(SelectedCells(), shown);
    EXPECT_EQ(host_state.clipboard, "LINE 2\nLINE 3\nLINE");
}

TEST_F(DragTest, PastTheBottomScrolls) {
    Start(ADAPTER_VGA, NumberedLines(100), 1);
    Script("move 0 10\npress\nmove 3 24\nwait 400\nmove 3 20\nrelease\n");
    EXPECT_GT(Top(), 0);
    // From row 8 to the cursor's row, whole lines but the last, cut after
    // its column 3.
    std::string want;
    for (uint16_t row = 8; row < view_state.doc_row; ++row) want += "LINE " + std::to_string(row + 1) + "\n";
    want += "LINE";
    EXPECT_EQ(host_state.clipboard, want);
    EXPECT_EQ(view_state.screen_row, 20);
}

TEST_F(DragTest, PastTheTopScrolls) {
    Start(ADAPTER_VGA, NumberedLines(100), 1);
    Script("key PgDn\nkey PgDn\nmove 2 10\npress\nmove 2 1\nwait 400\nrelease\n");
    uint16_t top = Top();
    EXPECT_LT(top, 44);
    EXPECT_GT(top, 30);
    ExpectCursor(top, 2, 2);
    std::string want = "NE " + std::to_string(top + 1) + "\n";
    for (uint16_t row = static_cast<uint16_t>(top + 1); row < 52; ++row)
        want += "LINE " + std::to_string(row + 1) + "\n";
    want += "LIN";  // up to the press's character, N in column 2 of row 52
    EXPECT_EQ(host_state.clipboard, want);
    // Let go, the pointer can no longer reach the ruler.
    Script("move 2 0\n");
    EXPECT_EQ(mouse_state.pointed_row, 2);
}

TEST_F(DragTest, TooLongForTheBufferGoesAsItsFirstRows) {
    Start(ADAPTER_VGA, NumberedLines(100), 1);
    ASSERT_GE(clipboard_buffer.size, 256) << "the store leaves some memory over";
    clipboard_buffer.size = 20;  // room for 19 bytes: two rows of "LINE n" CR LF
    std::string shot = directory + "/message.png";
    Script(Drag(0, 2, 2, 6) + "snapshot " + shot + "\nkey Esc\n");
    EXPECT_EQ(host_state.clipboard, "LINE 1\nLINE 2\n");
    Screen message = ReadPng(shot);
    ASSERT_GT(message.width, 0);
    EXPECT_EQ(PaperOf(message, 30, 2), RED) << "the message window's title bar";
    ExpectCursor(4, 2, 6);
}

TEST_F(DragTest, ANewDocumentForgetsTheSelection) {
    Start(ADAPTER_VGA, Document(), 1);
    Script(Drag(1, 2, 5, 2));
    StartViewerRun();
    EXPECT_EQ(selection_state.active, 0);
    host_state.clipboard.clear();
    Script("key Ctrl+c\n");
    EXPECT_EQ(host_state.clipboard, "");
}

}  // namespace
}  // namespace viewer_test
