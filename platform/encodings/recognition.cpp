// SPDX-License-Identifier: MIT
// Recognition of a document's encoding from its first 64 KB (up to a 1Ah,
// after which the text stream never reads). First which readings are valid:
// a reading that breaks leaves the others. Where Shift-JIS and another
// reading both hold, as a short note may, each reading is weighed by the
// characters it gives: ordinary Japanese (hiragana, katakana, frequent
// kanji, full-width punctuation) scores high, half-width katakana amid
// double-byte characters, rare symbols, the extension rows and characters
// Shift-JIS cannot hold score low. The clearly better reading wins; where
// the scores are even uchardet is asked, and in any doubt the file stays
// Shift-JIS.
// Ref: RFC 3629 (UTF-8), RFC 1468 (ISO-2022-JP), JIS X 0208 annex 1 (EUC);
// KANJIDIC's frequency ranks (generated/platform/kanji_frequency.h).
#include "platform/encodings/recognition.h"

#include <strings.h>
#if YT_HAVE_UCHARDET
#include <dlfcn.h>
#include <uchardet/uchardet.h>
#endif

#include <cstdlib>
#include <cstring>

#include "platform/encodings/cp932.h"
#include "platform/encodings/euc_jp.h"
#include "platform/encodings/iso_2022_jp.h"
#include "platform/encodings/utf16.h"
#include "platform/encodings/utf8.h"
#include "platform/kanji_frequency.h"
#include "platform/shift_jis_bytes.h"

namespace {

constexpr uint8_t CTRL_Z = 0x1A;

// Valid sequences a damaged file must hold per invalid one to be taken for
// the encoding it mostly is. Real Shift-JIS text read as UTF-8 or EUC-JP
// breaks within a character or two: its kana leads 82h and 83h fit neither.
constexpr uint32_t DAMAGE_RATIO = 4;

struct ReadingCounts {
    uint32_t errors = 0;    // invalid sequences (or unassigned codes) in this reading
    uint32_t two_byte = 0;  // UTF-8: 2-byte sequences; EUC-JP: JIS X 0208 pairs
    uint32_t longer = 0;    // UTF-8: 3- and 4-byte sequences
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
        }
        if (!valid) {
            counts.errors++;
            length = 1;
        }
        i += length;
    }
    return counts;
}

// ---------------------------------------------------------------------------
// Weighing readings that both hold.

// What a character of a reading is, for its weight. Rows and cells are
// those of JIS X 0208 (Shift-JIS codes mapped to them by its formulas).
enum CharacterClass : uint8_t {
    CLASS_HIRAGANA = 0,        // row 4
    CLASS_KATAKANA,            // row 5, and the long-vowel mark ー (row 1 cell 28)
    CLASS_PUNCTUATION,         // row 1: 、。「」（）・ and the like
    CLASS_ALPHANUMERIC,        // row 3: full-width digits and letters
    CLASS_SYMBOL,              // row 2
    CLASS_GREEK_CYRILLIC,      // rows 6 and 7
    CLASS_BOX_DRAWING,         // row 8
    CLASS_NEC_ROW_13,          // ① Ⅰ ㍉ and the like
    CLASS_FREQUENT_KANJI,      // level 1, among the 1000 most written
    CLASS_COMMON_KANJI,        // level 1, among the 2501 most written
    CLASS_LEVEL1_KANJI,        // rows 16 to 47
    CLASS_LEVEL2_KANJI,        // rows 48 to 84
    CLASS_EXTENSION,           // NEC-selected and IBM extension rows, JIS X 0212
    CLASS_USER_DEFINED,        // Shift-JIS lead bytes F0h to F9h
    CLASS_NO_CODE,             // no Shift-JIS code (it would show as 〓), or cut by the end of the file
    CLASS_KANJI_WITHOUT_CODE,  // a CJK ideograph Shift-JIS cannot hold: seldom in Japanese text
    CLASS_HALF_WIDTH_KANA,     // A1h-DFh
};

