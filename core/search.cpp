// SPDX-License-Identifier: MIT
// Finding text and going to a row. The search window takes up to 40 bytes
// of text, typed as ASCII, or as Japanese through the front-end processor
// (keystrokes of scan code 0 carrying half-width katakana bytes and
// Shift-JIS pairs); the go-to-row window takes up to five digits. Both are
// modal windows in the dialogs' style, restoring the screen under them
// exactly, with kana-kanji conversion switched on only while they are open.
// The search runs over the document as laid out: a wrapped row runs on into
// the next, a row ended by a newline does not; a match starts only on a
// whole character and is shown highlighted until the next keystroke or click.
#include <cstring>

#include "core/core.h"
#include "core/texts.h"
#include "display/display.h"
#include "document/document.h"
#include "fonts/fonts.h"
#include "input/input.h"
#include "platform/platform.h"
#include "platform/shift_jis_bytes.h"

SearchState search_state;

namespace {

constexpr uint16_t FIRST_TEXT_ROW = 2;
constexpr uint16_t MESSAGE_DELAY_MS = 16;

constexpr uint8_t TITLE_PAPER = 4;   // black on red
constexpr uint8_t BUTTON_PAPER = 6;  // black on brown
constexpr uint8_t FIELD_INK = 7;     // light grey on black, as the text area
constexpr uint8_t FIELD_PAPER = 0;
constexpr uint8_t MATCH_INK = 0;  // black on yellow; Hercules: ink 0 is inverse video
constexpr uint8_t MATCH_PAPER = 14;
constexpr uint8_t TEXT_INK = 7;
constexpr uint8_t TEXT_PAPER = 0;

// A window with a title bar and a one-row field. The field's cells run
// from field_column for field_bytes + 1 cells: the text and the cursor's
// cell after it.
struct FieldWindow {
    uint16_t left, top, right, bottom;  // the framed rectangle
    const char* title;
    uint16_t title_column;  // the title, centred on the red bar of row top + 1
    uint16_t field_column, field_row, field_bytes;
    bool digits_only;  // the go-to window: digits alone
    bool buttons;      // the search window's " 検索 " and " 中止 "
};

// The search window (16, 4, 62, 10): the title bar on row 5, the field on
// row 7 (columns 19 to 59), " 検索 " on row 9, columns 26 to 31, and " 中止 "
// on columns 47 to 52. Inside rows 1 to 15, so it fits the 14 text rows of
// Hercules, and clear of column 79.
constexpr FieldWindow SEARCH_WINDOW = {16,    4,   62, 10, SEARCH_TITLE, 32, 19, 7, SEARCH_TEXT_BYTES,
                                       false, true};
constexpr uint16_t BUTTON_ROW = 9;
constexpr uint16_t FIND_BUTTON_COLUMN = 26;
constexpr uint16_t CANCEL_BUTTON_COLUMN = 47;
constexpr uint16_t BUTTON_COLUMNS = 6;

// The go-to-row window (32, 4, 47, 9): the title bar on row 5, five digits
// on row 7 (columns 37 to 42).
constexpr FieldWindow GOTO_WINDOW = {32, 4, 47, 9, GOTO_TITLE, 36, 37, 7, GOTO_DIGITS, true, false};

// The field being edited. A lead byte waits here for its trail byte.
struct FieldState {
    char text[SEARCH_TEXT_BYTES + 1] = {};
    uint16_t length = 0;
    uint8_t lead = 0;    // a Shift-JIS lead byte typed, its trail byte still to come
    uint8_t result = 0;  // 1 Enter, 0 Esc
    bool done = false;
};
FieldState field_state;

void DrawAt(uint16_t column, uint16_t row, const char* text) {
    text_pen.column = column;
    text_pen.row = row;
    DrawString(text);
}

// The pointer over the window is one cell wide (the dialogs' rule).
void HidePointer(const FieldWindow& w) {
    EraseDrawnPointerOver(DialogWindow{w.left, w.top, w.right, w.bottom});
}

void ShowPointer(const FieldWindow& w) {
    DrawDrawnPointerOver(DialogWindow{w.left, w.top, w.right, w.bottom});
}

// The field's text, blanks after it, and the cursor's block after the text.
void DrawField(const FieldWindow& w) {
    HidePointer(w);
    char cells[SEARCH_TEXT_BYTES + 2] = {};
    std::memset(cells, ' ', w.field_bytes + 1u);
    std::memcpy(cells, field_state.text, field_state.length);
    text_pen.ink = FIELD_INK;
    text_pen.paper = FIELD_PAPER;
    DrawAt(w.field_column, w.field_row, cells);
    ToggleNarrowCursor(static_cast<uint16_t>(w.field_column + field_state.length), w.field_row);
    ShowPointer(w);
}

void DrawFieldWindow(const FieldWindow& w) {
    DrawFramedWindow(w.left, w.top, w.right, w.bottom);
    char bar[ROW_CELLS + 1] = {};
    std::memset(bar, ' ', static_cast<size_t>(w.right - w.left - 1));
    text_pen.ink = 0;
    text_pen.paper = TITLE_PAPER;
    DrawAt(static_cast<uint16_t>(w.left + 1), static_cast<uint16_t>(w.top + 1), bar);
    DrawAt(w.title_column, static_cast<uint16_t>(w.top + 1), w.title);
    if (w.buttons) {
        text_pen.paper = BUTTON_PAPER;
        DrawAt(FIND_BUTTON_COLUMN, BUTTON_ROW, SEARCH_BUTTON_FIND);
        DrawAt(CANCEL_BUTTON_COLUMN, BUTTON_ROW, SEARCH_BUTTON_CANCEL);
    }
}

void Append(const FieldWindow& w, const uint8_t* bytes, uint16_t count) {
    if (field_state.length + count > w.field_bytes) return;  // it does not fit
    std::memcpy(field_state.text + field_state.length, bytes, count);
    field_state.length = static_cast<uint16_t>(field_state.length + count);
    field_state.text[field_state.length] = 0;
    DrawField(w);
}

// Backspace takes the last whole character: the text is walked from its
// start, since a second byte may look like any first byte.
void RemoveLast(const FieldWindow& w) {
    if (field_state.length == 0) return;
    uint16_t last = 0;
    for (uint16_t i = 0; i < field_state.length;
         i += IsLeadByte(static_cast<uint8_t>(field_state.text[i])) ? 2 : 1)
        last = i;
    field_state.length = last;
    std::memset(field_state.text + last, 0, sizeof field_state.text - last);
    DrawField(w);
}

void HandleKey(const FieldWindow& w, uint16_t word) {
    uint8_t scan = HighByte(word);
    uint8_t ascii = LowByte(word);
    uint8_t lead = field_state.lead;
    field_state.lead = 0;
    if (scan == 0 && lead != 0) {
        // The trail byte of the front-end processor's pair (a Shift-JIS
        // trail byte); a byte that cannot be one drops the pair. The go-to window takes the
        // full-width digits (an input method left in full-width mode gives
        // them) as the digits they are.
        uint8_t pair[2] = {lead, ascii};
        if (w.digits_only) {
            uint8_t digit = static_cast<uint8_t>('0' + (ascii - 0x4F));
            if (lead == 0x82 && ascii >= 0x4F && ascii <= 0x58) Append(w, &digit, 1);
        } else if (IsSjisTrail(ascii)) {
            Append(w, pair, 2);
        }
        return;
    }
    switch (scan) {
        case SCAN_ESC:
            field_state.result = 0;
            field_state.done = true;
            return;
        case SCAN_ENTER:
            // An empty field: the search window waits for text, the go-to
            // window closes as Esc does.
            if (field_state.length == 0 && !w.digits_only) return;
            field_state.result = field_state.length > 0;
            field_state.done = true;
            return;
        case SCAN_BACKSPACE: RemoveLast(w); return;
        default: break;
    }
    if (w.digits_only) {
        if (ascii >= '0' && ascii <= '9')
            Append(w, &ascii, 1);
        else if (scan == 0 && IsLeadByte(ascii))
            field_state.lead = ascii;
        return;
    }
    if (ascii >= 0x20 && ascii <= 0x7E) {
        Append(w, &ascii, 1);
    } else if (scan == 0 && IsSjisHalfWidthKana(ascii)) {
        Append(w, &ascii, 1);
    } else if (scan == 0 && IsLeadByte(ascii)) {
        field_state.lead = ascii;
    }
    // Every other keystroke is read and ignored.
}

void TrackMouse(const FieldWindow& w) {
    ReadMouse(mouse_state.column, mouse_state.row, mouse_state.buttons);
    if (mouse_state.column != mouse_state.drawn_column || mouse_state.row != mouse_state.drawn_row) {
        HidePointer(w);
        mouse_state.drawn_column = mouse_state.column;
        mouse_state.drawn_row = mouse_state.row;
        ShowPointer(w);
    }
    if (mouse_state.buttons != BUTTONS_CLICK || !w.buttons || mouse_state.row != BUTTON_ROW) return;
    // A click on a button becomes its key, read in this same pass.
    if (mouse_state.column >= FIND_BUTTON_COLUMN && mouse_state.column < FIND_BUTTON_COLUMN + BUTTON_COLUMNS)
        InjectKey(SCAN_ENTER, 0x0D);
    else if (mouse_state.column >= CANCEL_BUTTON_COLUMN &&
             mouse_state.column < CANCEL_BUTTON_COLUMN + BUTTON_COLUMNS)
        InjectKey(SCAN_ESC, 0x1B);
}

// Runs a field window over the screen, the field starting with `text`;
// returns 1 with the field's text in `text` after Enter, 0 after Esc. The
// pointer and the text cursor are as the viewer left them before and after.
uint8_t RunFieldWindow(const FieldWindow& w, char* text) {
    EraseDrawnPointer();
    SaveRect(w.left, w.top, w.right, w.bottom);
    DrawFieldWindow(w);
    field_state = {};
    field_state.length = static_cast<uint16_t>(strnlen(text, w.field_bytes));
    std::memcpy(field_state.text, text, field_state.length);
    ReadMouseIntoDrawn();
    DrawField(w);  // shows the pointer as well
    SetKanjiInput(true);

    while (!field_state.done) {
        if (mouse_state.present == 1) TrackMouse(w);
        uint16_t word = 0;
        if (PeekKey(word)) HandleKey(w, ReadKey());
    }

    SetKanjiInput(false);
    HidePointer(w);
    RestoreRect(w.left, w.top, w.right, w.bottom);
    // A click on a button ends before the viewer reads the mouse again, or
    // the viewer would take it as a click on the text under the button.
    while (mouse_state.present == 1 && mouse_state.buttons != 0 && mouse_state.buttons != BUTTONS_HANDLED)
        ReadMouse(mouse_state.drawn_column, mouse_state.drawn_row, mouse_state.buttons);
    DrawDrawnPointer();
    if (field_state.result == 1) {
        std::memset(text, 0, w.field_bytes + 1u);
        std::memcpy(text, field_state.text, field_state.length);
    }
    return field_state.result;
}

// A one-line message in the program's message window, on its middle line;
// any key or click closes it and is consumed.
void ShowSearchMessage(const char* line) {
    EraseDrawnPointer();
    ShowMessage(nullptr, line);
    if (mouse_state.present) {
        ReadMouse(mouse_state.drawn_column, mouse_state.drawn_row, mouse_state.buttons);
        DrawDrawnPointer();
        Delay(MESSAGE_DELAY_MS);
    }
}

// ---------------------------------------------------------------------------
// Matching. Characters are compared as folded codes: a single byte as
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

// The last row a scan reads: final_row, but never past the store, where no
// row holds text.
uint16_t LastTextRow() {
    uint16_t last = document_info.final_row;
    if (page_table.row_capacity > 0 && last >= page_table.row_capacity)
        last = static_cast<uint16_t>(page_table.row_capacity - 1);
    return last;
}

// ---------------------------------------------------------------------------
// Showing a match.

// Draws the cells of `match` that are on the screen, highlighted or plain.
void DrawMatchCells(const TextMatch& match, bool highlighted) {
    uint16_t top = static_cast<uint16_t>(view_state.doc_row - view_state.screen_row + 2);
    uint16_t page = static_cast<uint16_t>(display_info.last_row - 2);
    text_pen.ink = highlighted ? MATCH_INK : TEXT_INK;
    text_pen.paper = highlighted ? MATCH_PAPER : TEXT_PAPER;
    for (uint32_t row = match.first.row; row <= match.last.row; ++row) {
        if (row < top || row - top >= page) continue;
        uint16_t from = row == match.first.row ? match.first.column : 0;
        uint16_t to = row == match.last.row ? match.last.column : static_cast<uint16_t>(ROW_CELLS - 1);
        char text[ROW_CELLS + 1] = {};
        uint16_t n = 0;
        for (uint16_t c = from; c <= to; ++c) {
            uint8_t b = CellByte(ReadCell(c, static_cast<uint16_t>(row)));
            if (b == 0) break;
            text[n++] = static_cast<char>(b);
        }
        DrawAt(from, static_cast<uint16_t>(row - top + FIRST_TEXT_ROW), text);
    }
}

void ShowMatch(const TextMatch& match) {
    EraseDrawnPointer();
    ToggleTextCursor();
    MoveCursorTo(match.first.column, match.first.row);
    DrawMatchCells(match, true);
    search_state.shown = match;
    search_state.highlighted = 1;
    ToggleTextCursor();
    DrawDrawnPointer();
}

void Search(bool forward) {
    TextMatch match;
    uint8_t found = FindText(search_state.text, view_state.doc_column, view_state.doc_row, forward, match);
    if (found != FIND_NOT_FOUND) ShowMatch(match);
    if (found == FIND_WRAPPED) ShowSearchMessage(forward ? SEARCH_WRAPPED_TOP : SEARCH_WRAPPED_END);
    if (found == FIND_NOT_FOUND) ShowSearchMessage(SEARCH_NOT_FOUND);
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

void EndMatchHighlight() {
    if (!search_state.highlighted) return;
    search_state.highlighted = 0;
    EraseDrawnPointer();
    ToggleTextCursor();
    DrawMatchCells(search_state.shown, false);
    ToggleTextCursor();
    DrawDrawnPointer();
}

void SearchCommand() {
    if (RunFieldWindow(SEARCH_WINDOW, search_state.text)) Search(true);
}

void SearchNextCommand(bool forward) {
    if (search_state.text[0] == 0) {
        SearchCommand();
        return;
    }
    Search(forward);
}

void GoToRowCommand() {
    char digits[GOTO_DIGITS + 1] = {};
    if (!RunFieldWindow(GOTO_WINDOW, digits)) return;
    // Rows as the status line counts them, from 1; 0 is the first row and
    // a number past the end the last.
    uint32_t number = 0;
    for (const char* d = digits; *d; ++d) number = number * 10 + static_cast<uint32_t>(*d - '0');
    uint32_t row = number > 0 ? number - 1 : 0;
    if (row > LastTextRow()) row = LastTextRow();
    EraseDrawnPointer();
    ToggleTextCursor();
    MoveCursorTo(0, static_cast<uint16_t>(row));
    ToggleTextCursor();
    DrawDrawnPointer();
}
