// SPDX-License-Identifier: MIT
// The converter of UTF-8 documents: ASCII bytes copied, every other
// sequence decoded and written in code page 932 (〓 for what it cannot
// hold and for each invalid sequence); and the host's text in code page
// 932 and back, each with its own rule for what has no code.
// Ref: RFC 3629 (UTF-8).
#include "platform/encodings/utf8.h"

#include "platform/encodings/cp932.h"
#include "platform/shift_jis_bytes.h"

void ConvertUtf8(const uint8_t* in, uint32_t& pos, uint32_t len, bool final, uint8_t* out, uint32_t& n,
                 uint32_t capacity) {
    while (pos < len && capacity - n >= 2) {
        uint8_t b = in[pos];
        if (b < 0x80) {
            out[n++] = b;
            pos++;
            continue;
        }
        uint32_t code_point = 0;
        size_t used = DecodeUtf8(in + pos, len - pos, final, code_point);
        if (used == 0) break;
        pos += uint32_t(used);
        PutShiftJis(code_point, out, n);
    }
}

std::string Cp932ToUtf8(const std::string& shift_jis) {
    std::string text;
    for (size_t i = 0; i < shift_jis.size();) {
        uint8_t b = static_cast<uint8_t>(shift_jis[i]);
        bool pair = IsSjisLead(b) && i + 1 < shift_jis.size();
        uint16_t code = pair ? static_cast<uint16_t>(b << 8 | static_cast<uint8_t>(shift_jis[i + 1])) : b;
        uint32_t code_point = Cp932ToUnicode(code);
        if (code_point == 0 && code != 0) {
            AppendUtf8(0xFFFD, text);
            i += 1;
        } else {
            AppendUtf8(code_point, text);
            i += pair ? 2 : 1;
        }
    }
    return text;
}

namespace {

// DecodeUtf8 over a whole string: the sequence at text[at], no more input
// to come.
size_t DecodeUtf8At(const std::string& text, size_t at, uint32_t& code_point) {
    return DecodeUtf8(reinterpret_cast<const uint8_t*>(text.data()) + at, text.size() - at, true, code_point);
}

}  // namespace

bool IsUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        uint32_t code_point = 0;
        i += DecodeUtf8At(text, i, code_point);
        if (code_point == INVALID_CODE_POINT) return false;
    }
    return true;
}

Cp932Character Utf8CharacterToCp932(const std::string& text, size_t at) {
    Cp932Character character;
    uint32_t code_point = 0;
    character.utf8_bytes = DecodeUtf8At(text, at, code_point);
    if (code_point == INVALID_CODE_POINT) return character;
    character.valid = true;
    uint16_t code = Cp932FromUnicode(code_point);
    if (code == 0) return character;
    if (code > 0xFF) character.bytes[character.length++] = char(code >> 8);
    character.bytes[character.length++] = char(code & 0xFF);
    return character;
}

std::string Utf8ToCp932(const std::string& utf8, char unmappable, size_t& missing) {
    std::string out;
    missing = 0;
    for (size_t i = 0; i < utf8.size();) {
        if (uint8_t(utf8[i]) < 0x80) {
            out += utf8[i++];
            continue;
        }
        Cp932Character character = Utf8CharacterToCp932(utf8, i);
        i += character.utf8_bytes;
        if (character.length > 0) {
            out.append(character.bytes, character.length);
            continue;
        }
        missing++;
        if (unmappable != 0) out += unmappable;
    }
    return out;
}
