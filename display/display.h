// SPDX-License-Identifier: MIT
// The graphics display: adapter detection and the three graphics modes,
// the text pen and glyph drawing straight into display memory, scrolling,
// saving and framing screen regions, key-bar highlights, the XOR text
// cursor and the XOR mouse pointer. Everything addresses the screen in text
// cells (column 0 to 79, row 0 to display_info.last_row) through the cell
// geometry of the adapter in use: 1520 bytes per row on EGA/VGA (19
// scanlines of 80 bytes), 450 bytes per row in each of four banks on Hercules.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------
// Adapters and modes (adapters.cpp).

enum DisplayAdapter : uint16_t {
    NONE = 0,      // no supported adapter found
    VGA = 1,       // BIOS mode 12h, 640 x 480, 16 colours
    EGA = 2,       // BIOS mode 10h, 640 x 350, 16 colours
    HERCULES = 3,  // 720 x 348 monochrome, programmed directly
};

struct DisplayInfo {
    uint16_t adapter = NONE;  // the DisplayAdapter in use
    uint16_t last_row = 0;    // the key-bar row: 24 VGA, 17 EGA, 16 Hercules
};
extern DisplayInfo display_info;

// ---------------------------------------------------------------------------
// The view and the mouse: records of the viewer and the dialogs, declared
// here because the pointer drawn on the screen reads them (pointer.cpp
// holds them): the document row under a screen row comes from the view, the
// pointer's drawn/not-drawn word is the mouse record's.

struct ViewState {
    uint16_t screen_column = 0;  // text cursor on the screen, 0 to 79
    uint16_t screen_row = 2;     // 2 to display_info.last_row - 1
    uint16_t doc_column = 0;     // the same cursor in the document (= screen_column)
    uint16_t doc_row = 0;
    uint16_t ruler_marker = 0;     // column whose ruler cell shows the marker
    uint16_t shown_line = 0;       // document row the line counter shows
    uint8_t reload_requested = 0;  // 1 ends the viewer's run
};
extern ViewState view_state;

// Screen row 2, the first of the text area, shows document row ViewTop().
// 16-bit, as the DOS program kept it.
constexpr uint16_t FIRST_TEXT_ROW = 2;
inline uint16_t ViewTop() {
    return static_cast<uint16_t>(view_state.doc_row - view_state.screen_row + FIRST_TEXT_ROW);
}

struct MouseState {
    uint16_t present = 0;       // 1 when a mouse driver answered its reset
    uint16_t column = 0;        // pointer's text cell at the last reading
    uint16_t row = 0;           // always 2 to display_info.last_row
    uint16_t buttons = 0;       // driver's button word at the last reading; 16 = handled
    uint16_t drawn_column = 0;  // where the pointer was last drawn
    uint16_t drawn_row = 0;
    uint16_t pointer_state = 0;  // 100 not drawn, 200 drawn, 0 while no mouse was found
    int16_t wheel = 0;           // wheel notches at the last reading: + towards the user, - away
    uint16_t pointed_row = 0;    // the pointer's text row at the last reading before it was kept to 2..last_row
};
extern MouseState mouse_state;

constexpr uint16_t EGA_ROW_BYTES = 1520;  // 19 scanlines of 80 bytes
constexpr uint16_t EGA_LINE_BYTES = 80;
constexpr uint16_t HERCULES_ROW_BYTES = 450;  // per bank: 5 lines of 90 bytes
constexpr uint16_t HERCULES_LINE_BYTES = 90;
constexpr uint16_t HERCULES_BANK_BYTES = 0x2000;
constexpr uint16_t EGA_SAVE_OFFSET = 36928;  // 9040h: save area above the visible page
constexpr uint16_t HERCULES_PAGE1 = 0x8000;  // B800h as an offset from B000h

// CellAddress: scanline k of the cell (column, row). EGA/VGA at A000h;
// Hercules at B000h, scanline k in bank k mod 4, line k div 4 of the row.
inline uint16_t EgaCellOffset(uint16_t column, uint16_t row, uint16_t scanline) {
    return static_cast<uint16_t>(EGA_ROW_BYTES * row + EGA_LINE_BYTES * scanline + column);
}
inline uint16_t HerculesCellOffset(uint16_t column, uint16_t row, uint16_t scanline) {
    return static_cast<uint16_t>(HERCULES_BANK_BYTES * (scanline & 3) + HERCULES_ROW_BYTES * row +
                                 HERCULES_LINE_BYTES * (scanline >> 2) + column);
}
constexpr uint16_t EGA_ROW_SCANLINES = 19;
constexpr uint16_t HERCULES_ROW_SCANLINES = 20;
constexpr uint16_t GLYPH_DOT_ROWS = 16;  // scanlines 16 and up are the gap between rows

