// SPDX-License-Identifier: MIT
// Build-time writer of the viewer's two font files from Debian's fonts:
// "YT31.FNT", the screen fonts (8 x 16 half-width, 16 x 16 full-width),
// and "YT32.FNT", the 24-dot printer font (16 x 24 half-width, 24 x 24
// full-width). The glyphs are assembled by tools/font_building.cpp; this
// file lays them out and scrambles the full-width glyphs through the
// inverse of FONT_SUBSTITUTION (fonts/font_substitution.h), which the
// viewer's readers undo.
//
// Usage:
//   yt_make_fonts screen  OUTPUT --jis F --half F --specials F --pictures F --extension F
//   yt_make_fonts printer OUTPUT --jis F --half F --specials F --pictures F --outline F --extension F
//
// "YT31.FNT", 237776 bytes, no header:
//   offset 0      3056 bytes    half-width glyph n (0-190) at 16 n, byte k =
//                               dot row k, bit 7 the leftmost dot; plain
//   offset 3056   234720 bytes  full-width font, 58680 groups of 4 bytes:
//                               group g holds dot rows 2j and 2j + 1 (j = g mod 8)
//                               of glyph g / 8. With R = right 8 dots, L = left
//                               8 dots and T = the inverse substitution:
//     +0 T(R(2j+1))   +1 T(L(2j+1)) ^ T(R(2j+1))   +2 T(R(2j))   +3 T(L(2j)) ^ T(R(2j))
//
// The full-width glyphs are GlyphIndex 0 to 7334: JIS X 0208 and row 13 in
// glyphs 0 to 6958 (where the first files of this format held them, so the
// files' first 225744 and 514800 bytes are as they were), the further
// characters of code page 932 after them.
//
// "YT32.FNT", 541872 bytes, 7526 records of 72 bytes (record k at 72 k):
//   records 0-190     half-width glyph n: 24 rows of 3 bytes, the glyph in
//                     the first 16 dots, the third byte 0; plain
//   records 191+i     full-width glyph i (GlyphIndex): 24 rows of 3 bytes
//                     stored, for the row's dot bytes d0 d1 d2, as
//     +0 T(d2)   +1 T(d1)   +2 T(d0) ^ T(d2)
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fonts/font_substitution.h"
#include "tools/font_building.h"
#include "tools/tool_output.h"

namespace {

constexpr uint32_t PRINTER_RECORD_BYTES = 72;
constexpr uint32_t PRINTER_FONT_BYTES =
    PRINTER_RECORD_BYTES * (HALF_WIDTH_GLYPHS + FULL_WIDTH_GLYPHS);  // 541872

uint8_t Stored(uint8_t dots) { return FONT_SUBSTITUTION_INVERSE[dots]; }

std::vector<uint8_t> ScreenFontFile(const GlyphSet& glyphs) {
    std::vector<uint8_t> file;
    file.reserve(FONT_FILE_BYTES);
    for (const DotCell& cell : glyphs.half_width)
        for (int row = 0; row < 16; ++row) file.push_back(DotByte(cell, 0, row));
    for (const DotCell& cell : glyphs.full_width) {
        for (int row = 0; row < 16; row += 2) {
            uint8_t g2 = Stored(DotByte(cell, 8, row));      // memory byte 4g: right half of row 2j
            uint8_t g3 = Stored(DotByte(cell, 0, row));      // 4g + 1: left half of row 2j
            uint8_t g0 = Stored(DotByte(cell, 8, row + 1));  // 4g + 2: right half of row 2j + 1
            uint8_t g1 = Stored(DotByte(cell, 0, row + 1));  // 4g + 3: left half of row 2j + 1
            file.push_back(g0);
            file.push_back(static_cast<uint8_t>(g1 ^ g0));
            file.push_back(g2);
            file.push_back(static_cast<uint8_t>(g3 ^ g2));
        }
    }
    return file;
}

std::vector<uint8_t> PrinterFontFile(const GlyphSet& glyphs) {
    std::vector<uint8_t> file;
    file.reserve(PRINTER_FONT_BYTES);
    for (const DotCell& cell : glyphs.half_width) {
        for (int row = 0; row < 24; ++row) {
            file.push_back(DotByte(cell, 0, row));
            file.push_back(DotByte(cell, 8, row));
            file.push_back(0);
        }
    }
    for (const DotCell& cell : glyphs.full_width) {
        for (int row = 0; row < 24; ++row) {
            uint8_t t0 = Stored(DotByte(cell, 16, row));
            uint8_t t1 = Stored(DotByte(cell, 8, row));
            uint8_t t2 = Stored(DotByte(cell, 0, row));
            file.push_back(t0);
            file.push_back(t1);
            file.push_back(static_cast<uint8_t>(t2 ^ t0));
        }
    }
    return file;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: yt_make_fonts screen OUTPUT --jis FONT --half FONT --specials FONT --pictures FONT "
                 "--extension FONT\n"
                 "       yt_make_fonts printer OUTPUT --jis FONT --half FONT --specials FONT --pictures FONT "
                 "--outline FONT --extension FONT\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const std::string kind = argv[1];
    if (kind != "screen" && kind != "printer") return Usage();
    const FontSet set = kind == "screen" ? SCREEN_FONT_SET : PRINTER_FONT_SET;
    const std::string output = argv[2];
    FontSourcePaths paths;
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        std::string* target = option == "--jis"         ? &paths.jis
                              : option == "--half"      ? &paths.half
                              : option == "--specials"  ? &paths.specials
                              : option == "--pictures"  ? &paths.pictures
                              : option == "--outline"   ? &paths.outline
                              : option == "--extension" ? &paths.extension
                                                        : nullptr;
        if (target == nullptr) return Usage();
        *target = argv[i + 1];
    }
    if ((argc - 3) % 2 != 0 || paths.jis.empty() || paths.half.empty() || paths.specials.empty() ||
        paths.pictures.empty() || paths.extension.empty() ||
        (set == PRINTER_FONT_SET) == paths.outline.empty())
        return Usage();

    std::string error;
    GlyphCodeTable codes;
    FontSources sources;
    GlyphSet glyphs;
    bool ok = BuildGlyphCodes(codes, error) && OpenFontSources(set, paths, sources, error);
    if (ok) {
        ok = BuildGlyphSet(set, sources, codes, glyphs, error);
        CloseFontSources(sources);
    }
    if (ok) {
        std::vector<uint8_t> file = set == SCREEN_FONT_SET ? ScreenFontFile(glyphs) : PrinterFontFile(glyphs);
        const size_t expected = set == SCREEN_FONT_SET ? FONT_FILE_BYTES : PRINTER_FONT_BYTES;
        if (file.size() != expected) {
            error = "internal error: " + std::to_string(file.size()) + " bytes instead of " +
                    std::to_string(expected);
            ok = false;
        } else {
            ok = WriteFileWhole(output, file, error);
        }
    }
    if (!ok) {
        std::fprintf(stderr, "yt_make_fonts: %s: %s\n", output.c_str(), error.c_str());
        return 1;
    }
    return 0;
}
