// SPDX-License-Identifier: MIT
// ISO-2022-JP into EUC-JP: each two-byte set's pair gets its high bits set
// (JIS X 0212 behind SS3), katakana go behind SS2, and what EUC-JP-MS cannot
// hold (another two-byte set, a byte with its high bit set, half a pair)
// becomes a byte that is never valid EUC-JP, so the EUC converter writes one
// 〓 for it.
// Ref: RFC 1468 (ISO-2022-JP); JIS X 0208:1997 annex 2.
#include "platform/encodings/iso_2022_jp.h"

#include "platform/encodings/euc_jp.h"

namespace {

constexpr uint8_t ESC = 0x1B;
constexpr uint8_t SO = 0x0E;  // shift out: JIS X 0201 katakana (a variant of ISO-2022-JP)
constexpr uint8_t SI = 0x0F;  // shift in: back to the designated set

}  // namespace

// ESC $ @, ESC $ B, ESC $ ( D, ESC ( J, ESC ( I.
bool HasIso2022Designation(const uint8_t* p, size_t size) {
    for (size_t i = 0; i + 2 < size; i++) {
        if (p[i] != ESC) continue;
        if (p[i + 1] == '$' && (p[i + 2] == '@' || p[i + 2] == 'B' || p[i + 2] == '(')) return true;
        if (p[i + 1] == '(' && (p[i + 2] == 'J' || p[i + 2] == 'I')) return true;
    }
    return false;
}

void TranscodeIso2022(Iso2022State& state, const uint8_t* raw, uint32_t& raw_pos, uint32_t raw_len,
                      bool final, uint8_t* euc, uint32_t& euc_len, uint32_t euc_capacity) {
    while (raw_pos < raw_len && euc_len + 3 <= euc_capacity) {
        uint32_t avail = raw_len - raw_pos;
        const uint8_t* p = raw + raw_pos;
        uint8_t* e = euc + euc_len;
        uint8_t b = p[0];
        if (b == ESC) {
            // ESC ( B / J / I, ESC $ @ / B, ESC $ ( D and the like, ESC & @.
            if (avail < 4 && !final) return;
            uint32_t used = 0;
            if (avail >= 3 && p[1] == '(' && (p[2] == 'B' || p[2] == 'J' || p[2] == 'I')) {
                used = 3;
                state.set = p[2] == 'I' ? ISO_KATAKANA : ISO_ASCII;
            } else if (avail >= 3 && p[1] == '$' && (p[2] == '@' || p[2] == 'B')) {
                used = 3;
                state.set = ISO_JIS_X0208;
            } else if (avail >= 4 && p[1] == '$' && p[2] == '(') {
                used = 4;
                state.set = p[3] == 'D'                  ? ISO_JIS_X0212
                            : p[3] == 'B'                ? ISO_JIS_X0208
                            : p[3] == 'O' || p[3] == 'Q' ? ISO_JIS_X0213
                                                         : ISO_OTHER_94N;
            } else if (avail >= 3 && p[1] == '&' && p[2] == '@') {
                used = 3;  // announces a revised set; the designation follows
            }
            if (used == 0) {
                e[0] = ESC;  // an escape of no set of ours stays in the text
                euc_len++;
                used = 1;
            }
            raw_pos += used;
            continue;
        }
        if (b == SO || b == SI) {
            state.shift_out = b == SO;
            raw_pos++;
            continue;
        }
        if (b >= 0x80) {
            e[0] = EUC_INVALID;  // ISO-2022-JP is 7-bit
            euc_len++;
            raw_pos++;
            continue;
        }
        if (b <= 0x20) {
            e[0] = b;  // controls and space in any set
            euc_len++;
            raw_pos++;
            continue;
        }
        uint8_t set = state.shift_out ? uint8_t(ISO_KATAKANA) : state.set;
        if (set == ISO_ASCII) {
            e[0] = b;
            euc_len++;
            raw_pos++;
        } else if (set == ISO_KATAKANA) {
            if (b <= 0x5F) {
                e[0] = EUC_SS2;
                e[1] = uint8_t(b | 0x80);
                euc_len += 2;
            } else {
                e[0] = EUC_INVALID;
                euc_len++;
            }
            raw_pos++;
        } else {
            if (avail < 2 && !final) return;
            uint8_t b2 = avail >= 2 ? p[1] : 0;
            if (b2 < 0x21 || b2 > 0x7E) {
                e[0] = EUC_INVALID;  // half a character
                euc_len++;
                raw_pos++;
                continue;
            }
            uint32_t length = 0;
            uint8_t row = uint8_t(b - 0x20);
            if (set == ISO_JIS_X0213 && !(row <= 8 || (row >= 16 && row <= 84))) set = ISO_OTHER_94N;
            if (set == ISO_JIS_X0212) e[length++] = EUC_SS3;
            if (set == ISO_OTHER_94N) {
                e[length++] = EUC_INVALID;
            } else {
                e[length++] = uint8_t(b | 0x80);
                e[length++] = uint8_t(b2 | 0x80);
            }
            euc_len += length;
            raw_pos += 2;
        }
    }
}
