// SPDX-License-Identifier: MIT
// Readers of the data files of this build, written from the file formats
// for the tests (the program's own readers are tested against them where
// they exist): "YT31.FNT" unscrambled into the two in-memory fonts,
// "YT32.FNT" records into rows of dot bytes, "YT3.DIC" into the plain text
// of its records. Also the source fonts' paths as the build configured them.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dialogs/dialogs.h"
#include "dialogs/dictionary_substitution.h"
#include "fonts/font_substitution.h"
#include "fonts/fonts.h"
#include "tools/font_building.h"

namespace data_test {

constexpr uint32_t PRINTER_RECORD_BYTES = 72;
constexpr uint32_t PRINTER_FONT_BYTES = 541872;
constexpr int LEVEL_ONE_KANJI = 2965;
constexpr int JIS_KANJI = 6355;         // both levels of JIS X 0208 (1990)
constexpr int IBM_KANJI = 360;          // FA5Ch to FC4Bh
constexpr int DICTIONARY_KANJI = 6715;  // JIS_KANJI + IBM_KANJI

inline std::string DataPath(const std::string& name) { return std::string(YT_DATA_BUILD_DIR) + "/" + name; }

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline const FontSourcePaths& SourcePaths(FontSet set) {
    static const FontSourcePaths screen = {YT_SOURCE_SCREEN_JIS,
                                           YT_SOURCE_SCREEN_HALF,
                                           YT_SOURCE_SCREEN_SPECIALS,
                                           YT_SOURCE_SCREEN_PICTURES,
                                           "",
                                           YT_SOURCE_SCREEN_EXTENSION};
    static const FontSourcePaths printer = {YT_SOURCE_PRINTER_JIS,      YT_SOURCE_PRINTER_HALF,
                                            YT_SOURCE_PRINTER_SPECIALS, YT_SOURCE_PRINTER_PICTURES,
                                            YT_SOURCE_PRINTER_OUTLINE,  YT_SOURCE_PRINTER_EXTENSION};
    return set == SCREEN_FONT_SET ? screen : printer;
}

// "YT31.FNT" as the fonts stand in memory after loading.
struct ScreenFonts {
    std::vector<uint8_t> half_width;  // 3056 bytes: glyph n at 16 n
    std::vector<uint8_t> full_width;  // 222688 bytes: row k of glyph i = LE word at 32 i + 2 k
};

inline ScreenFonts UnscrambleScreenFonts(const std::vector<uint8_t>& file) {
    ScreenFonts fonts;
    fonts.half_width.assign(file.begin(), file.begin() + HALF_WIDTH_FONT_BYTES);
    fonts.full_width.resize(FULL_WIDTH_FONT_BYTES);
    const uint8_t* f = file.data() + HALF_WIDTH_FONT_BYTES;
    for (uint32_t g = 0; g < FULL_WIDTH_FONT_BYTES / 4; ++g, f += 4) {
        fonts.full_width[4 * g] = FONT_SUBSTITUTION[f[2]];
        fonts.full_width[4 * g + 1] = FONT_SUBSTITUTION[static_cast<uint8_t>(f[3] ^ f[2])];
        fonts.full_width[4 * g + 2] = FONT_SUBSTITUTION[f[0]];
        fonts.full_width[4 * g + 3] = FONT_SUBSTITUTION[static_cast<uint8_t>(f[1] ^ f[0])];
    }
    return fonts;
}

// Dot row k of a full-width screen glyph, bit 15 the leftmost dot.
inline uint16_t ScreenRow(const ScreenFonts& fonts, uint32_t glyph, int k) {
    return static_cast<uint16_t>(fonts.full_width[32 * glyph + 2 * k + 1] << 8 |
                                 fonts.full_width[32 * glyph + 2 * k]);
}

// The 24 rows of record k of "YT32.FNT" as dot bytes (bit 23 the leftmost
// dot), unscrambled when the record is a full-width glyph.
inline std::array<uint32_t, 24> PrinterRows(const std::vector<uint8_t>& file, uint32_t record) {
    std::array<uint32_t, 24> rows{};
    const uint8_t* r = file.data() + PRINTER_RECORD_BYTES * record;
    for (int k = 0; k < 24; ++k, r += 3) {
        uint8_t d0 = r[0], d1 = r[1], d2 = r[2];
        if (record >= HALF_WIDTH_GLYPHS) {
            uint8_t s0 = r[0], s1 = r[1], s2 = static_cast<uint8_t>(r[2] ^ r[0]);
            d0 = FONT_SUBSTITUTION[s2];
            d1 = FONT_SUBSTITUTION[s1];
            d2 = FONT_SUBSTITUTION[s0];
        }
        rows[k] = uint32_t{d0} << 16 | uint32_t{d1} << 8 | d2;
    }
    return rows;
}

// The dots of row y of a source cell, the leftmost in bit width - 1.
inline uint32_t CellRow(const DotCell& cell, int y) {
    uint32_t row = 0;
    for (int x = 0; x < cell.width_dots; ++x) row = row << 1 | (DotAt(cell, x, y) ? 1u : 0u);
    return row;
}

// The plain text of every record of "YT3.DIC" (record 0 the preface),
// without the "!" that ends each; `ended` false when bytes follow the last "!".
struct Dictionary {
    std::vector<std::string> records;
    bool ended = false;
};

inline Dictionary ReadDictionary(const std::vector<uint8_t>& file) {
    Dictionary dictionary;
    std::string record;
    for (uint8_t stored : file) {
        uint8_t plain = DICTIONARY_SUBSTITUTION[stored];
        if (plain == DICTIONARY_RECORD_END) {
            dictionary.records.push_back(record);
            record.clear();
        } else {
            record += static_cast<char>(plain);
        }
    }
    dictionary.ended = record.empty();
    return dictionary;
}

// The record the dictionary window reads for a kanji: record n + 1 for the
// kanji of ordinal n.
inline int DictionaryRecordOf(uint16_t shift_jis) { return DictionaryOrdinal(shift_jis) + 1; }

}  // namespace data_test
