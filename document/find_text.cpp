// SPDX-License-Identifier: MIT
// Finding text in the laid-out document, beside the cell store it reads.
// A text (Shift-JIS, up to SEARCH_TEXT_BYTES) is compared as folded codes
// with the cells from a position on: a wrapped row runs on into the next, a
// row ended by a newline does not; a match starts only on a whole
// character. Rows are read where they lie in the store when they lie in one
// page, so a scan through all 51200 rows costs a few milliseconds.
#include <cstring>

#include "document/document.h"
#include "fonts/fonts.h"

namespace {

// Characters are compared as folded codes: a single byte as
// itself with A-Z taken as a-z; a double-byte character as its two bytes,
// except the full-width letters and digits, which take their ASCII codes;
// a half character without its other half as a code no text can give.

constexpr uint32_t LONE_HALF = 0x10000;
constexpr uint16_t MAX_CHARACTERS = SEARCH_TEXT_BYTES;

inline uint32_t FoldSingle(uint8_t b) { return b >= 'A' && b <= 'Z' ? b + 0x20u : b; }

inline uint32_t FoldPair(uint8_t lead, uint8_t trail) {
    if (lead == 0x82) {
        if (trail >= 0x4F && trail <= 0x58) return '0' + (trail - 0x4Fu);  // ０ to ９
        if (trail >= 0x60 && trail <= 0x79) return 'a' + (trail - 0x60u);  // Ａ to Ｚ
        if (trail >= 0x81 && trail <= 0x9A) return 'a' + (trail - 0x81u);  // ａ to ｚ
    }
    return static_cast<uint32_t>(lead) << 8 | trail;
}

// The text searched as folded codes, and the cells its first character
// can start with: a scan looks only for those and compares the rest there.
struct Needle {
    uint32_t codes[MAX_CHARACTERS] = {};
    uint16_t length = 0;      // characters
    bool lone_half = false;   // it holds a half character: nothing matches it
    Cell starts[3] = {};      // the single-byte cells and the first half of the first character
    uint8_t stops[256] = {};  // 1 for the character bytes of starts[] and for 0, the end of a row's text
};

Needle MakeNeedle(const char* text) {
    Needle needle;
    size_t bytes = strnlen(text, SEARCH_TEXT_BYTES);
    for (size_t i = 0; i < bytes && needle.length < MAX_CHARACTERS;) {
        uint8_t b = static_cast<uint8_t>(text[i]);
        if (IsLeadByte(b) && i + 1 < bytes) {
            needle.codes[needle.length++] = FoldPair(b, static_cast<uint8_t>(text[i + 1]));
            i += 2;
        } else {
            needle.lone_half |= IsLeadByte(b);
            needle.codes[needle.length++] = IsLeadByte(b) ? LONE_HALF | b : FoldSingle(b);
            ++i;
        }
    }
    if (needle.length == 0) return needle;
    uint32_t first = needle.codes[0];
    if (first >= 0x8000) {  // a double-byte character: its first half
        needle.starts[0] = needle.starts[1] = needle.starts[2] =
            static_cast<Cell>(KIND_FIRST << 8 | first >> 8);
    } else if ((first >= 'a' && first <= 'z') || (first >= '0' && first <= '9')) {
        // The letter either way, or its full-width form (first half 82h).
        needle.starts[0] = static_cast<Cell>(first);
        needle.starts[1] = static_cast<Cell>(first >= 'a' ? first - 0x20 : first);
        needle.starts[2] = static_cast<Cell>(KIND_FIRST << 8 | 0x82);
    } else {
        needle.starts[0] = needle.starts[1] = needle.starts[2] = static_cast<Cell>(first);
    }
    needle.stops[0] = 1;
    for (Cell start : needle.starts) needle.stops[CellByte(start)] = 1;
    return needle;
}

// A row ended by a newline (000Ah in cell 79) does not run on.
inline bool RowEndsWithNewline(uint16_t row) { return ReadCell(ROW_CELLS - 1, row) == 0x000A; }

// Compares the text at (column, row) with the needle, running on across
// wrapped rows up to last_row; on a match, its last cell in `last`. `cells`
// are the row's 80 cells; a row run on into is read through ReadCell.
bool MatchesAt(const Needle& needle, const Cell* cells, uint16_t column, uint16_t row, uint16_t last_row,
               TextPosition& last) {
    Cell next_row[ROW_CELLS];
    uint16_t c = column, r = row;
    for (uint16_t k = 0; k < needle.length;) {
        Cell cell = c < ROW_CELLS ? cells[c] : 0;
        if (CellByte(cell) == 0) {  // the row's text ends here
            if (RowEndsWithNewline(r) || r >= last_row) return false;
            ++r;
            for (uint16_t j = 0; j < ROW_CELLS; ++j) next_row[j] = ReadCell(j, r);
            cells = next_row;
            c = 0;
            continue;
        }
        uint32_t code = 0;
        uint16_t width = 1;
        Cell next = c + 1 < ROW_CELLS ? cells[c + 1] : 0;
        if (CellKind(cell) == KIND_SINGLE) {
            code = FoldSingle(CellByte(cell));
        } else if (CellKind(cell) == KIND_FIRST && CellKind(next) == KIND_SECOND && CellByte(next) != 0) {
            code = FoldPair(CellByte(cell), CellByte(next));
            width = 2;
        } else {
            code = LONE_HALF | CellByte(cell);
        }
        if (code != needle.codes[k]) return false;
        last = TextPosition{r, static_cast<uint16_t>(c + width - 1)};
        c = static_cast<uint16_t>(c + width);
        ++k;
    }
    return true;
}

// A scan that reports every match starting in rows first_row to last_row,
// in the order of their first cells; a match may run on to text_last_row.
// A row is read where it lies in the store when it lies in one page (the
// common case: 102 rows a page), else from a copy.
struct Scan {
    const Needle* needle = nullptr;
    uint16_t row = 0;             // the row being read
    uint16_t last_row = 0;        // the last row a match may start in
    uint16_t text_last_row = 0;   // the last row a match may run on to
    uint16_t column = 0;          // the next cell to look at
    const Cell* cells = nullptr;  // the row's 80 cells; nullptr until read
    Cell copy[ROW_CELLS] = {};    // a row that runs across two pages
};

void ReadRow(Scan& scan) {
    const uint16_t* at = CellWord(0, scan.row);
    uint32_t n = ROW_CELLS * static_cast<uint32_t>(scan.row);
    if (at != nullptr && (n & (PAGE_CELLS - 1)) + ROW_CELLS <= PAGE_CELLS) {
        scan.cells = at;
        return;
    }
    for (uint16_t c = 0; c < ROW_CELLS; ++c) scan.copy[c] = ReadCell(c, scan.row);
    scan.cells = scan.copy;
}

bool NextMatch(Scan& scan, TextMatch& match) {
    const Needle& needle = *scan.needle;
    const Cell a = needle.starts[0], b = needle.starts[1], f = needle.starts[2];
    while (scan.row <= scan.last_row) {
        if (scan.cells == nullptr) {
            ReadRow(scan);
            scan.column = 0;
        }
        const Cell* cells = scan.cells;
        for (uint16_t c = scan.column; c < ROW_CELLS; ++c) {
            Cell cell = cells[c];
            // One look-up passes over most cells: neither a start nor the end.
            if (!needle.stops[CellByte(cell)]) [[likely]]
                continue;
            if (CellByte(cell) == 0) break;  // the row's text ends here
            if (cell != a && cell != b && cell != f) continue;
            // A first half: its character first, from the row in hand.
            if (CellKind(cell) == KIND_FIRST &&
                (c + 1 >= ROW_CELLS || CellKind(cells[c + 1]) != KIND_SECOND || CellByte(cells[c + 1]) == 0 ||
                 FoldPair(CellByte(cell), CellByte(cells[c + 1])) != needle.codes[0]))
                continue;
            TextPosition last;
            bool matches = MatchesAt(needle, cells, c, scan.row, scan.text_last_row, last);
            // Reading on into the next rows may have mapped another page.
            if (scan.cells != scan.copy) scan.cells = cells = CellWord(0, scan.row);
            if (matches) {
                match.first = TextPosition{scan.row, c};
                match.last = last;
                scan.column = static_cast<uint16_t>(c + 1);
                return true;
            }
        }
        scan.cells = nullptr;
        if (scan.row == 0xFFFF) break;
        ++scan.row;
    }
    return false;
}

void StartScan(Scan& scan, const Needle& needle, uint16_t first_row, uint16_t last_row,
               uint16_t text_last_row) {
    scan.needle = &needle;
    scan.row = first_row;
    scan.last_row = last_row;
    scan.text_last_row = text_last_row;
    scan.cells = nullptr;
}

inline bool Before(const TextPosition& a, const TextPosition& b) {
    return a.row < b.row || (a.row == b.row && a.column < b.column);
}

}  // namespace

