// SPDX-License-Identifier: MIT
// The converter of UTF-8 documents: ASCII bytes copied, every other
// sequence decoded and written in code page 932 (〓 for what it cannot
// hold and for each invalid sequence).
// Ref: RFC 3629 (UTF-8).
#include "platform/encodings/utf8.h"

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
