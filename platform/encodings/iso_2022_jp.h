// SPDX-License-Identifier: MIT
// ISO-2022-JP, the 7-bit Japanese of mail and news: escape sequences switch
// between ASCII, JIS X 0201 katakana and the two-byte sets. A document in it
// is turned into EUC-JP here and then converted as EUC-JP is.
// Ref: RFC 1468 (ISO-2022-JP); JIS X 0208:1997 annex 2.
#pragma once

#include <cstddef>
#include <cstdint>

enum IsoSet : uint8_t {
    ISO_ASCII = 0,      // ESC ( B, and ESC ( J (JIS X 0201 Roman: 5Ch ¥ and 7Eh ‾ as in Shift-JIS)
    ISO_KATAKANA = 1,   // ESC ( I: JIS X 0201 katakana
    ISO_JIS_X0208 = 2,  // ESC $ @, ESC $ B
    ISO_JIS_X0212 = 3,  // ESC $ ( D
    ISO_JIS_X0213 = 4,  // ESC $ ( O, ESC $ ( Q: plane 1, whose rows 1-8 and 16-84 are JIS X 0208's
    ISO_OTHER_94N = 5,  // any other two-byte set (JIS X 0213 plane 2): one 〓 a pair
};

// The designated set and SO, carried from one piece of input to the next.
struct Iso2022State {
    uint8_t set = ISO_ASCII;
    uint8_t shift_out = 0;
};

// Whether p[0 .. size) holds an escape sequence that designates a set other
// than ASCII, as ISO-2022-JP mail and news use them.
bool HasIso2022Designation(const uint8_t* p, size_t size);

// Turns the ISO-2022-JP bytes raw[raw_pos .. raw_len) into EUC-JP at
// euc[euc_len .. euc_capacity), as far as both allow; final when no more
// input will follow. raw_pos and euc_len move on.
void TranscodeIso2022(Iso2022State& state, const uint8_t* raw, uint32_t& raw_pos, uint32_t raw_len,
                      bool final, uint8_t* euc, uint32_t& euc_len, uint32_t euc_capacity);
