// SPDX-License-Identifier: MIT
// Documents in UTF-8, EUC-JP and ISO-2022-JP read through DosOpen(..., "r, ccs=932")
// as Shift-JIS: which files are recognised as what (above all, which are
// left alone), the bytes the conversion gives (the JIS and Microsoft forms
// of one character, 〓 for what Shift-JIS cannot hold or what is invalid,
// the text-mode rules on the converted bytes, sequences cut across buffer
// refills), and every Shift-JIS document of the suite read untouched.
#include <cctype>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "dos/dos_fixture.h"
#include "platform/encodings/document_decoder.h"
#include "support/hex_bytes.h"

namespace {

using yt_test::Hex;

// The UTF-8 text in UTF-16 of the given byte order, without a mark.
std::string Utf16(const std::string& utf8, bool big_endian) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        uint8_t b = uint8_t(utf8[i]);
        // The lead byte gives the length of the sequence: below 80h one byte, below E0h two, below
        // F0h three, else four. Nothing is checked, so the argument has to be valid UTF-8 with its
        // last character complete.
        size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        // The mask keeps the payload bits of the lead byte, 1Fh, 0Fh or 07h for two, three or four
        // bytes, and the loop below adds six bits for each byte that follows. 日 is E6 97 A5: 6h,
        // then 197h, then 65E5h.
        uint32_t cp = length == 1 ? b : b & (0x7F >> length);
        for (size_t k = 1; k < length; k++) cp = cp << 6 | (uint8_t(utf8[i + k]) & 0x3F);
        i += length;
        // Writes one 16-bit unit. The byte order is applied to each unit by itself, so the high
        // surrogate comes before the low one in both orders.
        auto put = [&](uint32_t unit) {
            char high = char(unit >> 8), low = char(unit & 0xFF);
            out += big_endian ? std::string{high, low} : std::string{low, high};
        };
        // Code points past FFFFh need two units. 😀 is 1F600h; less 10000h that is F600h, whose
        // upper ten bits (3Dh) give D83Dh and lower ten (200h) DE00h.
        if (cp >= 0x10000) {
            put(0xD800 + ((cp - 0x10000) >> 10));
            put(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            put(cp);
        }
    }
    return out;
}
// The mark FEFFh in either byte order. Utf16 writes none, so a case that wants a mark puts one of
// these in front. The case tables below are built from these strings at start-up in order of
// definition, so the strings have to stay above them.
const std::string BOM_LE = "\xFF\xFE";
const std::string BOM_BE = "\xFE\xFF";

// GoogleTest takes letters, digits and underscores in the name of a parameterised test, so
// everything else becomes an underscore. Names within one table must still differ after that: two
// that differ in punctuation alone would collide.
std::string TestName(const char* name) {
    std::string result = name;
    for (char& c : result) {
        // The cast matters: isalnum is undefined for a negative value other than EOF, which a
        // plain char of 80h or above can be.
        if (!isalnum(uint8_t(c))) c = '_';
    }
    return result;
}

// Gives the encodings a readable form, so that a failed comparison prints "EUC-JP" and not a
// number. A value outside the enumeration gives "?".
const char* EncodingName(DocumentEncoding encoding) {
    switch (encoding) {
        case ENCODING_SHIFT_JIS: return "Shift-JIS";
        case ENCODING_UTF8: return "UTF-8";
        case ENCODING_EUC_JP: return "EUC-JP";
        case ENCODING_ISO_2022_JP: return "ISO-2022-JP";
        case ENCODING_UTF16LE: return "UTF-16LE";
        case ENCODING_UTF16BE: return "UTF-16BE";
    }
    return "?";
}

