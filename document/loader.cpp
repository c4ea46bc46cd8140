// SPDX-License-Identifier: MIT
// Lays a text file out into the cell store as rows of 80 cells: one cell a
// byte, a double-byte Shift-JIS character as a first and a second half, a
// newline ends a row (000Ah in column 79), a tab runs to the next multiple
// of 8, and text past column 78 goes on in the next row. The file is read
// byte by byte through the DOS text stream (CR LF as LF, 1Ah ends it).
// Only column 0 of every row and the whole of the first 25 rows are cleared
// first: every reader ends a row at its first character byte of 0. Rows at
// and past the store's high-water mark (page_table.written_rows) hold only
// empty cells already, so the clearing of column 0 stops there: it costs as
// many rows as earlier documents wrote, not the whole store.
#include <algorithm>
#include <cstdint>

#include "document/document.h"
#include "fonts/fonts.h"
#include "platform/platform.h"

DocumentInfo document_info;

namespace {

constexpr uint16_t LAST_TEXT_COLUMN = 78;
constexpr uint16_t CLEARED_ROWS = 25;

// The 80 cells of `row` when they lie in one page, found (and its EMS page
// mapped) as WriteCell would find them; nullptr for a row that straddles two
// pages, whose cells go through WriteCell one by one. Only the loader maps
// pages while it runs, and EmptyRowFrom maps the same page again for such a
// row, so the cells stay where they are until the next row.
uint16_t* WholeRowCells(uint16_t row) {
    uint32_t n = 80u * row;
    if (n >> 13 != (n + ROW_CELLS - 1) >> 13) return nullptr;
    return CellWord(0, row);
}

// WriteCell(column, row, cell) through the row's cells when it has them.
inline void PutCell(uint16_t* row_cells, uint16_t column, uint16_t row, Cell cell) {
    if (row_cells != nullptr) [[likely]]
        row_cells[column] = cell;
    else
        WriteCell(column, row, cell);
}

// Empties cells `column` to 79 of `row`, as WriteCell of 0 to each of them
// in turn would: the cells of one page are found (and its EMS page mapped)
// once, not once a cell, since every cell of one page is inside the store
// or every one is outside. Each newline ends its row this way. Only for a
// row the layout loop has noted as written.
void EmptyRowFrom(uint16_t column, uint16_t row) {
    uint16_t k = column;
    while (k < ROW_CELLS) {
        uint32_t n = 80u * row + k;
        uint32_t to_page_end = PAGE_CELLS - (n & (PAGE_CELLS - 1));
        uint16_t run = static_cast<uint16_t>(std::min<uint32_t>(ROW_CELLS - k, to_page_end));
        uint16_t* at = CellWord(k, row);
        if (at != nullptr) std::fill(at, at + run, Cell{0});
        k = static_cast<uint16_t>(k + run);
    }
}

}  // namespace

namespace {

// Rows from the first on are laid out before the first screen is drawn: the
// cleared rows, which cover the text area of every adapter.
constexpr uint16_t FIRST_SCREEN_ROWS = CLEARED_ROWS;

// Every cell of the first 25 rows and of the rows no earlier document wrote
// is empty: emptying the rest of such a row would store zeros over zeros,
// and is left out.
bool EmptyAlready(uint16_t r) { return r < CLEARED_ROWS || r >= layout_state.written; }

// The end of a layout: rows below the earlier documents' high-water mark
// that this one did not reach lose their column 0, so that every reader
// takes them as empty, then the counts, the cursor and the result.
uint16_t EndLayout(uint16_t final_row, uint16_t result) {
    for (uint32_t r = std::max<uint32_t>(layout_state.next_row, CLEARED_ROWS); r < layout_state.written; ++r)
        WriteCell(0, static_cast<uint16_t>(r), 0);
    if (result == LOAD_WHOLE && DosError(layout_state.file)) result = LOAD_BROKEN_OFF;
    document_info.final_row = final_row;
    document_info.row_count = static_cast<uint16_t>(final_row + 1);
    DosClose(layout_state.file);
    layout_state = {};
    return result;
}

}  // namespace

LayoutState layout_state;

