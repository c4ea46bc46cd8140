// SPDX-License-Identifier: MIT
// Selecting text with the mouse and copying it to the clipboard. A drag runs
// from the character it started on to the cursor's, by whole characters
// (a second half stands for its character), across rows; its cells are
// drawn black on cyan (inverse on Hercules) while it stands. The copy is
// the document as laid out: a row's text up to its first empty cell, the
// rows the wrap cut at column 79 running on, a row ended by a line end
// (000Ah in its cell 79) followed by CR LF. It goes to the clipboard of
// Windows' DOS box (interrupt 2Fh AX=1700h to 1708h: open, empty, set text,
// close) from a far buffer taken at start from what the store left.
// Ref: Ralf Brown's Interrupt List, INT 2Fh AX=1700h-1708h ("WINOLDAP").
#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "core/texts.h"
#include "display/display.h"
#include "document/document.h"
#include "input/input.h"
#include "platform/platform.h"

SelectionState selection_state;
ClipboardBuffer clipboard_buffer;

namespace {

constexpr uint8_t TEXT_INK = COLOUR_LIGHT_GREY;
constexpr uint8_t TEXT_PAPER = COLOUR_BLACK;
constexpr uint8_t SELECTED_INK = COLOUR_BLACK;  // black on cyan; Hercules: ink 0 is inverse video
constexpr uint8_t SELECTED_PAPER = COLOUR_CYAN;
constexpr uint16_t CLIPBOARD_BUFFER_STEP_BYTES = 256;
constexpr uint16_t CLIPBOARD_TEXT = 0x0001;  // WinOldAp format 01h, text (code page 932 here)
constexpr uint16_t NEWLINE_CELL = 0x000A;    // cell 79 of a row ended by a line end
constexpr uint8_t SHIFT_CTRL_HELD = 0x04;    // 0040:0017h bit 2

uint16_t Page() { return static_cast<uint16_t>(display_info.last_row - FIRST_TEXT_ROW); }

// The first byte of the character at a position: a second half stands for
// the first half to its left.
TextPosition CharacterStart(TextPosition p) {
    if (p.column > 0 && CellKind(ReadCell(p.column, p.row)) == KIND_SECOND) --p.column;
    return p;
}

// The last byte of the character at a position (its first byte given).
TextPosition CharacterEnd(TextPosition p) {
    if (p.column < ROW_CELLS - 1 && CellKind(ReadCell(p.column, p.row)) == KIND_FIRST) ++p.column;
    return p;
}

bool Before(const TextPosition& a, const TextPosition& b) {
    return a.row < b.row || (a.row == b.row && a.column < b.column);
}

bool Same(const TextPosition& a, const TextPosition& b) { return a.row == b.row && a.column == b.column; }

// The selection as shown: true with its first and last cells while one is
// dragged or stands.
bool Range(TextPosition& first, TextPosition& last) {
    const SelectionState& s = selection_state;
    if (!(s.dragging && s.dragged) && !s.active) return false;
    TextPosition a = CharacterStart(s.anchor);
    TextPosition b = CharacterStart(s.end);
    first = Before(b, a) ? b : a;
    last = CharacterEnd(Before(b, a) ? a : b);
    return true;
}

// Cells of a row up to its first empty one: the row's text.
uint16_t TextEnd(uint16_t row) {
    uint16_t end = 0;
    while (end < ROW_CELLS && ReadCell(end, row) != 0) ++end;
    return end;
}

// Document row `row` on screen row screen_row, its cells from..to (its
// text's part of them) selected, the rest plain, blanks after the text.
void DrawRowSelected(uint16_t row, uint16_t screen_row, uint16_t from, uint16_t to) {
    uint16_t end = TextEnd(row);
    if (from >= end) {
        DrawRowAt(row, screen_row);
        return;
    }
    if (to >= end) to = static_cast<uint16_t>(end - 1);
    char text[ROW_CELLS + 1];
    for (uint16_t j = 0; j < ROW_CELLS; ++j)
        text[j] = j < end ? static_cast<char>(CellByte(ReadCell(j, row))) : ' ';
    text[ROW_CELLS] = 0;
    // Three runs: before, selected, after; each starts on a character's
    // first byte, so none is decoded from the middle of a character.
    uint16_t starts[] = {0, from, static_cast<uint16_t>(to + 1), ROW_CELLS};
    for (int run = 0; run < 3; ++run) {
        if (starts[run] >= starts[run + 1]) continue;
        char piece[ROW_CELLS + 1] = {};
        std::memcpy(piece, text + starts[run], starts[run + 1] - starts[run]);
        text_pen.ink = run == 1 ? SELECTED_INK : TEXT_INK;
        text_pen.paper = run == 1 ? SELECTED_PAPER : TEXT_PAPER;
        text_pen.column = starts[run];
        text_pen.row = screen_row;
        DrawString(piece);
    }
}

// Redraws the rows on the screen from first_row to last_row as the range
// (when there is one) shows them.
void DrawRows(uint32_t first_row, uint32_t last_row, bool has_range, const TextPosition& first,
              const TextPosition& last) {
    uint16_t top = ViewTop();
    for (uint32_t row = first_row; row <= last_row; ++row) {
        if (row < top || row - top >= Page()) continue;
        uint16_t screen_row = static_cast<uint16_t>(row - top + FIRST_TEXT_ROW);
        if (!has_range || row < first.row || row > last.row) {
            DrawRowAt(static_cast<uint16_t>(row), screen_row);
            continue;
        }
        uint16_t from = row == first.row ? first.column : 0;
        uint16_t to = row == last.row ? last.column : static_cast<uint16_t>(ROW_CELLS - 1);
        DrawRowSelected(static_cast<uint16_t>(row), screen_row, from, to);
    }
}

// After the range changed from (had, old_first..old_last): every row either
// touches drawn again.
void RedrawChange(bool had, const TextPosition& old_first, const TextPosition& old_last) {
    TextPosition first, last;
    bool has = Range(first, last);
    if (!had && !has) return;
    uint32_t low = 0xFFFFFFFF, high = 0;
    if (had) {
        low = old_first.row;
        high = old_last.row;
    }
    if (has) {
        if (first.row < low) low = first.row;
        if (last.row > high) high = last.row;
    }
    DrawRows(low, high, has, first, last);
}

bool CtrlHeld() {
    Registers r;
    r.ax = 0x0200;  // shift flags: AL = 0040:0017h
    Int16(r);
    return (LowByte(r.ax) & SHIFT_CTRL_HELD) != 0;
}

// Where the drag takes the cursor: the pointer's cell, as a click puts it;
// below the document's last row, the end of that row. False when the
// pointer is past the top of the text area (on the ruler, reachable while
// dragging) or on the key bar: the view scrolls there instead.
bool PointerCell(uint16_t& row, uint16_t& column) {
    if (mouse_state.pointed_row < FIRST_TEXT_ROW || mouse_state.row >= display_info.last_row) return false;
    row = static_cast<uint16_t>(ViewTop() + mouse_state.row - FIRST_TEXT_ROW);
    column = mouse_state.column;
    if (row > document_info.final_row) {
        row = document_info.final_row;
        column = ROW_CELLS - 1;
    }
    return true;
}

// The cursor to where the drag takes it: onto the pointer's cell, or a row
// past the top or the bottom edge, scrolling the view when there is a row
// to scroll in (at most once a clock tick, as the caller sees to).
void FollowPointer() {
    uint16_t top = ViewTop();
    view_state.doc_column = mouse_state.column;
    view_state.screen_column = mouse_state.column;
    uint16_t row = 0, column = 0;
    if (PointerCell(row, column)) {
        view_state.doc_row = row;
        view_state.doc_column = column;
        view_state.screen_column = column;
        view_state.screen_row = static_cast<uint16_t>(row - top + FIRST_TEXT_ROW);
    } else if (mouse_state.pointed_row < FIRST_TEXT_ROW) {
        view_state.doc_row = top;
        view_state.screen_row = FIRST_TEXT_ROW;
        MoveUp();  // scrolls when there is a row above
    } else {
        uint16_t bottom = static_cast<uint16_t>(top + display_info.last_row - 1 - FIRST_TEXT_ROW);
        if (bottom > document_info.final_row) bottom = document_info.final_row;
        view_state.doc_row = bottom;
        view_state.screen_row = static_cast<uint16_t>(bottom - top + FIRST_TEXT_ROW);
        MoveDown();  // scrolls when there is a row below
    }
    SetBiosCursor(view_state.screen_column, view_state.screen_row);
    UpdateColumnCounter();
    UpdateLineCounter();
}

void SetMouseRows(uint16_t top) { SetMouseLimits(0, top, 79, display_info.last_row); }

// The selection onto the clipboard; a selection longer than the buffer
// goes as its first rows, and a message says how many.
void Copy() {
    TextPosition first, last;
    if (!Range(first, last)) return;
    uint16_t room = clipboard_buffer.size > 0 ? static_cast<uint16_t>(clipboard_buffer.size - 1) : 0;
    uint16_t length = 0, rows = 0;
    bool whole = SelectionText(first, last, clipboard_buffer.bytes, room, length, rows);
    if (length > 0) {
        clipboard_buffer.bytes[length] = 0;
        Registers r;
        r.ax = 0x1700;  // identify WinOldAp: AX = 1700h when there is no clipboard
        Int2F(r);
        if (r.ax != 0x1700) {
            r = {};
            r.ax = 0x1701;  // open clipboard
            Int2F(r);
            r = {};
            r.ax = 0x1702;  // empty clipboard
            Int2F(r);
            r = {};
            r.ax = 0x1703;  // set data: DX format, ES:BX the text, SI:CX its size with the NUL
            r.dx = CLIPBOARD_TEXT;
            FarPointerOf(clipboard_buffer.bytes, r.es, r.bx);
            r.cx = static_cast<uint16_t>(length + 1);
            r.si = 0;
            Int2F(r);
            r = {};
            r.ax = 0x1708;  // close clipboard
            Int2F(r);
        }
    }
    if (whole) return;
    char line[MESSAGE_LINE_BYTES + 1];
    std::snprintf(line, sizeof line, "%s%u%s", DOCUMENT_CUT_BEFORE, unsigned{rows}, DOCUMENT_CUT_AFTER);
    EraseDrawnPointer();
    ShowMessage(SELECTION_TOO_LONG, line, SELECTION_CUT_2);
    ReadMouseIntoDrawn();
    DrawDrawnPointer();
}

}  // namespace

