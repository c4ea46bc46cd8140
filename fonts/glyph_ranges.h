// SPDX-License-Identifier: MIT
// The full-width font's glyphs as ranges of Shift-JIS codes, in glyph
// order: the non-kanji of JIS X 0208 rows 1 to 8, NEC row 13, then the
// level-1 and level-2 kanji. GlyphIndex (fonts/glyph_index.cpp) maps a code
// through it, and the tools that build the font files (tools/glyph_codes.cpp)
// turn it around into the code of every glyph: one table for both.
#pragma once

#include <cstdint>

// A range of Shift-JIS codes whose glyphs follow one another from
// first_index on. The kanji blocks skip the codes whose trail byte is not a
// trail byte (7Fh, and below 40h or above FCh), as GlyphIndex's formula does.
struct GlyphRange {
    uint16_t first_code = 0;
    uint16_t last_code = 0;
    uint16_t first_index = 0;
};

// clang-format off
inline constexpr GlyphRange GLYPH_RANGES[] = {
    // clang-format off
    {0x8140, 0x817E, 0},    {0x8180, 0x81AC, 63},   {0x81B8, 0x81BF, 108},  {0x81C8, 0x81CE, 116},
    {0x81DA, 0x81E8, 123},  {0x81F0, 0x81F7, 138},  {0x81FC, 0x81FC, 146},  {0x824F, 0x8258, 147},
    {0x8260, 0x8279, 157},  {0x8281, 0x829A, 183},  {0x829F, 0x82F1, 209},  {0x8340, 0x837E, 292},
    {0x8380, 0x8396, 355},  {0x839F, 0x83B6, 378},  {0x83BF, 0x83D6, 402},  {0x8440, 0x8460, 426},
    {0x8470, 0x847E, 459},  {0x8480, 0x8491, 474},  {0x849F, 0x84BE, 492},  {0x8740, 0x875D, 524},
    {0x875F, 0x8775, 554},  {0x8780, 0x879C, 577},  {0x889F, 0x9872, 606},  {0x989F, 0x9FFC, 3571},
    {0xE040, 0xEAA2, 4981},
    // clang-format on
};
// clang-format on
