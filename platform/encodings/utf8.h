// SPDX-License-Identifier: MIT
// UTF-8 as documents and the host's text hold it: one sequence decoded at
// a time (inline, as recognition and the converter take every character
// through it), the converter of a UTF-8 document into Shift-JIS, and the
// conversions of the host's text both ways: file names and typed text into
// code page 932, a character or a whole name at a time, and titles and the
// clipboard's text out of it.
// Ref: RFC 3629 (UTF-8).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/encodings/cp932.h"

// Decodes one sequence at p[0 .. avail). Returns the bytes it takes (the
// longest start of a valid sequence counts as one invalid sequence, and the
// byte that broke it is not taken), or 0 when the sequence runs past avail
// and more input is to come (final false). code_point is INVALID_CODE_POINT
// when the sequence is invalid: a stray continuation byte, an overlong form,
// a surrogate or a code point above 10FFFFh.
inline size_t DecodeUtf8(const uint8_t* p, size_t avail, bool final, uint32_t& code_point) {
    uint8_t b0 = p[0];
    if (b0 < 0x80) {
        code_point = b0;
        return 1;
    }
    size_t more = 0;
    uint32_t value = 0;
    uint8_t low = 0x80, high = 0xBF;  // the second byte's range
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        more = 1;
        value = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        more = 2;
        value = b0 & 0x0F;
        if (b0 == 0xE0) low = 0xA0;   // no overlong forms
        if (b0 == 0xED) high = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        more = 3;
        value = b0 & 0x07;
        if (b0 == 0xF0) low = 0x90;
        if (b0 == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
        code_point = INVALID_CODE_POINT;
        return 1;
    }
    for (size_t i = 1; i <= more; i++) {
        if (i >= avail) {
            if (!final) return 0;
            code_point = INVALID_CODE_POINT;
            return i;
        }
        uint8_t b = p[i];
        if (b < low || b > high) {
            code_point = INVALID_CODE_POINT;
            return i;
        }
        low = 0x80;
        high = 0xBF;
        value = value << 6 | (b & 0x3F);
    }
    code_point = value;
    return more + 1;
}

// Appends code_point (at most 10FFFFh) to out in UTF-8.
inline void AppendUtf8(uint32_t code_point, std::string& out) {
    if (code_point < 0x80) {
        out += char(code_point);
    } else if (code_point < 0x800) {
        out += char(0xC0 | code_point >> 6);
        out += char(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        out += char(0xE0 | code_point >> 12);
        out += char(0x80 | (code_point >> 6 & 0x3F));
        out += char(0x80 | (code_point & 0x3F));
    } else {
        out += char(0xF0 | code_point >> 18);
        out += char(0x80 | (code_point >> 12 & 0x3F));
        out += char(0x80 | (code_point >> 6 & 0x3F));
        out += char(0x80 | (code_point & 0x3F));
    }
}

// Whether text is UTF-8 throughout: no byte of it starts an invalid
// sequence (a stray continuation byte, a sequence cut short or by the end,
// an overlong form, a surrogate, a code point above 10FFFFh).
bool IsUtf8(const std::string& text);

// One character of UTF-8 text and its code page 932 bytes, as typed text
// takes them a character at a time.
struct Cp932Character {
    size_t utf8_bytes = 0;  // what it takes of the text: 1 to 4, the longest start of a sequence when invalid
    bool valid = false;     // false: an invalid sequence, no character
    uint8_t length = 0;     // its code page 932 bytes: 1 or 2, 0 for none (and when invalid)
    char bytes[2] = {};
};

// The character that starts at text[at] (at < text.size()). A character
// without a code has length 0; so has U+0000, as Cp932FromUnicode gives
// it no code (no typed or composed text holds it).
Cp932Character Utf8CharacterToCp932(const std::string& text, size_t at);

// UTF-8 text in code page 932, a character at a time: ASCII as it stands,
// every other character as its code; a character without a code, and each
// invalid sequence, becomes the byte `unmappable`, or nothing when that is
// 0. missing counts them.
std::string Utf8ToCp932(const std::string& utf8, char unmappable, size_t& missing);

// Shift-JIS text (code page 932) in UTF-8; a byte that starts no character
// of code page 932 becomes U+FFFD, and the rest still converts.
std::string Cp932ToUtf8(const std::string& shift_jis);

// Converts the UTF-8 bytes in[pos .. len) into Shift-JIS at out[n ..
// capacity), as far as both allow; final when no more input will follow (a
// sequence cut at the end is then one 〓). pos and n move on.
void ConvertUtf8(const uint8_t* in, uint32_t& pos, uint32_t len, bool final, uint8_t* out, uint32_t& n,
                 uint32_t capacity);
