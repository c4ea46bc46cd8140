// SPDX-License-Identifier: MIT
// Build-time writer of the viewer's kanji dictionary "YT3.DIC" from
// KANJIDIC (Debian package kanjidic, EUC-JP): the on readings in katakana
// and the kun readings in hiragana of the 2965 level-1 kanji of JIS X 0208,
// in the order KANJIDIC gives them. Name readings (after T1 or T2) are left
// out. KANJIDIC's okurigana mark "." becomes "・" (つ.ぐ gives つ・ぐ) and
// its affix marks "-" are dropped (-さ gives さ), so that every kun reading
// starts with hiragana: the viewer finds the end of the on part at the first
// "#" followed by a hiragana lead byte. A reading that repeats an earlier
// one of the same kind once the marks are gone is left out.
//
// Usage: yt_make_dictionary KANJIDIC OUTPUT
//
// "YT3.DIC": records, each ended by "!" (21h), every byte stored through
// DICTIONARY_SUBSTITUTION_INVERSE (dialogs/dictionary_substitution.h):
//   record 0          the preface: what the file is, KANJIDIC's attribution
//                     and licence (no "!" inside)
//   record n + 1      the level-1 kanji of ordinal n (0 to 2964, Shift-JIS
//                     889Fh = 0 in code order to 9872h = 2964), plain text in
//                     Shift-JIS:  ON#ON#...#KUN#KUN#...
//                     a kanji without on readings starts with its kun part,
//                     one without kun readings has no "#" after its on part
#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dialogs/dictionary_substitution.h"
#include "tools/tool_output.h"

namespace {

constexpr int LEVEL_ONE_KANJI = 2965;  // rows 16 to 47 of JIS X 0208, row 47 ending at cell 51
constexpr int FIRST_LEVEL_ONE_ROW = 16;
constexpr int LAST_LEVEL_ONE_ROW = 47;
constexpr int LAST_CELL_OF_ROW_47 = 51;
constexpr char READING_SEPARATOR = '#';

// The first byte of a kana in EUC-JP: A4h hiragana, A5h katakana.
constexpr uint8_t EUC_HIRAGANA = 0xA4;
constexpr uint8_t EUC_KATAKANA = 0xA5;

// The preface, in UTF-8, turned into Shift-JIS; KANJIDIC's own version
// line is added after it.
constexpr const char* PREFACE =
    "ヨミトリア3.0 漢字辞典 YT3.DIC: 第一水準漢字2965字の音読みと訓読み. "
    "The readings are taken from the KANJIDIC file of the Electronic Dictionary Research and "
    "Development Group (EDRDG), Monash University, and are used in conformance with the Group's "
    "licence: Creative Commons Attribution-ShareAlike 3.0 "
    "(https://creativecommons.org/licenses/by-sa/3.0/). This file is a work based on KANJIDIC "
    "and is distributed under the same licence. KANJIDIC: "
    "http://www.edrdg.org/wiki/index.php/KANJIDIC_Project . ";

struct Entry {
    bool found = false;
    std::vector<std::string> on;  // EUC-JP, marks removed
    std::vector<std::string> kun;
};

struct Converter {
    iconv_t cd = reinterpret_cast<iconv_t>(-1);
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    std::fprintf(stderr, "yt_make_dictionary: %s: %s\n", where.c_str(), what.c_str());
    std::exit(1);
}

bool Convert(const Converter& converter, const std::string& in, std::string& out) {
    iconv(converter.cd, nullptr, nullptr, nullptr, nullptr);
    std::string input = in;
    std::vector<char> buffer(in.size() * 4 + 16);
    char* inp = input.data();
    size_t in_left = input.size();
    char* outp = buffer.data();
    size_t out_left = buffer.size();
    if (iconv(converter.cd, &inp, &in_left, &outp, &out_left) == static_cast<size_t>(-1)) return false;
    out.assign(buffer.data(), buffer.size() - out_left);
    return true;
}

// A reading with KANJIDIC's marks turned into what a reader expects:
// okurigana after "・", affix marks gone. The marks are ASCII, which EUC-JP
// never uses inside a double-byte character.
std::string PlainReading(const std::string& reading) {
    std::string plain;
    for (char c : reading) {
        if (c == '-') continue;
        if (c == '.') {
            plain += "\xA1\xA6";  // ・ in EUC-JP
            continue;
        }
        plain += c;
    }
    return plain;
}

void AddReading(std::vector<std::string>& readings, const std::string& reading) {
    for (const std::string& earlier : readings)
        if (earlier == reading) return;
    readings.push_back(reading);
}

// One KANJIDIC line: the kanji, its JIS code in hex, then fields up to the
// first "{" (the meanings). Returns the ordinal of a level-1 kanji, or -1.
int ParseLine(const std::string& line, Entry& entry, const std::string& where) {
    std::istringstream fields(line.substr(0, line.find('{')));
    std::string kanji, jis_text;
    if (!(fields >> kanji >> jis_text)) Fail(where, "not a KANJIDIC entry: " + line.substr(0, 40));
    unsigned long jis = std::strtoul(jis_text.c_str(), nullptr, 16);
    int row = static_cast<int>(jis >> 8) - 0x20;
    int cell = static_cast<int>(jis & 0xFF) - 0x20;
    if (row < FIRST_LEVEL_ONE_ROW || row > LAST_LEVEL_ONE_ROW || cell < 1 || cell > 94) return -1;
    if (row == LAST_LEVEL_ONE_ROW && cell > LAST_CELL_OF_ROW_47) return -1;
    entry = {};
    entry.found = true;
    std::string field;
    while (fields >> field) {
        if (field == "T1" || field == "T2") break;  // name readings and radical names follow
        std::string plain = PlainReading(field);
        if (plain.empty()) continue;
        uint8_t first = static_cast<uint8_t>(plain[0]);
        if (first == EUC_KATAKANA)
            AddReading(entry.on, plain);
        else if (first == EUC_HIRAGANA)
            AddReading(entry.kun, plain);
    }
    return (row - FIRST_LEVEL_ONE_ROW) * 94 + (cell - 1);
}

std::string Join(const std::vector<std::string>& readings) {
    std::string joined;
    for (const std::string& reading : readings) {
        if (!joined.empty()) joined += READING_SEPARATOR;
        joined += reading;
    }
    return joined;
}

std::string ShiftJisCode(int ordinal) {
    int row = FIRST_LEVEL_ONE_ROW + ordinal / 94;
    int cell = 1 + ordinal % 94;
    int lead = (row + 1) / 2 + 0x80;
    if (row >= 63) lead += 0x40;
    int trail = row % 2 == 1 ? cell + 0x3F + (cell >= 64 ? 1 : 0) : cell + 0x9E;
    char text[16];
    std::snprintf(text, sizeof text, "%02X%02Xh", lead, trail);
    return text;
}

void AppendStored(std::vector<uint8_t>& file, const std::string& plain) {
    for (char c : plain) file.push_back(DICTIONARY_SUBSTITUTION_INVERSE[static_cast<uint8_t>(c)]);
    file.push_back(DICTIONARY_SUBSTITUTION_INVERSE[DICTIONARY_RECORD_END]);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: yt_make_dictionary KANJIDIC OUTPUT\n");
        return 2;
    }
    const std::string source = argv[1];
    const std::string output = argv[2];
    std::ifstream input(source, std::ios::binary);
    if (!input)
        Fail(source, std::string("cannot read KANJIDIC: ") + std::strerror(errno) +
                         " (Debian package kanjidic installs it as /usr/share/edict/kanjidic)");