class EncodingTest : public DosTest {
protected:
    // The encoding a "r, ccs=932" stream gives DOC.TXT holding bytes, and the
    // bytes it reads.
    static DocumentEncoding ReadDocument(const std::string& bytes, std::string& text) {
        // Each call overwrites DOC.TXT and leaves it in place, so a test can open the same bytes
        // again afterwards as a plain stream.
        WriteHostFile("DOC.TXT", bytes);
        DosFile* file = DosOpen("DOC.TXT", "r, ccs=932");
        EXPECT_NE(file, nullptr);
        // EXPECT_NE does not leave the function, and ASSERT_NE cannot be used in one that returns
        // a value, so the null case returns by hand. The test has failed by then, and text keeps
        // what it held.
        if (file == nullptr) return ENCODING_SHIFT_JIS;
        // A stream without a decoder passes the file's bytes on unconverted, which counts as
        // Shift-JIS here. The encoding is taken while the file is still open, as file is not used
        // after DosClose.
        DocumentEncoding encoding = file->decoder == nullptr ? ENCODING_SHIFT_JIS : file->decoder->encoding;
        text = ReadAll(file);
        EXPECT_EQ(DosClose(file), 0);
        return encoding;
    }
};

// ---------------------------------------------------------------------------
// Recognition.

struct RecognitionCase {
    const char* name;
    // A string literal turned into std::string ends at its first zero byte, so cases that hold
    // zero bytes are built with Hex or Utf16.
    std::string file_bytes;
    // ENCODING_SHIFT_JIS also means "not converted": empty files, binary data and Latin-1 text
    // expect it too.
    DocumentEncoding want;
};

