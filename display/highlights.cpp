// SPDX-License-Identifier: MIT
// The key-bar words, plain (black on brown) and highlighted (light grey on
// brown) while their command runs; a found match in the text area,
// highlighted (black on yellow) or drawn plain again from the cell store;
// the underline of text being composed; and the text cursor's blocks: one
// or two cells XORed, so the same call shows and hides them (the view
// chooses the width from the document, ToggleTextCursor in core/movement.cpp).
// On EGA/VGA the XOR is write mode 2 with the XOR function and colour 7
// (the three lower planes inverted); on Hercules every byte is complemented.
#include "display/display.h"
#include "document/document.h"
#include "platform/platform.h"

namespace {

void ToggleCells(uint16_t column, uint16_t row, uint16_t cells) {
    if (display_info.adapter == HERCULES) {
        for (uint16_t k = 0; k < HERCULES_ROW_SCANLINES; ++k) {
            uint16_t offset = HerculesCellOffset(column, row, k);
            for (uint16_t i = 0; i < cells; ++i) {
                uint16_t at = static_cast<uint16_t>(offset + i);
                HerculesStore(at, static_cast<uint8_t>(~HerculesLoad(at)));
            }
        }
        return;
    }
    WritePortWord(GC_PORT, GC_WRITE_MODE_2);  // mode: write mode 2
    WritePortWord(GC_PORT, GC_XOR);           // function select: XOR, no rotation
    WritePortWord(GC_PORT, GC_ALL_DOTS);      // bit mask: all dots
    for (uint16_t k = 0; k < EGA_ROW_SCANLINES; ++k) {
        uint16_t offset = EgaCellOffset(column, row, k);
        for (uint16_t i = 0; i < cells; ++i) {
            uint16_t at = static_cast<uint16_t>(offset + i);
            VgaLoad(at);  // the latches take the byte's four planes
            VgaStore(at, COLOUR_LIGHT_GREY);
        }
    }
}

void DrawKeyWordIn(uint16_t column, const char* text, uint8_t ink) {
    text_pen.ink = ink;
    text_pen.paper = COLOUR_BROWN;
    text_pen.column = column;
    text_pen.row = display_info.last_row;
    DrawString(text);
}

}  // namespace

void DrawKeyWord(uint16_t column, const char* text) { DrawKeyWordIn(column, text, COLOUR_BLACK); }

void DrawKeyWordHighlighted(uint16_t column, const char* text) {
    DrawKeyWordIn(column, text, COLOUR_LIGHT_GREY);
}

void UnderlineCells(uint16_t column, uint16_t row, uint16_t cells, uint8_t ink) {
    if (display_info.adapter == HERCULES) {
        uint8_t dots = ink == 0 ? 0x00 : 0xFF;  // ink 0: the dark line of inverse video
        uint16_t offset = HerculesCellOffset(column, row, UNDERLINE_SCANLINE);
        for (uint16_t i = 0; i < cells; ++i) HerculesStore(static_cast<uint16_t>(offset + i), dots);
        return;
    }
    WritePortWord(GC_PORT, GC_WRITE_MODE_2);
    WritePortWord(GC_PORT, GC_REPLACE);
    WritePortWord(GC_PORT, GC_ALL_DOTS);
    uint16_t offset = EgaCellOffset(column, row, UNDERLINE_SCANLINE);
    for (uint16_t i = 0; i < cells; ++i) VgaStore(static_cast<uint16_t>(offset + i), ink);
}

void ToggleNarrowCursor(uint16_t column, uint16_t row) { ToggleCells(column, row, 1); }

void ToggleWideCursor(uint16_t column, uint16_t row) { ToggleCells(column, row, 2); }

void DrawTextMatch(const TextMatch& match, bool highlighted) {
    uint16_t top = ViewTop();
    uint16_t text_rows = static_cast<uint16_t>(display_info.last_row - FIRST_TEXT_ROW);
    // Hercules: ink 0 is inverse video.
    text_pen.ink = highlighted ? COLOUR_BLACK : COLOUR_LIGHT_GREY;
    text_pen.paper = highlighted ? COLOUR_YELLOW : COLOUR_BLACK;
    for (uint32_t row = match.first.row; row <= match.last.row; ++row) {
        if (row < top || row - top >= text_rows) continue;
        uint16_t from = row == match.first.row ? match.first.column : 0;
        uint16_t to = row == match.last.row ? match.last.column : static_cast<uint16_t>(ROW_CELLS - 1);
        char text[ROW_CELLS + 1] = {};
        uint16_t n = 0;
        for (uint16_t c = from; c <= to; ++c) {
            uint8_t b = CellByte(ReadCell(c, static_cast<uint16_t>(row)));
            if (b == 0) break;
            text[n++] = static_cast<char>(b);
        }
        text_pen.column = from;
        text_pen.row = static_cast<uint16_t>(row - top + FIRST_TEXT_ROW);
        DrawString(text);
    }
}
