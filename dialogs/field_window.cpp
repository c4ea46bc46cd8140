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

}  // namespace

uint8_t SearchTextWindow(char text[SEARCH_TEXT_BYTES + 1]) { return RunFieldWindow(SEARCH_WINDOW, text); }

uint8_t RowNumberWindow(char digits[GOTO_DIGITS + 1]) { return RunFieldWindow(GOTO_WINDOW, digits); }