uint16_t StartLoadDocument(uint16_t& doc_column, uint16_t& doc_row) {
    // A layout still going on is carried to its end first, so that its file
    // is closed and the store's high-water mark counts all it wrote.
    while (LayoutPending()) ContinueLoadDocument(LAYOUT_SLICE_ROWS);
    doc_column = 0;
    doc_row = 0;
    uint16_t capacity = page_table.row_capacity;
    uint16_t written = std::min(capacity, page_table.written_rows);
    for (uint16_t r = 0; r < CLEARED_ROWS; ++r)
        for (uint16_t c = 0; c < ROW_CELLS; ++c) WriteCell(c, r, 0);

    DosFile* file = DosOpen(document_info.path, "r, ccs=932");
    if (file == nullptr) {
        // The store is cleared: the counts say so too, or End and printing
        // would walk through the rows of the previous document.
        for (uint16_t r = CLEARED_ROWS; r < written; ++r) WriteCell(0, r, 0);
        document_info.final_row = 0;
        document_info.row_count = 1;
        return LOAD_NOT_OPENED;
    }
    layout_state = {};
    layout_state.file = file;
    layout_state.written = written;
    layout_state.next_byte = DosGetc(file);
    if (layout_state.next_byte == DOS_EOF) return EndLayout(0, LOAD_WHOLE);
    return ContinueLoadDocument(FIRST_SCREEN_ROWS);
}

uint16_t ContinueLoadDocument(uint16_t rows) {
    if (!LayoutPending()) return LOAD_WHOLE;
    DosFile* file = layout_state.file;
    uint16_t capacity = page_table.row_capacity;
    int b = layout_state.next_byte;
    // A tab's spaces end within its row or leave their last one as the
    // byte that starts the next: no step starts with spaces pending.
    uint16_t pending_spaces = 0;
    uint16_t r = layout_state.next_row;
    uint32_t stop = std::min<uint32_t>(capacity, uint32_t{r} + rows);
    for (; r < stop; ++r) {
        NoteRowWritten(r);  // before any cell of it is stored through CellWord
        uint16_t* cells = WholeRowCells(r);
        bool ended = false;
        uint16_t c = 0;
        for (; c <= LAST_TEXT_COLUMN; ++c) {
            if (IsSingleByteCharacter(static_cast<uint8_t>(b))) {
                if (b == 0x0A) {  // the rest of the row empty, the newline in column 79
                    if (!EmptyAlready(r)) EmptyRowFrom(c, r);
                    c = ROW_CELLS - 1;
                }
                if (b == 0x09) {
                    pending_spaces = static_cast<uint16_t>(7 - c % 8);
                    b = 0x20;
                }
                PutCell(cells, c, r, static_cast<Cell>(b));
                if (pending_spaces > 0) {
                    --pending_spaces;  // b stays a space
                } else {
                    b = DosGetc(file);
                    ended = b == DOS_EOF;
                }
            } else {
                PutCell(cells, c, r, MakeCell(KIND_FIRST, static_cast<uint8_t>(b)));
                int d = DosGetc(file);
                if (d == DOS_EOF) {
                    ended = true;  // a lone first half
                } else {
                    ++c;
                    PutCell(cells, c, r, MakeCell(KIND_SECOND, static_cast<uint8_t>(d)));
                    b = DosGetc(file);
                    ended = b == DOS_EOF;
                }
            }
            if (ended) break;
        }
        if (ended) {
            // The last row's cells after its text would otherwise keep
            // what an earlier, longer document left there, and a reader
            // would show it as part of this row.
            if (!EmptyAlready(r)) EmptyRowFrom(static_cast<uint16_t>(c + 1), r);
            layout_state.next_row = static_cast<uint16_t>(r + 1);
            // A read error ends the stream like its end, but the document
            // is not whole: EndLayout says so.
            return EndLayout(r, LOAD_WHOLE);
        }
        if (c == ROW_CELLS - 1 && !EmptyAlready(r)) {
            // A row wrapped after column 78 leaves column 79 unwritten;
            // empty it for the same reason.
            PutCell(cells, ROW_CELLS - 1, r, 0);
        }
    }
    layout_state.next_row = r;
    if (r == capacity) {
        // The store is full and the rest of the file stays unread. Row
        // final_row (= row_capacity) is shown and printed as the last row,
        // but no step above cleared it, and its cells within the last page
        // would show whatever an earlier document or the EMS left there:
        // it is emptied, so that it reads as an empty row.
        for (uint16_t c = 0; c < ROW_CELLS; ++c) WriteCell(c, capacity, 0);
        return EndLayout(capacity, LOAD_CUT);
    }
    layout_state.next_byte = b;
    document_info.final_row = static_cast<uint16_t>(r - 1);
    document_info.row_count = r;
    return LOAD_PENDING;
}

uint16_t LoadDocument(uint16_t& doc_column, uint16_t& doc_row) {
    uint16_t result = StartLoadDocument(doc_column, doc_row);
    while (result == LOAD_PENDING) result = ContinueLoadDocument(LAYOUT_SLICE_ROWS);
    return result;
}