// The weight of one character of each class, a rough logarithm of how
// often Japanese text has it: ordinary text costs little, a reading that
// is one encoding's text taken for another's costs much.
constexpr int8_t CLASS_WEIGHT[] = {
    -2,   // hiragana
    -3,   // katakana
    -4,   // punctuation
    -4,   // full-width digits and letters
    -6,   // symbols
    -7,   // Greek and Cyrillic
    -7,   // box drawing
    -7,   // NEC row 13
    -5,   // frequent kanji
    -7,   // common kanji
    -9,   // other level-1 kanji
    -10,  // level-2 kanji
    -12,  // extension rows
    -13,  // user-defined
    -14,  // no code
    -24,  // kanji without a code
    -4,   // half-width katakana
};
// A half-width katakana beside a double-byte character: what another
// encoding's text read as Shift-JIS gives at every turn (縺薙ｓ縺ｫ), and
// Japanese text seldom.
constexpr int32_t HALF_WIDTH_BESIDE_DOUBLE_BYTE_WEIGHT = -4;
// A half-width katakana letter in a reading that holds no double-byte
// character: a line of half-width katakana, as old PC text has them.
constexpr int32_t HALF_WIDTH_LINE_WEIGHT = -3;
// Half-width ｡｢｣､･, in any reading.
constexpr int32_t HALF_WIDTH_PUNCTUATION_WEIGHT = -5;
// A half-width katakana where no word has it: a sound mark after a kana
// that takes none, a small ｬｭｮ after a kana not of the i row, a long-vowel
// mark, small kana or sound mark opening a run.
constexpr int32_t MISPLACED_KANA_WEIGHT = -4;
// How much better the other reading must score than Shift-JIS's to win;
// closer than this, the evidence is even.
constexpr int32_t CLEAR_MARGIN = 3;

// The weight of a reading, built character by character.
struct ReadingScore {
    int32_t weight = 0;         // the sum of the double-byte characters' weights
    uint32_t double_byte = 0;   // characters of more than one byte
    uint32_t ordinary = 0;      // kana, level-1 kanji, punctuation, full-width digits and letters
    uint32_t half_width = 0;    // half-width katakana letters ｦ to ﾟ
    uint32_t punctuation = 0;   // half-width ｡ to ･
    uint32_t beside = 0;        // places where a half-width katakana meets a double-byte character
    uint32_t misplaced = 0;     // half-width katakana no word has where they stand
    uint8_t previous = 0;       // the character before: 0 ASCII (or none), 1 half-width, 2 double-byte
    uint8_t previous_kana = 0;  // the half-width katakana before, if previous is 1
};

void AddAscii(ReadingScore& score) { score.previous = 0; }

// Whether half-width katakana b may follow the half-width katakana before
// (0 at the start of a run).
bool KanaMayFollow(uint8_t before, uint8_t b) {
    bool opens = before == 0 || before <= 0xA5;  // after ｡｢｣､･ a word opens
    if (b == 0xDE)
        return before == 0xB3 || (before >= 0xB6 && before <= 0xC4) || (before >= 0xCA && before <= 0xCE);
    if (b == 0xDF) return before >= 0xCA && before <= 0xCE;  // ﾊ to ﾎ
    if (b >= 0xAC && b <= 0xAE) {  // ｬｭｮ after ｷｼﾁﾆﾋﾐﾘ, ﾃ and ﾌ, voiced or not
        return before == 0xB7 || before == 0xBC || before == 0xC1 || before == 0xC6 || before == 0xCB ||
               before == 0xD0 || before == 0xD8 || before == 0xC3 || before == 0xCC || before == 0xDE ||
               before == 0xDF;
    }
    if ((b >= 0xA7 && b <= 0xAF) || b == 0xB0) return !opens;  // small kana, ｯ and ｰ end a sound
    return true;
}

void AddHalfWidth(ReadingScore& score, uint8_t b) {
    if (b <= 0xA5) {
        score.punctuation++;
    } else {
        score.half_width++;
        if (!KanaMayFollow(score.previous == 1 ? score.previous_kana : 0, b)) score.misplaced++;
    }
    if (score.previous == 2) score.beside++;
    score.previous = 1;
    score.previous_kana = b;
}

void AddDoubleByte(ReadingScore& score, CharacterClass character_class) {
    score.weight += CLASS_WEIGHT[character_class];
    score.double_byte++;
    if (character_class <= CLASS_ALPHANUMERIC ||
        (character_class >= CLASS_FREQUENT_KANJI && character_class <= CLASS_LEVEL1_KANJI))
        score.ordinary++;
    if (score.previous == 1) score.beside++;
    score.previous = 2;
}

