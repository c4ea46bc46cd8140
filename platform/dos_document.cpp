// Documents in UTF-8, EUC-JP and ISO-2022-JP, read by the DOS text stream as
// the Shift-JIS text they hold. Recognition looks at the first 64 KB (up to
// a 1Ah, after which the stream never reads): our own checks of which
// readings are valid decide, uchardet is asked only where two readings both
// hold, and in any doubt the file stays Shift-JIS, read as it stands. The
// conversion runs at every buffer refill: UTF-8 is decoded here, EUC-JP by
// iconv (EUC-JP-MS, which knows the NEC and IBM rows), ISO-2022-JP is turned
// into EUC-JP here first. Code points go to code page 932 through one table.
// Ref: RFC 3629 (UTF-8), RFC 1468 (ISO-2022-JP), JIS X 0208 annex 1 (EUC).
#include <iconv.h>
#include <strings.h>
#include <uchardet/uchardet.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/cp932_assigned.h"
#include "platform/document_decoder.h"
#include "platform/shift_jis_bytes.h"

namespace {

constexpr uint32_t INVALID_CODE_POINT = 0xFFFFFFFF;
constexpr uint8_t ESC = 0x1B;
constexpr uint8_t SO = 0x0E;  // shift out: JIS X 0201 katakana (a variant of ISO-2022-JP)
constexpr uint8_t SI = 0x0F;  // shift in: back to the designated set
constexpr uint8_t CTRL_Z = 0x1A;
constexpr uint8_t EUC_INVALID = 0xFF;  // never valid in EUC-JP: becomes one 〓
constexpr uint8_t EUC_SS2 = 0x8E;      // single shift 2: half-width katakana follows
constexpr uint8_t EUC_SS3 = 0x8F;      // single shift 3: a JIS X 0212 pair follows

// Characters the JIS tables and Microsoft's code page 932 map to different
// Unicode code points. Both forms stand for one Shift-JIS code, so a text
// written with either table reads the same. ¥ and ‾ are the JIS X 0201
// meanings of 5Ch and 7Eh, the single-byte half of Shift-JIS.
struct VariantMapping {
    uint32_t code_point = 0;
    uint16_t sjis = 0;
};
constexpr VariantMapping JIS_VARIANTS[] = {
    {0x301C, 0x8160},  // 〜 wave dash (JIS); U+FF5E ～ in code page 932
    {0x2016, 0x8161},  // ‖ double vertical line; U+2225 ∥
    {0x2212, 0x817C},  // − minus sign; U+FF0D －
    {0x2014, 0x815C},  // — em dash; U+2015 ―
    {0x00A2, 0x8191},  // ¢; U+FFE0 ￠
    {0x00A3, 0x8192},  // £; U+FFE1 ￡
    {0x00AC, 0x81CA},  // ¬; U+FFE2 ￢
    {0x00A5, 0x005C},  // ¥, JIS X 0201 5Ch
    {0x203E, 0x007E},  // ‾, JIS X 0201 7Eh
};

// The way from Unicode to code page 932, built from iconv's CP932 table
// when a document is first converted. An entry of 0 means the character has
// no Shift-JIS code (below 80h every code point is its own byte); a value
// below 100h is one byte. The assigned double-byte codes, which every
// recognition needs, are a table made at build time (CP932_ASSIGNED).
struct Cp932Tables {
    uint8_t from_unicode_built = 0;
    uint16_t from_unicode[65536] = {};
};
Cp932Tables cp932_tables;

bool IsEucByte(uint8_t b) { return b >= 0xA1 && b <= 0xFE; }
bool IsHalfWidthKana(uint8_t b) { return b >= 0xA1 && b <= 0xDF; }

bool IsAssigned(uint16_t code) { return CP932_ASSIGNED[code >> 3] & (1 << (code & 7)); }

iconv_t OpenIconvOrAbort(const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1)) {
        std::fprintf(stderr, "yomitoria: iconv cannot convert %s to %s\n", from, to);
        std::abort();
    }
    return cd;
}

void PutUcs4(uint32_t code_point, char* out) {
    for (int i = 0; i < 4; i++) out[i] = char(code_point >> (8 * i) & 0xFF);
}