void DetectDisplayAdapter();
uint16_t SetVgaGraphicsMode();
uint16_t SetEgaGraphicsMode();
uint16_t SetHerculesGraphicsMode();
void ResetGraphicsController();
void ClearTextArea();
void SetBiosCursor(uint16_t column, uint16_t row);

// ---------------------------------------------------------------------------
// Glyphs and text (glyphs.cpp).

// The colours of the default EGA/VGA palette, by their palette index.
constexpr uint8_t COLOUR_BLACK = 0;
constexpr uint8_t COLOUR_BLUE = 1;
constexpr uint8_t COLOUR_GREEN = 2;
constexpr uint8_t COLOUR_CYAN = 3;
constexpr uint8_t COLOUR_RED = 4;
constexpr uint8_t COLOUR_MAGENTA = 5;
constexpr uint8_t COLOUR_BROWN = 6;
constexpr uint8_t COLOUR_LIGHT_GREY = 7;
constexpr uint8_t COLOUR_DARK_GREY = 8;
constexpr uint8_t COLOUR_YELLOW = 14;
constexpr uint8_t COLOUR_WHITE = 15;

struct TextPen {
    uint16_t column = 0;              // text column of the next glyph; DrawString advances it
    uint16_t row = 0;                 // text row of the next glyph
    uint8_t ink = COLOUR_LIGHT_GREY;  // palette index of the dots; Hercules: 0 = inverse video
    uint8_t paper = COLOUR_BLACK;     // palette index of the rest of the cell; ignored on Hercules
};
extern TextPen text_pen;

void DrawHalfWidthGlyph(uint16_t number);
void DrawHalfWidthGlyphAt(uint16_t column, uint16_t row, uint16_t number);
void DrawFullWidthGlyph(uint16_t glyph);
void DrawBoxDrawingGlyph(uint16_t glyph);
void DrawString(const char* text);  // NUL-terminated Shift-JIS

// The graphics controller's set-up words, as OUT 3CEh, AX writes them (the
// register index in the low byte, its value in the high byte).
constexpr uint16_t GC_PORT = 0x3CE;
constexpr uint16_t GC_WRITE_MODE_1 = 0x0105;  // Mode: write mode 1, the latches to the planes
constexpr uint16_t GC_WRITE_MODE_2 = 0x0205;  // Mode: write mode 2, the CPU byte's low nibble a colour
constexpr uint16_t GC_REPLACE = 0x0003;       // Function Select: replace, no rotation
constexpr uint16_t GC_XOR = 0x1803;           // Function Select: XOR
constexpr uint16_t GC_ALL_DOTS = 0xFF08;      // Bit Mask: all eight dots

// ---------------------------------------------------------------------------
// Screen regions (regions.cpp). Rectangles are left, top, right, bottom,
// all inclusive, except BlankRect's.

void ScrollRowsUp(uint16_t top, uint16_t bottom);
void ScrollRowsDown(uint16_t top, uint16_t bottom);
void ScrollTextAreaDown();
void ScrollRectUp(uint16_t top, uint16_t bottom);
void SaveRect(uint16_t left, uint16_t top, uint16_t right, uint16_t bottom);
void RestoreRect(uint16_t left, uint16_t top, uint16_t right, uint16_t bottom);
void DrawFramedWindow(uint16_t left, uint16_t top, uint16_t right, uint16_t bottom);
// Blanks columns first_column to column_after - 1 of the rows between
// row_above and row_below (neither of them): spaces in text_pen.paper.
void BlankRect(uint16_t first_column, uint16_t row_above, uint16_t column_after, uint16_t row_below);

// ---------------------------------------------------------------------------
// Highlights and the text cursor (highlights.cpp).

void DrawKeyWord(uint16_t column, const char* text);
void DrawKeyWordHighlighted(uint16_t column, const char* text);
// Draws the cells of a match (document/document.h) that are on the screen,
// highlighted or plain, as the text area shows them.
struct TextMatch;
void DrawTextMatch(const TextMatch& match, bool highlighted);
// A line in `ink` under cells of a row, in the gap below their dots
// (scanline UNDERLINE_SCANLINE of the cell): drawing the cells again takes
// it away. Hercules: ink 0 draws it dark, for inverse video.
constexpr uint16_t UNDERLINE_SCANLINE = 17;
void UnderlineCells(uint16_t column, uint16_t row, uint16_t cells, uint8_t ink);
void ToggleNarrowCursor(uint16_t column, uint16_t row);
void ToggleWideCursor(uint16_t column, uint16_t row);

// ---------------------------------------------------------------------------
// The mouse pointer (pointer.cpp). mouse_state.pointer_state: 100 not drawn,
// 200 drawn.

constexpr uint16_t POINTER_HIDDEN = 100;
constexpr uint16_t POINTER_SHOWN = 200;

void DrawMousePointer(uint16_t column, uint16_t row, uint16_t in_dialog);
void EraseMousePointer(uint16_t column, uint16_t row, uint16_t in_dialog);
