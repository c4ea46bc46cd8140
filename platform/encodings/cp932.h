// SPDX-License-Identifier: MIT
// Code page 932, the Shift-JIS of Japanese PCs, as the converters of text
// need it: which double-byte codes it assigns, the way from a Unicode code
// point to its code and back, and the writing of one code point as
// Shift-JIS bytes. Every converter of platform/encodings/ ends in
// PutShiftJis. The tables are made at build time (tools/cp932_codes.cpp):
// nothing is asked of the C library when the program runs.
// Ref: Microsoft code page 932 table; JIS X 0208:1997 annex 1.
#pragma once

#include <cstdint>
#include <string>

// The Shift-JIS code of 〓 (geta mark), which stands for every character
// Shift-JIS cannot hold and for every byte sequence that is invalid in the
// document's encoding; and the code point the decoders give for the latter.
constexpr uint16_t SJIS_GETA = 0x81AC;
constexpr uint32_t INVALID_CODE_POINT = 0xFFFFFFFF;

// The tables (platform/code_tables.h, made at build time): a bit per
// double-byte code (lead byte high), set when code page 932 gives it a
// character; the code of each BMP code point, 0 for none; the character of
// each double-byte code of lead 81h-FCh at (lead - 81h) * 256 + trail, 0
// for none.
extern const uint8_t CP932_ASSIGNED[65536 / 8];
extern const uint16_t CP932_FROM_UNICODE[65536];
extern const uint16_t CP932_TO_UNICODE[(0xFC - 0x81 + 1) * 256];

inline bool IsCp932Assigned(uint16_t code) { return CP932_ASSIGNED[code >> 3] & (1 << (code & 7)); }

// Whether bytes are Shift-JIS as code page 932 forms it: single bytes below
// 80h or half-width katakana, every lead byte followed by a trail byte
// (whether the pair is assigned or not), as a host name in raw Shift-JIS is.
bool IsShiftJisForm(const std::string& bytes);

// The code page 932 code of code_point: below 100h one byte, 0 when it has
// none. Inline, as PutShiftJis: the converters call them for every
// character.
inline uint16_t Cp932FromUnicode(uint32_t code_point) {
    if (code_point < 0x80) return uint16_t(code_point);
    return code_point <= 0xFFFF ? CP932_FROM_UNICODE[code_point] : 0;
}

// The character of a code page 932 code (a single byte below 100h, else
// lead byte high), 0 when it has none.
inline uint32_t Cp932ToUnicode(uint16_t code) {
    if (code < 0x80) return code;
    if (code >= 0xA1 && code <= 0xDF) return 0xFF61 + (code - 0xA1);  // half-width katakana
    if (code < 0x8100 || code > 0xFCFF) return 0;
    return CP932_TO_UNICODE[code - 0x8100];
}

// Appends code_point to out[n ..] as one or two Shift-JIS bytes; 〓 for a
// character without a code and for INVALID_CODE_POINT. Room for two bytes
// is the caller's.
inline void PutShiftJis(uint32_t code_point, uint8_t* out, uint32_t& n) {
    uint16_t code = Cp932FromUnicode(code_point);
    if (code_point >= 0x80 && code == 0) code = SJIS_GETA;
    if (code >= 0x100) {
        out[n++] = uint8_t(code >> 8);
        out[n++] = uint8_t(code & 0xFF);
    } else {
        out[n++] = uint8_t(code);
    }
}
