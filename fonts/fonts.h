// SPDX-License-Identifier: MIT
// Character codes and fonts: the two screen fonts loaded from "YT31.FNT"
// (half-width 8 x 16, full-width 16 x 16) and the mapping of a Shift-JIS
// code to the number of its full-width glyph.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "platform/shift_jis_bytes.h"

constexpr uint16_t HALF_WIDTH_GLYPHS = 191;
constexpr uint16_t FULL_WIDTH_GLYPHS = 6959;
constexpr uint16_t HALF_WIDTH_FONT_BYTES = 3056;    // 191 x 16
constexpr uint32_t FULL_WIDTH_FONT_BYTES = 222688;  // 6959 x 32
constexpr uint32_t FULL_WIDTH_FONT_WORDS = 111344;
constexpr uint32_t FONT_FILE_BYTES = 225744;       // "YT31.FNT"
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

// The full-width glyph of a Shift-JIS code (lead byte high), 0 to 6958;
// MISSING_GLYPH for every code the font does not hold.
uint16_t GlyphIndex(uint16_t code);
