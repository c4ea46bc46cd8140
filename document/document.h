// SPDX-License-Identifier: MIT
// The document store: rows of exactly 80 16-bit cells in 16 KB pages taken
// from the data area, from far blocks of conventional memory and from LIM
// expanded memory (the PageTable), reached only through ReadCell and
// WriteCell; the loader that lays a Shift-JIS text file out into it; and
// the matcher that finds text in it. Declares DocumentInfo, what the whole
// program knows of the document.
#pragma once

#include <cstdint>
#include <string>

struct DosFile;

constexpr uint16_t PATH_BYTES = 80;  // 79 characters and the NUL
constexpr uint16_t TITLE_BYTES = 30;

struct DocumentInfo {
    char path[PATH_BYTES] = {};    // the document's DOS path, NUL-terminated
    char title[TITLE_BYTES] = {};  // file name and extension for the status line
    // The long name of a file DOS knows under an alias (interrupt 21h
    // AX=7160h), cut to fit with a mark; the window is named after it and
    // title holds it cut to the status line's 12 columns. Empty otherwise.
    char long_name[PATH_BYTES] = {};
    uint16_t final_row = 0;  // index of the last row holding text
    uint16_t row_count = 0;  // final_row + 1
};
extern DocumentInfo document_info;

// A cell: low byte a character byte of the file, high byte its kind.
using Cell = uint16_t;
constexpr uint8_t KIND_SINGLE = 0;  // single-byte character
constexpr uint8_t KIND_FIRST = 1;   // first byte of a double-byte character
constexpr uint8_t KIND_SECOND = 2;  // second byte of a double-byte character
inline uint8_t CellKind(Cell cell) { return static_cast<uint8_t>(cell >> 8); }
inline uint8_t CellByte(Cell cell) { return static_cast<uint8_t>(cell & 0xFF); }
inline Cell MakeCell(uint8_t kind, uint8_t byte) { return static_cast<Cell>(kind << 8 | byte); }

constexpr uint16_t PAGE_SLOTS = 500;
constexpr uint32_t PAGE_CELLS = 8192;  // 16 KB
constexpr uint16_t ROW_CELLS = 80;
constexpr uint16_t NO_MAPPED_PAGE = 500;

constexpr uint8_t PAGE_NONE = 0;   // empty slot
constexpr uint8_t PAGE_NEAR = 15;  // the page inside the data area
constexpr uint8_t PAGE_FAR = 16;   // a far block of conventional memory
constexpr uint8_t PAGE_EMS = 17;   // an EMS logical page

struct PageTable {
    uint8_t kind[PAGE_SLOTS] = {};       // PAGE_NONE ... PAGE_EMS
    uint16_t* address[PAGE_SLOTS] = {};  // start of the page; EMS: the frame's physical page 0
    uint16_t logical[PAGE_SLOTS] = {};   // EMS logical page of a PAGE_EMS slot
    uint16_t conventional_pages = 0;     // slot 0 included; also the first EMS slot
    uint16_t ems_pages = 0;              // allocated under ems_handle; 0 = no EMS in use
    uint16_t ems_handle = 0;
    uint16_t mapped_page = NO_MAPPED_PAGE;  // logical page in physical page 0
    uint16_t* page_frame = nullptr;         // the EMS page frame, offset 0
    uint16_t row_capacity = 0;              // complete rows the pages hold
    uint16_t written_rows = 0;              // high-water mark: rows from it on were never written
};
extern PageTable page_table;

void AllocateConventionalPages();
uint16_t DetectEms();
uint16_t AllocateEmsPages();
void ComputeRowCapacity();
void MapEmsPage(uint16_t logical);
void ReleaseEms();

// The word of the cell (column, row), or nullptr outside the store: cell n
// = 80 row + column is word n mod 8192 of page n div 8192. Row row_capacity
// itself passes the row test; its cells beyond the last page meet an empty
// slot. An EMS page is mapped into physical page 0 only when it is not the
// one mapped already. Inline: the loader and every row drawn pass each cell
// through here.
inline uint16_t* CellWord(uint16_t column, uint16_t row) {
    uint32_t n = 80u * row + column;
    uint32_t page = n >> 13;
    if (row > page_table.row_capacity || page >= PAGE_SLOTS) return nullptr;
    switch (page_table.kind[page]) {
        case PAGE_NEAR:
        case PAGE_FAR: return page_table.address[page] + (n & (PAGE_CELLS - 1));
        case PAGE_EMS:
            if (page_table.logical[page] != page_table.mapped_page) [[unlikely]]
                MapEmsPage(page_table.logical[page]);
            return page_table.page_frame + (n & (PAGE_CELLS - 1));
        default: return nullptr;
    }
}