void AllocateClipboardBuffer() {
    // The store took whole pages until DOS refused one: what is left is less
    // than a page, and the largest block of it that DOS still gives is taken.
    for (uint32_t size = CLIPBOARD_BUFFER_MAX_BYTES; size >= CLIPBOARD_BUFFER_STEP_BYTES;
         size -= CLIPBOARD_BUFFER_STEP_BYTES) {
        void* block = DosAllocFar(size);
        if (block == nullptr) continue;
        clipboard_buffer.bytes = static_cast<char*>(block);
        clipboard_buffer.size = static_cast<uint16_t>(size);
        return;
    }
}

bool SelectionText(const TextPosition& first, const TextPosition& last, char* out, uint16_t max_bytes,
                   uint16_t& length, uint16_t& rows) {
    length = 0;
    rows = 0;
    for (uint32_t row = first.row; row <= last.row; ++row) {
        uint16_t r = static_cast<uint16_t>(row);
        uint16_t from = r == first.row ? first.column : 0;
        uint16_t to = r == last.row ? last.column : static_cast<uint16_t>(ROW_CELLS - 1);
        uint16_t end = TextEnd(r);
        // The row's line end goes with it when the selection runs on past
        // the row, or reaches past its text on its last row.
        bool line_end = ReadCell(ROW_CELLS - 1, r) == NEWLINE_CELL && (r < last.row || to >= end);
        uint16_t bytes =
            static_cast<uint16_t>((from < end ? (to < end ? to + 1 : end) - from : 0) + (line_end ? 2 : 0));
        // Whole rows only: a cut in the middle would leave half a line.
        if (length + bytes > max_bytes) return false;
        for (uint16_t c = from; c < end && c <= to; ++c)
            out[length++] = static_cast<char>(CellByte(ReadCell(c, r)));
        if (line_end) {
            out[length++] = '\r';
            out[length++] = '\n';
        }
        ++rows;
    }
    return true;
}

