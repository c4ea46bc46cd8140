// SPDX-License-Identifier: MIT
// Code page 932's tables, made at build time from the build machine's iconv
// (tools/cp932_codes.cpp): the assigned double-byte codes, which every
// recognition needs, and both ways between the codes and Unicode, with the
// characters whose Unicode form differs between the JIS and the Microsoft
// tables mapped to the one code both stand for; and the test of whether
// bytes are formed as its Shift-JIS is.
// Ref: Microsoft code page 932 table; JIS X 0208:1997 annex 1.
#include "platform/encodings/cp932.h"

#include "platform/encodings/euc_jp.h"
#include "platform/shift_jis_bytes.h"

// The tables' definitions, once in the program.
#include "platform/code_tables.h"

bool IsShiftJisForm(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size(); i++) {
        uint8_t b = uint8_t(bytes[i]);
        if (b < 0x80 || IsSjisHalfWidthKana(b)) continue;
        if (!IsSjisLead(b) || i + 1 == bytes.size() || !IsSjisTrail(uint8_t(bytes[i + 1]))) return false;
        i++;
    }
    return true;
}