void BuildFromUnicode() {
    if (cp932_tables.from_unicode_built) return;
    // Where several codes hold one character (the NEC and IBM rows), iconv
    // picks the one Windows writes.
    iconv_t from_unicode = OpenIconvOrAbort("CP932", "UCS-4LE");
    for (uint32_t cp = 0x80; cp <= 0xFFFF; cp++) {
        // No surrogates; and no private use area, which code page 932 gives
        // the user-defined rows F0h-F9h, glyphs no font of ours holds: 〓.
        if (cp >= 0xD800 && cp <= 0xF8FF) continue;
        char in_bytes[4];
        PutUcs4(cp, in_bytes);
        char out_bytes[4] = {};
        char* in = in_bytes;
        char* out = out_bytes;
        size_t in_left = 4, out_left = sizeof out_bytes;
        if (iconv(from_unicode, &in, &in_left, &out, &out_left) == size_t(-1)) continue;
        size_t got = sizeof out_bytes - out_left;
        uint8_t b0 = uint8_t(out_bytes[0]), b1 = uint8_t(out_bytes[1]);
        if (got == 1 && (b0 < 0x80 || IsHalfWidthKana(b0))) cp932_tables.from_unicode[cp] = b0;
        if (got == 2 && IsSjisLead(b0)) cp932_tables.from_unicode[cp] = uint16_t(b0 << 8 | b1);
    }
    iconv_close(from_unicode);
    for (const VariantMapping& variant : JIS_VARIANTS) {
        cp932_tables.from_unicode[variant.code_point] = variant.sjis;
    }
    cp932_tables.from_unicode_built = 1;
}

// ---------------------------------------------------------------------------
// UTF-8.

