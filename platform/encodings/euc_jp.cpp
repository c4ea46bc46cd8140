// SPDX-License-Identifier: MIT
// The converter of EUC-JP documents, through iconv (EUC-JP-MS to UCS-4) and
// code page 932's table. An invalid sequence becomes one 〓 and the rest of
// the document still converts.
// Ref: JIS X 0208:1997 annex 1 (EUC); the EUC-JP-MS mapping of iconv.
#include "platform/encodings/euc_jp.h"

#include <cerrno>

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

void OpenEucDecoder(EucDecoder& decoder) { decoder.euc_to_ucs4 = OpenIconvOrFault("UCS-4LE", "EUC-JP-MS"); }

void ResetEucDecoder(EucDecoder& decoder) {
    if (decoder.euc_to_ucs4 != iconv_t(-1)) iconv(decoder.euc_to_ucs4, nullptr, nullptr, nullptr, nullptr);
}

void CloseEucDecoder(EucDecoder& decoder) {
    if (decoder.euc_to_ucs4 != iconv_t(-1)) iconv_close(decoder.euc_to_ucs4);
    decoder.euc_to_ucs4 = iconv_t(-1);
}

void ConvertEuc(EucDecoder& decoder, const uint8_t* in_bytes, uint32_t& pos, uint32_t len, bool final,
                uint8_t* out, uint32_t& n, uint32_t capacity) {
    while (pos < len && capacity - n >= 2) {
        char* in = reinterpret_cast<char*>(const_cast<uint8_t*>(in_bytes + pos));
        size_t in_left = len - pos;
        uint32_t room = (capacity - n) / 2;  // code points that surely fit
        if (room > EUC_UCS_CODE_POINTS) room = EUC_UCS_CODE_POINTS;
        char* ucs_out = reinterpret_cast<char*>(decoder.ucs);
        size_t out_left = size_t(room) * 4;
        size_t result = iconv(decoder.euc_to_ucs4, &in, &in_left, &ucs_out, &out_left);
        int error = result == size_t(-1) ? errno : 0;
        pos = len - uint32_t(in_left);
        uint32_t converted = room - uint32_t(out_left / 4);
        for (uint32_t i = 0; i < converted; i++) {
            const uint8_t* le = reinterpret_cast<const uint8_t*>(&decoder.ucs[i]);
            PutShiftJis(uint32_t(le[0] | le[1] << 8 | le[2] << 16 | le[3] << 24), out, n);
        }
        if (error == EILSEQ || (error == EINVAL && final)) {
            if (capacity - n < 2) return;  // the 〓 goes first into the next buffer
            pos += EucInvalidLength(in_bytes + pos, len - pos);
            PutShiftJis(INVALID_CODE_POINT, out, n);
        } else if (error == EINVAL) {
            return;  // the sequence goes on in the next input
        }
    }
}
