// SPDX-License-Identifier: MIT
// The byte classes of code page 932 as host files and file names hold it: a
// double-byte character is a lead byte 81h-9Fh or E0h-FCh and a trail byte
// 40h-FCh other than 7Fh. (The viewer's layout is wider and takes every byte
// from 80h that is not half-width katakana as a lead: IsLeadByte in
// fonts/fonts.h.)
#pragma once

#include <cstdint>

inline bool IsSjisLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
inline bool IsSjisTrail(uint8_t b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }
// Half-width katakana A1h-DFh (JIS X 0201), single bytes.
inline bool IsSjisHalfWidthKana(uint8_t b) { return b >= 0xA1 && b <= 0xDF; }
