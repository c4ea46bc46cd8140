// SPDX-License-Identifier: MIT
// The field windows: the search window " 文字列の検索 ", which takes up to 40
// bytes of text, typed as ASCII or as Japanese through the front-end
// processor (keystrokes of scan code 0 carrying half-width katakana bytes
// and Shift-JIS pairs), and the go-to-row window " 行番号 ", which takes up
// to five digits. Both are modal windows in the dialogs' style, restoring
// the screen under them exactly, with kana-kanji conversion switched on
// only while they are open.
#include <cstring>

#include "dialogs/dialogs.h"
#include "dialogs/texts.h"
#include "display/display.h"
#include "fonts/fonts.h"
#include "input/input.h"
#include "platform/shift_jis_bytes.h"

namespace {

constexpr uint8_t TITLE_PAPER = COLOUR_RED;       // black on red
constexpr uint8_t BUTTON_PAPER = COLOUR_BROWN;    // black on brown
constexpr uint8_t FIELD_INK = COLOUR_LIGHT_GREY;  // light grey on black, as the text area
constexpr uint8_t FIELD_PAPER = COLOUR_BLACK;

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

// How the field shows its cells (text_pen's ink and paper; Hercules: ink 0
// is inverse video).
constexpr uint8_t SELECTED_INK = COLOUR_WHITE;  // the kept text, selected: white on blue
constexpr uint8_t SELECTED_PAPER = COLOUR_BLUE;
constexpr uint8_t SEGMENT_INK = COLOUR_BLACK;  // the segment being converted: black on light grey
constexpr uint8_t SEGMENT_PAPER = COLOUR_LIGHT_GREY;
constexpr uint8_t FLASH_INK = COLOUR_BLACK;  // the whole field, for a moment: black on light grey
constexpr uint8_t FLASH_PAPER = COLOUR_LIGHT_GREY;
// A character that does not fit is not taken, and the field flashes this
// long to say so, as a DOS program beeped.
constexpr uint32_t FLASH_MS = 150;
constexpr uint32_t NO_CLOCK = 0xFFFFFFFF;

// The field being edited: its text with a caret where typing goes, the
// input method's composition drawn at the caret, and a lead byte waiting
// for its trail byte.
struct FieldState {
    char text[SEARCH_TEXT_BYTES + 1] = {};
    uint16_t length = 0;
    uint16_t caret = 0;       // byte offset where typing goes, always at a character's start
    uint8_t selected = 0;     // 1 while the text the field started with is shown selected
    uint8_t lead = 0;         // a Shift-JIS lead byte typed, its trail byte still to come
    uint8_t flashing = 0;     // 1 while the field flashes for a character it did not take
    uint32_t flash_ms = 0;    // the clock when the flash began
    Composition composition;  // what the input method is converting, not yet typed
    uint8_t result = 0;       // 1 Enter, 0 Esc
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

inline uint16_t CharacterBytes(const char* text, uint16_t at) {
    return IsLeadByte(static_cast<uint8_t>(text[at])) ? 2 : 1;
}

// The start of the character before `at`: the text is walked from its
// start, since a second byte may look like any first byte.
uint16_t CharacterBefore(const char* text, uint16_t at) {
    uint16_t before = 0;
    for (uint16_t i = 0; i < at; i += CharacterBytes(text, i)) before = i;
    return before;
}

// How a cell of the field is drawn.
constexpr uint8_t CELL_PLAIN = 0;
constexpr uint8_t CELL_SELECTED = 1;
constexpr uint8_t CELL_COMPOSED = 2;  // underlined
constexpr uint8_t CELL_SEGMENT = 3;   // underlined, and in the segment's colours

// The field's cells: the text before the caret, the composition, the text
// after the caret, blanks to the end; each run of cells drawn alike at
// once, cut where the field ends and never inside a character. The caret's
// block (the width of the character under it) stands at the caret or at
// the input method's caret in the composition; while a segment is being
// converted, the segment shows where. The BIOS cursor goes to that cell,
// which the machine tells the input method, so that its candidate list
// opens under the field.
void DrawField(const FieldWindow& w) {
    HidePointer(w);
    const FieldState& f = field_state;
    const Composition& c = f.composition;
    const uint16_t cells = static_cast<uint16_t>(w.field_bytes + 1);
    char shown[SEARCH_TEXT_BYTES + COMPOSITION_TEXT_BYTES + 2] = {};
    uint8_t style[sizeof shown] = {};
    uint16_t n = 0;
    auto put = [&](const char* bytes, uint16_t count, uint8_t kind) {
        for (uint16_t i = 0; i < count; ++i, ++n) {
            shown[n] = bytes[i];
            style[n] = kind;
        }
    };
    uint8_t text_kind = f.selected ? CELL_SELECTED : CELL_PLAIN;
    put(f.text, f.caret, text_kind);
    uint16_t caret_at = n;
    if (c.bytes > 0) {
        put(c.text, c.bytes, CELL_COMPOSED);
        for (uint16_t i = 0; i < c.segment_bytes; ++i) style[caret_at + c.segment_start + i] = CELL_SEGMENT;
        caret_at = static_cast<uint16_t>(caret_at + (c.segment_bytes > 0 ? c.segment_start : c.caret));
    }
    put(f.text + f.caret, static_cast<uint16_t>(f.length - f.caret), text_kind);
    // Cut at the field's end on a character's start; blanks after the text.
    uint16_t fits = 0;
    while (fits < n && fits + CharacterBytes(shown, fits) <= cells)
        fits = static_cast<uint16_t>(fits + CharacterBytes(shown, fits));
    for (uint16_t i = fits; i < cells; ++i) {
        shown[i] = ' ';
        style[i] = CELL_PLAIN;
    }
    if (caret_at >= cells) caret_at = static_cast<uint16_t>(cells - 1);

    for (uint16_t from = 0; from < cells;) {
        uint16_t to = from;
        while (to < cells && style[to] == style[from]) ++to;
        char run[sizeof shown + 1] = {};
        std::memcpy(run, shown + from, to - from);
        uint8_t kind = style[from];
        text_pen.ink = kind == CELL_SELECTED ? SELECTED_INK : kind == CELL_SEGMENT ? SEGMENT_INK : FIELD_INK;
        text_pen.paper = kind == CELL_SELECTED  ? SELECTED_PAPER
                         : kind == CELL_SEGMENT ? SEGMENT_PAPER
                                                : FIELD_PAPER;
        if (f.flashing) {
            text_pen.ink = FLASH_INK;
            text_pen.paper = FLASH_PAPER;
        }
        uint16_t column = static_cast<uint16_t>(w.field_column + from);
        DrawAt(column, w.field_row, run);
        if (kind == CELL_COMPOSED || kind == CELL_SEGMENT)
            UnderlineCells(column, w.field_row, static_cast<uint16_t>(to - from), text_pen.ink);
        from = to;
    }
    // The caret's block; none over a segment, which shows the place itself,
    // nor while the field flashes.
    bool over_segment = c.bytes > 0 && c.segment_bytes > 0;
    if (!over_segment && !f.flashing) {
        uint16_t column = static_cast<uint16_t>(w.field_column + caret_at);
        if (caret_at + 1 < cells && IsLeadByte(static_cast<uint8_t>(shown[caret_at])))
            ToggleWideCursor(column, w.field_row);
        else
            ToggleNarrowCursor(column, w.field_row);
    }
    SetBiosCursor(static_cast<uint16_t>(w.field_column + caret_at), w.field_row);
    ShowPointer(w);
}

void DrawFieldWindow(const FieldWindow& w) {
    DrawFramedWindow(w.left, w.top, w.right, w.bottom);
    char bar[ROW_CELLS + 1] = {};
    std::memset(bar, ' ', static_cast<size_t>(w.right - w.left - 1));
    text_pen.ink = COLOUR_BLACK;
    text_pen.paper = TITLE_PAPER;
    DrawAt(static_cast<uint16_t>(w.left + 1), static_cast<uint16_t>(w.top + 1), bar);
    DrawAt(w.title_column, static_cast<uint16_t>(w.top + 1), w.title);
    if (w.buttons) {
        text_pen.paper = BUTTON_PAPER;
        DrawAt(FIND_BUTTON_COLUMN, BUTTON_ROW, SEARCH_BUTTON_FIND);
        DrawAt(CANCEL_BUTTON_COLUMN, BUTTON_ROW, SEARCH_BUTTON_CANCEL);
    }
}

// The field flashes: a character did not fit. Once a flash, however many
// characters of a long commit follow it.
void Flash(const FieldWindow& w) {
    if (field_state.flashing) return;
    uint32_t now = DosClockMs();
    if (now == NO_CLOCK) return;  // no clock to end it by
    field_state.flashing = 1;
    field_state.flash_ms = now;
    DrawField(w);
}

void EndFlashWhenDue(const FieldWindow& w) {
    if (!field_state.flashing || DosClockMs() - field_state.flash_ms < FLASH_MS) return;
    field_state.flashing = 0;
    DrawField(w);
}

// The kept text the field started with is replaced by what is typed first.
void DropSelection() {
    FieldState& f = field_state;
    if (!f.selected) return;
    f.selected = 0;
    f.length = 0;
    f.caret = 0;
    std::memset(f.text, 0, sizeof f.text);
}

// Inserts a character at the caret; one that does not fit is not taken.
void Insert(const FieldWindow& w, const uint8_t* bytes, uint16_t count) {
    DropSelection();
    FieldState& f = field_state;
    if (f.length + count > w.field_bytes) {
        Flash(w);
        return;
    }
    std::memmove(f.text + f.caret + count, f.text + f.caret, f.length - f.caret);
    std::memcpy(f.text + f.caret, bytes, count);
    f.length = static_cast<uint16_t>(f.length + count);
    f.caret = static_cast<uint16_t>(f.caret + count);
    f.text[f.length] = 0;
    DrawField(w);
}

// Takes the whole character at `at` out of the text.
void RemoveAt(uint16_t at) {
    FieldState& f = field_state;
    uint16_t count = CharacterBytes(f.text, at);
    std::memmove(f.text + at, f.text + at + count, f.length - at - count);
    f.length = static_cast<uint16_t>(f.length - count);
    std::memset(f.text + f.length, 0, sizeof f.text - f.length);
    if (f.caret > at) f.caret = at;
}

// The caret keys (scan code with no character: a keypad digit with NumLock
// on types its digit) and the two keys that take a character away.
bool HandleEditingKey(const FieldWindow& w, uint8_t scan, uint8_t ascii) {
    if (scan != SCAN_BACKSPACE && ascii != 0x00 && ascii != 0xE0) return false;
    FieldState& f = field_state;
    switch (scan) {
        case SCAN_LEFT:
        case SCAN_HOME:
        case SCAN_RIGHT:
        case SCAN_END: {
            if (f.selected) {  // the kept text is kept for editing
                f.selected = 0;
                f.caret = scan == SCAN_LEFT || scan == SCAN_HOME ? 0 : f.length;
            } else if (scan == SCAN_HOME) {
                f.caret = 0;
            } else if (scan == SCAN_END) {
                f.caret = f.length;
            } else if (scan == SCAN_LEFT) {
                f.caret = CharacterBefore(f.text, f.caret);
            } else if (f.caret < f.length) {
                f.caret = static_cast<uint16_t>(f.caret + CharacterBytes(f.text, f.caret));
            }
            break;
        }
        case SCAN_BACKSPACE:
        case SCAN_DELETE:
            if (f.selected) {
                DropSelection();
            } else if (scan == SCAN_BACKSPACE) {
                if (f.caret == 0) return true;
                RemoveAt(CharacterBefore(f.text, f.caret));
            } else {
                if (f.caret >= f.length) return true;
                RemoveAt(f.caret);
            }
            break;
        default: return false;
    }
    DrawField(w);
    return true;
}

void HandleKey(const FieldWindow& w, uint16_t word) {
    uint8_t scan = HighByte(word);
    uint8_t ascii = LowByte(word);
    uint8_t lead = field_state.lead;
    field_state.lead = 0;
    if (scan == 0 && lead != 0) {
        // The trail byte of the front-end processor's pair (a Shift-JIS
        // trail byte); a byte that cannot be one drops the pair. The go-to
        // window takes the full-width digits (an input method left in
        // full-width mode gives them) as the digits they are.
        uint8_t pair[2] = {lead, ascii};
        if (w.digits_only) {
            uint8_t digit = static_cast<uint8_t>('0' + (ascii - 0x4F));
            if (lead == 0x82 && ascii >= 0x4F && ascii <= 0x58) Insert(w, &digit, 1);
        } else if (IsSjisTrail(ascii)) {
            Insert(w, pair, 2);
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
        default: break;
    }
    if (HandleEditingKey(w, scan, ascii)) return;
    if (w.digits_only) {
        if (ascii >= '0' && ascii <= '9')
            Insert(w, &ascii, 1);
        else if (scan == 0 && IsLeadByte(ascii))
            field_state.lead = ascii;
        return;
    }
    if (ascii >= 0x20 && ascii <= 0x7E) {
        Insert(w, &ascii, 1);
    } else if (scan == 0 && IsSjisHalfWidthKana(ascii)) {
        Insert(w, &ascii, 1);
    } else if (scan == 0 && IsLeadByte(ascii)) {
        field_state.lead = ascii;
    }
    // Every other keystroke is read and ignored.
}

// A change of the input method's composition is drawn at once; the first
// of it replaces a selected kept text, as a typed character does.
void FollowComposition(const FieldWindow& w) {
    if (!ReadComposition(field_state.composition)) return;
    if (field_state.composition.bytes > 0) DropSelection();
    DrawField(w);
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

// Runs a field window over the screen, the field starting with `text`,
// shown selected; returns 1 with the field's text in `text` after Enter, 0
// after Esc. The pointer and the text cursor are as the viewer left them
// before and after, and the BIOS cursor back at the view's cursor.
uint8_t RunFieldWindow(const FieldWindow& w, char* text) {
    // Conversion first: what the input method composes from here on is the
    // field's, even while the window is still being drawn.
    SetKanjiInput(true);
    EraseDrawnPointer();
    SaveRect(w.left, w.top, w.right, w.bottom);
    DrawFieldWindow(w);
    field_state = {};
    field_state.length = static_cast<uint16_t>(strnlen(text, w.field_bytes));
    std::memcpy(field_state.text, text, field_state.length);
    field_state.caret = field_state.length;
    field_state.selected = field_state.length > 0;
    ReadMouseIntoDrawn();
    FollowComposition(w);  // one begun while the window was drawn
    DrawField(w);          // shows the pointer as well

    while (!field_state.done) {
        if (mouse_state.present == 1) TrackMouse(w);
        FollowComposition(w);
        EndFlashWhenDue(w);
        uint16_t word = 0;
        if (PeekKey(word)) HandleKey(w, ReadKey());
    }

    SetKanjiInput(false);
    HidePointer(w);
    RestoreRect(w.left, w.top, w.right, w.bottom);
    SetBiosCursor(view_state.screen_column, view_state.screen_row);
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

}  // namespace

uint8_t SearchTextWindow(char text[SEARCH_TEXT_BYTES + 1]) { return RunFieldWindow(SEARCH_WINDOW, text); }

uint8_t RowNumberWindow(char digits[GOTO_DIGITS + 1]) { return RunFieldWindow(GOTO_WINDOW, digits); }
