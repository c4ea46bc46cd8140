// SPDX-License-Identifier: MIT
// The key-bar words, the XOR text cursor and the XOR mouse pointer, read
// back from display memory: their colours, their width from the document
// cell under them, and that a second toggle gives back every byte.
#include "core/core.h"
#include "display/display_fixture.h"

using namespace display_test;

namespace {

// Exercises drawing that XORs display memory and compares cells or the whole memory before, during
// and after. Start picks an adapter and then rebuilds the one-slot cell store, and WriteDocument
// puts half-width and full-width characters into it, because the text cursor and the mouse pointer
// take their width from the document cell they stand on. view_state ties a screen position to a
// document position, and mouse_state.pointer_state decides whether a pointer call draws.
// StartAdapter clears both, so tests set them after it.
class CursorTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        SmallCellStore();
    }
    void Start(uint8_t adapter) {
        StartAdapter(adapter);
        // Has to follow StartAdapter, which resets the machine; the cells a test writes go in
        // after this.
        SmallCellStore();
    }
    // Document row 0: "A", a kanji in columns 1-2, then empty cells.
    static void WriteDocument() {
        WriteCell(0, 0, 0x0041);
        // The high byte marks the kind of cell, 0 half-width, 1 first half and 2 second half, and
        // the low byte holds one byte of the character: 0x0188 and 0x029F together are the
        // two-byte code 889Fh.
        WriteCell(1, 0, 0x0188);
        WriteCell(2, 0, 0x029F);
        WriteCell(19, 0, 0x0188);
        WriteCell(20, 0, 0x029F);
    }
};

TEST_F(CursorTest, KeyWordsPlainAndHighlighted) {
    for (uint8_t adapter : ADAPTERS) {
        SCOPED_TRACE(AdapterName(adapter));
        Start(adapter);
        DrawKeyWord(1, " PgUp ");
        // Six characters from column 1 take columns 1 to 6, so the pen stops at 7. The P is in
        // column 2 because the word starts with a space.
        EXPECT_EQ(text_pen.column, 7);
        EXPECT_EQ(text_pen.row, display_info.last_row);
        EXPECT_EQ(CellBytes(2, display_info.last_row), ExpectedBytes(HalfCell('P', false), 0, 6));
        EXPECT_EQ(CellBytes(6, display_info.last_row), ExpectedBytes(HalfCell(' ', false), 0, 6));
        DrawKeyWordHighlighted(1, " PgUp ");
        EXPECT_EQ(CellBytes(2, display_info.last_row), ExpectedBytes(HalfCell('P', false), 7, 6));
    }
}

TEST_F(CursorTest, ToggleTwiceRestoresEveryByte) {
    for (uint8_t adapter : ADAPTERS) {
        SCOPED_TRACE(AdapterName(adapter));
        Start(adapter);
        PaintNoise();
        auto screen = ScreenBytes();
        ToggleNarrowCursor(5, 5);
        EXPECT_TRUE(ScreenBytes() != screen);
        ToggleNarrowCursor(5, 5);
        EXPECT_TRUE(ScreenBytes() == screen);
        ToggleWideCursor(78, 9);
        ToggleWideCursor(78, 9);
        EXPECT_TRUE(ScreenBytes() == screen);
    }
}

struct CursorColourCase {
    const char* name;
    uint8_t ink, paper, shown_ink, shown_paper;
};
constexpr CursorColourCase CURSOR_COLOURS[] = {
    {"grey on black shows black on grey", 7, 0, 0, 7},
    {"black on grey shows grey on black", 0, 7, 7, 0},
    {"grey on blue shows black on brown", 7, 1, 0, 6},
};

// The cursor flips planes 0 to 2 of ink and paper alike: 7 ^ 7 = 0, 0 ^ 7 = 7 and 1 ^ 7 = 6. Glyph
// 8 has dots in the gap scanlines, so these must be XORed too.
TEST_F(CursorTest, CursorXorsWithColour7) {
    for (const CursorColourCase& c : CURSOR_COLOURS) {
        SCOPED_TRACE(c.name);
        text_pen = {10, 4, c.ink, c.paper};
        DrawString("\x08");  // a line-drawing glyph: dots in the gap too
        ToggleNarrowCursor(10, 4);
        EXPECT_EQ(CellBytes(10, 4), ExpectedBytes(HalfCell(8, true), c.shown_ink, c.shown_paper));
    }
}

