// SPDX-License-Identifier: MIT
// The converters run on the program's own code tables; these tests hold
// them against the C library's iconv, which the tables were made from, on
// every code: an EUC-JP text of every pair, every JIS X 0212 pair, every
// half-width katakana and a run of invalid bytes, converted in pieces of
// odd sizes so that sequences are cut at every place, must give what
// iconv's EUC-JP-MS and code page 932's way from Unicode give sequence by
// sequence; and the way back from each code page 932 code to Unicode must
// be iconv's.
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/encodings/cp932.h"
#include "platform/encodings/euc_jp.h"
#include "platform/encodings/utf8.h"
#include "platform/shift_jis_bytes.h"

namespace {

// What iconv makes of one EUC-JP sequence: its code point, or
// INVALID_CODE_POINT.
uint32_t IconvEuc(iconv_t cd, const std::string& sequence) {
    char out_bytes[8] = {};
    char* in = const_cast<char*>(sequence.data());
    char* out = out_bytes;
    size_t in_left = sequence.size(), out_left = sizeof out_bytes;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &in, &in_left, &out, &out_left) == size_t(-1) || in_left != 0 || out_left != 4)
        return INVALID_CODE_POINT;
    const uint8_t* le = reinterpret_cast<const uint8_t*>(out_bytes);
    return uint32_t(le[0] | le[1] << 8 | le[2] << 16 | uint32_t(le[3]) << 24);
}

std::string ShiftJisOf(uint32_t code_point) {
    uint8_t out[2];
    uint32_t n = 0;
    PutShiftJis(code_point, out, n);
    return std::string(reinterpret_cast<char*>(out), n);
}

TEST(CodeTables, EucJpConvertsAsIconvDoesInPiecesOfEverySize) {
    iconv_t cd = iconv_open("UCS-4LE", "EUC-JP-MS");
    ASSERT_NE(cd, iconv_t(-1)) << "the C library has no EUC-JP-MS";
    std::string text, want;
    auto add = [&](const std::string& sequence, uint32_t code_point) {
        text += sequence;
        want += ShiftJisOf(code_point);
    };
    for (int first = 0xA1; first <= 0xFE; first++)
        for (int second = 0xA1; second <= 0xFE; second++) {
            std::string pair{char(first), char(second)};
            add(pair, IconvEuc(cd, pair));
            std::string triple = std::string(1, char(0x8F)) + pair;
            add(triple, IconvEuc(cd, triple));
        }
    for (int kana = 0xA1; kana <= 0xDF; kana++) {
        std::string pair{char(0x8E), char(kana)};
        add(pair, IconvEuc(cd, pair));
    }
    // One 〓 a byte that starts nothing, a pair that is invalid as a whole
    // (an unassigned code of the right form), a lead byte before ASCII.
    for (int b : {0x80, 0x8D, 0x90, 0x9F, 0xA0, 0xFF}) add(std::string(1, char(b)), INVALID_CODE_POINT);
    add("\x8E", INVALID_CODE_POINT);  // 8Eh before no katakana: the A after it stays
    add("A", 'A');
    add("\xA9\xA1", IconvEuc(cd, "\xA9\xA1"));
    add("\xB0", INVALID_CODE_POINT);
    add("x", 'x');
    add("\xA4", INVALID_CODE_POINT);  // cut by the end of the text
    iconv_close(cd);

    for (uint32_t piece : {1u, 2u, 3u, 7u, 4096u, uint32_t(text.size())}) {
        SCOPED_TRACE("pieces of " + std::to_string(piece) + " bytes");
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text.data());
        std::vector<uint8_t> out(want.size() + 16);
        uint32_t n = 0, pos = 0;
        for (uint32_t end = 0; pos < text.size();) {
            end = std::min<uint32_t>(std::max(end, pos) + piece, uint32_t(text.size()));
            ConvertEuc(bytes, pos, end, end == text.size(), out.data(), n, uint32_t(out.size()));
        }
        std::string got(reinterpret_cast<char*>(out.data()), n);
        auto [at, other] = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
        ASSERT_TRUE(at == got.end() && other == want.end())
            << "first difference at output byte " << (at - got.begin()) << " of " << got.size() << " (want "
            << want.size() << "): " << testing::PrintToString(got.substr(got.size() - 16)) << " against "
            << testing::PrintToString(want.substr(want.size() - 16));
    }
}

TEST(CodeTables, EveryCodePage932CodeReadsAsIconvReadsIt) {
    iconv_t cd = iconv_open("UCS-4LE", "CP932");
    ASSERT_NE(cd, iconv_t(-1)) << "the C library has no CP932";
    int assigned = 0;
    for (uint32_t code = 0x8100; code <= 0xFCFF; code++) {
        uint8_t lead = uint8_t(code >> 8), trail = uint8_t(code);
        if (!IsSjisLead(lead) || !IsSjisTrail(trail)) continue;
        uint32_t want = IconvEuc(cd, std::string{char(lead), char(trail)});
        uint32_t got = Cp932ToUnicode(uint16_t(code));
        EXPECT_EQ(got == 0 ? INVALID_CODE_POINT : got, want) << std::hex << code;
        EXPECT_EQ(IsCp932Assigned(uint16_t(code)), want != INVALID_CODE_POINT) << std::hex << code;
        assigned += want != INVALID_CODE_POINT;
    }
    iconv_close(cd);
    EXPECT_GT(assigned, 9000);
    EXPECT_EQ(Cp932ToUtf8("\x88\x9F\xB1\x41\xFF"), "\xE4\xBA\x9C\xEF\xBD\xB1" "A\xEF\xBF\xBD");
}

}  // namespace
