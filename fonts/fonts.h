// SPDX-License-Identifier: MIT
// Character codes and fonts: the two screen fonts loaded from "YT31.FNT"
// (half-width 8 x 16, full-width 16 x 16) and the mapping of a Shift-JIS
// code to the number of its full-width glyph. The full-width font holds JIS
// X 0208 and NEC row 13 (glyphs 0 to 6958, as the first font files did) and
// after them the further characters of code page 932 (6959 to 7334).
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "platform/shift_jis_bytes.h"

constexpr uint16_t HALF_WIDTH_GLYPHS = 191;
// Glyphs 0 to 6958: JIS X 0208 (1983) and 82 NEC characters of row 13. From
// 6959 the further characters of code page 932 in code order, IBM's codes
// for its extensions: ㍻, 凜 熙, ⅰ to ⅹ, ￤ ＇ ＂ and the 360 IBM kanji.
constexpr uint16_t FIRST_CP932_GLYPH = 6959;
constexpr uint16_t FULL_WIDTH_GLYPHS = 7335;
constexpr uint16_t HALF_WIDTH_FONT_BYTES = 3056;    // 191 x 16
constexpr uint32_t FULL_WIDTH_FONT_BYTES = 234720;  // 7335 x 32
constexpr uint32_t FULL_WIDTH_FONT_WORDS = 117360;
constexpr uint32_t FONT_FILE_BYTES = 237776;       // "YT31.FNT"
constexpr uint16_t MISSING_GLYPH = 95;             // the white square, 81A0h
constexpr uint16_t FIRST_BOX_DRAWING_GLYPH = 492;  // 849Fh
constexpr uint16_t LAST_BOX_DRAWING_GLYPH = 523;   // 84BEh

// Shift-JIS byte classes, the same for loading, drawing and printing: a byte
// below 80h or from A1h to DFh (half-width katakana) is a character of its
// own; every other byte starts a double-byte character, whatever follows.
inline bool IsSingleByteCharacter(uint8_t b) { return b < 0x80 || IsSjisHalfWidthKana(b); }
inline bool IsLeadByte(uint8_t b) { return !IsSingleByteCharacter(b); }

struct Fonts {
    uint8_t* half_width = nullptr;  // 3056 bytes, near: glyph n at 16 n, byte k = dot row k
    uint8_t* full_width = nullptr;  // 222688 bytes, far: glyph i at 32 i, row k = LE word at 32 i + 2 k
    DosFile* file = nullptr;        // "YT31.FNT", open for the whole run
};
extern Fonts fonts;

// The steps of reading "YT31.FNT" into fonts.half_width and
// fonts.full_width, allocated by start-up (LoadFontsAndStore, core/): open
// the file (1, or 0 when it cannot be opened), read the half-width font,
// then read and unscramble the full-width font that follows it.
uint16_t OpenFontFile();
void ReadHalfWidthFont();
void ReadFullWidthFont();

// The full-width glyph of a Shift-JIS code (lead byte high), 0 to 7334;
// MISSING_GLYPH for every code the font does not hold (the user-defined
// area F040h-F9FCh, the codes code page 932 leaves unassigned).
uint16_t GlyphIndex(uint16_t code);

static_assert(FULL_WIDTH_FONT_BYTES == 32u * FULL_WIDTH_GLYPHS &&
              FULL_WIDTH_FONT_WORDS * 2 == FULL_WIDTH_FONT_BYTES);
static_assert(FONT_FILE_BYTES == HALF_WIDTH_FONT_BYTES + FULL_WIDTH_FONT_BYTES);
