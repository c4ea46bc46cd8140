// SPDX-License-Identifier: MIT
// The reader of the screen fonts: opens "YT31.FNT" (open for the whole
// run), reads the half-width font as it stands and unscrambles the
// full-width font into the blocks start-up allocated for them
// (core/startup.cpp, which orders these steps with the rest of start-up).
//
// "YT31.FNT", 237776 bytes, no header:
//
//   offset 0      3056 bytes    half-width font: 191 glyphs x 16 dot rows,
//                               bit 7 the leftmost dot, as in memory
//   offset 3056   234720 bytes  full-width font: 58680 groups of 4 bytes,
//                               glyphs 0 to 7334 (JIS X 0208 and row 13 in
//                               0 to 6958, the first 225744 bytes of the file;
//                               the further characters of code page 932 after)
//
//   group g (file offset 3056 + 4g) = dot rows 2j, 2j+1 of glyph g/8, j = g%8:
//     f0 f1 f2 f3 (file order)  ->  memory 4g   = S(f2)       row 2j,   right half
//                                   memory 4g+1 = S(f3 ^ f2)  row 2j,   left half
//                                   memory 4g+2 = S(f0)       row 2j+1, right half
//                                   memory 4g+3 = S(f1 ^ f0)  row 2j+1, left half
//   S is FONT_SUBSTITUTION (fonts/font_substitution.h).
#include <cstring>

#include "fonts/font_substitution.h"
#include "fonts/fonts.h"
#include "platform/platform.h"

Fonts fonts;

namespace {

constexpr char FONT_FILE_NAME[] = "YT31.FNT";
constexpr uint32_t FULL_WIDTH_GROUPS = FULL_WIDTH_FONT_BYTES / 4;  // 58680

}  // namespace

uint16_t OpenFontFile() {
    fonts.file = DosOpen(FONT_FILE_NAME, "rb");
    return fonts.file != nullptr ? 1 : 0;
}

void ReadHalfWidthFont() {
    // The count read is not looked at; what a short file leaves unread is
    // FFh, like the full-width font below, not whatever the memory held.
    size_t got = DosRead(fonts.half_width, HALF_WIDTH_FONT_BYTES, fonts.file);
    if (got < HALF_WIDTH_FONT_BYTES) std::memset(fonts.half_width + got, 0xFF, HALF_WIDTH_FONT_BYTES - got);
}

void ReadFullWidthFont() {
    // The stream goes on right after the half-width font; no test for its
    // end: what the file lacks is FFh, as a DOS fgetc's EOF stored in a byte
    // would be. The groups are read in one go and unscrambled in place.
    uint8_t* out = fonts.full_width;
    size_t got = DosRead(out, FULL_WIDTH_FONT_BYTES, fonts.file);
    if (got < FULL_WIDTH_FONT_BYTES) std::memset(out + got, 0xFF, FULL_WIDTH_FONT_BYTES - got);
    // A group as one word, f0 in its low byte: f1 ^ f0 and f3 ^ f2 come out
    // of one XOR with the word moved up a byte, and the four results go back
    // as one word (written byte by byte, so the host's byte order does not
    // matter; the compiler makes one load and one store of them).
    const uint8_t* s = FONT_SUBSTITUTION.data();
    for (uint32_t g = 0; g < FULL_WIDTH_GROUPS; ++g, out += 4) {
        uint32_t f =
            uint32_t{out[0]} | uint32_t{out[1]} << 8 | uint32_t{out[2]} << 16 | uint32_t{out[3]} << 24;
        uint32_t x = f ^ f << 8;  // byte 1: f1 ^ f0, byte 3: f3 ^ f2
        uint32_t m = uint32_t{s[f >> 16 & 0xFF]} | uint32_t{s[x >> 24]} << 8 | uint32_t{s[f & 0xFF]} << 16 |
                     uint32_t{s[x >> 8 & 0xFF]} << 24;
        out[0] = static_cast<uint8_t>(m);
        out[1] = static_cast<uint8_t>(m >> 8);
        out[2] = static_cast<uint8_t>(m >> 16);
        out[3] = static_cast<uint8_t>(m >> 24);
    }
}