    std::string line;
    if (!std::getline(input, line) || line.rfind("# KANJIDIC", 0) != 0)
        Fail(source, "not KANJIDIC: its first line is not the \"# KANJIDIC\" header");
    // The header ends with the file's date: ".../2022-08-23/".
    std::string version;
    if (size_t end = line.find_last_of('/'); end != std::string::npos && end > 0) {
        size_t start = line.find_last_of('/', end - 1);
        if (start != std::string::npos) version = line.substr(start + 1, end - start - 1);
    }

    std::vector<Entry> entries(LEVEL_ONE_KANJI);
    int line_number = 1;
    while (std::getline(input, line)) {
        ++line_number;
        if (line.empty() || line[0] == '#') continue;
        Entry entry;
        int ordinal = ParseLine(line, entry, source + ":" + std::to_string(line_number));
        if (ordinal >= 0 && !entries[ordinal].found) entries[ordinal] = entry;
    }
    if (input.bad()) Fail(source, std::string("read error: ") + std::strerror(errno));

    Converter to_shift_jis;
    Converter utf8_to_shift_jis;
    to_shift_jis.cd = iconv_open("SHIFT_JIS", "EUC-JP");
    utf8_to_shift_jis.cd = iconv_open("SHIFT_JIS", "UTF-8");
    if (to_shift_jis.cd == reinterpret_cast<iconv_t>(-1) ||
        utf8_to_shift_jis.cd == reinterpret_cast<iconv_t>(-1))
        Fail(output, "iconv cannot convert EUC-JP and UTF-8 to Shift-JIS");

    std::vector<uint8_t> file;
    std::string preface =
        std::string(PREFACE) + "KANJIDIC version " + (version.empty() ? "unknown" : version) + ".";
    std::string plain;
    if (!Convert(utf8_to_shift_jis, preface, plain)) Fail(output, "the preface does not fit Shift-JIS");
    if (plain.find(static_cast<char>(DICTIONARY_RECORD_END)) != std::string::npos)
        Fail(output, "the preface holds the record end \"!\"");
    AppendStored(file, plain);

    for (int ordinal = 0; ordinal < LEVEL_ONE_KANJI; ++ordinal) {
        const Entry& entry = entries[ordinal];
        if (!entry.found) Fail(source, "has no entry for the level-1 kanji " + ShiftJisCode(ordinal));
        std::string text = Join(entry.on);
        if (!entry.on.empty() && !entry.kun.empty()) text += READING_SEPARATOR;
        text += Join(entry.kun);
        if (!Convert(to_shift_jis, text, plain))
            Fail(source, "readings of " + ShiftJisCode(ordinal) + " do not convert to Shift-JIS");
        AppendStored(file, plain);
    }
    iconv_close(to_shift_jis.cd);
    iconv_close(utf8_to_shift_jis.cd);

    std::string error;
    if (!WriteFileWhole(output, file, error)) Fail(output, error);
    return 0;
}
