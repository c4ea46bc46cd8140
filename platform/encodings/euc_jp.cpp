// SPDX-License-Identifier: MIT
// The converter of EUC-JP documents, through the EUC-JP-MS tables to
// Unicode and code page 932's table. An invalid sequence (a byte that
// starts none, a pair no table gives a character) becomes one 〓 and the
// rest of the document still converts.
// Ref: JIS X 0208:1997 annex 1 (EUC); the EUC-JP-MS mapping of iconv.
#include "platform/encodings/euc_jp.h"

#include <cstddef>

#include "platform/encodings/cp932.h"
#include "platform/shift_jis_bytes.h"

namespace {

// The bytes an invalid EUC-JP sequence at p takes: the whole sequence when
// it has the form of one (an unassigned code), else its first byte.
uint32_t EucInvalidLength(const uint8_t* p, size_t avail) {
    if (avail >= 2 && IsEucByte(p[0]) && IsEucByte(p[1])) return 2;
    if (avail >= 2 && p[0] == EUC_SS2 && IsSjisHalfWidthKana(p[1])) return 2;
    if (avail >= 3 && p[0] == EUC_SS3 && IsEucByte(p[1]) && IsEucByte(p[2])) return 3;
    return 1;
}

}  // namespace

void ConvertEuc(const uint8_t* in, uint32_t& pos, uint32_t len, bool final, uint8_t* out, uint32_t& n,
                uint32_t capacity) {
    while (pos < len && capacity - n >= 2) {
        const uint8_t* p = in + pos;
        uint32_t avail = len - pos;
        uint8_t b = p[0];
        uint32_t length = 1;  // the bytes of the sequence that starts at p
        uint32_t code_point = INVALID_CODE_POINT;
        if (b < 0x80) {
            code_point = b;
        } else if (b == EUC_SS2 || b == EUC_SS3 || IsEucByte(b)) {
            length = b == EUC_SS3 ? 3 : 2;
            if (avail < length && !final) return;  // the sequence goes on in the next input
            if (avail >= length) {
                if (b == EUC_SS2 && IsSjisHalfWidthKana(p[1])) {
                    code_point = 0xFF61 + (p[1] - 0xA1);
                } else if (b == EUC_SS3 && IsEucByte(p[1]) && IsEucByte(p[2])) {
                    uint16_t cp = EUC_JP_0212_TO_UNICODE[(p[1] - 0xA1) * 94 + p[2] - 0xA1];
                    if (cp != 0) code_point = cp;
                } else if (IsEucByte(b) && IsEucByte(p[1])) {
                    uint16_t cp = EUC_JP_TO_UNICODE[(b - 0xA1) * 94 + p[1] - 0xA1];
                    if (cp != 0) code_point = cp;
                }
            }
            if (code_point == INVALID_CODE_POINT) length = EucInvalidLength(p, avail);
        }
        pos += length;
        PutShiftJis(code_point, out, n);
    }
}