// Raises the high-water mark over `row` before a cell of it is written.
// The store's pages start zero-filled (the data-area page is cleared, far
// blocks and expanded memory come from DOS and the EMS manager filled with
// zeros), so every cell of a row from written_rows on is still the empty
// cell: the loader's clearing stops there. Every store of a cell raises it,
// WriteCell here and the loader's own stores through CellWord; only the
// allocation of the pages resets it.
inline void NoteRowWritten(uint16_t row) {
    if (row >= page_table.written_rows) page_table.written_rows = static_cast<uint16_t>(row + 1);
}

// A write outside the store does nothing.
inline void WriteCell(uint16_t column, uint16_t row, Cell cell) {
    uint16_t* at = CellWord(column, row);
    if (at == nullptr) return;
    NoteRowWritten(row);
    *at = cell;
}

// 0 (the empty cell) outside the store.
inline Cell ReadCell(uint16_t column, uint16_t row) {
    const uint16_t* at = CellWord(column, row);
    return at != nullptr ? *at : 0;
}

// Lays out the file of document_info.path and tells how far it got. A
// document that cannot be opened leaves an empty store of one row
// (final_row 0), so that End and printing see no rows of an earlier one.
constexpr uint16_t LOAD_NOT_OPENED = 0;  // the file cannot be opened
constexpr uint16_t LOAD_WHOLE = 1;       // read to its end
constexpr uint16_t LOAD_BROKEN_OFF = 2;  // a read error ended it early: what came before is laid out
constexpr uint16_t LOAD_CUT = 3;         // the store filled first: the rest of the file is unread
constexpr uint16_t LOAD_PENDING = 4;     // laid out as far as the first screen; the rest is to follow
// The cursor the caller keeps (the view's doc_column, doc_row) is put at the
// top left either way.
uint16_t LoadDocument(uint16_t& doc_column, uint16_t& doc_row);

// The same layout in steps, so that the first screen can be drawn before a
// long document is laid out whole: StartLoadDocument lays out the rows the
// first screen shows and answers LOAD_PENDING while the file has more, then
// each ContinueLoadDocument lays out up to `rows` rows more and answers
// LOAD_PENDING until the last step, which answers what LoadDocument would
// have. Until then final_row and row_count count only the rows laid out so
// far; when it is done, the store, the counts and the cursor are exactly what
// LoadDocument leaves.
uint16_t StartLoadDocument(uint16_t& doc_column, uint16_t& doc_row);
uint16_t ContinueLoadDocument(uint16_t rows);
constexpr uint16_t LAYOUT_SLICE_ROWS = 2048;  // rows a step lays out while the viewer waits for keys

// Where a stepwise layout stands: the open file and the next byte to lay out.
struct LayoutState {
    DosFile* file = nullptr;      // open from StartLoadDocument to the last step; nullptr otherwise
    int next_byte = 0;            // the byte that starts row next_row (a tab's last space, too)
    uint16_t next_row = 0;        // the first row not laid out yet
    uint16_t written = 0;         // page_table.written_rows when the layout started
};
extern LayoutState layout_state;
inline bool LayoutPending() { return layout_state.file != nullptr; }

// The last row that may hold text: final_row, but never past the store.
inline uint16_t LastTextRow() {
    uint16_t last = document_info.final_row;
    if (page_table.row_capacity > 0 && last >= page_table.row_capacity)
        last = static_cast<uint16_t>(page_table.row_capacity - 1);
    return last;
}

// ---------------------------------------------------------------------------
// Finding text (find_text.cpp).

constexpr uint16_t SEARCH_TEXT_BYTES = 40;  // 20 full-width characters

// A cell of the document; positions compare by row, then column.
struct TextPosition {
    uint16_t row = 0;
    uint16_t column = 0;
};
// A match: its first cell (a single-byte cell or a first half) and its
// last cell, in the order of the layout (it may run on across wrapped rows).
struct TextMatch {
    TextPosition first;
    TextPosition last;
};

constexpr uint8_t FIND_NOT_FOUND = 0;
constexpr uint8_t FIND_FOUND = 1;
constexpr uint8_t FIND_WRAPPED = 2;  // found after going round the document

// Looks for text (Shift-JIS, NUL-terminated) in the laid-out document from
// the character at (column, row): forward from the character after it to
// the end, then from the top up to and including it; backward from the
// character before it to the top, then from the end down to it. ASCII
// letters match either case; the full-width letters and digits match their
// ASCII forms. Returns FIND_FOUND, FIND_WRAPPED or FIND_NOT_FOUND.
uint8_t FindText(const char* text, uint16_t column, uint16_t row, bool forward, TextMatch& match);

// The double-byte Shift-JIS code of the character one of whose halves is
// the cell (column, row): first byte high. Over a single-byte character,
// that byte and the next cell's.
uint16_t ShiftJisAt(uint16_t column, uint16_t row);

// The cells dump, the debugging view the program registers with the machine
// (platform/debug_view.h): rows 0 to document_info.final_row as text, one
// line a row of 80 four-digit upper-case hex words. Reading may map another
// expanded-memory page into the frame; the page mapped before is put back.
void DumpCells(std::string& text);
