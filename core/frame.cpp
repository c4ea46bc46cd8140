// SPDX-License-Identifier: MIT
// The fixed frame around the document: the status line in row 0 (product
// name, document title, line and column counters), the column ruler in row
// 1 and the key bar in the bottom row. The two counters and the ruler's
// marker follow the text cursor; they compare before they draw, so a cursor
// move redraws at most two ruler cells and seven digits. Everything goes
// through the text pen (display/display.h) in palette colours.
#include "core/core.h"
#include "core/texts.h"
#include "display/display.h"
#include "fonts/fonts.h"
#include "input/input.h"

// The status text fills the 80 columns; an arrow word is four columns, a
// full-width arrow between two blanks.
static_assert(sizeof(STATUS_TEXT) == 80 + 1);
static_assert(sizeof(KEY_UP) == 4 + 1 && sizeof(KEY_DOWN) == 4 + 1 && sizeof(KEY_RIGHT) == 4 + 1 &&
              sizeof(KEY_LEFT) == 4 + 1);

const KeyWord KEY_BAR[KEY_WORDS] = {
    // clang-format off
    {1,  " PgUp ",    SCAN_PGUP,  0x00},
    {8,  " PgDn ",    SCAN_PGDN,  0x00},
    {15, " Home ",    SCAN_HOME,  0x00},
    {22, " End ",     SCAN_END,   0x00},
    {28, KEY_UP,      SCAN_UP,    0x00},
    {33, KEY_DOWN,    SCAN_DOWN,  0x00},
    {38, KEY_RIGHT,   SCAN_RIGHT, 0x00},  // → stands left of ←
    {43, KEY_LEFT,    SCAN_LEFT,  0x00},
    {48, " File ",    SCAN_F,     'f'},
    {55, " Dict ",    SCAN_D,     'd'},
    {62, " Printer ", SCAN_P,     'p'},
    {72, " Quit ",    SCAN_Q,     'q'},
    // clang-format on
};

namespace {

// Colours (palette indices) of the frame.
constexpr uint8_t STATUS_INK = COLOUR_BLACK;  // black on cyan
constexpr uint8_t STATUS_PAPER = COLOUR_CYAN;
constexpr uint8_t RULER_INK = COLOUR_GREEN;  // green on black
constexpr uint8_t RULER_PAPER = COLOUR_BLACK;
constexpr uint8_t MARKER_INK = COLOUR_BLACK;  // black on green
constexpr uint8_t MARKER_PAPER = COLOUR_GREEN;

constexpr uint16_t TITLE_COLUMN = 2;
constexpr uint16_t LINE_COUNTER_COLUMN = 65;    // five digits, 65 to 69
constexpr uint16_t COLUMN_COUNTER_COLUMN = 75;  // two digits, 75 and 76

constexpr uint8_t RULER_DOT = 0x84;  // glyph of the half-width middle dot (byte A5h)

void DrawDigits(uint16_t column, uint32_t value, int digits) {
    text_pen.ink = STATUS_INK;
    text_pen.paper = STATUS_PAPER;
    for (int i = digits - 1; i >= 0; --i) {
        DrawHalfWidthGlyphAt(static_cast<uint16_t>(column + i), 0, static_cast<uint16_t>('0' + value % 10));
        value /= 10;
    }
}

}  // namespace

uint8_t RulerByte(uint16_t column) {
    uint16_t place = column % 10;
    if (place == 4) return '+';
    if (place == 9) return static_cast<uint8_t>('1' + column / 10);
    return RULER_DOT;
}

void DrawStatusLine() {
    text_pen.ink = STATUS_INK;
    text_pen.paper = STATUS_PAPER;
    text_pen.column = 0;
    text_pen.row = 0;
    DrawString(STATUS_TEXT);
    // Upper-case in place, a to z only. The second byte of a double-byte
    // character is skipped: it may be a lower-case letter's byte (40h to
    // FCh), and a Japanese name must not change.
    // A long name shows as it is.
    char* title = document_info.title;
    for (uint16_t i = 0; document_info.long_name[0] == 0 && i < TITLE_BYTES && title[i] != 0; ++i) {
        uint8_t b = static_cast<uint8_t>(title[i]);
        if (IsLeadByte(b)) {
            if (i + 1 < TITLE_BYTES && title[i + 1] != 0) ++i;
        } else if (b >= 'a' && b <= 'z') {
            title[i] = static_cast<char>(b - 'a' + 'A');
        }
    }
    text_pen.column = TITLE_COLUMN;
    text_pen.row = 0;
    DrawString(title);
}

void DrawRuler() {
    text_pen.ink = RULER_INK;
    text_pen.paper = RULER_PAPER;
    SetBiosCursor(0, 1);
    // Single bytes drawn as glyph numbers: 84h is never decoded as a
    // Shift-JIS lead byte here.
    for (uint16_t column = 0; column < 80; ++column) DrawHalfWidthGlyphAt(column, 1, RulerByte(column));
}

void DrawKeyBar() {
    for (const KeyWord& word : KEY_BAR) DrawKeyWord(word.column, word.text);
}

void UpdateColumnCounter() {
    if (view_state.ruler_marker == view_state.screen_column) return;
    text_pen.ink = RULER_INK;
    text_pen.paper = RULER_PAPER;
    DrawHalfWidthGlyphAt(view_state.ruler_marker, 1, RulerByte(view_state.ruler_marker));
    view_state.ruler_marker = view_state.screen_column;
    text_pen.ink = MARKER_INK;
    text_pen.paper = MARKER_PAPER;
    DrawHalfWidthGlyphAt(view_state.ruler_marker, 1, RulerByte(view_state.ruler_marker));
    DrawDigits(COLUMN_COUNTER_COLUMN, view_state.screen_column + 1u, 2);
}

void UpdateLineCounter() {
    if (view_state.shown_line == view_state.doc_row) return;
    view_state.shown_line = view_state.doc_row;
    // The cell store never holds 99999 rows: five digits always suffice.
    DrawDigits(LINE_COUNTER_COLUMN, view_state.doc_row + 1u, 5);
}