int32_t TotalWeight(const ReadingScore& score) {
    int32_t half_width_weight =
        score.double_byte == 0 ? HALF_WIDTH_LINE_WEIGHT : CLASS_WEIGHT[CLASS_HALF_WIDTH_KANA];
    return score.weight + half_width_weight * int32_t(score.half_width) +
           HALF_WIDTH_PUNCTUATION_WEIGHT * int32_t(score.punctuation) +
           HALF_WIDTH_BESIDE_DOUBLE_BYTE_WEIGHT * int32_t(score.beside) +
           MISPLACED_KANA_WEIGHT * int32_t(score.misplaced);
}

// The class of a JIS X 0208 character (rows and cells 1 to 94).
CharacterClass JisClass(uint8_t row, uint8_t cell) {
    if (row == 4) return CLASS_HIRAGANA;
    if (row == 5 || (row == 1 && cell == 28)) return CLASS_KATAKANA;
    if (row == 1) return cell <= 60 ? CLASS_PUNCTUATION : CLASS_SYMBOL;  // from cell 61 ＋－±× on
    if (row == 2) return CLASS_SYMBOL;
    if (row == 3) return CLASS_ALPHANUMERIC;
    if (row == 6 || row == 7) return CLASS_GREEK_CYRILLIC;
    if (row == 8) return CLASS_BOX_DRAWING;
    if (row == 13) return CLASS_NEC_ROW_13;
    if (row >= 16 && row <= 47) {
        uint8_t frequency = KANJI_FREQUENCY[(row - 1) * 94 + (cell - 1)];
        return frequency == 2   ? CLASS_FREQUENT_KANJI
               : frequency == 1 ? CLASS_COMMON_KANJI
                                : CLASS_LEVEL1_KANJI;
    }
    if (row >= 48 && row <= 84) return CLASS_LEVEL2_KANJI;
    return CLASS_EXTENSION;  // rows 89 to 92 (NEC-selected IBM), and what else a table may add
}

// The class of an assigned double-byte code of code page 932.
CharacterClass SjisClass(uint16_t code) {
    uint8_t lead = uint8_t(code >> 8), trail = uint8_t(code & 0xFF);
    if (lead >= 0xF0 && lead <= 0xF9) return CLASS_USER_DEFINED;
    if (lead >= 0xFA) return CLASS_EXTENSION;  // IBM extension kanji
    // JIS X 0208's formulas: two rows a lead byte, the second from trail 9Fh.
    uint8_t pair = uint8_t(lead <= 0x9F ? lead - 0x81 : lead - 0xC1);
    uint8_t row = uint8_t(2 * pair + 1 + (trail >= 0x9F ? 1 : 0));
    uint8_t cell = uint8_t(trail >= 0x9F ? trail - 0x9E : trail - 0x3F - (trail >= 0x80 ? 1 : 0));
    return JisClass(row, cell);
}

// whole: the bytes are the whole text, so that a sequence cut at their end
// is the text's own (it would show as 〓).
ReadingScore ScoreSjis(const uint8_t* p, size_t size, bool whole) {
    ReadingScore score;
    size_t i = 0;
    while (i < size) {
        uint8_t b = p[i];
        if (b < 0x80) {
            AddAscii(score);
            i++;
        } else if (IsSjisHalfWidthKana(b)) {
            AddHalfWidth(score, b);
            i++;
        } else if (i + 1 == size) {
            if (whole) AddDoubleByte(score, CLASS_NO_CODE);
            i++;
        } else {
            AddDoubleByte(score, SjisClass(uint16_t(b << 8 | p[i + 1])));
            i += 2;
        }
    }
    return score;
}

ReadingScore ScoreEuc(const uint8_t* p, size_t size, bool whole) {
    ReadingScore score;
    size_t i = 0;
    while (i < size) {
        uint8_t b = p[i];
        size_t length = b < 0x80 ? 1 : b == EUC_SS3 ? 3 : 2;
        if (i + length > size) {
            if (whole) AddDoubleByte(score, CLASS_NO_CODE);
            break;
        }
        if (b < 0x80)
            AddAscii(score);
        else if (b == EUC_SS2)
            AddHalfWidth(score, p[i + 1]);
        else if (b == EUC_SS3)
            AddDoubleByte(score, CLASS_EXTENSION);
        else
            AddDoubleByte(score, JisClass(uint8_t(b - 0xA0), uint8_t(p[i + 1] - 0xA0)));
        i += length;
    }
    return score;
}

