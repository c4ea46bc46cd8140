// SPDX-License-Identifier: MIT
// The character of every full-width glyph: the ranges of Shift-JIS codes
// (the same table GlyphIndex follows), turned around into one code per
// glyph index, with the code's JIS row and cell and its Unicode character
// from iconv's CP932 table. A glyph that several codes share (the twins of
// code page 932) takes the first of them in code order; the others must
// name the same character.
#include "tools/glyph_codes.h"

#include <iconv.h>

#include <cstdio>
#include <cstring>

#include "fonts/glyph_ranges.h"
#include "platform/shift_jis_bytes.h"

namespace {

// One character through an open iconv descriptor; the output bytes, or an
// empty string when the character has no equivalent.
std::string Convert(iconv_t cd, const char* in_bytes, size_t in_length) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in[8] = {};
    std::memcpy(in, in_bytes, in_length);
    char out[16] = {};
    char* inp = in;
    char* outp = out;
    size_t in_left = in_length;
    size_t out_left = sizeof out;
    if (iconv(cd, &inp, &in_left, &outp, &out_left) == static_cast<size_t>(-1) || in_left != 0) return {};
    return std::string(out, sizeof out - out_left);
}

uint32_t UnicodeOfShiftJis(iconv_t cd, uint16_t shift_jis) {
    const char in[2] = {static_cast<char>(shift_jis >> 8), static_cast<char>(shift_jis & 0xFF)};
    std::string out = Convert(cd, in, 2);
    if (out.size() != 4) return 0;
    uint32_t unicode = 0;
    for (char c : out) unicode = unicode << 8 | static_cast<uint8_t>(c);
    return unicode;
}

}  // namespace

uint16_t JisOfShiftJis(uint16_t shift_jis) {
    uint8_t lead = static_cast<uint8_t>(shift_jis >> 8);
    uint8_t trail = static_cast<uint8_t>(shift_jis & 0xFF);
    int row = (lead <= 0x9F ? lead - 0x81 : lead - 0xC1) * 2 + 1;
    int cell = 0;
    if (trail >= 0x9F) {
        row += 1;
        cell = trail - 0x9E;
    } else {
        cell = trail < 0x80 ? trail - 0x3F : trail - 0x40;
    }
    return static_cast<uint16_t>((row + 0x20) << 8 | (cell + 0x20));
}

uint16_t JisOfUnicode(uint32_t unicode) {
    iconv_t cd = iconv_open("EUC-JP", "UTF-32BE");
    if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
    const char in[4] = {static_cast<char>(unicode >> 24), static_cast<char>(unicode >> 16),
                        static_cast<char>(unicode >> 8), static_cast<char>(unicode)};
    std::string out = Convert(cd, in, 4);
    iconv_close(cd);
    // Two bytes of A1h to FEh are a JIS X 0208 character; 8Eh and 8Fh
    // lead the half-width katakana and JIS X 0212.
    if (out.size() != 2) return 0;
    uint8_t first = static_cast<uint8_t>(out[0]);
    uint8_t second = static_cast<uint8_t>(out[1]);
    if (first < 0xA1 || first > 0xFE || second < 0xA1 || second > 0xFE) return 0;
    return static_cast<uint16_t>((first & 0x7F) << 8 | (second & 0x7F));
}

bool BuildGlyphCodes(GlyphCodeTable& table, std::string& error) {
    iconv_t cd = iconv_open("UTF-32BE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        error = "iconv has no CP932 table";
        return false;
    }
    table = {};
    std::array<bool, FULL_WIDTH_GLYPHS> filled{};
    bool ok = true;
    for (const GlyphRange& range : GLYPH_RANGES) {
        uint32_t index = range.first_index;
        for (uint32_t code = range.first_code; code <= range.last_code && ok; ++code) {
            if (!IsSjisTrail(static_cast<uint8_t>(code & 0xFF))) continue;
            if (index >= FULL_WIDTH_GLYPHS) {
                error = "glyph order: index " + std::to_string(index) + " out of place";
                ok = false;
                break;
            }
            if (filled[index]) {
                // A twin: another code of the same character drew this glyph first.
                uint32_t unicode = UnicodeOfShiftJis(cd, static_cast<uint16_t>(code));
                if (unicode == 0 || unicode != table[index].unicode) {
                    char text[64];
                    std::snprintf(text, sizeof text, "glyph order: %04Xh shares glyph %u with %04Xh", code,
                                  index, table[index].shift_jis);
                    error = std::string(text) + ", a code of another character";
                    ok = false;
                    break;
                }
                ++index;
                continue;
            }
            GlyphCode& glyph = table[index];
            glyph.shift_jis = static_cast<uint16_t>(code);
            glyph.jis = JisOfShiftJis(glyph.shift_jis);
            glyph.row = static_cast<uint8_t>((glyph.jis >> 8) - 0x20);
            glyph.cell = static_cast<uint8_t>((glyph.jis & 0xFF) - 0x20);
            glyph.unicode = UnicodeOfShiftJis(cd, glyph.shift_jis);
            filled[index] = true;
            ++index;
        }
    }
    iconv_close(cd);
    for (uint32_t index = 0; ok && index < FULL_WIDTH_GLYPHS; ++index) {
        if (!filled[index]) {
            error = "glyph order: index " + std::to_string(index) + " has no code";
            ok = false;
        }
    }
    return ok;
}
