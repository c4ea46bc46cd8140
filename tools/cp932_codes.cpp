// SPDX-License-Identifier: MIT
// Build-time code tables of the virtual PC, taken from the build machine's
// iconv, so that the program converts text through tables of its own and
// needs no iconv when it runs:
//   CP932_ASSIGNED       one bit per double-byte code (lead byte high), set
//                        when code page 932 turns the code into a character
//   CP932_TO_UNICODE     the character of each code of lead 81h-FCh, at
//                        (lead - 81h) * 256 + trail; 0 for none
//   CP932_FROM_UNICODE   the code of each BMP code point (below 100h one
//                        byte, 0 for none), as Windows writes it where
//                        several codes hold one character; the JIS forms of
//                        the characters the two tables map differently lead
//                        to the same codes, and the private use area (the
//                        user-defined rows, which no font of ours holds) and
//                        the surrogates to none
//   EUC_JP_TO_UNICODE    EUC-JP-MS (it knows the NEC and IBM rows): the
//   EUC_JP_0212_TO_UNICODE character of each JIS X 0208 pair A1h-FEh A1h-FEh
//                        and of each JIS X 0212 pair after 8Fh, at
//                        (first - A1h) * 94 + second - A1h; 0 for none
// The tool checks what the converters take for granted of EUC-JP-MS (ASCII
// as it stands, half-width katakana after 8Eh, no other single byte above
// 7Fh a character of code page 932) and fails the build where the C library
// differs.
// Usage: yt_cp932_codes OUTPUT TEMPORARY
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/shift_jis_bytes.h"

namespace {

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "yt_cp932_codes: %s\n", what.c_str());
    std::exit(1);
}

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

iconv_t Open(const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1)) Fail(std::string("iconv cannot convert ") + from + " to " + to);
    return cd;
}

// The one code point `bytes` stand for, -1 when iconv refuses them or
// gives anything but one character, -2 when they are an incomplete start.
int64_t ToUnicode(iconv_t cd, const std::string& bytes) {
    char out_bytes[16] = {};
    char* in = const_cast<char*>(bytes.data());
    char* out = out_bytes;
    size_t in_left = bytes.size(), out_left = sizeof out_bytes;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    size_t result = iconv(cd, &in, &in_left, &out, &out_left);
    if (result == size_t(-1) && errno == EINVAL) return -2;
    if (result == size_t(-1) || in_left != 0 || sizeof out_bytes - out_left != 4) return -1;
    const uint8_t* le = reinterpret_cast<const uint8_t*>(out_bytes);
    return int64_t(le[0] | le[1] << 8 | le[2] << 16 | uint32_t(le[3]) << 24);
}

