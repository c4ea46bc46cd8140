// SPDX-License-Identifier: MIT
// The full-width font's glyphs as ranges of Shift-JIS codes, in code order:
// the non-kanji of JIS X 0208 rows 1 to 8, NEC row 13, the level-1 and
// level-2 kanji (glyphs 0 to 6958), then the further characters of code
// page 932 (from 6959). GlyphIndex (fonts/glyph_index.cpp) maps a code
// through it, and the tools that build the font files (tools/glyph_codes.cpp)
// turn it around into the code of every glyph: one table for both.
#pragma once

#include <cstdint>

// A range of Shift-JIS codes whose glyphs follow one another from
// first_index on. The kanji blocks skip the codes whose trail byte is not a
// trail byte (7Fh, and below 40h or above FCh), as GlyphIndex's formula does.
// A twin range gives its codes the glyphs of codes met earlier that stand
// for the same character: the NEC-selected IBM extensions (EDxxh, EExxh)
// and the IBM extensions (FAxxh to FCxxh) share their glyphs, and IBM codes
// of characters JIS X 0208 or row 13 already hold (Ⅰ, ￢, ㈱, ∵ ...) draw
// those glyphs.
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
    {0x875F, 0x8775, 554},
    {0x877E, 0x877E, 6959},  // ㍻, the last of NEC row 13
    {0x8780, 0x879C, 577},  {0x889F, 0x9872, 606},  {0x989F, 0x9FFC, 3571},
    {0xE040, 0xEAA2, 4981},
    {0xEAA3, 0xEAA4, 6960},  // 凜 熙, added to JIS X 0208 in 1990
    // NEC-selected IBM extensions, rows 89 to 92: the kanji, then ⅰ to ⅹ and ￢ ￤ ＇ ＂
    {0xED40, 0xEEEC, 6975},  {0xEEEF, 0xEEF8, 6962},  {0xEEF9, 0xEEF9, 118},   {0xEEFA, 0xEEFC, 6972},
    // IBM extensions: ⅰ to ⅹ, Ⅰ to Ⅹ (row 13's), ￢ (81CAh's), ￤ ＇ ＂, ㈱ № ℡ (row 13's), ∵ (81E6h's), the kanji
    {0xFA40, 0xFA49, 6962},  {0xFA4A, 0xFA53, 544},   {0xFA54, 0xFA54, 118},   {0xFA55, 0xFA57, 6972},
    {0xFA58, 0xFA58, 587},   {0xFA59, 0xFA59, 579},   {0xFA5A, 0xFA5A, 581},   {0xFA5B, 0xFA5B, 135},
    {0xFA5C, 0xFC4B, 6975},
    // clang-format on
};
// clang-format on
