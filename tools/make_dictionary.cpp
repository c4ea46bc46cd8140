// SPDX-License-Identifier: MIT
// Build-time writer of the viewer's kanji dictionary "YT3.DIC": the on
// readings in katakana and the kun readings in hiragana of the 6355 kanji
// of JIS X 0208, both levels, from KANJIDIC (Debian package kanjidic,
// EUC-JP), and of the 360 IBM extension kanji of code page 932 from
// KANJIDIC2 (package kanjidic-xml, UTF-8 XML, gzip-compressed), in the
// order the dictionaries give them. Name readings (after T1 or T2, and
// KANJIDIC2's nanori) are left out. The okurigana mark "." becomes "・"
// (つ.ぐ gives つ・ぐ) and the affix marks "-" are dropped (-さ gives さ),
// so that every kun reading starts with hiragana: the viewer finds the end
// of the on part at the first "#" followed by a hiragana lead byte. A
// reading that repeats an earlier one of the same kind once the marks are
// gone is left out.
//
// Usage: yt_make_dictionary KANJIDIC KANJIDIC2 OUTPUT
//
// "YT3.DIC": records, each ended by "!" (21h), every byte stored through
// DICTIONARY_SUBSTITUTION_INVERSE (dialogs/dictionary_substitution.h):
//   record 0          the preface: what the file is, KANJIDIC's attribution
//                     and licence (no "!" inside)
//   record n + 1      the kanji of ordinal n, plain text in Shift-JIS:
//                       ON#ON#...#KUN#KUN#...
//                     a kanji without on readings starts with its kun part,
//                     one without kun readings has no "#" after its on part,
//                     one the dictionaries give no reading is empty
//     n 0 to 2964       the level-1 kanji in code order (889Fh to 9872h);
//                       records 0 to 2965 are those of the first files of
//                       this format, byte for byte
//     n 2965 to 6354    the level-2 kanji in code order (989Fh to EAA4h)
//     n 6355 to 6714    the IBM extension kanji in code order (FA5Ch to
//                       FC4Bh; NEC's selection ED40h to EEECh, the same
//                       kanji in the same order, reads the same records)
//   record 6716       the closing note: the further records' sources and
//                     licence (never read as a kanji's)
#include <iconv.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dialogs/dictionary_substitution.h"
#include "tools/tool_output.h"