void WriteTable(std::FILE* file, const char* declaration, const std::vector<uint32_t>& values, int width) {
    std::fprintf(file, "\n%s = {", declaration);
    for (size_t i = 0; i < values.size(); i++)
        std::fprintf(file, "%s0x%0*X,", i % 12 == 0 ? "\n    " : " ", width, values[i]);
    std::fprintf(file, "\n};\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) Fail("usage: yt_cp932_codes OUTPUT TEMPORARY");

    // Code page 932 to Unicode.
    iconv_t cp932_to_unicode = Open("UCS-4LE", "CP932");
    std::vector<uint32_t> assigned(65536 / 8);
    std::vector<uint32_t> to_unicode((0xFC - 0x81 + 1) * 256);
    uint32_t count = 0;
    for (uint32_t lead = 0x81; lead <= 0xFC; lead++) {
        if (!IsSjisLead(uint8_t(lead))) continue;
        for (uint32_t trail = 0x40; trail <= 0xFC; trail++) {
            if (!IsSjisTrail(uint8_t(trail))) continue;
            int64_t cp = ToUnicode(cp932_to_unicode, std::string{char(lead), char(trail)});
            if (cp < 0) continue;
            if (cp > 0xFFFF) Fail("a code page 932 code outside the BMP");
            uint32_t code = lead << 8 | trail;
            assigned[code >> 3] |= 1u << (code & 7);
            to_unicode[(lead - 0x81) * 256 + trail] = uint32_t(cp);
            count++;
        }
    }
    iconv_close(cp932_to_unicode);
    // Code page 932 has about 9600 double-byte codes (JIS X 0208, the NEC
    // and IBM rows, the user-defined area); far fewer means a broken iconv,
    // not a table to ship.
    if (count < 7000) Fail("iconv's CP932 table gave only " + std::to_string(count) + " double-byte codes");

    // Unicode to code page 932.
    iconv_t unicode_to_cp932 = Open("CP932", "UCS-4LE");
    std::vector<uint32_t> from_unicode(65536);
    for (uint32_t cp = 0; cp < 0x80; cp++) from_unicode[cp] = cp;
    for (uint32_t cp = 0x80; cp <= 0xFFFF; cp++) {
        if (cp >= 0xD800 && cp <= 0xF8FF) continue;
        char in_bytes[4] = {char(cp & 0xFF), char(cp >> 8 & 0xFF), 0, 0};
        char out_bytes[4] = {};
        char* in = in_bytes;
        char* out = out_bytes;
        size_t in_left = 4, out_left = sizeof out_bytes;
        iconv(unicode_to_cp932, nullptr, nullptr, nullptr, nullptr);
        if (iconv(unicode_to_cp932, &in, &in_left, &out, &out_left) == size_t(-1)) continue;
        size_t got = sizeof out_bytes - out_left;
        uint8_t b0 = uint8_t(out_bytes[0]), b1 = uint8_t(out_bytes[1]);
        if (got == 1 && (b0 < 0x80 || IsSjisHalfWidthKana(b0))) from_unicode[cp] = b0;
        if (got == 2 && IsSjisLead(b0)) from_unicode[cp] = uint32_t(b0 << 8 | b1);
    }
    iconv_close(unicode_to_cp932);
    for (const VariantMapping& variant : JIS_VARIANTS) from_unicode[variant.code_point] = variant.sjis;

    // EUC-JP-MS to Unicode.
    iconv_t euc = Open("UCS-4LE", "EUC-JP-MS");
    for (uint32_t b = 0; b < 0x80; b++)
        if (ToUnicode(euc, std::string(1, char(b))) != int64_t(b)) Fail("EUC-JP-MS does not keep ASCII");
    // A C1 control byte alone is its own code point, which code page 932
    // cannot hold: the converters write 〓 for it as for an invalid byte.
    // A0h starts a pair that is always invalid.
    for (uint32_t b = 0x80; b <= 0xFF; b++) {
        int64_t cp = ToUnicode(euc, std::string(1, char(b)));
        bool starts_sequence = b == 0x8E || b == 0x8F || (b >= 0xA0 && b <= 0xFE);
        bool expected = starts_sequence ? cp == -2 : b == 0xFF ? cp == -1 : cp == int64_t(b) && from_unicode[b] == 0;
        if (!expected) Fail("EUC-JP-MS reads the single byte " + std::to_string(b) + " otherwise than expected");
    }
    for (uint32_t b = 0; b <= 0xFF; b++)
        if (ToUnicode(euc, std::string{char(0xA0), char(b)}) != -1) Fail("EUC-JP-MS reads A0h as a pair");
    for (uint32_t b = 0; b <= 0xFF; b++) {
        int64_t cp = ToUnicode(euc, std::string{char(0x8E), char(b)});
        int64_t want = IsSjisHalfWidthKana(uint8_t(b)) ? int64_t{0xFF61} + (b - 0xA1) : -1;
        if (cp != want) Fail("EUC-JP-MS reads 8Eh " + std::to_string(b) + " otherwise than expected: " + std::to_string(cp));
    }
    std::vector<uint32_t> euc_0208(94 * 94), euc_0212(94 * 94);
    for (uint32_t first = 0xA1; first <= 0xFE; first++) {
        for (uint32_t second = 0xA1; second <= 0xFE; second++) {
            uint32_t at = (first - 0xA1) * 94 + second - 0xA1;
            int64_t cp = ToUnicode(euc, std::string{char(first), char(second)});
            int64_t cp3 = ToUnicode(euc, std::string{char(0x8F), char(first), char(second)});
            if (cp > 0xFFFF || cp3 > 0xFFFF || cp == 0 || cp3 == 0) Fail("an EUC-JP-MS pair outside the BMP");
            if (cp > 0) euc_0208[at] = uint32_t(cp);
            if (cp3 > 0) euc_0212[at] = uint32_t(cp3);
        }
    }
    iconv_close(euc);

    std::FILE* file = std::fopen(argv[2], "w");
    if (file == nullptr) Fail(std::string("cannot write ") + argv[2]);
    std::fprintf(file,
                 "// Generated by yt_cp932_codes from iconv's CP932 and EUC-JP-MS tables: %u double-byte\n"
                 "// codes of code page 932. See tools/cp932_codes.cpp for what each table holds.\n"
                 "// The definitions of the tables that platform/encodings/cp932.h and euc_jp.h declare;\n"
                 "// included by platform/encodings/cp932.cpp alone.\n"
                 "#pragma once\n\n#include <cstdint>\n",
                 count);
    WriteTable(file, "extern const uint8_t CP932_ASSIGNED[65536 / 8]", assigned, 2);
    WriteTable(file, "extern const uint16_t CP932_TO_UNICODE[(0xFC - 0x81 + 1) * 256]", to_unicode, 4);
    WriteTable(file, "extern const uint16_t CP932_FROM_UNICODE[65536]", from_unicode, 4);
    WriteTable(file, "extern const uint16_t EUC_JP_TO_UNICODE[94 * 94]", euc_0208, 4);
    WriteTable(file, "extern const uint16_t EUC_JP_0212_TO_UNICODE[94 * 94]", euc_0212, 4);
    if (std::fclose(file) != 0) Fail(std::string("cannot write ") + argv[2]);
    if (std::rename(argv[2], argv[1]) != 0) Fail(std::string("cannot rename to ") + argv[1]);
    return 0;
}
