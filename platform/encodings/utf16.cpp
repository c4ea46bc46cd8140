// SPDX-License-Identifier: MIT
// UTF-16 documents: units of two bytes in the file's byte order, a pair of
// surrogates for a character above U+FFFF, each character written in code
// page 932 (〓 for what it cannot hold, for a surrogate without its partner
// and for an odd byte left at the end).
// Ref: RFC 2781 (UTF-16); The Unicode Standard, section 3.9.
#include "platform/encodings/utf16.h"

#include "platform/encodings/cp932.h"

namespace {

uint16_t Unit(const uint8_t* p, bool big_endian) {
    return big_endian ? uint16_t(p[0] << 8 | p[1]) : uint16_t(p[1] << 8 | p[0]);
}

bool IsHighSurrogate(uint16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(uint16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Characters below 100h a text holds: printable ASCII and Latin-1, tab, line
// feed, form feed, carriage return, and 1Ah, which ends a DOS text file.
bool IsTextCharacter(uint16_t unit) {
    return (unit >= 0x20 && unit <= 0x7E) || unit >= 0xA0 || unit == 0x09 || unit == 0x0A || unit == 0x0C ||
           unit == 0x0D || unit == 0x1A;
}

// Units whose high byte is zero must be at least this many, and the zeros
// in low bytes at most a quarter of them (U+3000 and 一 U+4E00 have one).
constexpr uint32_t LEAST_ZERO_HIGH_BYTES = 2;

}  // namespace

bool LooksLikeUtf16(const uint8_t* p, size_t size, bool big_endian) {
    uint32_t zero_high = 0, zero_low = 0;
    size_t units = size / 2;
    for (size_t i = 0; i < units; i++) {
        const uint8_t* unit_bytes = p + 2 * i;
        uint16_t unit = Unit(unit_bytes, big_endian);
        uint8_t high = uint8_t(unit >> 8), low = uint8_t(unit & 0xFF);
        if (high == 0) {
            if (!IsTextCharacter(unit)) return false;
            zero_high++;
        }
        if (low == 0) zero_low++;
        // A lone surrogate is damage a text with a mark may have; without
        // one, it is no UTF-16. A pair cut by the end of the prefix counts
        // for nothing.
        if (IsHighSurrogate(unit)) {
            if (i + 1 == units) break;
            if (!IsLowSurrogate(Unit(unit_bytes + 2, big_endian))) return false;
            i++;
        } else if (IsLowSurrogate(unit)) {
            return false;
        }
    }
    return zero_high >= LEAST_ZERO_HIGH_BYTES && zero_low * 4 <= zero_high;
}

void ConvertUtf16(bool big_endian, const uint8_t* in, uint32_t& pos, uint32_t len, bool final, uint8_t* out,
                  uint32_t& n, uint32_t capacity) {
    while (pos < len && capacity - n >= 2) {
        uint32_t avail = len - pos;
        if (avail < 2) {
            if (!final) return;
            PutShiftJis(INVALID_CODE_POINT, out, n);  // an odd byte at the end
            pos = len;
            return;
        }
        uint16_t unit = Unit(in + pos, big_endian);
        uint32_t code_point = unit;
        uint32_t used = 2;
        if (IsHighSurrogate(unit)) {
            if (avail < 4 && !final) return;  // its partner comes with the next input
            uint16_t next = avail >= 4 ? Unit(in + pos + 2, big_endian) : 0;
            if (IsLowSurrogate(next)) {
                code_point = 0x10000 + (uint32_t(unit - 0xD800) << 10) + (next - 0xDC00);
                used = 4;
            } else {
                code_point = INVALID_CODE_POINT;
            }
        } else if (IsLowSurrogate(unit)) {
            code_point = INVALID_CODE_POINT;
        }
        pos += used;
        PutShiftJis(code_point, out, n);
    }
}
