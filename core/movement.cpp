// SPDX-License-Identifier: MIT
// The cursor and the view: the eight movement commands of the key bar and
// the two operations that draw document rows into the text area (screen
// rows 2 to last_row - 1). The view never scrolls sideways; the top of the
// text area is derived from the cursor (doc_row - screen_row + 2), never
// stored. Line moves shift the text area's pixels by one row and draw only
// the new row; only the page commands, Home and End redraw every row. The
// viewer hides the text cursor around each command, so none draws it; the
// cursor itself (ToggleTextCursor) is drawn as wide as the character under it.
#include "core/core.h"
#include "display/display.h"
#include "document/document.h"

namespace {

constexpr uint8_t TEXT_INK = COLOUR_LIGHT_GREY;
constexpr uint8_t TEXT_PAPER = COLOUR_BLACK;

// Rows of the text area, the paging distance: 22 VGA, 15 EGA, 14 Hercules.
uint16_t Page() { return static_cast<uint16_t>(display_info.last_row - 2); }

void UpdateCounters() {
    UpdateColumnCounter();
    UpdateLineCounter();
}

}  // namespace

void DrawTextArea(uint16_t first_row) {
    text_pen.ink = TEXT_INK;
    text_pen.paper = TEXT_PAPER;
    SetBiosCursor(0, FIRST_TEXT_ROW);
    uint16_t page = Page();
    for (uint16_t i = 0; i < page; ++i) {
        // The string ends at the row's first empty cell: the rest of the
        // screen row keeps the black of the cleared text area.
        char text[ROW_CELLS + 1] = {};
        uint16_t row = static_cast<uint16_t>(first_row + i);
        for (uint16_t j = 0; j < ROW_CELLS; ++j) text[j] = static_cast<char>(CellByte(ReadCell(j, row)));
        text_pen.column = 0;
        text_pen.row = static_cast<uint16_t>(FIRST_TEXT_ROW + i);
        DrawString(text);
    }
}

void DrawCursorRow(uint16_t row) { DrawRowAt(row, view_state.screen_row); }

void DrawRowAt(uint16_t row, uint16_t screen_row) {
    text_pen.ink = TEXT_INK;
    text_pen.paper = TEXT_PAPER;
    // Blanks after the row's text overwrite what the screen row showed.
    char text[ROW_CELLS + 1];
    for (uint16_t j = 0; j < ROW_CELLS; ++j) text[j] = ' ';
    text[ROW_CELLS] = 0;
    for (uint16_t j = 0; j < ROW_CELLS; ++j) {
        Cell cell = ReadCell(j, row);
        if (cell == 0) break;
        text[j] = static_cast<char>(CellByte(cell));
    }
    text_pen.column = 0;
    text_pen.row = screen_row;
    DrawString(text);
}

void MoveLeft() {
    if (view_state.doc_column == 0) return;
    --view_state.doc_column;
    --view_state.screen_column;
    // Off the second byte of a full-width character onto its first: one
    // step further, to the character before, unless that is column 0.
    if (CellKind(ReadCell(view_state.doc_column, view_state.doc_row)) == KIND_FIRST &&
        view_state.doc_column >= 1) {
        --view_state.doc_column;
        --view_state.screen_column;
    }
    UpdateCounters();
}

void MoveRight() {
    if (view_state.doc_column == 79) return;
    ++view_state.doc_column;
    ++view_state.screen_column;
    if (CellKind(ReadCell(view_state.doc_column, view_state.doc_row)) == KIND_SECOND &&
        view_state.doc_column <= 78) {
        ++view_state.doc_column;
        ++view_state.screen_column;
    }
    UpdateCounters();
}

void MoveUp() {
    if (view_state.doc_row == 0) return;
    --view_state.doc_row;
    --view_state.screen_row;
    if (view_state.screen_row < FIRST_TEXT_ROW) {
        ScrollTextAreaDown();  // rows 2 to last_row - 2 one row down
        view_state.screen_row = FIRST_TEXT_ROW;
        SetBiosCursor(0, FIRST_TEXT_ROW);
        DrawCursorRow(view_state.doc_row);
    }
    SetBiosCursor(view_state.screen_column, view_state.screen_row);
    UpdateCounters();
}

void MoveDown() {
    if (view_state.doc_row + 1u >= page_table.row_capacity || view_state.doc_row >= document_info.final_row)
        return;
    ++view_state.doc_row;
    ++view_state.screen_row;
    if (view_state.screen_row == display_info.last_row) {
        uint16_t bottom = static_cast<uint16_t>(display_info.last_row - 1);
        ScrollRectUp(FIRST_TEXT_ROW, bottom);  // rows 3 to last_row - 1 one row up
        view_state.screen_row = bottom;
        SetBiosCursor(0, bottom);
        DrawCursorRow(view_state.doc_row);
    }
    SetBiosCursor(view_state.screen_column, view_state.screen_row);
    UpdateCounters();
}

void PageDown() {
    ClearTextArea();
    uint16_t top = ViewTop();
    // The new top row stops where the last document row, or the store's last
    // row, stands on the bottom text row, and never goes back above top.
    // Signed: a store smaller than a screenful must not wrap.
    int32_t document_limit = int32_t{document_info.final_row} - display_info.last_row + 3;
    int32_t store_limit = int32_t{page_table.row_capacity} - display_info.last_row + 2;
    int32_t new_top = int32_t{top} + Page();
    if (new_top > document_limit) new_top = document_limit;
    if (new_top > store_limit) new_top = store_limit;
    if (new_top < top) new_top = top;
    view_state.doc_row = static_cast<uint16_t>(view_state.doc_row + (new_top - top));
    view_state.screen_column = view_state.doc_column;
    DrawTextArea(static_cast<uint16_t>(new_top));
    SetBiosCursor(view_state.screen_column, view_state.screen_row);
    UpdateCounters();
}

