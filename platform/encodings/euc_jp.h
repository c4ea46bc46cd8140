// SPDX-License-Identifier: MIT
// EUC-JP: its byte classes, as recognition and the ISO-2022-JP converter
// also use them, and the converter of an EUC-JP document into Shift-JIS,
// which goes through the EUC-JP-MS tables (they know the NEC and IBM rows)
// to Unicode and from there through code page 932's table.
// Ref: JIS X 0208:1997 annex 1 (EUC); the EUC-JP-MS mapping of iconv.
#pragma once

#include <cstdint>

constexpr uint8_t EUC_INVALID = 0xFF;  // never valid in EUC-JP: becomes one 〓
constexpr uint8_t EUC_SS2 = 0x8E;      // single shift 2: half-width katakana follows
constexpr uint8_t EUC_SS3 = 0x8F;      // single shift 3: a JIS X 0212 pair follows

// A byte of a JIS X 0208 (or JIS X 0212) pair: A1h-FEh.
inline bool IsEucByte(uint8_t b) { return b >= 0xA1 && b <= 0xFE; }

// The character of each JIS X 0208 pair (first, second in A1h-FEh) and of
// each JIS X 0212 pair after 8Fh, at (first - A1h) * 94 + second - A1h; 0
// for none. Made at build time (platform/code_tables.h).
extern const uint16_t EUC_JP_TO_UNICODE[94 * 94];
extern const uint16_t EUC_JP_0212_TO_UNICODE[94 * 94];

// Converts the EUC-JP bytes in[pos .. len) into Shift-JIS at out[n ..
// capacity), as far as both allow; final when no more will follow (a
// sequence cut at the end is then one 〓). pos and n move on.
void ConvertEuc(const uint8_t* in, uint32_t& pos, uint32_t len, bool final, uint8_t* out, uint32_t& n,
                uint32_t capacity);