// Being valid in an encoding does not settle the matter. C3 BD is one UTF-8 character but also two
// half-width katakana, and E8 A8 88 E8 88 A8 is two UTF-8 characters but also three Shift-JIS
// kanji; both must be left alone. "ああ", E3 81 82 twice, also splits into three Shift-JIS pairs,
// yet must be taken as UTF-8. A change to the recognition has to keep both sides of this line.
const RecognitionCase RECOGNITION_CASES[] = {
    // Left alone: Shift-JIS, above all the short texts another reading fits.
    {"empty file", "", ENCODING_SHIFT_JIS},
    {"plain ASCII", "Hello, world\r\n\tline 2\r\n", ENCODING_SHIFT_JIS},
    {"Shift-JIS sentence", Hex("93 FA 96 7B 8C EA 82 CC 83 65 83 4C 83 58 83 67 82 C5 82 B7 81 42 0D 0A"),
     ENCODING_SHIFT_JIS},
    {"half-width katakana that are valid UTF-8", Hex("C3 BD"), ENCODING_SHIFT_JIS},
    {"half-width katakana that are valid EUC-JP", Hex("B6 C0 B6 C5 0D 0A"), ENCODING_SHIFT_JIS},
    {"half-width katakana sentence", Hex("BA DD C6 C1 CA 20 BE B6 B2 0D 0A"), ENCODING_SHIFT_JIS},
    {"only two-byte symbols", Hex("81 A1 81 A0 81 9F"), ENCODING_SHIFT_JIS},
    {"only geta marks", Hex("81 AC 81 AC"), ENCODING_SHIFT_JIS},
    {"a few kanji", Hex("8A BF 8E 9A"), ENCODING_SHIFT_JIS},
    {"kanji that are valid UTF-8 too", Hex("E8 A8 88 E8 88 A8"), ENCODING_SHIFT_JIS},
    {"kanji that are valid UTF-8 too, in a line", Hex("E8 A8 88 E8 88 A8 0D 0A"), ENCODING_SHIFT_JIS},
    {"level-2 kanji that are valid EUC-JP", Hex("E8 A8 E8 A8 0D 0A"), ENCODING_SHIFT_JIS},
    {"half-width marks that are one EUC-JP symbol", Hex("A1 DF"), ENCODING_SHIFT_JIS},
    {"binary data", Hex("00 FF 10 80 7F A0 FD FE 00 01 E0 02"), ENCODING_SHIFT_JIS},
    {"an escape sequence of ASCII only", "\x1b(Babc\r\n", ENCODING_SHIFT_JIS},
    {"Shift-JIS with an ISO-2022-JP escape", "\x1b$B" + Hex("93 FA 96 7B"), ENCODING_SHIFT_JIS},
    {"what follows 1Ah is never looked at", Hex("93 FA 1A E6 97 A5 E6 9C AC E8 AA 9E"), ENCODING_SHIFT_JIS},
    {"Latin-1 accents", "caf\xE9 na\xEFve\r\n", ENCODING_SHIFT_JIS},
    // UTF-8.
    {"UTF-8 sentence", "日本語のテキストです。\r\n", ENCODING_UTF8},
    {"short UTF-8 that reads as Shift-JIS too", "ああ", ENCODING_UTF8},
    {"UTF-8 that reads as Shift-JIS too, long enough to tell",
     "ああああああああああ"
     "ああああああああああ",
     ENCODING_UTF8},
    {"UTF-8 byte-order mark alone", Hex("EF BB BF"), ENCODING_UTF8},
    {"UTF-8 with a byte-order mark and ASCII", Hex("EF BB BF") + "abc", ENCODING_UTF8},
    {"UTF-8 of two-byte sequences Shift-JIS cannot read", "\xC3\x80 \xC3\x81\r\n", ENCODING_UTF8},
    {"UTF-8 cut at the end of the file", "日本語のテキストです。" + Hex("E8 AA"), ENCODING_UTF8},
    {"UTF-8 with a sequence cut in the middle",
     "日本語のテキストです。" + Hex("E8 AA") + "日本語のテキストです。", ENCODING_UTF8},
    // EUC-JP.
    {"EUC-JP sentence", Hex("C6 FC CB DC B8 EC A4 CE A5 C6 A5 AD A5 B9 A5 C8 A4 C7 A4 B9 A1 A3 0D 0A"),
     ENCODING_EUC_JP},
    {"short EUC-JP that reads as Shift-JIS too", Hex("A4 AB A4 CA 8E B6 8E C0 0D 0A"), ENCODING_EUC_JP},
    // UTF-16.
    {"UTF-16LE with a byte-order mark", BOM_LE + Utf16("日本語", false), ENCODING_UTF16LE},
    {"UTF-16BE with a byte-order mark", BOM_BE + Utf16("日本語", true), ENCODING_UTF16BE},
    {"UTF-16LE without a mark, ASCII and kana", Utf16("メモ: abc かな\r\n", false), ENCODING_UTF16LE},
    {"UTF-16BE without a mark, ASCII and kana", Utf16("メモ: abc かな\r\n", true), ENCODING_UTF16BE},
    {"UTF-16LE without a mark, kanji and a line end", Utf16("日本語\r\n", false), ENCODING_UTF16LE},
    {"zero bytes of no text are binary, not UTF-16", Hex("41 00 01 00 42 00 43 00"), ENCODING_SHIFT_JIS},
    {"zero bytes on both sides are binary, not UTF-16", Hex("41 00 00 42 43 00 00 44 45 00"),
     ENCODING_SHIFT_JIS},
    // ISO-2022-JP.
    {"ISO-2022-JP sentence", "\x1b$BF|K\\8l$N%F%-%9%H$G$9!#\x1b(B\r\n", ENCODING_ISO_2022_JP},
    {"ISO-2022-JP of JIS C 6226", "\x1b$@4A;z\x1b(J\r\n", ENCODING_ISO_2022_JP},
};

class Recognise : public EncodingTest, public ::testing::WithParamInterface<RecognitionCase> {};

TEST_P(Recognise, GivesTheEncoding) {
    std::string text;
    DocumentEncoding got = ReadDocument(GetParam().file_bytes, text);
    // Compared by name so that a failure shows which encoding was taken for which.
    EXPECT_STREQ(EncodingName(got), EncodingName(GetParam().want));
    // For a file left alone the right bytes are those of the plain text stream, so the table needs
    // no expected text. The bytes of converted files are checked by the Convert cases.
    if (GetParam().want == ENCODING_SHIFT_JIS) {
        // DOC.TXT still holds what ReadDocument wrote; opened without ccs=932 it serves as the
        // reference.
        DosFile* plain = DosOpen("DOC.TXT", "r");
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(text, ReadAll(plain)) << "a file left alone reads as the plain text stream reads it";
        DosClose(plain);
    }
}