ReadingScore ScoreUtf8(const uint8_t* p, size_t size, bool whole) {
    ReadingScore score;
    size_t i = 0;
    while (i < size) {
        uint32_t code_point = 0;
        size_t used = DecodeUtf8(p + i, size - i, whole, code_point);
        if (used == 0) break;
        i += used;
        uint16_t code = code_point == INVALID_CODE_POINT ? 0 : Cp932FromUnicode(code_point);
        if (code_point < 0x80)
            AddAscii(score);
        else if (code == 0 && code_point >= 0x3400 && code_point <= 0x9FFF)
            AddDoubleByte(score, CLASS_KANJI_WITHOUT_CODE);
        else if (code == 0)
            AddDoubleByte(score, CLASS_NO_CODE);
        else if (code < 0x100)
            AddHalfWidth(score, uint8_t(code));
        else
            AddDoubleByte(score, SjisClass(code));
    }
    return score;
}

#if YT_HAVE_UCHARDET
// uchardet's functions, from the library opened the first time a text's
// evidence is even: most runs never ask it, and a start that loaded it
// would load the C++ runtime it is built on. All null where the library
// cannot be opened, which leaves such texts Shift-JIS as a build without
// uchardet does.
struct UchardetLibrary {
    decltype(&uchardet_new) make = nullptr;
    decltype(&uchardet_handle_data) handle_data = nullptr;
    decltype(&uchardet_data_end) data_end = nullptr;
    decltype(&uchardet_get_charset) get_charset = nullptr;
    decltype(&uchardet_delete) destroy = nullptr;
};

UchardetLibrary OpenUchardet() {
    UchardetLibrary library;
    // Kept open for the rest of the run.
    void* handle = dlopen(YT_UCHARDET_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return library;
    library.make = reinterpret_cast<decltype(&uchardet_new)>(dlsym(handle, "uchardet_new"));
    library.handle_data = reinterpret_cast<decltype(&uchardet_handle_data)>(dlsym(handle, "uchardet_handle_data"));
    library.data_end = reinterpret_cast<decltype(&uchardet_data_end)>(dlsym(handle, "uchardet_data_end"));
    library.get_charset = reinterpret_cast<decltype(&uchardet_get_charset)>(dlsym(handle, "uchardet_get_charset"));
    library.destroy = reinterpret_cast<decltype(&uchardet_delete)>(dlsym(handle, "uchardet_delete"));
    if (!library.make || !library.handle_data || !library.data_end || !library.get_charset || !library.destroy)
        library = UchardetLibrary{};
    return library;
}
#endif

// Whether uchardet names charset as the prefix's encoding; never in a build
// without uchardet, or where its library cannot be opened: there even
// evidence keeps Shift-JIS.
bool UchardetSays(const uint8_t* p, size_t size, const char* charset) {
#if !YT_HAVE_UCHARDET
    (void)p;
    (void)size;
    (void)charset;
    return false;
#else
    static const UchardetLibrary uchardet = OpenUchardet();
    if (uchardet.make == nullptr) return false;
    uchardet_t detector = uchardet.make();
    bool same = false;
    if (detector != nullptr && uchardet.handle_data(detector, reinterpret_cast<const char*>(p), size) == 0) {
        uchardet.data_end(detector);
        const char* name = uchardet.get_charset(detector);
        same = name != nullptr && strcasecmp(name, charset) == 0;
    }
    if (detector != nullptr) uchardet.destroy(detector);
    return same;
#endif
}

}  // namespace

