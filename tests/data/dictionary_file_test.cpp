// SPDX-License-Identifier: MIT
// "YT3.DIC" of this build: one record per level-1 kanji after the preface,
// each kanji's readings in its own record, and every record split into its
// on and kun parts the way the dictionary window splits it (the on part
// ends at the first "#" followed by a hiragana lead byte), so that no kun
// reading is swallowed into the on part.
#include <iconv.h>

#include <fstream>
#include <map>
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

class DictionaryFileTest : public ::testing::Test {
protected:
    static Dictionary dictionary;
    static void SetUpTestSuite() { dictionary = ReadDictionary(ReadBytes(DataPath("YT3.DIC"))); }
    void SetUp() override {
        ASSERT_EQ(dictionary.records.size(), 1u + LEVEL_ONE_KANJI);
        ASSERT_TRUE(dictionary.ended) << "bytes after the last record";
    }
};
Dictionary DictionaryFileTest::dictionary;

TEST_F(DictionaryFileTest, PrefaceCarriesTheAttribution) {
    const std::string& preface = dictionary.records[0];
    for (const char* words : {"KANJIDIC", "Electronic Dictionary Research and Development Group",
                              "Creative Commons Attribution-ShareAlike 3.0", "same licence"})
        EXPECT_NE(preface.find(words), std::string::npos) << words;
}

// The readings of a few kanji as KANJIDIC gives them, in the record the
// window reads for the kanji: record n + 1 for the n-th level-1 kanji.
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
        int ordinal = static_cast<int>((jis >> 8) - 0x30) * 94 + static_cast<int>((jis & 0xFF) - 0x21);
        if (ordinal < 0 || ordinal >= LEVEL_ONE_KANJI || lines.count(ordinal)) continue;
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
    ASSERT_EQ(lines.size(), static_cast<size_t>(LEVEL_ONE_KANJI));

    int bad = 0;
    for (int n = 1; n <= LEVEL_ONE_KANJI && bad < 5; ++n) {
        const std::string& kanji_line = lines[n - 1];
        for (const std::string& reading : Readings(WithKanjidicDots(dictionary.records[n]))) {
            bool found = false;
            for (const char* before : {" ", " -"})
                for (const char* after : {" ", "- "})
                    found = found || kanji_line.find(before + reading + after) != std::string::npos;
            if (!found && ++bad <= 5) ADD_FAILURE() << "record " << n << " has a reading its kanji lacks";
        }
    }
}

// Every record: on readings all katakana (or the long-vowel mark), kun
// readings starting with hiragana and holding only hiragana and "・", no
// KANJIDIC mark left, and the whole record in Shift-JIS double bytes.
TEST_F(DictionaryFileTest, EveryRecordSplitsIntoKatakanaAndHiragana) {
    int bad = 0;
    for (int n = 1; n <= LEVEL_ONE_KANJI && bad < 5; ++n) {
        const std::string& record = dictionary.records[n];
        Parts parts = Split(record);
        bool ok = !record.empty() && parts.on.size() <= 57;
        for (const std::string& reading : Readings(parts.on)) {
            ok = ok && !reading.empty();
            for (uint16_t code : Characters(reading))
                ok = ok && ((code >= 0x8340 && code <= 0x8396) || code == 0x815B);
        }
        for (const std::string& reading : Readings(parts.kun)) {
            std::vector<uint16_t> codes = Characters(reading);
            ok = ok && !codes.empty() && codes[0] >= 0x829F && codes[0] <= 0x82F1;
            for (uint16_t code : codes) ok = ok && ((code >= 0x829F && code <= 0x82F1) || code == 0x8145);
        }
        if (!ok) {
            ++bad;
            ADD_FAILURE() << "record " << n << ": " << record;
        }
    }
}

}  // namespace