INSTANTIATE_TEST_SUITE_P(Encodings, Recognise, ::testing::ValuesIn(RECOGNITION_CASES),
                         [](const auto& info) { return TestName(info.param.name); });

// ---------------------------------------------------------------------------
// Conversion.

struct ConversionCase {
    const char* name;
    std::string file_bytes;
    // Shift-JIS after the text-mode rules: CR LF has become 0A, a lone CR stays, and nothing from
    // 1Ah on appears. In UTF-16 the whole unit 001Ah ends the text, not a byte of that value: 业 is
    // 4E1Ah and reading goes on past it.
    std::string want;  // what DosGetc gives
};

const std::string NIHONGO_SJIS = Hex("93 FA 96 7B 8C EA");
// The Shift-JIS code of 〓, which marks a character that could not be converted.
const std::string GETA = Hex("81 AC");
// Cases about a few odd characters put them after this sentence, because a handful of bytes alone
// may be left as Shift-JIS and Convert fails then. It is 11 characters: 33 bytes in UTF-8, 22 in
// EUC-JP and in Shift-JIS.
const std::string SENTENCE = "日本語のテキストです。";
const std::string EUC_SENTENCE = Hex("C6 FC CB DC B8 EC A4 CE A5 C6 A5 AD A5 B9 A5 C8 A4 C7 A4 B9 A1 A3");
const std::string SENTENCE_SJIS = Hex("93 FA 96 7B 8C EA 82 CC 83 65 83 4C 83 58 83 67 82 C5 82 B7 81 42");

