// SPDX-License-Identifier: MIT
// Glyph bitmaps from the fonts the data files are made of, read with
// FreeType: the X11 bitmap fonts (PCF, gzip-compressed as Debian installs
// them), indexed by their own codes (JIS X 0208 row and cell, JIS X 0201
// byte) or by Unicode, and one outline font rendered in monochrome at a
// given pixel size. A glyph is placed into a cell of fixed size by the
// font's baseline, so that glyphs of different fonts line up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A cell of dots, one byte per dot (0 or 1), row by row from the top.
struct DotCell {
    int width_dots = 0;
    int height_dots = 0;
    std::vector<uint8_t> dots;  // width_dots * height_dots
};

DotCell MakeDotCell(int width_dots, int height_dots);
inline bool DotAt(const DotCell& cell, int x, int y) { return cell.dots[y * cell.width_dots + x] != 0; }
inline void SetDot(DotCell& cell, int x, int y) { cell.dots[y * cell.width_dots + x] = 1; }
bool IsBlank(const DotCell& cell);
// Dots x to x + 7 of row y as one byte, bit 7 the leftmost; dots beyond
// the cell's width count as 0.
uint8_t DotByte(const DotCell& cell, int x, int y);

struct FontSource {
    std::string path;
    std::string role;      // what the font is for, named in messages
    void* face = nullptr;  // FT_Face
    int ascent_dots = 0;   // the baseline's distance from the top of the font's line
    int width_dots = 0;    // the bitmap font's cell width (0 for an outline font)
    int height_dots = 0;   // its line height, or the outline font's pixel size
    bool unicode = false;  // indexed by Unicode rather than by the font's own codes
    bool outline = false;
};

// Opens a bitmap font whose cells are width x height dots. False, with a
// message naming role and path, when it is missing, unreadable, not a font
// or of another size.
bool OpenBitmapFont(FontSource& font, const std::string& path, const std::string& role, int width_dots,
                    int height_dots, std::string& error);
// Opens an outline font (TrueType, OpenType) to be rendered at pixel_size.
bool OpenOutlineFont(FontSource& font, const std::string& path, const std::string& role, int pixel_size,
                     std::string& error);
void CloseFont(FontSource& font);

// The baseline row of an outline font whose em box (its ascender over its
// descender) fills a cell of its pixel size: for IPA Gothic at 24 dots 21,
// where the hinted ascender (22) would push the lowest strokes out of the
// cell.
int EmBoxBaseline(const FontSource& font);

bool HasGlyph(const FontSource& font, uint32_t code);

// Draws the glyph of code into cell, its origin at dot column left_dots and
// its baseline at dot row baseline_row. Dots outside the cell are dropped
// from an outline font's glyph; a bitmap font's glyph must fit (else false).
// False with a message when the font has no glyph for the code.
bool RenderGlyph(const FontSource& font, uint32_t code, int left_dots, int baseline_row, DotCell& cell,
                 std::string& error);
