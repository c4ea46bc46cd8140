// SPDX-License-Identifier: MIT
// FontSubstitution: the byte table through which the full-width glyphs of
// "YT31.FNT" and "YT32.FNT" are stored. It exchanges eight byte values among
// themselves, one cycle through the values below, and passes the other 248
// unchanged. The eight are values that glyph rows are full of (blank and
// solid halves, single dots at either edge, short strokes), so that the
// scrambling really changes real glyph data. The readers (the program) use
// FONT_SUBSTITUTION; the writers (tools/) store through its inverse.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

constexpr std::array<uint8_t, 8> FONT_SUBSTITUTED_VALUES = {0x00, 0xFF, 0x18, 0x7E, 0x80, 0x01, 0x3C, 0x10};

// S: stored byte -> dot byte. Value i of the cycle stands for value i + 1.
constexpr std::array<uint8_t, 256> MakeFontSubstitution() {
    std::array<uint8_t, 256> table{};
    for (int b = 0; b < 256; ++b) table[b] = static_cast<uint8_t>(b);
    for (size_t i = 0; i < FONT_SUBSTITUTED_VALUES.size(); ++i)
        table[FONT_SUBSTITUTED_VALUES[i]] = FONT_SUBSTITUTED_VALUES[(i + 1) % FONT_SUBSTITUTED_VALUES.size()];
    return table;
}

// The inverse of S: dot byte -> stored byte, for the font writers.
constexpr std::array<uint8_t, 256> MakeFontSubstitutionInverse() {
    std::array<uint8_t, 256> forward = MakeFontSubstitution();
    std::array<uint8_t, 256> inverse{};
    for (int b = 0; b < 256; ++b) inverse[forward[b]] = static_cast<uint8_t>(b);
    return inverse;
}

inline constexpr std::array<uint8_t, 256> FONT_SUBSTITUTION = MakeFontSubstitution();
inline constexpr std::array<uint8_t, 256> FONT_SUBSTITUTION_INVERSE = MakeFontSubstitutionInverse();

static_assert(FONT_SUBSTITUTION[0x00] == 0xFF && FONT_SUBSTITUTION[0x10] == 0x00);
static_assert(FONT_SUBSTITUTION_INVERSE[FONT_SUBSTITUTION[0x7E]] == 0x7E);
