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

uint16_t LoadDocument(uint16_t& doc_column, uint16_t& doc_row) {
    uint16_t capacity = page_table.row_capacity;
    uint16_t written = std::min(capacity, page_table.written_rows);
    for (uint16_t r = 0; r < written; ++r) WriteCell(0, r, 0);
    for (uint16_t r = 0; r < CLEARED_ROWS; ++r)
        for (uint16_t c = 0; c < ROW_CELLS; ++c) WriteCell(c, r, 0);
    // From here on every cell of the first 25 rows and of the rows no
    // earlier document wrote is empty: emptying the rest of such a row
    // would store zeros over zeros, and is left out.
    auto empty_already = [written](uint16_t r) { return r < CLEARED_ROWS || r >= written; };

    DosFile* file = DosOpen(document_info.path, "r, ccs=932");
    if (file == nullptr) {
        // The store was just cleared: the counts say so too, or End and
        // printing would walk through the rows of the previous document.
        document_info.final_row = 0;
        document_info.row_count = 1;
        doc_column = 0;
        doc_row = 0;
        return LOAD_NOT_OPENED;
    }

    int b = DosGetc(file);
    uint16_t final_row = capacity;  // stays when the store fills before the file ends
    bool cut = false;
    if (b == DOS_EOF) {
        final_row = 0;
    } else {
        uint16_t pending_spaces = 0;
        bool ended = false;
        uint16_t r = 0;
        for (; r < capacity && !ended; ++r) {
            NoteRowWritten(r);  // before any cell of it is stored through CellWord
            uint16_t* cells = WholeRowCells(r);
            uint16_t c = 0;
            for (; c <= LAST_TEXT_COLUMN; ++c) {
                if (IsSingleByteCharacter(static_cast<uint8_t>(b))) {
                    if (b == 0x0A) {  // the rest of the row empty, the newline in column 79
                        if (!empty_already(r)) EmptyRowFrom(c, r);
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
                if (ended) {
                    final_row = r;
                    break;
                }
            }
            if (ended) {
                // The last row's cells after its text would otherwise keep
                // what an earlier, longer document left there, and a reader
                // would show it as part of this row.
                if (!empty_already(r)) EmptyRowFrom(static_cast<uint16_t>(c + 1), r);
            } else if (c == ROW_CELLS - 1 && !empty_already(r)) {
                // A row wrapped after column 78 leaves column 79 unwritten;
                // empty it for the same reason.
                PutCell(cells, ROW_CELLS - 1, r, 0);
            }
        }
        if (!ended) {
            // The store is full and the rest of the file stays unread. Row
            // final_row (= row_capacity) is shown and printed as the last row,
            // but no step above cleared it, and its cells within the last page
            // would show whatever an earlier document or the EMS left there:
            // it is emptied, so that it reads as an empty row.
            for (uint16_t c = 0; c < ROW_CELLS; ++c) WriteCell(c, capacity, 0);
            cut = true;
        }
    }

    // A read error ends the stream like its end, but the document is not
    // whole: the caller says so.
    uint16_t result = cut ? LOAD_CUT : DosError(file) ? LOAD_BROKEN_OFF : LOAD_WHOLE;
    document_info.final_row = final_row;
    document_info.row_count = static_cast<uint16_t>(final_row + 1);
    DosClose(file);
    doc_column = 0;
    doc_row = 0;
    return result;
}