void StartSelection() {
    TextPosition first, last;
    bool had = Range(first, last);
    EraseDrawnPointer();
    ToggleTextCursor();
    SelectionState& s = selection_state;
    s.active = 0;
    RedrawChange(had, first, last);  // a press clears what stood
    s.dragging = 1;
    s.dragged = 0;
    s.anchor = CharacterStart(TextPosition{view_state.doc_row, view_state.doc_column});
    s.end = s.anchor;
    s.scrolled_ms = 0xFFFFFFFF;
    ToggleTextCursor();
    DrawDrawnPointer();
    // While the button is held the pointer may go onto the ruler: past the
    // top of the text area, where the view scrolls.
    SetMouseRows(FIRST_TEXT_ROW - 1);
}

void DragSelection() {
    // Nothing to draw while the pointer rests on the cursor's cell, or past
    // an edge within the clock tick of the last scroll.
    uint16_t row = 0, column = 0;
    if (PointerCell(row, column)) {
        if (row == view_state.doc_row && column == view_state.doc_column) return;
    } else {
        uint32_t now = DosClockMs();
        if (now == selection_state.scrolled_ms) return;
        selection_state.scrolled_ms = now;
    }
    TextPosition first, last;
    bool had = Range(first, last);
    EraseDrawnPointer();
    ToggleTextCursor();
    FollowPointer();
    SelectionState& s = selection_state;
    s.end = CharacterStart(TextPosition{view_state.doc_row, view_state.doc_column});
    if (!Same(s.end, s.anchor)) s.dragged = 1;
    RedrawChange(had, first, last);
    ToggleTextCursor();
    DrawDrawnPointer();
}

void EndSelection() {
    SelectionState& s = selection_state;
    s.dragging = 0;
    SetMouseRows(FIRST_TEXT_ROW);
    if (!s.dragged) return;  // a click: the selection it cleared stays cleared
    s.dragged = 0;
    s.active = 1;
    Copy();
}

void CopySelection() {
    if (selection_state.active) Copy();
}

void ShowSelection() {
    TextPosition first, last;
    if (Range(first, last)) DrawRows(first.row, last.row, true, first, last);
}

bool CopyKey(uint16_t word) { return HighByte(word) == SCAN_C && (LowByte(word) == 0x03 || CtrlHeld()); }
