// SPDX-License-Identifier: MIT
// "YT3.DIC" of this build: one record per kanji after the preface (the
// level-1 and level-2 kanji, then the IBM extension kanji of code page
// 932) and a closing note, each kanji's readings in its own record, drawn
// from KANJIDIC or KANJIDIC2, and every record split into its
// on and kun parts the way the dictionary window splits it (the on part
// ends at the first "#" followed by a hiragana lead byte), so that no kun
// reading is swallowed into the on part.
#include <iconv.h>
#include <zlib.h>

#include <fstream>
#include <map>
#include <set>
#include <string>

#include "data/data_files.h"

using namespace data_test;

namespace {

bool IsKatakanaLead(uint8_t b) { return b == 0x83; }
bool IsHiraganaLead(uint8_t b) { return b == 0x82; }

// The on and kun parts of a record's plain text, as the window finds them.
struct Parts {
    std::string on;
    std::string kun;
};

Parts Split(const std::string& record) {
    Parts parts;
    if (record.empty() || !IsKatakanaLead(static_cast<uint8_t>(record[0]))) {
        parts.kun = record;
        return parts;
    }
    for (size_t i = 0; i <= 57 && i + 1 < record.size(); ++i) {
        if (record[i] == '#' && IsHiraganaLead(static_cast<uint8_t>(record[i + 1]))) {
            parts.on = record.substr(0, i);
            parts.kun = record.substr(i + 1);
            return parts;
        }
    }
    parts.on = record.substr(0, 60);
    parts.kun = record.size() > 61 ? record.substr(61) : "";
    return parts;
}

std::vector<std::string> Readings(const std::string& part) {
    std::vector<std::string> readings;
    std::string reading;
    for (char c : part) {
        if (c == '#') {
            readings.push_back(reading);
            reading.clear();
        } else {
            reading += c;
        }
    }
    if (!part.empty()) readings.push_back(reading);
    return readings;
}

// The record with every "・" (8145h) as the "." KANJIDIC writes before
// okurigana. Built anew rather than replaced in place: gcc 12 at -O3 warns
// falsely (-Wrestrict) about std::string::replace shrinking a string.
std::string WithKanjidicDots(const std::string& record) {
    std::string out;
    out.reserve(record.size());
    for (size_t i = 0; i < record.size(); ++i) {
        if (record.compare(i, 2, "\x81\x45") == 0) {
            out += '.';
            ++i;
        } else {
            out += record[i];
        }
    }
    return out;
}

// A reading's double-byte characters, each as its 16-bit code; 0 for a
// stray single byte.
std::vector<uint16_t> Characters(const std::string& reading) {
    std::vector<uint16_t> codes;
    for (size_t i = 0; i < reading.size(); i += 2) {
        uint8_t lead = static_cast<uint8_t>(reading[i]);
        if (lead < 0x81 || i + 1 >= reading.size()) {
            codes.push_back(0);
            break;
        }
        codes.push_back(static_cast<uint16_t>(lead << 8 | static_cast<uint8_t>(reading[i + 1])));
    }
    return codes;
}

// The ordinal of a JIS X 0208 kanji by its JIS code: the level-1 kanji
// from 3021h, the level-2 kanji after them from 5021h; -1 for other codes.
int JisKanjiOrdinal(unsigned long jis) {
    int row = static_cast<int>(jis >> 8) - 0x20;
    int cell = static_cast<int>(jis & 0xFF) - 0x20;
    if (cell < 1 || cell > 94 || row < 16 || row > 84) return -1;
    if (row < 48) return row == 47 && cell > 51 ? -1 : (row - 16) * 94 + cell - 1;
    return row == 84 && cell > 6 ? -1 : LEVEL_ONE_KANJI + (row - 48) * 94 + cell - 1;
}

// The compatibility ideographs among the IBM kanji and the unified kanji
// each stands for (Unicode's canonical decompositions), in UTF-8.
const std::pair<std::string, std::string> COMPATIBILITY_IDEOGRAPHS[] = {
    {"\xef\xa4\xa9", "\xe6\x9c\x97"},  // U+F929 -> U+6717 朗
    {"\xef\xa7\x9c", "\xe9\x9a\x86"},  // U+F9DC -> U+9686 隆
    {"\xef\xa8\x90", "\xe5\xa1\x9a"},  // U+FA10 -> U+585A 塚
    {"\xef\xa8\x92", "\xe6\x99\xb4"},  // U+FA12 -> U+6674 晴
    {"\xef\xa8\x95", "\xe5\x87\x9e"},  // U+FA15 -> U+51DE 凞
    {"\xef\xa8\x96", "\xe7\x8c\xaa"},  // U+FA16 -> U+732A 猪
    {"\xef\xa8\x97", "\xe7\x9b\x8a"},  // U+FA17 -> U+76CA 益
    {"\xef\xa8\x98", "\xe7\xa4\xbc"},  // U+FA18 -> U+793C 礼
    {"\xef\xa8\x99", "\xe7\xa5\x9e"},  // U+FA19 -> U+795E 神
    {"\xef\xa8\x9a", "\xe7\xa5\xa5"},  // U+FA1A -> U+7965 祥
    {"\xef\xa8\x9b", "\xe7\xa6\x8f"},  // U+FA1B -> U+798F 福
    {"\xef\xa8\x9c", "\xe9\x9d\x96"},  // U+FA1C -> U+9756 靖
    {"\xef\xa8\x9d", "\xe7\xb2\xbe"},  // U+FA1D -> U+7CBE 精
    {"\xef\xa8\x9e", "\xe7\xbe\xbd"},  // U+FA1E -> U+7FBD 羽
    {"\xef\xa8\xa0", "\xe8\x98\x92"},  // U+FA20 -> U+8612 蘒
    {"\xef\xa8\xa2", "\xe8\xab\xb8"},  // U+FA22 -> U+8AF8 諸
    {"\xef\xa8\xa5", "\xe9\x80\xb8"},  // U+FA25 -> U+9038 逸
    {"\xef\xa8\xa6", "\xe9\x83\xbd"},  // U+FA26 -> U+90FD 都
    {"\xef\xa8\xaa", "\xe9\xa3\xaf"},  // U+FA2A -> U+98EF 飯
    {"\xef\xa8\xab", "\xe9\xa3\xbc"},  // U+FA2B -> U+98FC 飼
    {"\xef\xa8\xac", "\xe9\xa4\xa8"},  // U+FA2C -> U+9928 館
    {"\xef\xa8\xad", "\xe9\xb6\xb4"},  // U+FA2D -> U+9DB4 鶴
};

class DictionaryFileTest : public ::testing::Test {
protected:
    static Dictionary dictionary;
    static void SetUpTestSuite() { dictionary = ReadDictionary(ReadBytes(DataPath("YT3.DIC"))); }
    void SetUp() override {
        ASSERT_EQ(dictionary.records.size(), 1u + DICTIONARY_KANJI + 1u);
        ASSERT_TRUE(dictionary.ended) << "bytes after the last record";
    }
};
Dictionary DictionaryFileTest::dictionary;

TEST_F(DictionaryFileTest, PrefaceAndClosingNoteCarryTheAttribution) {
    const std::string& preface = dictionary.records[0];
    const std::string& note = dictionary.records.back();
    for (const char* words : {"KANJIDIC", "Electronic Dictionary Research and Development Group",
                              "Creative Commons Attribution-ShareAlike 3.0", "same licence"}) {
        EXPECT_NE(preface.find(words), std::string::npos) << words;
        EXPECT_NE(note.find(words), std::string::npos) << words;
    }
    EXPECT_NE(note.find("KANJIDIC2"), std::string::npos);
}

// The readings of a few kanji as KANJIDIC (and for the IBM extension kanji
// KANJIDIC2) gives them, in the record the window reads for the kanji:
// record n + 1 for the kanji of ordinal n.
struct RecordCase {
    const char* name;
    uint16_t shift_jis;
    int record;
    const char* on;  // Shift-JIS
    const char* kun;
};
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

constexpr RecordCase RECORD_CASES[] = {
    // The first, one of row 31 and the last of the level-1 kanji.
    {"first_a", 0x889F, 1, "\x83\x41", "\x82\xc2\x81\x45\x82\xae"},  // 亜 ア / つ・ぐ
    {"row_31_hito", 0x906C, 1455, "\x83\x57\x83\x93#\x83\x6a\x83\x93",
     "\x82\xd0\x82\xc6#\x82\xe8#\x82\xc6"},                              // 人 ジン ニン / ひと り と
    {"last_ude", 0x9872, 2965, "\x83\x8f\x83\x93", "\x82\xa4\x82\xc5"},  // 腕 ワン / うで
    // The six whose first kun reading KANJIDIC marks as a suffix ("-").
    {"ka", 0x89C2, 224, "\x83\x4a#\x83\x52\x83\x4e",
     "\x82\xd7\x81\x45\x82\xab#\x82\xd7\x81\x45\x82\xb5"},  // 可 カ コク / べ・き べ・し
    {"tatsu", 0x9242, 1789, "\x83\x5e\x83\x63#\x83\x5f", "\x82\xbd\x82\xbf"},  // 達 タツ ダ / たち
    {"sa", 0x93E1, 2135, "\x83\x54#\x83\x54\x83\x4e",
     "\x82\xc8\x82\xaa\x81\x45\x82\xe7#\x82\xbd\x82\xbf\x82\xdc\x81\x45\x82\xbf"},  // 乍 サ サク / なが・ら
                                                                                    // たちま・ち
    {"hai", 0x9479, 2220, "\x83\x6e\x83\x43",
     "\x82\xce\x82\xe7#\x82\xe2\x82\xa9\x82\xe7#\x82\xe2\x82\xa9\x82\xa2#"
     "\x82\xc6\x82\xe0\x82\xaa\x82\xe7"},          // 輩 ハイ / ばら やから やかい ともがら
    {"bu", 0x9594, 2434, "\x83\x75", "\x82\xd7"},  // 部 ブ / べ
    {"ro", 0x9848, 2923, "\x83\x8d#\x83\x8b", "\x82\xb6#\x82\xdd\x82\xbf"},  // 路 ロ ル / じ みち
    // Level 2: the first, 漱 of a famous author's name, the last of 1983, the two of 1990.
    {"level_2_first", 0x989F, 2966, "\x83\x43\x83\x60#\x83\x43\x83\x63",
     "\x82\xd0\x82\xc6#\x82\xd0\x82\xc6\x81\x45\x82\xc2"},  // 弌 イチ イツ / ひと ひと・つ
    {"level_2_sou", 0x9FF9, 4372, "\x83\x5c\x83\x45#\x83\x56\x83\x85\x83\x45#\x83\x58",
     "\x82\xad\x82\xbf\x82\xb7\x82\xb7\x81\x45\x82\xae#\x82\xad\x82\xbf\x82\xbb\x82\xbb\x81\x45\x82\xae#"
     "\x82\xa4\x82\xaa\x82\xa2#\x82\xb7\x82\xb7\x81\x45\x82\xae"},  // 漱 ソウ シュウ ス / くちすす・ぐ ...
    {"level_2_rin_of_1990", 0xEAA3, 6354, "\x83\x8a\x83\x93", "\x82\xab\x82\xd1\x82\xb5\x81\x45\x82\xa2"},
    // 凜 リン / きびし・い
    // IBM extension kanji, at the IBM and the NEC-selected code alike.
    {"ibm_first_kou", 0xFA5C, 6356, "\x83\x52\x83\x45", "\x82\xca\x82\xdf#\x82\xed\x82\xbd"},
    {"nec_first_kou", 0xED40, 6356, "\x83\x52\x83\x45", "\x82\xca\x82\xdf#\x82\xed\x82\xbd"},
    // 纊 コウ / ぬめ わた
    {"ibm_saki", 0xFAB1, 6440, "\x83\x4c", "\x82\xb3\x82\xab"},  // 﨑 キ / さき
    {"nec_saki", 0xED95, 6440, "\x83\x4c", "\x82\xb3\x82\xab"},
    {"ibm_nagi", 0xFA67, 6367, "", "\x82\xc8\x82\xac"},  // 彅 / なぎ (no on reading)
    // 髙: KANJIDIC2 does not hold it, so its record is empty.
    {"ibm_taka_not_held", 0xFBFC, 6703, "", ""},
    // 晴 (U+FA12), a compatibility ideograph: the readings of 晴, the same character to Unicode.
    {"ibm_compatibility_sei", 0xFAD8, 6479, "\x83\x5a\x83\x43",
     "\x82\xcd\x81\x45\x82\xea\x82\xe9#\x82\xcd\x81\x45\x82\xea#\x82\xce\x81\x45\x82\xea#"
     "\x82\xcd\x81\x45\x82\xe7\x82\xb7"},  // セイ / は・れる は・れ ば・れ は・らす
};

class DictionaryRecordTest : public DictionaryFileTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(DictionaryRecordTest, HoldsTheKanjisReadings) {
    const RecordCase& c = GetParam();
    EXPECT_EQ(DictionaryRecordOf(c.shift_jis), c.record);  // the window's ordinal, plus the preface
    Parts parts = Split(dictionary.records[c.record]);
    EXPECT_EQ(parts.on, c.on);
    EXPECT_EQ(parts.kun, c.kun);
}

INSTANTIATE_TEST_SUITE_P(Kanji, DictionaryRecordTest, ::testing::ValuesIn(RECORD_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Every record against KANJIDIC's line for its kanji: each reading of
// record n + 1 is a reading of the n-th kanji there (with "・" read back as
// KANJIDIC's "."), so no record is out of place or holds another's text.
TEST_F(DictionaryFileTest, EveryRecordHoldsReadingsOfItsKanji) {
    std::map<int, std::string> lines;  // ordinal -> KANJIDIC line in Shift-JIS
    iconv_t cd = iconv_open("SHIFT_JIS", "EUC-JP");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::ifstream kanjidic(YT_SOURCE_KANJIDIC, std::ios::binary);
    std::string line;
    while (std::getline(kanjidic, line)) {
        size_t space = line.find(' ');
        if (line.empty() || line[0] == '#' || space == std::string::npos) continue;
        unsigned long jis = std::strtoul(line.c_str() + space + 1, nullptr, 16);
        int ordinal = JisKanjiOrdinal(jis);
        if (ordinal < 0 || lines.count(ordinal)) continue;
        line = line.substr(0, line.find('{'));  // in EUC-JP, where "{" is never part of a character
        std::string out(line.size() + 8, '\0');
        char* in_p = line.data();
        char* out_p = out.data();
        size_t in_left = line.size(), out_left = out.size();
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &in_p, &in_left, &out_p, &out_left) == static_cast<size_t>(-1)) continue;
        out.resize(out.size() - out_left);
        lines[ordinal] = " " + out + " ";
    }
    iconv_close(cd);
    ASSERT_EQ(lines.size(), static_cast<size_t>(JIS_KANJI));

    int bad = 0;
    for (int n = 1; n <= JIS_KANJI && bad < 5; ++n) {
        const std::string& kanji_line = lines[n - 1];
        // A record is empty exactly when KANJIDIC gives its kanji no kana
        // reading before the name readings (T1) and radical names (T2).
        std::string before_names =
            kanji_line.substr(0, std::min(kanji_line.find(" T1 "), kanji_line.find(" T2 ")));
        bool has_kana = before_names.find(" \x83") != std::string::npos ||
                        before_names.find(" \x82") != std::string::npos ||
                        before_names.find(" -\x82") != std::string::npos;
        if (dictionary.records[n].empty() == has_kana && ++bad <= 5)
            ADD_FAILURE() << "record " << n << " is empty or not against KANJIDIC's line";
        for (const std::string& reading : Readings(WithKanjidicDots(dictionary.records[n]))) {
            bool found = false;
            for (const char* before : {" ", " -"})
                for (const char* after : {" ", "- "})
                    found = found || kanji_line.find(before + reading + after) != std::string::npos;
            if (!found && ++bad <= 5) ADD_FAILURE() << "record " << n << " has a reading its kanji lacks";
        }
    }
}

// The IBM extension kanji against KANJIDIC2: each reading of a record is a
// ja_on or ja_kun reading of its kanji there, or of the unified kanji a
// compatibility ideograph stands for; a kanji KANJIDIC2 holds with readings
// has a record that is not empty.
TEST_F(DictionaryFileTest, ExtensionRecordsHoldReadingsOfTheirKanji) {
    gzFile file = gzopen(YT_SOURCE_KANJIDIC2, "rb");
    ASSERT_NE(file, nullptr);
    std::string xml;
    char buffer[65536];
    for (int got; (got = gzread(file, buffer, sizeof buffer)) > 0;)
        xml.append(buffer, static_cast<size_t>(got));
    gzclose(file);
    iconv_t to_utf8 = iconv_open("UTF-8", "CP932");
    iconv_t to_sjis = iconv_open("SHIFT_JIS", "UTF-8");
    ASSERT_NE(to_utf8, reinterpret_cast<iconv_t>(-1));
    ASSERT_NE(to_sjis, reinterpret_cast<iconv_t>(-1));
    auto convert = [](iconv_t cd, std::string in) {
        std::string out(in.size() * 4 + 8, '\0');
        char* in_p = in.data();
        char* out_p = out.data();
        size_t in_left = in.size(), out_left = out.size();
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &in_p, &in_left, &out_p, &out_left) == static_cast<size_t>(-1)) return std::string();
        out.resize(out.size() - out_left);
        return out;
    };
    // The readings of a kanji's entry, in Shift-JIS with KANJIDIC2's marks.
    auto readings_of = [&](const std::string& literal) {
        std::set<std::string> readings;
        size_t at = xml.find("<literal>" + literal + "</literal>");
        if (at == std::string::npos) return readings;
        size_t end = xml.find("</character>", at);
        for (size_t r = xml.find("<reading r_type=\"ja_", at); r < end;
             r = xml.find("<reading r_type=\"ja_", r + 1)) {
            size_t open = xml.find('>', r) + 1;
            std::string text = convert(to_sjis, xml.substr(open, xml.find('<', open) - open));
            readings.insert(text);
            readings.insert(WithKanjidicDots(text));
        }
        return readings;
    };
    int bad = 0;
    int with_readings = 0;
    for (int n = 0; n < IBM_KANJI; ++n) {
        // The n-th IBM kanji: FA5Ch on, 188 codes a lead byte.
        int position = 28 + n;
        uint8_t lead = static_cast<uint8_t>(0xFA + position / 188);
        int cell = position % 188;
        uint8_t trail = static_cast<uint8_t>(cell < 0x3F ? 0x40 + cell : 0x41 + cell);
        uint16_t code = static_cast<uint16_t>(lead << 8 | trail);
        const std::string& record = dictionary.records[DictionaryRecordOf(code)];
        std::string literal =
            convert(to_utf8, std::string{static_cast<char>(lead), static_cast<char>(trail)});
        std::set<std::string> readings = readings_of(literal);
        if (readings.empty()) {
            // A compatibility ideograph: its unified form's readings.
            for (const auto& [compatibility, unified] : COMPATIBILITY_IDEOGRAPHS)
                if (literal == compatibility) readings = readings_of(unified);
        }
        if (!readings.empty()) ++with_readings;
        if (record.empty() != readings.empty() && ++bad <= 5)
            ADD_FAILURE() << std::hex << code << ": record empty " << record.empty();
        for (const std::string& reading : Readings(WithKanjidicDots(record))) {
            bool found = false;
            for (const std::string& known : readings) {
                std::string plain;
                for (char c : known)
                    if (c != '-') plain += c;
                found = found || plain == reading;
            }
            if (!found && ++bad <= 5) ADD_FAILURE() << std::hex << code << " has a reading its kanji lacks";
        }
    }
    iconv_close(to_utf8);
    iconv_close(to_sjis);
    EXPECT_EQ(bad, 0);
    EXPECT_GE(with_readings, 305);  // KANJIDIC2 of 2022 gives 305 of the 360 readings of their own
}