TEST_F(CursorTest, HerculesCursorComplementsAllTwentyScanlines) {
    Start(ADAPTER_HERCULES);
    text_pen = {10, 4, 7, 0};
    DrawString("W");
    ToggleNarrowCursor(10, 4);
    // ExpectedBytes inverts the dots for ink 0, so this is the complement of the W drawn in ink 7,
    // with the blank gap scanlines turned to 0xFF.
    EXPECT_EQ(CellBytes(10, 4), ExpectedBytes(HalfCell('W', false), 0, 0));
}

// first and cells give the block that must change: on doc_column 2, the second half of the kanji,
// it starts one column to the left and covers columns 1 and 2.
struct WidthCase {
    const char* name;
    uint16_t doc_column;
    uint16_t first, cells;
};
constexpr WidthCase WIDTH_CASES[] = {
    {"half-width character", 0, 0, 1},
    {"first half of a kanji", 1, 1, 2},
    {"second half of a kanji", 2, 1, 2},
    {"beyond the end of the line", 7, 7, 1},
};

TEST_F(CursorTest, TextCursorWidthFollowsTheCellKind) {
    for (uint8_t adapter : ADAPTERS) {
        for (const WidthCase& c : WIDTH_CASES) {
            SCOPED_TRACE(std::string(AdapterName(adapter)) + ": " + c.name);
            Start(adapter);
            WriteDocument();
            PaintNoise();
            std::vector<std::vector<uint32_t>> before;
            for (uint16_t col = 0; col < 80; ++col) before.push_back(CellBytes(col, 3));
            // Screen and document columns are equal, so the view has no sideways shift and the
            // covered columns can be read as document columns.
            view_state.screen_column = view_state.doc_column = c.doc_column;
            view_state.screen_row = 3;
            view_state.doc_row = 0;
            ToggleTextCursor();
            for (uint16_t col = 0; col < 80; ++col) {
                bool covered = col >= c.first && col < c.first + c.cells;
                EXPECT_EQ(CellBytes(col, 3) != before[col], covered) << "column " << col;
            }
            ToggleTextCursor();
            for (uint16_t col = 0; col < 80; ++col) EXPECT_EQ(CellBytes(col, 3), before[col]);
        }
    }
}

TEST_F(CursorTest, TextCursorOnSecondHalfAtColumn10CoversColumns9And10) {
    WriteCell(9, 0, 0x0188);
    WriteCell(10, 0, 0x029F);
    PaintNoise();
    auto c8 = CellBytes(8, 2), c9 = CellBytes(9, 2), c10 = CellBytes(10, 2), c11 = CellBytes(11, 2);
    view_state = {10, 2, 10, 0, 0, 0, 0};
    ToggleTextCursor();
    EXPECT_EQ(CellBytes(8, 2), c8);
    EXPECT_NE(CellBytes(9, 2), c9);
    EXPECT_NE(CellBytes(10, 2), c10);
    EXPECT_EQ(CellBytes(11, 2), c11);
}

// ---------------------------------------------------------------------------
// The mouse pointer.

TEST_F(CursorTest, PointerXorsColour1) {
    text_pen = {20, 5, 7, 0};
    DrawString("\x08");
    // The state starts at 0, in which nothing is drawn, so the pointer has to be marked hidden
    // before it can be shown.
    mouse_state.pointer_state = POINTER_HIDDEN;
    DrawMousePointer(20, 5, 0);
    EXPECT_EQ(mouse_state.pointer_state, POINTER_SHOWN);
    // Grey dots on black show brown on blue.
    EXPECT_EQ(CellBytes(20, 5), ExpectedBytes(HalfCell(8, true), 6, 1));
    EraseMousePointer(20, 5, 0);
    EXPECT_EQ(mouse_state.pointer_state, POINTER_HIDDEN);
    EXPECT_EQ(CellBytes(20, 5), ExpectedBytes(HalfCell(8, true), 7, 0));
}

