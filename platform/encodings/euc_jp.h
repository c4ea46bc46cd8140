// SPDX-License-Identifier: MIT
// EUC-JP: its byte classes, as recognition and the ISO-2022-JP converter
// also use them, and the converter of an EUC-JP document into Shift-JIS,
// which goes through iconv's EUC-JP-MS (it knows the NEC and IBM rows) to
// Unicode and from there through code page 932's table.
// Ref: JIS X 0208:1997 annex 1 (EUC); the EUC-JP-MS mapping of iconv.
#pragma once

#include <iconv.h>

#include <cstdint>

constexpr uint8_t EUC_INVALID = 0xFF;  // never valid in EUC-JP: becomes one 〓
constexpr uint8_t EUC_SS2 = 0x8E;      // single shift 2: half-width katakana follows
constexpr uint8_t EUC_SS3 = 0x8F;      // single shift 3: a JIS X 0212 pair follows

// A byte of a JIS X 0208 (or JIS X 0212) pair: A1h-FEh.
inline bool IsEucByte(uint8_t b) { return b >= 0xA1 && b <= 0xFE; }

constexpr uint32_t EUC_UCS_CODE_POINTS = 4096;

// iconv's state and its output, before code page 932.
struct EucDecoder {
    iconv_t euc_to_ucs4 = iconv_t(-1);
    uint32_t ucs[EUC_UCS_CODE_POINTS] = {};
};

void OpenEucDecoder(EucDecoder& decoder);
// Back to the initial state, for a conversion that starts over.
void ResetEucDecoder(EucDecoder& decoder);
void CloseEucDecoder(EucDecoder& decoder);

// Converts the EUC-JP bytes in[pos .. len) into Shift-JIS at out[n ..
// capacity), as far as both allow; final when no more will follow (a
// sequence cut at the end is then one 〓). pos and n move on.
void ConvertEuc(EucDecoder& decoder, const uint8_t* in, uint32_t& pos, uint32_t len, bool final, uint8_t* out,
                uint32_t& n, uint32_t capacity);
