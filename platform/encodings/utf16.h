// SPDX-License-Identifier: MIT
// UTF-16 as "Unicode" text of Windows editors holds it, little- or
// big-endian: the recognition of a file without a byte-order mark by its
// pattern of zero bytes, and the converter into Shift-JIS.
// Ref: RFC 2781 (UTF-16); The Unicode Standard, section 3.9.
#pragma once

#include <cstddef>
#include <cstdint>

// Whether p[0 .. size), which has no byte-order mark, is plainly UTF-16 of
// the given byte order: ASCII and line ends give a zero in every other byte,
// at the high byte of each unit, and never a control character; Shift-JIS
// text has no zero byte at all.
bool LooksLikeUtf16(const uint8_t* p, size_t size, bool big_endian);

// Converts the UTF-16 bytes in[pos .. len) into Shift-JIS at out[n ..
// capacity), as far as both allow; final when no more input will follow. A
// lone surrogate, and an odd byte at the end of the file, is one 〓. pos
// and n move on.
void ConvertUtf16(bool big_endian, const uint8_t* in, uint32_t& pos, uint32_t len, bool final, uint8_t* out,
                  uint32_t& n, uint32_t capacity);