TEST_F(CursorTest, HerculesPointerIsACheckerboard) {
    Start(ADAPTER_HERCULES);
    PaintNoise();
    auto before = CellBytes(20, 5);
    mouse_state.pointer_state = POINTER_HIDDEN;
    DrawMousePointer(20, 5, 0);
    auto after = CellBytes(20, 5);
    // XOR with the bytes from before leaves the bare mask, 0xAA on even scanlines and 0x55 on odd
    // ones, whatever noise lay underneath.
    for (uint16_t k = 0; k < 20; ++k) EXPECT_EQ(after[k] ^ before[k], (k % 2) ? 0x55u : 0xAAu) << k;
}

TEST_F(CursorTest, PointerStateStopsDoubleXor) {
    for (uint8_t adapter : ADAPTERS) {
        SCOPED_TRACE(AdapterName(adapter));
        Start(adapter);
        PaintNoise();
        auto screen = ScreenBytes();
        mouse_state.pointer_state = POINTER_HIDDEN;
        EraseMousePointer(3, 3, 0);  // not drawn: nothing
        EXPECT_TRUE(ScreenBytes() == screen);
        EXPECT_EQ(mouse_state.pointer_state, POINTER_HIDDEN);
        DrawMousePointer(3, 3, 0);
        auto drawn = ScreenBytes();
        EXPECT_TRUE(drawn != screen);
        // Without the state check this second XOR would take the pointer off again while the state
        // still said it was shown.
        DrawMousePointer(3, 3, 0);  // already drawn: nothing
        EXPECT_TRUE(ScreenBytes() == drawn);
        EraseMousePointer(3, 3, 0);
        EXPECT_TRUE(ScreenBytes() == screen);
        EraseMousePointer(3, 3, 0);
        EXPECT_TRUE(ScreenBytes() == screen);
        // With no mouse found (state 0) neither draws.
        mouse_state.pointer_state = 0;
        DrawMousePointer(3, 3, 0);
        EXPECT_TRUE(ScreenBytes() == screen);
    }
}

// screen_row is ignored when bottom_row is set. An in_dialog of 1 forces one cell: at column 20,
// the second half of a kanji, 1 covers column 20 alone while 2 still covers 19 and 20.
struct PointerWidthCase {
    const char* name;
    uint16_t column, screen_row, in_dialog;
    bool bottom_row;
    uint16_t first, cells;
};
constexpr PointerWidthCase POINTER_WIDTHS[] = {
    {"half-width character", 0, 4, 0, false, 0, 1},
    {"second byte at column 20", 20, 4, 0, false, 19, 2},
    {"first byte at column 19", 19, 4, 0, false, 19, 2},
    {"inside a dialog window", 20, 4, 1, false, 20, 1},
    {"flag 2 is not a dialog", 20, 4, 2, false, 19, 2},
    {"empty cell", 40, 4, 0, false, 40, 1},
    {"bottom row is one cell wide", 20, 0, 0, true, 20, 1},
};

TEST_F(CursorTest, PointerWidthRule) {
    for (uint8_t adapter : ADAPTERS) {
        for (const PointerWidthCase& c : POINTER_WIDTHS) {
            SCOPED_TRACE(std::string(AdapterName(adapter)) + ": " + c.name);
            Start(adapter);
            WriteDocument();
            // last_row differs by adapter (24, 17 or 16), so the table can only flag the bottom
            // row.
            uint16_t row = c.bottom_row ? display_info.last_row : c.screen_row;
            // Screen row `row` shows document row 0 (the bottom row too, so its
            // kanji would make the block wide there if the row did not decide).
            view_state.screen_row = row;
            view_state.doc_row = 0;
            PaintNoise();
            std::vector<std::vector<uint32_t>> before;
            for (uint16_t col = 0; col < 80; ++col) before.push_back(CellBytes(col, row));
            mouse_state.pointer_state = POINTER_HIDDEN;
            DrawMousePointer(c.column, row, c.in_dialog);
            for (uint16_t col = 0; col < 80; ++col) {
                bool covered = col >= c.first && col < c.first + c.cells;
                EXPECT_EQ(CellBytes(col, row) != before[col], covered) << "column " << col;
            }
            // The erase gets the same column, row and dialog flag as the draw, so that it XORs the
            // same cells.
            EraseMousePointer(c.column, row, c.in_dialog);
            for (uint16_t col = 0; col < 80; ++col) EXPECT_EQ(CellBytes(col, row), before[col]);
        }
    }
}

}  // namespace