namespace {

constexpr int LEVEL_ONE_KANJI = 2965;  // rows 16 to 47 of JIS X 0208, row 47 ending at cell 51
constexpr int LEVEL_TWO_KANJI = 3390;  // rows 48 to 84, row 84 ending at cell 6 (cells 5 and 6 of 1990)
constexpr int JIS_KANJI = LEVEL_ONE_KANJI + LEVEL_TWO_KANJI;  // 6355
constexpr int IBM_KANJI = 360;                                // FA5Ch to FC4Bh
constexpr int FIRST_LEVEL_ONE_ROW = 16;
constexpr int LAST_LEVEL_ONE_ROW = 47;
constexpr int LAST_CELL_OF_ROW_47 = 51;
constexpr int FIRST_LEVEL_TWO_ROW = 48;
constexpr int LAST_LEVEL_TWO_ROW = 84;
constexpr int LAST_CELL_OF_ROW_84 = 6;
constexpr uint16_t FIRST_IBM_KANJI = 0xFA5C;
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

// The closing note, after the last kanji's record, in UTF-8; KANJIDIC2's
// date of creation is added after it.
constexpr const char* CLOSING_NOTE =
    "ヨミトリア3.0 漢字辞典 YT3.DIC: 第二水準漢字3390字とIBM拡張漢字360字の読み. "
    "The readings of the level-2 kanji are taken from KANJIDIC, those of the IBM extension kanji "
    "of code page 932 from KANJIDIC2, both files of the Electronic Dictionary Research and "
    "Development Group (EDRDG), Monash University, used in conformance with the Group's licence: "
    "Creative Commons Attribution-ShareAlike 3.0 (https://creativecommons.org/licenses/by-sa/3.0/). "
    "This file is a work based on them and is distributed under the same licence. KANJIDIC2: "
    "http://www.edrdg.org/wiki/index.php/KANJIDIC_Project . ";

// The IBM extension kanji that are CJK compatibility ideographs, and the
// unified ideograph each is canonically equivalent to (Unicode's
// UnicodeData.txt, decomposition field). Where KANJIDIC2 gives such a kanji
// no reading of its own, it has the readings of its unified form, the same
// character to Unicode's normalisation.
struct CanonicalPair {
    uint32_t compatibility = 0;
    uint32_t unified = 0;
};
constexpr CanonicalPair CANONICAL_PAIRS[] = {
    // clang-format off
    {0xF929, 0x6717}, {0xF9DC, 0x9686}, {0xFA10, 0x585A}, {0xFA12, 0x6674}, {0xFA15, 0x51DE},
    {0xFA16, 0x732A}, {0xFA17, 0x76CA}, {0xFA18, 0x793C}, {0xFA19, 0x795E}, {0xFA1A, 0x7965},
    {0xFA1B, 0x798F}, {0xFA1C, 0x9756}, {0xFA1D, 0x7CBE}, {0xFA1E, 0x7FBD}, {0xFA20, 0x8612},
    {0xFA22, 0x8AF8}, {0xFA25, 0x9038}, {0xFA26, 0x90FD}, {0xFA2A, 0x98EF}, {0xFA2B, 0x98FC},
    {0xFA2C, 0x9928}, {0xFA2D, 0x9DB4},
    // clang-format on
};

// A character of the Basic Multilingual Plane in UTF-8.
std::string Utf8(uint32_t unicode) {
    std::string text;
    if (unicode < 0x80) {
        text += static_cast<char>(unicode);
    } else if (unicode < 0x800) {
        text += static_cast<char>(0xC0 | unicode >> 6);
        text += static_cast<char>(0x80 | (unicode & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | unicode >> 12);
        text += static_cast<char>(0x80 | (unicode >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (unicode & 0x3F));
    }
    return text;
}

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

// A reading sorted into the on or the kun readings by its first byte
// (EUC-JP), with KANJIDIC's marks turned into what a reader expects.
void AddField(Entry& entry, const std::string& field) {
    std::string plain = PlainReading(field);
    if (plain.empty()) return;
    uint8_t first = static_cast<uint8_t>(plain[0]);
    if (first == EUC_KATAKANA)
        AddReading(entry.on, plain);
    else if (first == EUC_HIRAGANA)
        AddReading(entry.kun, plain);
}

// The ordinal of a JIS X 0208 kanji (row 16 cell 1 is 0, in code order
// through both levels), or -1 for any other code.
int JisKanjiOrdinal(int row, int cell) {
    if (row < FIRST_LEVEL_ONE_ROW || row > LAST_LEVEL_TWO_ROW || cell < 1 || cell > 94) return -1;
    if (row == LAST_LEVEL_ONE_ROW && cell > LAST_CELL_OF_ROW_47) return -1;
    if (row == LAST_LEVEL_TWO_ROW && cell > LAST_CELL_OF_ROW_84) return -1;
    if (row <= LAST_LEVEL_ONE_ROW) return (row - FIRST_LEVEL_ONE_ROW) * 94 + (cell - 1);
    return LEVEL_ONE_KANJI + (row - FIRST_LEVEL_TWO_ROW) * 94 + (cell - 1);
}

// One KANJIDIC line: the kanji, its JIS code in hex, then fields up to the
// first "{" (the meanings). Returns the ordinal of a JIS X 0208 kanji, or -1.
int ParseLine(const std::string& line, Entry& entry, const std::string& where) {
    std::istringstream fields(line.substr(0, line.find('{')));
    std::string kanji, jis_text;
    if (!(fields >> kanji >> jis_text)) Fail(where, "not a KANJIDIC entry: " + line.substr(0, 40));
    unsigned long jis = std::strtoul(jis_text.c_str(), nullptr, 16);
    int ordinal = JisKanjiOrdinal(static_cast<int>(jis >> 8) - 0x20, static_cast<int>(jis & 0xFF) - 0x20);
    if (ordinal < 0) return -1;
    entry = {};
    entry.found = true;
    std::string field;
    while (fields >> field) {
        if (field == "T1" || field == "T2") break;  // name readings and radical names follow
        AddField(entry, field);
    }
    return ordinal;
}

// KANJIDIC2, decompressed whole (about 15 MB).
std::string ReadGzipFile(const std::string& path) {
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr)
        Fail(path, std::string("cannot read KANJIDIC2: ") + std::strerror(errno) +
                       " (Debian package kanjidic-xml installs it as /usr/share/edict/kanjidic2.xml.gz)");
    std::string text;
    char buffer[65536];
    int got = 0;
    while ((got = gzread(file, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
    int status = 0;
    const char* reason = gzerror(file, &status);
    bool failed = got < 0 || status != Z_OK;
    std::string why = failed ? reason : "";
    gzclose(file);
    if (failed) Fail(path, "cannot read KANJIDIC2: " + why);
    return text;
}

// The text between <tag...> and </tag> from position at, or "" when the
// entry has none before its end.
std::string ElementText(const std::string& xml, size_t at, size_t end, const std::string& open,
                        const std::string& close, size_t& next) {
    size_t start = xml.find(open, at);
    if (start == std::string::npos || start >= end) {
        next = end;
        return {};
    }
    start += open.size();
    size_t stop = xml.find(close, start);
    if (stop == std::string::npos || stop > end) Fail("KANJIDIC2", "an element is not closed");
    next = stop + close.size();
    return xml.substr(start, stop - start);
}

// KANJIDIC2's readings by kanji (UTF-8 literal): ja_on and ja_kun readings
// in their order, turned into EUC-JP as KANJIDIC's. A reading EUC-JP cannot
// hold is left out. The header's date of creation goes into `date`.
std::map<std::string, Entry> ReadKanjidic2(const std::string& path, const Converter& to_euc,
                                           std::string& date) {
    std::string xml = ReadGzipFile(path);
    if (xml.find("<kanjidic2>") == std::string::npos)
        Fail(path, "not KANJIDIC2: it has no <kanjidic2> element");
    size_t next = 0;
    date = ElementText(xml, 0, xml.size(), "<date_of_creation>", "</date_of_creation>", next);
    std::map<std::string, Entry> entries;
    for (size_t at = xml.find("<character>"); at != std::string::npos; at = xml.find("<character>", at)) {
        size_t end = xml.find("</character>", at);
        if (end == std::string::npos) Fail(path, "a <character> element is not closed");
        std::string literal = ElementText(xml, at, end, "<literal>", "</literal>", next);
        Entry entry;
        entry.found = true;
        for (size_t r = at; r < end;) {
            size_t reading_at = xml.find("<reading r_type=\"", r);
            if (reading_at == std::string::npos || reading_at >= end) break;
            size_t type_end = xml.find('"', reading_at + 17);
            std::string type = xml.substr(reading_at + 17, type_end - reading_at - 17);
            std::string text = ElementText(xml, reading_at, end, ">", "</reading>", r);
            std::string euc;
            if ((type == "ja_on" || type == "ja_kun") && Convert(to_euc, text, euc)) AddField(entry, euc);
        }
        if (!literal.empty()) entries.emplace(literal, entry);
        at = end;
    }
    return entries;
}

std::string Join(const std::vector<std::string>& readings) {
    std::string joined;
    for (const std::string& reading : readings) {
        if (!joined.empty()) joined += READING_SEPARATOR;
        joined += reading;
    }
    return joined;
}

// The code of a JIS X 0208 kanji's ordinal, for messages.
std::string ShiftJisCode(int ordinal) {
    int level_ordinal = ordinal < LEVEL_ONE_KANJI ? ordinal : ordinal - LEVEL_ONE_KANJI;
    int row = (ordinal < LEVEL_ONE_KANJI ? FIRST_LEVEL_ONE_ROW : FIRST_LEVEL_TWO_ROW) + level_ordinal / 94;
    int cell = 1 + level_ordinal % 94;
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
    if (argc != 4) {
        std::fprintf(stderr, "usage: yt_make_dictionary KANJIDIC KANJIDIC2 OUTPUT\n");
        return 2;
    }
    const std::string source = argv[1];
    const std::string source2 = argv[2];
    const std::string output = argv[3];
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

    std::vector<Entry> entries(JIS_KANJI);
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
    Converter utf8_to_euc;
    Converter cp932_to_utf8;
    to_shift_jis.cd = iconv_open("SHIFT_JIS", "EUC-JP");
    utf8_to_shift_jis.cd = iconv_open("SHIFT_JIS", "UTF-8");
    utf8_to_euc.cd = iconv_open("EUC-JP", "UTF-8");
    cp932_to_utf8.cd = iconv_open("UTF-8", "CP932");
    for (const Converter* converter : {&to_shift_jis, &utf8_to_shift_jis, &utf8_to_euc, &cp932_to_utf8})
        if (converter->cd == reinterpret_cast<iconv_t>(-1))
            Fail(output, "iconv cannot convert between EUC-JP, UTF-8, Shift-JIS and CP932");

    std::string kanjidic2_date;
    const std::map<std::string, Entry> kanjidic2 = ReadKanjidic2(source2, utf8_to_euc, kanjidic2_date);

    std::vector<uint8_t> file;
    std::string preface =
        std::string(PREFACE) + "KANJIDIC version " + (version.empty() ? "unknown" : version) + ".";
    std::string plain;
    if (!Convert(utf8_to_shift_jis, preface, plain)) Fail(output, "the preface does not fit Shift-JIS");
    if (plain.find(static_cast<char>(DICTIONARY_RECORD_END)) != std::string::npos)
        Fail(output, "the preface holds the record end \"!\"");
    AppendStored(file, plain);

    auto append_entry = [&](const Entry& entry, const std::string& code) {
        std::string text = Join(entry.on);
        if (!entry.on.empty() && !entry.kun.empty()) text += READING_SEPARATOR;
        text += Join(entry.kun);
        if (!Convert(to_shift_jis, text, plain))
            Fail(source, "readings of " + code + " do not convert to Shift-JIS");
        AppendStored(file, plain);
    };
    for (int ordinal = 0; ordinal < JIS_KANJI; ++ordinal) {
        const Entry& entry = entries[ordinal];
        if (!entry.found)
            Fail(source, std::string("has no entry for the level-") +
                             (ordinal < LEVEL_ONE_KANJI ? "1" : "2") + " kanji " + ShiftJisCode(ordinal));
        append_entry(entry, ShiftJisCode(ordinal));
    }
    // The IBM extension kanji in code order, by their CP932 character; one
    // KANJIDIC2 lacks has an empty record.
    uint16_t code = FIRST_IBM_KANJI;
    for (int n = 0; n < IBM_KANJI; ++n) {
        char code_text[8];
        std::snprintf(code_text, sizeof code_text, "%04Xh", code);
        const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
        std::string literal;
        if (!Convert(cp932_to_utf8, std::string(bytes, 2), literal))
            Fail(output, std::string("iconv's CP932 has no character for ") + code_text);
        auto found = kanjidic2.find(literal);
        Entry entry = found == kanjidic2.end() ? Entry{} : found->second;
        for (const CanonicalPair& pair : CANONICAL_PAIRS) {
            if (!entry.on.empty() || !entry.kun.empty() || literal != Utf8(pair.compatibility)) continue;
            if (auto unified = kanjidic2.find(Utf8(pair.unified)); unified != kanjidic2.end())
                entry = unified->second;
        }
        append_entry(entry, code_text);
        // The next trail byte: 40h-7Eh, 80h-FCh, then the next lead byte.
        uint8_t trail = static_cast<uint8_t>(code & 0xFF);
        code = trail == 0x7E   ? static_cast<uint16_t>(code + 2)
               : trail == 0xFC ? static_cast<uint16_t>((code & 0xFF00) + 0x0140)
                               : static_cast<uint16_t>(code + 1);
    }
    std::string note = std::string(CLOSING_NOTE) + "KANJIDIC2 of " +
                       (kanjidic2_date.empty() ? "unknown date" : kanjidic2_date) + ".";
    if (!Convert(utf8_to_shift_jis, note, plain)) Fail(output, "the closing note does not fit Shift-JIS");
    if (plain.find(static_cast<char>(DICTIONARY_RECORD_END)) != std::string::npos)
        Fail(output, "the closing note holds the record end \"!\"");
    AppendStored(file, plain);
    iconv_close(to_shift_jis.cd);
    iconv_close(utf8_to_shift_jis.cd);
    iconv_close(utf8_to_euc.cd);
    iconv_close(cp932_to_utf8.cd);

    std::string error;
    if (!WriteFileWhole(output, file, error)) Fail(output, error);
    return 0;
}