// Decodes one sequence at p[0 .. avail). Returns the bytes it takes (the
// longest start of a valid sequence counts as one invalid sequence, and the
// byte that broke it is not taken), or 0 when the sequence runs past avail
// and more input is to come. code_point is INVALID_CODE_POINT when invalid.
size_t DecodeUtf8(const uint8_t* p, size_t avail, bool final, uint32_t& code_point) {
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

// ---------------------------------------------------------------------------
// Recognition.

// Valid sequences a damaged file must hold per invalid one to be taken for
// the encoding it mostly is. Real Shift-JIS text read as UTF-8 or EUC-JP
// breaks within a character or two: its kana leads 82h and 83h fit neither.
constexpr uint32_t DAMAGE_RATIO = 4;
// 3-byte UTF-8 sequences a text must hold before UTF-8 is taken over a
// valid Shift-JIS reading: real Shift-JIS text that long is never valid
// UTF-8, while a few characters may be.
constexpr uint32_t BOTH_READINGS_SEQUENCES = 8;
// Pairs an EUC-JP text must hold before it is taken over a valid Shift-JIS
// reading (which is then all half-width katakana and level-2 kanji).
constexpr uint32_t EUC_KANA_TEXT_PAIRS = 8;

struct ReadingCounts {
    uint32_t errors = 0;       // invalid sequences (or unassigned codes) in this reading
    uint32_t two_byte = 0;     // UTF-8: 2-byte sequences; EUC-JP: JIS X 0208 pairs
    uint32_t longer = 0;       // UTF-8: 3- and 4-byte sequences
    uint32_t kana_pairs = 0;   // EUC-JP: pairs of rows 4 and 5 (hiragana, katakana)
    uint32_t upper_pairs = 0;  // EUC-JP: pairs with a byte from E0h up, never half-width katakana
};

ReadingCounts CountUtf8(const uint8_t* p, size_t size) {
    ReadingCounts counts;
    size_t i = 0;
    while (i < size) {
        if (p[i] < 0x80) {
            i++;
            continue;
        }
        uint32_t code_point = 0;
        size_t used = DecodeUtf8(p + i, size - i, false, code_point);
        // A sequence cut by the end of the prefix; at the end of the file it
        // is the file's truncation, not a sign against UTF-8.
        if (used == 0) break;
        if (code_point == INVALID_CODE_POINT)
            counts.errors++;
        else if (used == 2)
            counts.two_byte++;
        else if (used > 2)
            counts.longer++;
        i += used;
    }
    return counts;
}

// Shift-JIS as code page 932 assigns it; a lead byte cut by the end of the
// file or the prefix counts for nothing.
ReadingCounts CountSjis(const uint8_t* p, size_t size) {
    ReadingCounts counts;
    size_t i = 0;
    while (i < size) {
        uint8_t b = p[i];
        if (b < 0x80 || IsHalfWidthKana(b)) {
            i++;
        } else if (!IsSjisLead(b)) {
            counts.errors++;
            i++;
        } else if (i + 1 == size) {
            break;
        } else if (!IsAssigned(uint16_t(b << 8 | p[i + 1]))) {
            counts.errors++;
            i++;
        } else {
            counts.two_byte++;
            i += 2;
        }
    }
    return counts;
}

// EUC-JP as Japanese text uses it: rows 9 to 15 (but for the NEC row 13)
// and 85 to 94 hold no characters of JIS X 0208 and count as errors here.
ReadingCounts CountEuc(const uint8_t* p, size_t size) {
    ReadingCounts counts;
    size_t i = 0;
    while (i < size) {
        uint8_t b = p[i];
        if (b < 0x80) {
            i++;
            continue;
        }
        size_t length = b == EUC_SS3 ? 3 : 2;
        if (i + length > size) break;
        bool valid = false;
        if (b == EUC_SS2) {
            valid = IsHalfWidthKana(p[i + 1]);
        } else if (b == EUC_SS3) {
            valid = IsEucByte(p[i + 1]) && IsEucByte(p[i + 2]);
        } else if (IsEucByte(b) && IsEucByte(p[i + 1])) {
            uint8_t row = uint8_t(b - 0xA0);
            valid = (row <= 8 || row == 13 || (row >= 16 && row <= 84));
            if (valid) counts.two_byte++;
            if (valid && (row == 4 || row == 5)) counts.kana_pairs++;
            if (valid && (b >= 0xE0 || p[i + 1] >= 0xE0)) counts.upper_pairs++;
        }
        if (!valid) {
            counts.errors++;
            length = 1;
        }
        i += length;
    }
    return counts;
}

// ESC sequences that designate a set other than ASCII, as ISO-2022-JP mail
// and news use them: ESC $ @, ESC $ B, ESC $ ( D, ESC ( J, ESC ( I.
bool HasIso2022Designation(const uint8_t* p, size_t size) {
    for (size_t i = 0; i + 2 < size; i++) {
        if (p[i] != ESC) continue;
        if (p[i + 1] == '$' && (p[i + 2] == '@' || p[i + 2] == 'B' || p[i + 2] == '(')) return true;
        if (p[i + 1] == '(' && (p[i + 2] == 'J' || p[i + 2] == 'I')) return true;
    }
    return false;
}

// Whether uchardet names charset as the prefix's encoding.
bool UchardetSays(const uint8_t* p, size_t size, const char* charset) {
    uchardet_t detector = uchardet_new();
    bool same = false;
    if (uchardet_handle_data(detector, reinterpret_cast<const char*>(p), size) == 0) {
        uchardet_data_end(detector);
        const char* name = uchardet_get_charset(detector);
        same = name != nullptr && strcasecmp(name, charset) == 0;
    }
    uchardet_delete(detector);
    return same;
}

// ---------------------------------------------------------------------------
// The converter.

constexpr uint32_t RAW_BYTES = 16384;
constexpr uint32_t UCS_CODE_POINTS = 4096;

enum IsoSet : uint8_t {
    ISO_ASCII = 0,      // ESC ( B, and ESC ( J (JIS X 0201 Roman: 5Ch ¥ and 7Eh ‾ as in Shift-JIS)
    ISO_KATAKANA = 1,   // ESC ( I: JIS X 0201 katakana
    ISO_JIS_X0208 = 2,  // ESC $ @, ESC $ B
    ISO_JIS_X0212 = 3,  // ESC $ ( D
    ISO_JIS_X0213 = 4,  // ESC $ ( O, ESC $ ( Q: plane 1, whose rows 1-8 and 16-84 are JIS X 0208's
    ISO_OTHER_94N = 5,  // any other two-byte set (JIS X 0213 plane 2): one 〓 a pair
};

struct DocumentDecoder {
    DocumentEncoding encoding = ENCODING_SHIFT_JIS;
    uint32_t skip_bytes = 0;  // the byte-order mark, skipped at the start
    uint8_t host_end = 0;     // the host file has been read to its end
    iconv_t euc_to_ucs4 = iconv_t(-1);
    uint32_t raw_pos = 0;  // next byte of raw to convert
    uint32_t raw_len = 0;
    uint8_t raw[RAW_BYTES] = {};  // bytes of the host file
    // ISO-2022-JP: the designated set and SO, and its EUC-JP form.
    uint8_t iso_set = ISO_ASCII;
    uint8_t iso_shift_out = 0;
    uint32_t euc_pos = 0;
    uint32_t euc_len = 0;
    uint8_t euc[2 * RAW_BYTES] = {};
    uint32_t ucs[UCS_CODE_POINTS] = {};  // iconv's output, before code page 932
};

// Reads more of the host file behind the bytes not yet converted; false at
// the end of the file or on a read error.
bool ReadMore(DocumentDecoder& decoder, int host_fd, uint8_t& read_error) {
    uint32_t left = decoder.raw_len - decoder.raw_pos;
    std::memmove(decoder.raw, decoder.raw + decoder.raw_pos, left);
    decoder.raw_pos = 0;
    decoder.raw_len = left;
    for (;;) {
        ssize_t got = read(host_fd, decoder.raw + left, RAW_BYTES - left);
        if (got > 0) {
            decoder.raw_len += uint32_t(got);
            return true;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) read_error = 1;
        return false;
    }
}

inline void PutCodePoint(uint32_t code_point, uint8_t* out, uint32_t& n) {
    uint16_t code = 0;
    if (code_point < 0x80)
        code = uint16_t(code_point);
    else if (code_point <= 0xFFFF)
        code = cp932_tables.from_unicode[code_point];
    if (code_point >= 0x80 && code == 0) code = SJIS_GETA;
    if (code >= 0x100) {
        out[n++] = uint8_t(code >> 8);
        out[n++] = uint8_t(code & 0xFF);
    } else {
        out[n++] = uint8_t(code);
    }
}

void ConvertUtf8(DocumentDecoder& decoder, uint8_t* out, uint32_t& n, uint32_t capacity) {
    bool final = decoder.host_end != 0;
    const uint8_t* raw = decoder.raw;
    while (decoder.raw_pos < decoder.raw_len && capacity - n >= 2) {
        uint8_t b = raw[decoder.raw_pos];
        if (b < 0x80) {
            out[n++] = b;
            decoder.raw_pos++;
            continue;
        }
        uint32_t code_point = 0;
        size_t used = DecodeUtf8(raw + decoder.raw_pos, decoder.raw_len - decoder.raw_pos, final, code_point);
        if (used == 0) break;
        decoder.raw_pos += uint32_t(used);
        PutCodePoint(code_point, out, n);
    }
}

// The bytes an invalid EUC-JP sequence at p takes: the whole sequence when
// it has the form of one (an unassigned code), else its first byte.
uint32_t EucInvalidLength(const uint8_t* p, size_t avail) {
    if (avail >= 2 && IsEucByte(p[0]) && IsEucByte(p[1])) return 2;
    if (avail >= 2 && p[0] == EUC_SS2 && IsHalfWidthKana(p[1])) return 2;
    if (avail >= 3 && p[0] == EUC_SS3 && IsEucByte(p[1]) && IsEucByte(p[2])) return 3;
    return 1;
}

// Converts the EUC-JP bytes in[pos .. len) through iconv; final when no
// more will follow (a sequence cut at the end is then one 〓).
void ConvertEuc(DocumentDecoder& decoder, const uint8_t* in_bytes, uint32_t& pos, uint32_t len, bool final,
                uint8_t* out, uint32_t& n, uint32_t capacity) {
    while (pos < len && capacity - n >= 2) {
        char* in = reinterpret_cast<char*>(const_cast<uint8_t*>(in_bytes + pos));
        size_t in_left = len - pos;
        uint32_t room = (capacity - n) / 2;  // code points that surely fit
        if (room > UCS_CODE_POINTS) room = UCS_CODE_POINTS;
        char* ucs_out = reinterpret_cast<char*>(decoder.ucs);
        size_t out_left = size_t(room) * 4;
        size_t result = iconv(decoder.euc_to_ucs4, &in, &in_left, &ucs_out, &out_left);
        int error = result == size_t(-1) ? errno : 0;
        pos = len - uint32_t(in_left);
        uint32_t converted = room - uint32_t(out_left / 4);
        for (uint32_t i = 0; i < converted; i++) {
            const uint8_t* le = reinterpret_cast<const uint8_t*>(&decoder.ucs[i]);
            PutCodePoint(uint32_t(le[0] | le[1] << 8 | le[2] << 16 | le[3] << 24), out, n);
        }
        if (error == EILSEQ || (error == EINVAL && final)) {
            if (capacity - n < 2) return;  // the 〓 goes first into the next buffer
            pos += EucInvalidLength(in_bytes + pos, len - pos);
            PutCodePoint(INVALID_CODE_POINT, out, n);
        } else if (error == EINVAL) {
            return;  // the sequence goes on in the next input
        }
    }
}

// Turns ISO-2022-JP from raw into EUC-JP in euc, as far as both allow.
void TranscodeIso2022(DocumentDecoder& decoder) {
    bool final = decoder.host_end != 0;
    uint32_t left = decoder.euc_len - decoder.euc_pos;
    std::memmove(decoder.euc, decoder.euc + decoder.euc_pos, left);
    decoder.euc_pos = 0;
    decoder.euc_len = left;
    const uint8_t* raw = decoder.raw;
    while (decoder.raw_pos < decoder.raw_len && decoder.euc_len + 3 <= sizeof decoder.euc) {
        uint32_t avail = decoder.raw_len - decoder.raw_pos;
        const uint8_t* p = raw + decoder.raw_pos;
        uint8_t* e = decoder.euc + decoder.euc_len;
        uint8_t b = p[0];
        if (b == ESC) {
            // ESC ( B / J / I, ESC $ @ / B, ESC $ ( D and the like, ESC & @.
            if (avail < 4 && !final) return;
            uint32_t used = 0;
            if (avail >= 3 && p[1] == '(' && (p[2] == 'B' || p[2] == 'J' || p[2] == 'I')) {
                used = 3;
                decoder.iso_set = p[2] == 'I' ? ISO_KATAKANA : ISO_ASCII;
            } else if (avail >= 3 && p[1] == '$' && (p[2] == '@' || p[2] == 'B')) {
                used = 3;
                decoder.iso_set = ISO_JIS_X0208;
            } else if (avail >= 4 && p[1] == '$' && p[2] == '(') {
                used = 4;
                decoder.iso_set = p[3] == 'D'                  ? ISO_JIS_X0212
                                  : p[3] == 'B'                ? ISO_JIS_X0208
                                  : p[3] == 'O' || p[3] == 'Q' ? ISO_JIS_X0213
                                                               : ISO_OTHER_94N;
            } else if (avail >= 3 && p[1] == '&' && p[2] == '@') {
                used = 3;  // announces a revised set; the designation follows
            }
            if (used == 0) {
                e[0] = ESC;  // an escape of no set of ours stays in the text
                decoder.euc_len++;
                used = 1;
            }
            decoder.raw_pos += used;
            continue;
        }
        if (b == SO || b == SI) {
            decoder.iso_shift_out = b == SO;
            decoder.raw_pos++;
            continue;
        }
        if (b >= 0x80) {
            e[0] = EUC_INVALID;  // ISO-2022-JP is 7-bit
            decoder.euc_len++;
            decoder.raw_pos++;
            continue;
        }
        if (b <= 0x20) {
            e[0] = b;  // controls and space in any set
            decoder.euc_len++;
            decoder.raw_pos++;
            continue;
        }
        uint8_t set = decoder.iso_shift_out ? uint8_t(ISO_KATAKANA) : decoder.iso_set;
        if (set == ISO_ASCII) {
            e[0] = b;
            decoder.euc_len++;
            decoder.raw_pos++;
        } else if (set == ISO_KATAKANA) {
            if (b <= 0x5F) {
                e[0] = EUC_SS2;
                e[1] = uint8_t(b | 0x80);
                decoder.euc_len += 2;
            } else {
                e[0] = EUC_INVALID;
                decoder.euc_len++;
            }
            decoder.raw_pos++;
        } else {
            if (avail < 2 && !final) return;
            uint8_t b2 = avail >= 2 ? p[1] : 0;
            if (b2 < 0x21 || b2 > 0x7E) {
                e[0] = EUC_INVALID;  // half a character
                decoder.euc_len++;
                decoder.raw_pos++;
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
            decoder.euc_len += length;
            decoder.raw_pos += 2;
        }
    }
}

// The start of a document being opened, read once for its recognition.
struct RecognitionBuffer {
    uint8_t prefix[RECOGNITION_PREFIX_BYTES] = {};
};
RecognitionBuffer recognition_buffer;

void ResetDecoderState(DocumentDecoder& decoder) {
    decoder.host_end = 0;
    decoder.raw_pos = decoder.raw_len = 0;
    decoder.euc_pos = decoder.euc_len = 0;
    decoder.iso_set = ISO_ASCII;
    decoder.iso_shift_out = 0;
    if (decoder.euc_to_ucs4 != iconv_t(-1)) iconv(decoder.euc_to_ucs4, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

Recognition RecognizeEncoding(const uint8_t* prefix, size_t size) {
    Recognition recognition;
    // The text stream ends the file at the first 1Ah: what follows is never
    // read, and may be anything.
    const void* ctrl_z = std::memchr(prefix, CTRL_Z, size);
    if (ctrl_z != nullptr) {
        size = size_t(static_cast<const uint8_t*>(ctrl_z) - prefix);
    }
    if (size >= 3 && prefix[0] == 0xEF && prefix[1] == 0xBB && prefix[2] == 0xBF) {
        recognition.encoding = ENCODING_UTF8;
        recognition.skip_bytes = 3;
        return recognition;
    }
    bool eight_bit = false;
    for (size_t i = 0; i < size && !eight_bit; i++) eight_bit = prefix[i] >= 0x80;
    if (!eight_bit) {
        if (HasIso2022Designation(prefix, size)) recognition.encoding = ENCODING_ISO_2022_JP;
        return recognition;
    }

    ReadingCounts utf8 = CountUtf8(prefix, size);
    ReadingCounts sjis = CountSjis(prefix, size);
    // UTF-8 when the Shift-JIS reading fails. Where both readings hold, as
    // a few kanji or kana may (E8 A8 88 E8 88 A8 is 險郁葵 and 計舨), the
    // text must be long enough to tell, and uchardet must agree. A text of
    // 2-byte sequences only is as likely half-width katakana in Shift-JIS.
    // A few invalid sequences (a damaged file) are borne when the rest is
    // plainly UTF-8 and cannot be Shift-JIS.
    bool utf8_clean = utf8.errors == 0 && (utf8.longer > 0 || utf8.two_byte > 0);
    if (utf8_clean && sjis.errors > 0) {
        recognition.encoding = ENCODING_UTF8;
        return recognition;
    }
    if (utf8_clean && utf8.longer >= BOTH_READINGS_SEQUENCES && UchardetSays(prefix, size, "UTF-8")) {
        recognition.encoding = ENCODING_UTF8;
        return recognition;
    }
    if (utf8.errors > 0 && utf8.longer >= DAMAGE_RATIO * utf8.errors && sjis.errors > 0) {
        recognition.encoding = ENCODING_UTF8;
        return recognition;
    }
    // EUC-JP: every byte from 80h up in valid pairs. Read as Shift-JIS such
    // a text is half-width katakana and level-2 kanji; when that reading
    // holds too, the text must be long enough and look like Japanese: a
    // quarter of its pairs kana (half-width katakana text gives only its
    // rare ､ and ･ as pair leads), and some byte from E0h up (which
    // half-width katakana never are, and the later hiragana and a third of
    // the kanji have); and uchardet must agree. A damaged EUC-JP file is
    // borne as a damaged UTF-8 one is.
    ReadingCounts euc = CountEuc(prefix, size);
    if (euc.errors == 0 && euc.two_byte > 0) {
        bool looks_japanese =
            euc.two_byte >= EUC_KANA_TEXT_PAIRS && euc.kana_pairs * 4 >= euc.two_byte && euc.upper_pairs > 0;
        if (sjis.errors > 0 || (looks_japanese && UchardetSays(prefix, size, "EUC-JP")))
            recognition.encoding = ENCODING_EUC_JP;
    } else if (euc.errors > 0 && euc.two_byte >= DAMAGE_RATIO * euc.errors && sjis.errors > 0) {
        recognition.encoding = ENCODING_EUC_JP;
    }
    return recognition;
}

void* OpenDocumentDecoder(int host_fd) {
    uint8_t* prefix = recognition_buffer.prefix;
    constexpr size_t PREFIX_BYTES = sizeof recognition_buffer.prefix;
    size_t size = 0;
    while (size < PREFIX_BYTES) {
        ssize_t got = pread(host_fd, prefix + size, PREFIX_BYTES - size, off_t(size));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        size += size_t(got);
    }
    Recognition recognition = RecognizeEncoding(prefix, size);
    if (recognition.encoding == ENCODING_SHIFT_JIS) return nullptr;

    BuildFromUnicode();
    DocumentDecoder* decoder = new DocumentDecoder;
    decoder->encoding = recognition.encoding;
    decoder->skip_bytes = recognition.skip_bytes;
    if (decoder->encoding != ENCODING_UTF8) decoder->euc_to_ucs4 = OpenIconvOrAbort("UCS-4LE", "EUC-JP-MS");
    if (!RewindDocumentDecoder(decoder, host_fd)) {
        CloseDocumentDecoder(decoder);
        return nullptr;
    }
    return decoder;
}

bool RewindDocumentDecoder(void* opaque, int host_fd) {
    DocumentDecoder& decoder = *static_cast<DocumentDecoder*>(opaque);
    ResetDecoderState(decoder);
    return lseek(host_fd, off_t(decoder.skip_bytes), SEEK_SET) >= 0;
}

uint32_t DecodeDocumentChunk(void* opaque, int host_fd, uint8_t* out, uint32_t capacity,
                             uint8_t& read_error) {
    DocumentDecoder& decoder = *static_cast<DocumentDecoder*>(opaque);
    uint32_t n = 0;
    for (;;) {
        switch (decoder.encoding) {
            case ENCODING_UTF8:
                ConvertUtf8(decoder, out, n, capacity);
                break;
            case ENCODING_EUC_JP:
                ConvertEuc(decoder, decoder.raw, decoder.raw_pos, decoder.raw_len, decoder.host_end != 0, out,
                           n, capacity);
                break;
            case ENCODING_ISO_2022_JP:
                for (;;) {
                    TranscodeIso2022(decoder);
                    bool final = decoder.host_end && decoder.raw_pos == decoder.raw_len;
                    uint32_t before = n;
                    ConvertEuc(decoder, decoder.euc, decoder.euc_pos, decoder.euc_len, final, out, n,
                               capacity);
                    if (n == before || capacity - n < 2 || decoder.raw_pos == decoder.raw_len) break;
                }
                break;
            case ENCODING_SHIFT_JIS:
                std::fprintf(stderr, "yomitoria: a Shift-JIS document has no converter\n");
                std::abort();
        }
        if (capacity - n < 2) return n;  // full: a code point may take two bytes
        bool input_left = decoder.raw_pos < decoder.raw_len || decoder.euc_pos < decoder.euc_len;
        if (decoder.host_end) {
            if (!input_left || n > 0) return n;
            continue;  // the last pass of a converter that stopped for room
        }
        if (!ReadMore(decoder, host_fd, read_error)) decoder.host_end = 1;
    }
}

void CloseDocumentDecoder(void* opaque) {
    DocumentDecoder* decoder = static_cast<DocumentDecoder*>(opaque);
    if (decoder->euc_to_ucs4 != iconv_t(-1)) iconv_close(decoder->euc_to_ucs4);
    delete decoder;
}

DocumentEncoding DecoderEncoding(const void* opaque) {
    return opaque == nullptr ? ENCODING_SHIFT_JIS : static_cast<const DocumentDecoder*>(opaque)->encoding;
}