void PageUp() {
    ClearTextArea();
    uint16_t top = ViewTop();
    uint16_t new_top = top > Page() ? static_cast<uint16_t>(top - Page()) : 0;
    view_state.doc_row = static_cast<uint16_t>(view_state.doc_row - (top - new_top));
    view_state.screen_column = view_state.doc_column;
    DrawTextArea(new_top);
    SetBiosCursor(view_state.screen_column, view_state.screen_row);
    UpdateCounters();
}

void GoHome() {
    ClearTextArea();
    view_state.doc_column = 0;
    view_state.doc_row = 0;
    view_state.screen_column = 0;
    view_state.screen_row = FIRST_TEXT_ROW;
    DrawTextArea(0);
    UpdateCounters();
}

void GoEnd() {
    ClearTextArea();
    // The last document row on the bottom text row. A document that filled
    // the store has final_row = row_capacity, one past the store's last row:
    // End then stops where PgDn stops, with the store's last row at the
    // bottom, instead of showing a row that does not exist. The viewer calls
    // this only for a document longer than the text area; the guard keeps
    // any other call from wrapping the 16-bit top row.
    uint16_t rows = document_info.row_count;
    if (rows > page_table.row_capacity) rows = page_table.row_capacity;
    uint16_t new_top = rows > Page() ? static_cast<uint16_t>(rows - Page()) : 0;
    view_state.doc_row = static_cast<uint16_t>(new_top + view_state.screen_row - FIRST_TEXT_ROW);
    DrawTextArea(new_top);
    SetBiosCursor(view_state.screen_column, view_state.screen_row);
    UpdateCounters();
}

void ScrollView(int16_t rows) {
    uint16_t top = ViewTop();
    uint16_t page = Page();
    // Towards the end the view stops where PgDn stops (the last document
    // row, or the store's last row, on the bottom text row) and never goes
    // back; towards the start it stops at the first row. Signed, as there.
    int32_t new_top = int32_t{top} + rows;
    if (rows > 0) {
        int32_t document_limit = int32_t{document_info.final_row} - display_info.last_row + 3;
        int32_t store_limit = int32_t{page_table.row_capacity} - display_info.last_row + 2;
        if (new_top > document_limit) new_top = document_limit;
        if (new_top > store_limit) new_top = store_limit;
        if (new_top < top) new_top = top;
    } else if (new_top < 0) {
        new_top = 0;
    }
    int32_t moved = new_top - top;
    if (moved == 0) return;
    view_state.doc_row = static_cast<uint16_t>(view_state.doc_row + moved);
    uint16_t bottom = static_cast<uint16_t>(display_info.last_row - 1);
    if (moved >= page || -moved >= page) {
        ClearTextArea();
        DrawTextArea(static_cast<uint16_t>(new_top));
    } else if (moved > 0) {
        // As that many line moves at the bottom edge: the pixels go up a row
        // at a time and only the rows that came into view are drawn.
        for (int32_t i = 0; i < moved; ++i) ScrollRectUp(FIRST_TEXT_ROW, bottom);
        for (int32_t i = 0; i < moved; ++i) {
            uint16_t screen_row = static_cast<uint16_t>(bottom - moved + 1 + i);
            DrawRowAt(static_cast<uint16_t>(new_top + screen_row - FIRST_TEXT_ROW), screen_row);
        }
    } else {
        for (int32_t i = 0; i < -moved; ++i) ScrollTextAreaDown();
        for (int32_t i = 0; i < -moved; ++i)
            DrawRowAt(static_cast<uint16_t>(new_top + i), static_cast<uint16_t>(FIRST_TEXT_ROW + i));
    }
    SetBiosCursor(view_state.screen_column, view_state.screen_row);
    UpdateCounters();
}

// The text cursor: as wide as the document character under it; over the
// second half of a full-width one it covers the first half to the left.
void ToggleTextCursor() {
    Cell cell = ReadCell(view_state.doc_column, view_state.doc_row);
    switch (CellKind(cell)) {
        case KIND_SINGLE: ToggleNarrowCursor(view_state.screen_column, view_state.screen_row); break;
        case KIND_FIRST: ToggleWideCursor(view_state.screen_column, view_state.screen_row); break;
        case KIND_SECOND:  // the block covers the first half to the left as well
            ToggleWideCursor(static_cast<uint16_t>(view_state.screen_column - 1), view_state.screen_row);
            break;
        default: break;  // not a kind the loader writes: nothing is drawn
    }
}

void MoveCursorTo(uint16_t column, uint16_t row) {
    uint16_t top = ViewTop();
    uint16_t page = Page();
    if (row < top || row - top >= page) {
        // Off the screen: the row about the middle of the text area, the
        // view kept within the tops that Home and End give.
        uint16_t rows = document_info.row_count;
        if (rows > page_table.row_capacity) rows = page_table.row_capacity;
        uint16_t end_top = rows > page ? static_cast<uint16_t>(rows - page) : 0;
        uint16_t half = static_cast<uint16_t>(page / 2);
        top = row > half ? static_cast<uint16_t>(row - half) : 0;
        if (top > end_top) top = end_top;
        ClearTextArea();
        DrawTextArea(top);
    }
    view_state.doc_row = row;
    view_state.screen_row = static_cast<uint16_t>(row - top + FIRST_TEXT_ROW);
    view_state.doc_column = column;
    view_state.screen_column = column;
    SetBiosCursor(view_state.screen_column, view_state.screen_row);
    UpdateCounters();
}
