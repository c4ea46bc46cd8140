// Recognition of a document's encoding from its first 64 KB (up to a 1Ah,
// after which the text stream never reads): our own checks of which
// readings are valid decide, uchardet is asked only where two readings both
// hold, and in any doubt the file stays Shift-JIS.
// Ref: RFC 3629 (UTF-8), RFC 1468 (ISO-2022-JP), JIS X 0208 annex 1 (EUC).
#include "platform/encodings/recognition.h"

#include <strings.h>
#include <uchardet/uchardet.h>

#include <cstring>

#include "platform/encodings/cp932.h"
#include "platform/encodings/euc_jp.h"
#include "platform/encodings/iso_2022_jp.h"
#include "platform/encodings/utf8.h"
#include "platform/shift_jis_bytes.h"

namespace {

constexpr uint8_t CTRL_Z = 0x1A;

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
        if (b < 0x80 || IsSjisHalfWidthKana(b)) {
            i++;
        } else if (!IsSjisLead(b)) {
            counts.errors++;
            i++;
        } else if (i + 1 == size) {
            break;
        } else if (!IsCp932Assigned(uint16_t(b << 8 | p[i + 1]))) {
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
            valid = IsSjisHalfWidthKana(p[i + 1]);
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