// The number of geta marks is part of what is tested. A sequence cut short, E8 AA, gives one, and
// so does a whole surrogate pair; the overlong C0 AF and the surrogate ED A0 80 give one a byte,
// five in all. Some literals are split in two, as in "a\x1A" "b", because a hex escape takes in
// all the hex digits that follow it.
const ConversionCase CONVERSION_CASES[] = {
    {"UTF-8 sentence, CR LF read as LF", "日本語のテキストです。\r\n",
     Hex("93 FA 96 7B 8C EA 82 CC 83 65 83 4C 83 58 83 67 82 C5 82 B7 81 42 0A")},
    {"UTF-8 byte-order mark dropped", Hex("EF BB BF") + "日本語", NIHONGO_SJIS},
    {"JIS and Microsoft forms of one character", SENTENCE + "〜～‖∥−－¢￠£￡¬￢—―",
     SENTENCE_SJIS +
         Hex("81 60 81 60 81 61 81 61 81 7C 81 7C 81 91 81 91 81 92 81 92 81 CA 81 CA 81 5C 81 5C")},
    {"NEC and IBM characters keep their codes", SENTENCE + "①髙", SENTENCE_SJIS + Hex("87 40 FB FC")},
    {"half-width katakana stay half-width", SENTENCE + "ｶﾀｶﾅ", SENTENCE_SJIS + Hex("B6 C0 B6 C5")},
    {"emoji, a JIS X 0213 kanji and a Korean syllable, one geta each", SENTENCE + "😀|俱|가",
     SENTENCE_SJIS + GETA + "|" + GETA + "|" + GETA},
    {"C1 controls and Latin letters become geta", SENTENCE + "\xC2\x85\xC3\xA9", SENTENCE_SJIS + GETA + GETA},
    {"UTF-8 cut at the end of the file", SENTENCE + Hex("E8 AA"), SENTENCE_SJIS + GETA},
    {"UTF-8 cut in the middle", SENTENCE + Hex("E8 AA") + SENTENCE, SENTENCE_SJIS + GETA + SENTENCE_SJIS},
    {"stray UTF-8 bytes, one geta each", SENTENCE + SENTENCE + Hex("80 BF FF") + "a",
     SENTENCE_SJIS + SENTENCE_SJIS + GETA + GETA + GETA + "a"},
    {"overlong form and surrogate are invalid", SENTENCE + SENTENCE + Hex("C0 AF ED A0 80"),
     SENTENCE_SJIS + SENTENCE_SJIS + GETA + GETA + GETA + GETA + GETA},
    {"1Ah in UTF-8 ends the file", SENTENCE + "\x1A日本語", SENTENCE_SJIS},
    {"lone CR kept in UTF-8", SENTENCE + "\ra\r\n", SENTENCE_SJIS + "\ra\n"},
    {"EUC-JP sentence", Hex("C6 FC CB DC B8 EC A4 CE A5 C6 A5 AD A5 B9 A5 C8 A4 C7 A4 B9 A1 A3 0D 0A"),
     Hex("93 FA 96 7B 8C EA 82 CC 83 65 83 4C 83 58 83 67 82 C5 82 B7 81 42 0A")},
    {"EUC-JP wave dash, NEC row 13, half-width katakana", Hex("C6 FC CB DC A1 C1 AD A1 8E B6 8E C0"),
     Hex("93 FA 96 7B 81 60 87 40 B6 C0")},
    {"EUC-JP: JIS X 0212 kanji is one geta", Hex("C6 FC CB DC 8F B0 A1 C6 FC"),
     Hex("93 FA 96 7B 81 AC 93 FA")},
    {"EUC-JP: invalid pair becomes geta, the rest loads",
     Hex("C6 FC CB DC B8 EC A4 CE A5 C6 A5 AD A9 A1 A5 B9 A5 C8 A4 C7 A4 B9 A1 A3"),
     Hex("93 FA 96 7B 8C EA 82 CC 83 65 83 4C 81 AC 83 58 83 67 82 C5 82 B7 81 42")},
    {"EUC-JP cut at the end of the file", Hex("C6 FC CB DC A4 CE A5 C6 A4"),
     Hex("93 FA 96 7B 82 CC 83 65 81 AC")},
    {"UTF-16LE with a mark, CR LF read as LF", BOM_LE + Utf16(SENTENCE + "\r\n", false),
     SENTENCE_SJIS + "\n"},
    {"UTF-16BE with a mark, CR LF read as LF", BOM_BE + Utf16(SENTENCE + "\r\n", true), SENTENCE_SJIS + "\n"},
    {"UTF-16LE without a mark", Utf16("abc " + SENTENCE + "\r\n", false), "abc " + SENTENCE_SJIS + "\n"},
    {"UTF-16BE without a mark", Utf16("abc " + SENTENCE + "\r\n", true), "abc " + SENTENCE_SJIS + "\n"},
    {"UTF-16: a surrogate pair is one character, one geta", BOM_LE + Utf16("a😀b", false), "a" + GETA + "b"},
    {"UTF-16: lone high and low surrogates, one geta each", BOM_BE + Hex("00 61 D8 00 00 62 DC 00 00 63"),
     "a" + GETA + "b" + GETA + "c"},
    {"UTF-16: a high surrogate cut by the end of the file", BOM_LE + Hex("61 00 00 D8"), "a" + GETA},
    {"UTF-16: an odd final byte is one geta", BOM_LE + Utf16("日本語", false) + "\x41", NIHONGO_SJIS + GETA},
    {"UTF-16: 1Ah bytes inside characters end nothing", BOM_LE + Utf16("业a", false), GETA + "a"},
    {"UTF-16: the character 1Ah ends the file",
     BOM_LE + Utf16("a\x1A"
                    "b",
                    false),
     "a"},
    {"ISO-2022-JP sentence", "\x1b$BF|K\\8l$N%F%-%9%H$G$9!#\x1b(B\r\n",
     Hex("93 FA 96 7B 8C EA 82 CC 83 65 83 4C 83 58 83 67 82 C5 82 B7 81 42 0A")},
    {"ISO-2022-JP: half-width katakana by ESC ( I and by SO",
     "\x1b$BF|\x1b(I68\x1b(B \x0e"
     "68\x0f"
     "a",
     Hex("93 FA B6 B8 20 B6 B8 61")},
    {"ISO-2022-JP: JIS X 0201 Roman keeps 5Ch and 7Eh", "\x1b$BF|\x1b(J\\~\x1b(B", Hex("93 FA 5C 7E")},
    {"ISO-2022-JP: JIS X 0212 kanji and JIS X 0213 plane 2, one geta each",
     "\x1b$BF|\x1b$(D0!\x1b$(P!!\x1b(B", Hex("93 FA 81 AC 81 AC")},
    {"ISO-2022-JP: JIS X 0213 plane 1 as far as it is JIS X 0208", "\x1b$(QF|.!K\\\x1b(B",
     Hex("93 FA 81 AC 96 7B")},
    {"user-defined rows become geta", EUC_SENTENCE + Hex("F5 A1 A4 CE"), SENTENCE_SJIS + Hex("81 AC 82 CC")},
    {"ISO-2022-JP: line end inside kanji mode", "\x1b$BF|\r\nK\\\x1b(B", Hex("93 FA 0A 96 7B")},
    {"ISO-2022-JP: half a pair at the end of the file", "\x1b$BF|K", Hex("93 FA 81 AC")},
};

