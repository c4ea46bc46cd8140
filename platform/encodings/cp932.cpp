// SPDX-License-Identifier: MIT
// The way from Unicode to code page 932, built once from iconv's CP932 table
// when a document is first converted, with the characters whose Unicode form
// differs between the JIS and the Microsoft tables mapped to the one code
// both stand for. The assigned double-byte codes, which every recognition
// needs, are a table made at build time (CP932_ASSIGNED).
// Ref: Microsoft code page 932 table; JIS X 0208:1997 annex 1.
#include "platform/encodings/cp932.h"

#include "platform/cp932_assigned.h"
#include "platform/machine_internal.h"
#include "platform/shift_jis_bytes.h"

namespace {

// Characters the JIS tables and Microsoft's code page 932 map to different
// Unicode code points. Both forms stand for one Shift-JIS code, so a text
// written with either table reads the same. ¥ and ‾ are the JIS X 0201
// meanings of 5Ch and 7Eh, the single-byte half of Shift-JIS.
struct VariantMapping {
    uint32_t code_point = 0;
    uint16_t sjis = 0;
};
constexpr VariantMapping JIS_VARIANTS[] = {
    {0x301C, 0x8160},  // 〜 wave dash (JIS); U+FF5E ～ in code page 932
    {0x2016, 0x8161},  // ‖ double vertical line; U+2225 ∥
    {0x2212, 0x817C},  // − minus sign; U+FF0D －
    {0x2014, 0x815C},  // — em dash; U+2015 ―
    {0x00A2, 0x8191},  // ¢; U+FFE0 ￠
    {0x00A3, 0x8192},  // £; U+FFE1 ￡
    {0x00AC, 0x81CA},  // ¬; U+FFE2 ￢
    {0x00A5, 0x005C},  // ¥, JIS X 0201 5Ch
    {0x203E, 0x007E},  // ‾, JIS X 0201 7Eh
};

void PutUcs4(uint32_t code_point, char* out) {
    for (int i = 0; i < 4; i++) out[i] = char(code_point >> (8 * i) & 0xFF);
}

}  // namespace

Cp932Tables cp932_tables;

iconv_t OpenIconvOrFault(const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1)) MachineFault("iconv cannot convert %s to %s", from, to);
    return cd;
}

bool IsCp932Assigned(uint16_t code) { return CP932_ASSIGNED[code >> 3] & (1 << (code & 7)); }

void PrepareCp932FromUnicode() {
    if (cp932_tables.from_unicode_built) return;
    // Where several codes hold one character (the NEC and IBM rows), iconv
    // picks the one Windows writes.
    iconv_t from_unicode = OpenIconvOrFault("CP932", "UCS-4LE");
    for (uint32_t cp = 0x80; cp <= 0xFFFF; cp++) {
        // No surrogates; and no private use area, which code page 932 gives
        // the user-defined rows F0h-F9h, glyphs no font of ours holds: 〓.
        if (cp >= 0xD800 && cp <= 0xF8FF) continue;
        char in_bytes[4];
        PutUcs4(cp, in_bytes);
        char out_bytes[4] = {};
        char* in = in_bytes;
        char* out = out_bytes;
        size_t in_left = 4, out_left = sizeof out_bytes;
        if (iconv(from_unicode, &in, &in_left, &out, &out_left) == size_t(-1)) continue;
        size_t got = sizeof out_bytes - out_left;
        uint8_t b0 = uint8_t(out_bytes[0]), b1 = uint8_t(out_bytes[1]);
        if (got == 1 && (b0 < 0x80 || IsSjisHalfWidthKana(b0))) cp932_tables.from_unicode[cp] = b0;
        if (got == 2 && IsSjisLead(b0)) cp932_tables.from_unicode[cp] = uint16_t(b0 << 8 | b1);
    }
    iconv_close(from_unicode);
    for (const VariantMapping& variant : JIS_VARIANTS) {
        cp932_tables.from_unicode[variant.code_point] = variant.sjis;
    }
    cp932_tables.from_unicode_built = 1;
}
