// SPDX-License-Identifier: MIT
// The half-width line-drawing glyphs 08h to 1Dh, drawn by rule rather than
// taken from a font: the X fonts keep their line drawing at the DEC
// terminal's codes, and the viewer's window frames need pieces that join
// through the gap below a text row, where the screen repeats a line glyph's
// last dot row and the printer its last raster line.
//
//   13h ─  14h │  15h ┌  16h ┐  17h ┘  18h └   (the frame of every window)
//   19h ├  1Ah ┤  1Bh ┬  1Ch ┴  1Dh ┼           (T-pieces and the cross)
//   08h ═  09h ║  0Ah ╔  0Bh ╗  0Ch ╝  0Dh ╚   (the same, double)
//   0Eh ╠  0Fh ╣  10h ╦  11h ╩  12h ╬
#pragma once

#include <cstdint>

#include "tools/fontsource.h"

constexpr uint8_t FIRST_LINE_GLYPH = 0x08;
constexpr uint8_t LAST_LINE_GLYPH = 0x1D;

// Where the strokes run in a cell: single lines on column vertical_x and
// row horizontal_y, double lines double_offset_dots either side of them.
struct LineGeometry {
    int vertical_x = 0;
    int horizontal_y = 0;
    int double_offset_dots = 0;
};

// clang-format off
constexpr LineGeometry SCREEN_LINES  = {3, 7, 1};   // 8 x 16, the rows of Shinonome's box drawing
constexpr LineGeometry PRINTER_LINES = {7, 11, 2};  // 16 x 24, the rows of jiskan24's box drawing
// clang-format on

inline bool IsLineGlyph(uint8_t code) { return code >= FIRST_LINE_GLYPH && code <= LAST_LINE_GLYPH; }

// Draws line glyph code (08h to 1Dh) into a blank cell.
void DrawLineGlyph(uint8_t code, const LineGeometry& geometry, DotCell& cell);
