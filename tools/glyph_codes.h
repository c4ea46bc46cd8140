// SPDX-License-Identifier: MIT
// Which character every glyph of the full-width font stands for, for the
// tools that fill "YT31.FNT" and "YT32.FNT". The fonts hold JIS X 0208
// (rows 1 to 8 and the kanji of rows 16 to 84) and 82 NEC characters of
// row 13, packed in the order of GlyphIndex, and after them the further
// characters of code page 932 (IBM's and NEC's extensions, the two kanji
// of 1990, the last of row 13): this walks the same ranges of
// Shift-JIS codes and gives each glyph its code, its JIS row and cell, and
// its Unicode character (iconv's CP932 table), so that a glyph can be found
// in fonts indexed by JIS code and in fonts indexed by Unicode alike.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "fonts/fonts.h"

struct GlyphCode {
    uint16_t shift_jis = 0;  // lead byte high
    uint16_t jis = 0;        // (row + 20h) * 256 + (cell + 20h)
    uint8_t row = 0;         // JIS X 0208 row, 1 to 84 (13 for the NEC characters; 89 to 92
                             // for NEC's selection of IBM's extensions, above 94 for IBM's own)
    uint8_t cell = 0;        // 1 to 94
    uint32_t unicode = 0;    // CP932's character, 0 when it has none
};

using GlyphCodeTable = std::array<GlyphCode, FULL_WIDTH_GLYPHS>;

// The code of every glyph index, 0 to 7334. False (and error set) when a
// range leaves an index empty, gives a glyph to codes of two characters, or
// iconv has no CP932.
bool BuildGlyphCodes(GlyphCodeTable& table, std::string& error);

// The JIS X 0208 code of a double-byte Shift-JIS code.
uint16_t JisOfShiftJis(uint16_t shift_jis);

// The JIS X 0208 code (rows 1 to 94 only, no NEC extension) that holds the
// Unicode character, or 0. Used to draw the NEC characters that repeat a
// character of row 2 (the union, the integral, ...) with the JIS font's own
// glyph, so that both codes look alike on screen and on paper.
uint16_t JisOfUnicode(uint32_t unicode);