// Every record (only those past the level-1 kanji may be empty): on
// readings all katakana (or the long-vowel mark), kun readings starting
// with hiragana and holding only hiragana, "・" and "ー", no
// KANJIDIC mark left, and the whole record in Shift-JIS double bytes.
TEST_F(DictionaryFileTest, EveryRecordSplitsIntoKatakanaAndHiragana) {
    int bad = 0;
    for (int n = 1; n <= DICTIONARY_KANJI && bad < 5; ++n) {
        const std::string& record = dictionary.records[n];
        Parts parts = Split(record);
        bool ok = (!record.empty() || n > LEVEL_ONE_KANJI) && parts.on.size() <= 57;
        for (const std::string& reading : Readings(parts.on)) {
            ok = ok && !reading.empty();
            for (uint16_t code : Characters(reading))
                ok = ok && ((code >= 0x8340 && code <= 0x8396) || code == 0x815B);
        }
        for (const std::string& reading : Readings(parts.kun)) {
            std::vector<uint16_t> codes = Characters(reading);
            ok = ok && !codes.empty() && codes[0] >= 0x829F && codes[0] <= 0x82F1;
            // "ー" too, in the kun readings of loan words (碼 やーど).
            for (uint16_t code : codes)
                ok = ok && ((code >= 0x829F && code <= 0x82F1) || code == 0x8145 || code == 0x815B);
        }
        if (!ok) {
            ++bad;
            ADD_FAILURE() << "record " << n << ": " << record << " (on part " << parts.on.size() << " bytes)";
        }
    }
}

}  // namespace