Recognition RecognizeEncoding(const uint8_t* prefix, size_t size) {
    Recognition recognition;
    // Shorter than the prefix, the bytes are the whole file. The text
    // stream ends the file at the first 1Ah: what follows is never read,
    // and may be anything.
    bool whole = size < RECOGNITION_PREFIX_BYTES;
    // UTF-16 before all else: its units hold 1Ah bytes (业 is U+4E1A) and
    // zero bytes that are no end of anything. With a byte-order mark, or
    // without one where ASCII and line ends leave a zero in every other
    // byte, which no Shift-JIS or UTF-8 text has.
    if (size >= 2 && prefix[0] == 0xFF && prefix[1] == 0xFE) {
        recognition.encoding = ENCODING_UTF16LE;
        recognition.skip_bytes = 2;
        return recognition;
    }
    if (size >= 2 && prefix[0] == 0xFE && prefix[1] == 0xFF) {
        recognition.encoding = ENCODING_UTF16BE;
        recognition.skip_bytes = 2;
        return recognition;
    }
    if (std::memchr(prefix, 0, size) != nullptr) {
        if (LooksLikeUtf16(prefix, size, false)) {
            recognition.encoding = ENCODING_UTF16LE;
            return recognition;
        }
        if (LooksLikeUtf16(prefix, size, true)) {
            recognition.encoding = ENCODING_UTF16BE;
            return recognition;
        }
    }
    const void* ctrl_z = std::memchr(prefix, CTRL_Z, size);
    if (ctrl_z != nullptr) {
        size = size_t(static_cast<const uint8_t*>(ctrl_z) - prefix);
        whole = true;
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
    // a short note may (E3 81 93 E3 82 93 is こん and 縺薙ｓ), UTF-8 when it
    // holds an ordinary character and does not weigh clearly less; even,
    // uchardet must say UTF-8. A
    // few invalid sequences (a damaged file) are borne when the rest is
    // plainly UTF-8 and cannot be Shift-JIS.
    bool utf8_clean = utf8.errors == 0 && (utf8.longer > 0 || utf8.two_byte > 0);
    int32_t sjis_weight = 0;
    if (utf8_clean && sjis.errors == 0) {
        sjis_weight = TotalWeight(ScoreSjis(prefix, size, whole));
        ReadingScore utf8_score = ScoreUtf8(prefix, size, whole);
        int32_t utf8_weight = TotalWeight(utf8_score);
        if (utf8_score.ordinary > 0 && utf8_weight > sjis_weight - CLEAR_MARGIN &&
            (utf8_weight >= sjis_weight + CLEAR_MARGIN || UchardetSays(prefix, size, "UTF-8"))) {
            recognition.encoding = ENCODING_UTF8;
            return recognition;
        }
    }
    if (utf8_clean && sjis.errors > 0) {
        recognition.encoding = ENCODING_UTF8;
        return recognition;
    }
    if (utf8.errors > 0 && utf8.longer >= DAMAGE_RATIO * utf8.errors && sjis.errors > 0) {
        recognition.encoding = ENCODING_UTF8;
        return recognition;
    }
    // EUC-JP: every byte from 80h up in valid pairs. Read as Shift-JIS such
    // a text is half-width katakana amid level-2 kanji and extension rows;
    // where that reading holds too, EUC-JP must weigh clearly more, or
    // evenly with uchardet saying EUC-JP. A line of half-width katakana in
    // Shift-JIS reads in EUC-JP as kanji, a pair of them a kanji: it stays
    // Shift-JIS unless those kanji are plainly ordinary ones. A reading
    // without a single ordinary character (kana, level-1 kanji, punctuation)
    // never wins over a Shift-JIS reading that holds. A damaged
    // EUC-JP file is borne as a damaged UTF-8 one is.
    ReadingCounts euc = CountEuc(prefix, size);
    if (euc.errors == 0 && euc.two_byte > 0) {
        if (sjis.errors > 0) {
            recognition.encoding = ENCODING_EUC_JP;
            return recognition;
        }
        if (!utf8_clean) sjis_weight = TotalWeight(ScoreSjis(prefix, size, whole));
        ReadingScore euc_score = ScoreEuc(prefix, size, whole);
        int32_t euc_weight = TotalWeight(euc_score);
        if (euc_score.ordinary > 0 &&
            (euc_weight >= sjis_weight + CLEAR_MARGIN ||
             (euc_weight > sjis_weight - CLEAR_MARGIN && UchardetSays(prefix, size, "EUC-JP"))))
            recognition.encoding = ENCODING_EUC_JP;
    } else if (euc.errors > 0 && euc.two_byte >= DAMAGE_RATIO * euc.errors && sjis.errors > 0) {
        recognition.encoding = ENCODING_EUC_JP;
    }
    return recognition;
}
