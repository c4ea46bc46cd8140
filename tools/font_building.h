// SPDX-License-Identifier: MIT
// The glyph sets of the two font files, assembled from their source fonts
// before they are written: 191 half-width glyphs and 7335 full-width
// glyphs in GlyphIndex order, as cells of dots. The screen set ("YT31.FNT")
// is 8 x 16 and 16 x 16, the printer set ("YT32.FNT") 16 x 24 and 24 x 24.
//
// Half-width glyph n is the byte n (00h to 7Fh) or the katakana byte
// n + 21h (A1h to DFh):
//   00h            blank
//   01h-07h        ☺ ☻ ♥ ♦ ♣ ♠ •   from the picture font (efont, by Unicode)
//   08h-1Dh        line drawing, drawn by rule (tools/line_drawing.h)
//   1Eh 1Fh 7Fh    ▲ ▼ ⌂            from the picture font
//   20h-7Eh        JIS X 0201 Roman (5Ch ¥, 7Eh as the font draws it) and
//   A1h-DFh        the half-width katakana, from the half-width font
// Full-width glyphs: JIS rows 1 to 8 and the kanji from the JIS font by
// JIS code; the NEC characters of row 13 from the special-character font
// by Unicode, those that repeat a character of row 2 from the JIS font,
// and on paper those the special-character font lacks from the outline
// font. The further characters of code page 932 (glyphs 6959 on): ㍻ as
// row 13 is drawn, 凜 and 熙 from the JIS font where it holds them, and
// the rest (IBM's extensions) from the extension font by Unicode: a
// dual-width bitmap font on screen (GNU Unifont, 8 x 16 cells, a
// full-width character two cells wide), an outline font on paper (IPA
// Gothic).
#pragma once

#include <string>
#include <vector>

#include "tools/fontsource.h"
#include "tools/glyph_codes.h"

enum FontSet { SCREEN_FONT_SET, PRINTER_FONT_SET };

// Where the glyphs of a set come from and how big their cells are.
struct FontSetShape {
    int half_width_dots = 0;  // the half-width cell
    int half_height_dots = 0;
    int half_source_dots = 0;  // the half-width source fonts' cell width, centred in the cell
    int full_dots = 0;         // the full-width cell, square
};

// clang-format off
constexpr FontSetShape SCREEN_SHAPE  = {8, 16, 8, 16};
constexpr FontSetShape PRINTER_SHAPE = {16, 24, 12, 24};
// clang-format on

inline const FontSetShape& ShapeOf(FontSet set) {
    return set == SCREEN_FONT_SET ? SCREEN_SHAPE : PRINTER_SHAPE;
}

// The paths of the source fonts. outline only for the printer set.
struct FontSourcePaths {
    std::string jis;        // JIS X 0208 bitmap font (shnmk16, jiskan24)
    std::string half;       // JIS X 0201 bitmap font (shnm8x16r, 12x24rk)
    std::string specials;   // Unicode full-width bitmap font for row 13 (efont f16, f24)
    std::string pictures;   // Unicode half-width bitmap font for the control pictures (efont h16, h24)
    std::string outline;    // outline font for the rest of row 13 on paper (VL Gothic)
    std::string extension;  // Unicode font for the further CP932 characters (Unifont; IPA Gothic on paper)
};

struct FontSources {
    FontSource jis;
    FontSource half;
    FontSource specials;
    FontSource pictures;
    FontSource outline;
    FontSource extension;
};

struct GlyphSet {
    std::vector<DotCell> half_width;  // HALF_WIDTH_GLYPHS cells
    std::vector<DotCell> full_width;  // FULL_WIDTH_GLYPHS cells, by GlyphIndex
};

// The byte a half-width glyph number stands for (00h-7Fh, A1h-DFh).
inline uint8_t HalfWidthByte(int number) {
    return static_cast<uint8_t>(number < 128 ? number : number + 0x21);
}

bool OpenFontSources(FontSet set, const FontSourcePaths& paths, FontSources& sources, std::string& error);
void CloseFontSources(FontSources& sources);

// Every glyph of the set; false with a message naming the font and the
// character when a source lacks a glyph it must have.
bool BuildGlyphSet(FontSet set, FontSources& sources, const GlyphCodeTable& codes, GlyphSet& glyphs,
                   std::string& error);