class Convert : public EncodingTest, public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(Convert, GivesTheShiftJisText) {
    std::string text;
    DocumentEncoding got = ReadDocument(GetParam().file_bytes, text);
    // A case that was not recognised is reported as such, besides the difference in its text.
    // Which encoding was found is left to the Recognise cases.
    EXPECT_NE(got, ENCODING_SHIFT_JIS);
    EXPECT_EQ(text, GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(Encodings, Convert, ::testing::ValuesIn(CONVERSION_CASES),
                         [](const auto& info) { return TestName(info.param.name); });

// Long documents: sequences, escapes and CR LF land on every offset of the
// 16 KB buffers the conversion reads and writes.
struct LongCase {
    const char* name;
    // Holds the byte-order mark, which may stand at the start of the file but not before each
    // repeated line; empty where there is none.
    std::string head;  // once at the start
    // Has to convert to LONG_LINE_SJIS, and to end in the state it began in: the ISO-2022-JP line
    // goes back to ASCII with ESC ( B before its line end, so the next copy starts afresh.
    std::string line;  // repeated
};

// One and the same line of text in each encoding, so that a single expected line serves for the
// whole table.
const LongCase LONG_CASES[] = {
    {"UTF-8", "", "日本語のテキスト、ｶﾀｶﾅ。ab\r\n"},
    {"UTF-8 with a byte-order mark", Hex("EF BB BF"), "日本語のテキスト、ｶﾀｶﾅ。ab\r\n"},
    {"EUC-JP", "",
     Hex("C6 FC CB DC B8 EC A4 CE A5 C6 A5 AD A5 B9 A5 C8 A1 A2 8E B6 8E C0 8E B6 8E C5 A1 A3 61 62 0D 0A")},
    {"ISO-2022-JP", "", "\x1b$BF|K\\8l$N%F%-%9%H!\"\x1b(I6@6E\x1b$B!#\x1b(Bab\r\n"},
    {"UTF-16LE", BOM_LE, Utf16("日本語のテキスト、ｶﾀｶﾅ。ab\r\n", false)},
    {"UTF-16BE without a mark", "", Utf16("日本語のテキスト、ｶﾀｶﾅ。ab\r\n", true)},
};
// The common line as it is read, 27 bytes: nine two-byte characters, four half-width katakana, one
// more two-byte character, "ab" and the single 0A left of CR LF.
const std::string LONG_LINE_SJIS =
    Hex("93 FA 96 7B 8C EA 82 CC 83 65 83 4C 83 58 83 67 81 41 B6 C0 B6 C5 81 42 61 62 0A");

class LongDocument : public EncodingTest, public ::testing::WithParamInterface<LongCase> {};

TEST_P(LongDocument, ReadsLikeItsShiftJisForm) {
    // In UTF-8 a line is 46 bytes and 16 KB are 356 lines and 8 bytes, so the ends of successive
    // buffers fall at different places in the line.
    constexpr int LINES = 7001;  // about 200 KB, a prime number of lines
    std::string file_bytes = GetParam().head;
    std::string want;
    for (int i = 0; i < LINES; i++) {
        file_bytes += GetParam().line;
        want += LONG_LINE_SJIS;
    }
    std::string text;
    // The encoding returned is not looked at: a document read unconverted could not match the
    // expected text.
    ReadDocument(file_bytes, text);
    // The sizes come first, as a lost or doubled byte shows there. The texts are then compared
    // inside EXPECT_TRUE, since EXPECT_EQ would print both, some 190 KB each.
    ASSERT_EQ(text.size(), want.size());
    EXPECT_TRUE(text == want);
}

TEST_P(LongDocument, SeekStartsTheConversionOver) {
    std::string file_bytes = GetParam().head;
    for (int i = 0; i < 2000; i++) file_bytes += GetParam().line;
    WriteHostFile("DOC.TXT", file_bytes);
    DosFile* file = DosOpen("DOC.TXT", "r, ccs=932");
    ASSERT_NE(file, nullptr);
    // Reading to the end leaves the decoder in its final state, so the seek below has something to
    // undo.
    std::string first = ReadAll(file);
    // Going back to 0 must also drop the byte-order mark again and start in the initial mode, or
    // the second reading would differ from the first.
    ASSERT_EQ(DosSeek(file, 0), 0);
    EXPECT_TRUE(ReadAll(file) == first);
    // An offset counts Shift-JIS bytes (CR LF as two: the file's own line end).
    uint32_t line_bytes = uint32_t(LONG_LINE_SJIS.size()) + 1;
    // A line counts 28 here, 27 bytes read plus the CR, so the offset is 28000 and falls at the
    // start of the line after the first 1000. It is the same for all cases: neither the 46 bytes
    // of a UTF-8 line nor a byte-order mark count.
    ASSERT_EQ(DosSeek(file, 1000 * line_bytes), 0);
    std::string rest = ReadAll(file);
    // 1000 of the 2000 lines are left, each 27 bytes as read.
    EXPECT_EQ(rest.size(), 1000 * LONG_LINE_SJIS.size());
    EXPECT_EQ(rest.substr(0, LONG_LINE_SJIS.size()), LONG_LINE_SJIS);
    EXPECT_EQ(DosClose(file), 0);
}

INSTANTIATE_TEST_SUITE_P(Encodings, LongDocument, ::testing::ValuesIn(LONG_CASES),
                         [](const auto& info) { return TestName(info.param.name); });

// ---------------------------------------------------------------------------
// The Shift-JIS documents of the suite and the bundled sample.

// A document opened again is recognised again once it has changed, even
// when only its times tell (rewritten in place at the same size), and when
// another file has taken its name.
TEST_F(EncodingTest, ADocumentChangedSinceItsLastOpenIsRecognisedAgain) {
    std::string utf8, sjis;
    // 46 bytes a line either way: the Shift-JIS line is padded to the UTF-8 one.
    std::string sjis_line = LONG_LINE_SJIS.substr(0, LONG_LINE_SJIS.size() - 1) + std::string(19, 'x') + "\n";
    for (int i = 0; i < 100; i++) {
        utf8 += "日本語のテキスト、ｶﾀｶﾅ。ab\r\n";
        sjis += sjis_line;
    }
    // The first change relies on this: with equal sizes, a check of the size alone would take the
    // rewritten file for the old one.
    ASSERT_EQ(utf8.size(), sjis.size());
    struct Change {
        const char* why;
        // References, not copies: the loop compares their addresses with that of utf8 to tell
        // which of the two texts a change starts from or ends with.
        const std::string& before;
        const std::string& after;
        bool rename;  // the new bytes come in under the name from another file
    };
    // The two changes go in opposite directions, so a stale result shows both as a decoder kept
    // for Shift-JIS and as one missing for UTF-8.
    const Change CHANGES[] = {
        {"rewritten in place at the same size", utf8, sjis, false},
        {"another file renamed over it", sjis, utf8, true},
    };
    for (const Change& c : CHANGES) {
        WriteHostFile("DOC.TXT", c.before);
        // Past any clock tick of the file's times, so that what its open
        // found may be kept for the next.
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        DosFile* first = DosOpen("DOC.TXT", "r, ccs=932");
        ASSERT_NE(first, nullptr) << c.why;
        // A decoder is there exactly when the file holds the UTF-8 text. This also makes sure the
        // first open found the old encoding, without which the second would prove nothing.
        EXPECT_EQ(first->decoder != nullptr, &c.before == &utf8) << c.why;
        DosClose(first);
        if (c.rename) {
            WriteHostFile("DOC.NEW", c.after);
            // The rename replaces DOC.TXT with a different file, where the other branch rewrites
            // the existing one. Both names are relative, so they are looked up in the current
            // directory.
            std::filesystem::rename("DOC.NEW", "DOC.TXT");
        } else {
            WriteHostFile("DOC.TXT", c.after);
        }
        // Nothing waits between the change and this open: the new content has to be noticed at
        // once.
        DosFile* file = DosOpen("DOC.TXT", "r, ccs=932");
        ASSERT_NE(file, nullptr) << c.why;
        EXPECT_EQ(file->decoder != nullptr, &c.after == &utf8) << c.why;
        std::string want;
        // UTF-8 lines come out as the 27-byte converted line, Shift-JIS lines as the padded 46
        // bytes they were written as.
        for (int i = 0; i < 100; i++) want += &c.after == &utf8 ? LONG_LINE_SJIS : sjis_line;
        EXPECT_EQ(ReadAll(file), want) << c.why;
        DosClose(file);
    }
}

TEST_F(EncodingTest, ShiftJisDocumentsOfTheSuiteAreUntouched) {
    namespace fs = std::filesystem;
    // The sample is listed by hand; the walk below adds the input documents of the end-to-end
    // cases.
    std::vector<fs::path> documents = {fs::path(YT_SOURCE_DIR) / "samples" / "SAMPLE.TXT"};
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(YT_SOURCE_DIR) / "tests" / "e2e")) {
        std::string relative = fs::relative(entry.path(), fs::path(YT_SOURCE_DIR) / "tests" / "e2e").string();
        // The encoding cases hold documents in other encodings on purpose.
        bool in_files = relative.find("/files/") != std::string::npos;
        // Searching backwards from position 0 can match at the very start alone, so this tests for
        // the prefix "encoding_" in the name of the case's folder.
        if (entry.is_regular_file() && in_files && relative.rfind("encoding_", 0) != 0)
            documents.push_back(entry.path());
    }
    // Should the folders move or be renamed, the walk would add nothing and the test would pass on
    // the sample alone; this makes it fail instead.
    ASSERT_GT(documents.size(), 1u);
    for (const fs::path& document : documents) {
        // Adds the document's path to any failure below, where the file at hand is called DOC.TXT
        // each time.
        SCOPED_TRACE(document.string());
        std::string bytes = ReadHostFile(document.string());
        std::string text;
        EXPECT_EQ(ReadDocument(bytes, text), ENCODING_SHIFT_JIS);
        // ReadDocument has copied the bytes to DOC.TXT, so this second open reads the same content
        // without ccs=932, and the two texts must agree byte for byte.
        DosFile* plain = DosOpen("DOC.TXT", "r");
        ASSERT_NE(plain, nullptr);
        EXPECT_TRUE(text == ReadAll(plain));
        DosClose(plain);
    }
}

}  // namespace
