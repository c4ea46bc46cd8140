// SPDX-License-Identifier: MIT
// Code page 932, the Shift-JIS of Japanese PCs, as the converters of
// documents need it: which double-byte codes it assigns (a table made at
// build time), the way from a Unicode code point to its code, and the
// writing of one code point as Shift-JIS bytes. Every converter of
// platform/encodings/ ends in PutShiftJis.
// Ref: Microsoft code page 932 table; JIS X 0208:1997 annex 1.
#pragma once

#include <iconv.h>

#include <cstdint>

// The Shift-JIS code of 〓 (geta mark), which stands for every character
// Shift-JIS cannot hold and for every byte sequence that is invalid in the
// document's encoding; and the code point the decoders give for the latter.
constexpr uint16_t SJIS_GETA = 0x81AC;
constexpr uint32_t INVALID_CODE_POINT = 0xFFFFFFFF;

// An iconv converter; a C library without the table is a fault of the
// machine (MachineFault), not of the document.
iconv_t OpenIconvOrFault(const char* to, const char* from);

// Whether code page 932 gives the double-byte code (lead byte high) a
// character.
bool IsCp932Assigned(uint16_t code);

// Builds the way from Unicode from iconv's CP932 table, once; the
// converters call it when a document is opened for conversion.
void PrepareCp932FromUnicode();

// An entry of 0 means the character has no Shift-JIS code (below 80h every
// code point is its own byte); a value below 100h is one byte.
struct Cp932Tables {
    uint8_t from_unicode_built = 0;
    uint16_t from_unicode[65536] = {};
};
extern Cp932Tables cp932_tables;

// The code page 932 code of code_point: below 100h one byte, 0 when it has
// none. PrepareCp932FromUnicode must have run. Inline, as PutShiftJis: the
// converters call them for every character.
inline uint16_t Cp932FromUnicode(uint32_t code_point) {
    if (code_point < 0x80) return uint16_t(code_point);
    return code_point <= 0xFFFF ? cp932_tables.from_unicode[code_point] : 0;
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