uint8_t FindText(const char* text, uint16_t column, uint16_t row, bool forward, TextMatch& match) {
    Needle needle = MakeNeedle(text);
    if (needle.length == 0 || needle.lone_half) return FIND_NOT_FOUND;
    uint16_t last = LastTextRow();
    // The cursor's own character: a second half stands for its first half.
    TextPosition cursor{row, column};
    if (column > 0 && CellKind(ReadCell(column, row)) == KIND_SECOND)
        cursor.column = static_cast<uint16_t>(column - 1);
    uint16_t cursor_row = row > last ? last : row;
    Scan scan;
    TextMatch found;
    if (forward) {
        // From the cursor's row on: the first match that starts after it.
        StartScan(scan, needle, cursor_row, last, last);
        while (NextMatch(scan, found)) {
            if (Before(cursor, found.first)) {
                match = found;
                return FIND_FOUND;
            }
        }
        // Round from the top: the first match, if it starts at the cursor or before.
        StartScan(scan, needle, 0, cursor_row, last);
        if (NextMatch(scan, found) && !Before(cursor, found.first)) {
            match = found;
            return FIND_WRAPPED;
        }
        return FIND_NOT_FOUND;
    }
    // Backward: the last match that starts before the cursor...
    bool any = false;
    StartScan(scan, needle, 0, cursor_row, last);
    while (NextMatch(scan, found) && Before(found.first, cursor)) {
        match = found;
        any = true;
    }
    if (any) return FIND_FOUND;
    // ...else round from the end: the last match at the cursor or after it.
    StartScan(scan, needle, cursor_row, last, last);
    while (NextMatch(scan, found)) {
        if (Before(found.first, cursor)) continue;
        match = found;
        any = true;
    }
    return any ? FIND_WRAPPED : FIND_NOT_FOUND;
}
