// SPDX-License-Identifier: MIT
// The kanji dictionary window: the codes of a Shift-JIS character, the
// split of a "YT3.DIC" record into its on and kun parts (over records and
// small dictionary files the tests write themselves, stored through the
// inverse substitution), the file's shortfalls, and the window on the
// screen: values, readings, the enlarged glyph and the exact restore.
#include <cstring>
#include <string>

#include "dialog_fixture.h"
#include "dialogs/dictionary_substitution.h"
#include "dialogs/texts.h"
#include "support/host_records.h"

using namespace dialog_test;

namespace {

// ---------------------------------------------------------------------------
// Codes.

struct CodeCase {
    const char* name;
    uint16_t code;
    int16_t kuten;
    uint16_t jis;
    uint16_t ordinal;
};
void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.name; }
constexpr uint16_t NONE_ = NO_DICTIONARY_ORDINAL;
const CodeCase CODE_CASES[] = {
    {"ideographic space", 0x8140, 101, 0x2121, NONE_},
    {"hiragana a", 0x82A0, 402, 0x2422, NONE_},
    {"first level-1 kanji", 0x889F, 1601, 0x3021, 0},
    {"last of lead 88h", 0x88FC, 1694, 0x307E, 93},
    {"first of lead 89h", 0x8940, 1701, 0x3121, 94},
    {"trail after 7Fh gap", 0x8980, 1764, 0x3160, 157},
    {"last level-1 kanji", 0x9872, 4751, 0x4F53, 2964},
    {"code after the last level-1", 0x9873, 4752, 0x4F54, NONE_},
    {"first level-2 kanji", 0x989F, 4801, 0x5021, 2965},
    {"last of lead 9Fh", 0x9FFC, 6294, 0x5E7E, 4374},
    {"lead E0h", 0xE040, 6301, 0x5F21, 4375},
    {"last level-2 kanji of 1983", 0xEAA2, 8404, 0x7424, 6352},
    {"first level-2 kanji of 1990", 0xEAA3, 8405, 0x7425, 6353},
    {"last JIS X 0208 code", 0xEAA4, 8406, 0x7426, 6354},
    {"code after the last level-2", 0xEAA5, 8407, 0x7427, NONE_},
    {"trail 7Fh is no code", 0x897F, 1764, 0x3160, NONE_},
    {"row 13 Heisei sign", 0x877E, 1363, 0x2D5F, NONE_},
    {"first IBM kanji", 0xFA5C, 11529, 0x933D, 6355},
    {"first NEC-selected IBM kanji", 0xED40, 8901, 0x7921, 6355},
    {"last IBM kanji", 0xFC4B, 11912, 0x972C, 6714},
    {"last NEC-selected IBM kanji", 0xEEEC, 9278, 0x7C6E, 6714},
    {"IBM small roman one", 0xFA40, 11501, 0x9321, NONE_},
    {"NEC-selected small roman one", 0xEEEF, 9281, 0x7C71, NONE_},
    {"user-defined area", 0xF040, 9501, 0x7F21, NONE_},
    {"IBM kanji bad trail byte", 0xFB7F, 11764, 0x9560, NONE_},
};

class DictionaryCodes : public ::testing::TestWithParam<CodeCase> {};

TEST_P(DictionaryCodes, KutenJisAndOrdinal) {
    const CodeCase& c = GetParam();
    EXPECT_EQ(KutenOfShiftJis(c.code), c.kuten);
    EXPECT_EQ(JisOfKuten(KutenOfShiftJis(c.code)), c.jis);
    EXPECT_EQ(DictionaryOrdinal(c.code), c.ordinal);
}
INSTANTIATE_TEST_SUITE_P(Table, DictionaryCodes, ::testing::ValuesIn(CODE_CASES), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

// The ordinals run without a gap through the kanji blocks in code order:
// level 1 from 0, level 2 from 2965 (its lead bytes 98h to 9Fh and E0h to
// EAh), the IBM kanji from 6355; NEC's selection gives its kanji the IBM
// kanji's ordinals in the same order.
struct OrdinalBlock {
    uint16_t first_code, last_code, first_ordinal, count;
};
constexpr OrdinalBlock ORDINAL_BLOCKS[] = {
    {0x889F, 0x9872, 0, 2965},   {0x989F, 0x9FFC, 2965, 1410}, {0xE040, 0xEAA4, 4375, 1980},
    {0xFA5C, 0xFC4B, 6355, 360}, {0xED40, 0xEEEC, 6355, 360},
};

TEST(DictionaryOrdinals, CountUpThroughEachBlock) {
    for (const OrdinalBlock& block : ORDINAL_BLOCKS) {
        uint16_t expected = block.first_ordinal;
        for (uint32_t code = block.first_code; code <= block.last_code; ++code) {
            uint8_t trail = code & 0xFF;
            if (trail < 0x40 || trail == 0x7F || trail > 0xFC) {
                EXPECT_EQ(DictionaryOrdinal(static_cast<uint16_t>(code)), NO_DICTIONARY_ORDINAL);
                continue;
            }
            ASSERT_EQ(DictionaryOrdinal(static_cast<uint16_t>(code)), expected) << std::hex << code;
            ++expected;
        }
        EXPECT_EQ(expected, block.first_ordinal + block.count) << std::hex << block.first_code;
    }
}

// ---------------------------------------------------------------------------
// Records.

// Shift-JIS bytes of the kana used below.
#define KA_A "\x83\x41"    // ア
#define KA_I "\x83\x43"    // イ
#define KA_U "\x83\x45"    // ウ
#define HI_A "\x82\xA0"    // あ
#define HI_I "\x82\xA2"    // い
#define HI_E "\x82\xA6"    // え
#define HI_O "\x82\xA8"    // お
#define TOUTEN "\x81\x41"  // 、

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// What a buffer of size bytes shows: "#" as "、", cut at size.
std::string Shown(const std::string& text, size_t size) {
    std::string out;
    for (char ch : text) out += ch == '#' ? std::string(TOUTEN) : std::string(1, ch);
    return out.substr(0, std::min(out.size(), size));
}

struct RecordCase {
    const char* name;
    std::string record;  // plain bytes, without the ending "!"
    std::string on;
    std::string kun;
};
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

const std::string LONG_KUN = Repeat(HI_A HI_I HI_E HI_O, 10);  // 80 bytes
const std::string ODD_KUN = "a" + Repeat(HI_A, 20);            // 41 bytes, a kana straddles byte 22
const std::string HASHED_KUN = Repeat(HI_A "#", 53);           // 159 bytes, 53 "#"
const std::string HASHED_ON = Repeat(KA_A "#", 20);            // 60 bytes, no "#" before hiragana

const RecordCase RECORD_CASES[] = {
    {"on_and_kun", KA_A KA_I "#" KA_I "#" HI_A HI_I "#" HI_I HI_E, KA_A KA_I TOUTEN KA_I,
     HI_A HI_I TOUTEN HI_I HI_E},
    {"kun_only", HI_A HI_I "#" HI_I HI_E, "", HI_A HI_I TOUTEN HI_I HI_E},
    {"on_only", KA_A KA_I "#" KA_I, KA_A KA_I TOUTEN KA_I, ""},
    {"hash_before_katakana_stays_in_on", KA_A "#" KA_U "#" HI_O, KA_A TOUTEN KA_U, HI_O},
    {"hash_before_ascii_stays_in_on", KA_A "#-x#" HI_A ".i", KA_A TOUTEN "-x", HI_A ".i"},
    {"kun_with_dots_and_dashes", KA_A "#" HI_A "-#" HI_I "." HI_E, KA_A, HI_A "-" TOUTEN HI_I "." HI_E},
    {"kun_longer_than_112_bytes", KA_U "#" + LONG_KUN + LONG_KUN, KA_U, (LONG_KUN + LONG_KUN).substr(0, 157)},
    {"full_width_straddles_byte_22", ODD_KUN, "", ODD_KUN},
    {"empty_record", "", "", ""},
    // Each "#" grows the text by one byte; what passes the buffer's end drops off.
    {"kun_hashes_overflow_160", HASHED_KUN, "", Shown(HASHED_KUN, 160)},
    // An on part that fills its 60 bytes: the kun part is taken from byte 61.
    {"on_hashes_overflow_60", HASHED_ON + "#" HI_A, Shown(HASHED_ON, 60), HI_A},
    // A "#" at byte 58, although followed by hiragana, is past where the on part may end.
    {"on_cut_only_up_to_byte_57", Repeat(KA_A, 29) + "#" HI_A, Repeat(KA_A, 29) + TOUTEN, ""},
    {"on_cut_at_byte_57", Repeat(KA_A, 28) + "x#" HI_A, Repeat(KA_A, 28) + "x", HI_A},
};

// Buffers with canaries on both sides.
struct Buffers {
    char before[8];
    char on[ON_BUFFER_BYTES];
    char middle[8];
    char kun[KUN_BUFFER_BYTES];
    char after[8];
};
constexpr char CANARY = 0x5A;

void Fill(Buffers& b) { std::memset(&b, CANARY, sizeof b); }

void ExpectCanaries(const Buffers& b) {
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(b.before[i], CANARY);
        EXPECT_EQ(b.middle[i], CANARY);
        EXPECT_EQ(b.after[i], CANARY);
    }
}

// The buffer's text (to its first 0 or its end) and zeros after it.
void ExpectBuffer(const char* buffer, size_t size, const std::string& want, const char* what) {
    size_t length = strnlen(buffer, size);
    EXPECT_EQ(std::string(buffer, length), want) << what;
    for (size_t i = length; i < size; ++i) ASSERT_EQ(buffer[i], 0) << what << " byte " << i;
}

class DictionaryRecords : public ::testing::TestWithParam<RecordCase> {};

TEST_P(DictionaryRecords, SplitIntoOnAndKun) {
    const RecordCase& c = GetParam();
    uint8_t record[DICTIONARY_RECORD_BYTES] = {};
    std::memcpy(record, c.record.data(), std::min<size_t>(c.record.size(), DICTIONARY_RECORD_BYTES));
    Buffers b;
    Fill(b);
    SplitDictionaryRecord(record, b.on, b.kun);
    ExpectBuffer(b.on, ON_BUFFER_BYTES, c.on, "on");
    ExpectBuffer(b.kun, KUN_BUFFER_BYTES, c.kun, "kun");
    ExpectCanaries(b);
}
INSTANTIATE_TEST_SUITE_P(Table, DictionaryRecords, ::testing::ValuesIn(RECORD_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The file.

std::string Stored(const std::string& plain) {
    std::string out;
    for (unsigned char ch : plain) out += static_cast<char>(DICTIONARY_SUBSTITUTION_INVERSE[ch]);
    return out;
}

// A preface and the given kanji records, each ended by "!".
std::string DictionaryFile(const std::vector<std::string>& records, bool end_last = true) {
    std::string plain = "Preface: readings of the level-1 kanji (test)";
    plain += "!";
    for (size_t i = 0; i < records.size(); ++i) {
        plain += records[i];
        if (end_last || i + 1 < records.size()) plain += "!";
    }
    return Stored(plain);
}

class DictionaryReadingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        StartTestMachine();
        saved_data_dir_ = machine_settings.data_dir;
        // No data directory to fall back on: only the test's own file is found.
        machine_settings.data_dir = empty_.path().string();
        ResetMachine();
        HostReset();
    }
    void TearDown() override {
        machine_settings.data_dir = saved_data_dir_;
        ResetMachine();
    }
    TempDirectory empty_{false};
    TempDirectory dir_;
    std::string saved_data_dir_;
};

TEST_F(DictionaryReadingsFile, ReadsTheRecordOfTheOrdinal) {
    dir_.Write("YT3.DIC", DictionaryFile({KA_A "#" HI_A, KA_I "#" HI_I "#" HI_E, KA_U}));
    Buffers b;
    Fill(b);
    EXPECT_EQ(ReadDictionaryReadings(1, b.on, b.kun), 1);
    ExpectBuffer(b.on, ON_BUFFER_BYTES, KA_I, "on");
    ExpectBuffer(b.kun, KUN_BUFFER_BYTES, HI_I TOUTEN HI_E, "kun");
    ExpectCanaries(b);
}

TEST_F(DictionaryReadingsFile, LastRecordWithoutItsEndIsStillRead) {
    dir_.Write("YT3.DIC", DictionaryFile({KA_A "#" HI_A, KA_U "#" HI_O}, false));
    Buffers b;
    Fill(b);
    EXPECT_EQ(ReadDictionaryReadings(1, b.on, b.kun), 1);
    ExpectBuffer(b.on, ON_BUFFER_BYTES, KA_U, "on");
    ExpectBuffer(b.kun, KUN_BUFFER_BYTES, HI_O, "kun");
}

struct ShortFileCase {
    const char* name;
    std::string bytes;
    uint16_t ordinal;
};
void PrintTo(const ShortFileCase& c, std::ostream* os) { *os << c.name; }
const ShortFileCase SHORT_FILE_CASES[] = {
    {"file_shorter_than_the_record_sought", DictionaryFile({KA_A "#" HI_A, KA_U}), 5},
    {"file_ends_after_the_previous_record", DictionaryFile({KA_A "#" HI_A, KA_U}), 2},
    {"last_kanji_in_an_empty_file", "", 2964},
    {"level_2_kanji_in_a_file_of_level_1", DictionaryFile(std::vector<std::string>(2965, KA_A)), 2965},
    {"preface_without_end", Stored("no record end at all"), 0},
};

class DictionaryShortFile : public DictionaryReadingsFile,
                            public ::testing::WithParamInterface<ShortFileCase> {};

TEST_P(DictionaryShortFile, EndsWithEmptyReadings) {
    dir_.Write("YT3.DIC", GetParam().bytes);
    Buffers b;
    Fill(b);
    EXPECT_EQ(ReadDictionaryReadings(GetParam().ordinal, b.on, b.kun), 0);
    ExpectBuffer(b.on, ON_BUFFER_BYTES, "", "on");
    ExpectBuffer(b.kun, KUN_BUFFER_BYTES, "", "kun");
    ExpectCanaries(b);
}
INSTANTIATE_TEST_SUITE_P(Table, DictionaryShortFile, ::testing::ValuesIn(SHORT_FILE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DictionaryReadingsFile, MissingFileGivesEmptyReadings) {
    Buffers b;
    Fill(b);
    EXPECT_EQ(ReadDictionaryReadings(0, b.on, b.kun), 0);
    ExpectBuffer(b.on, ON_BUFFER_BYTES, "", "on");
    ExpectBuffer(b.kun, KUN_BUFFER_BYTES, "", "kun");
}

TEST_F(DictionaryReadingsFile, NameIsMatchedWithoutRegardToCase) {
    dir_.Write("yt3.dic", DictionaryFile({KA_A "#" HI_A}));
    Buffers b;
    Fill(b);
    EXPECT_EQ(ReadDictionaryReadings(0, b.on, b.kun), 1);
    ExpectBuffer(b.on, ON_BUFFER_BYTES, KA_A, "on");
}

// The dictionary of this build: 亜 has an on reading in katakana.
TEST(DictionaryOfThisBuild, FirstKanjiHasReadings) {
    StartTestMachine();
    ResetMachine();
    TempDirectory dir;
    Buffers b;
    Fill(b);
    ASSERT_EQ(ReadDictionaryReadings(0, b.on, b.kun), 1) << "YT3.DIC of this build must be in YT_DATA_DIR";
    EXPECT_EQ(static_cast<uint8_t>(b.on[0]), 0x83);
}

// ---------------------------------------------------------------------------
// The window on the screen.

struct WindowCase {
    const char* name;
    uint8_t adapter;
    uint16_t code;
    uint8_t cursor_kind;  // the cursor on the first or the second half
    const char* sjis;
    const char* jis;
    const char* kuten;
    bool entry;
};
void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }
const WindowCase WINDOW_CASES[] = {
    {"vga_first_kanji_first_half", ADAPTER_VGA, 0x889F, KIND_FIRST, "889F", "3021", "1601", true},
    {"vga_first_kanji_second_half", ADAPTER_VGA, 0x889F, KIND_SECOND, "889F", "3021", "1601", true},
    {"ega_ideographic_space", ADAPTER_EGA, 0x8140, KIND_FIRST, "8140", "2121", "101", false},
    {"hercules_level_2_kanji", ADAPTER_HERCULES, 0xE040, KIND_SECOND, "E040", "5F21", "6301", true},
    {"ega_level_2_kanji_of_1990", ADAPTER_EGA, 0xEAA3, KIND_FIRST, "EAA3", "7425", "8405", true},
    // A kanji whose record is empty (碵: KANJIDIC gives it name readings only).
    {"vga_kanji_without_readings", ADAPTER_VGA, 0xE1F1, KIND_FIRST, "E1F1", "6273", "6683", false},
    {"hercules_first_kanji", ADAPTER_HERCULES, 0x889F, KIND_FIRST, "889F", "3021", "1601", true},
    {"vga_last_code_of_row_94", ADAPTER_VGA, 0xEFFC, KIND_FIRST, "EFFC", "7E7E", "9494", false},
    {"ega_row_13_heisei_sign", ADAPTER_EGA, 0x877E, KIND_SECOND, "877E", "2D5F", "1363", false},
    // Rows outside 1 to 94 by the formulas: "----" for JIS and kuten.
    {"vga_ibm_extension_kanji", ADAPTER_VGA, 0xFBFC, KIND_FIRST, "FBFC", "----", "----", true},
    {"ega_nec_selected_twin", ADAPTER_EGA, 0xEEE0, KIND_SECOND, "EEE0", "7C62", "9266", true},
    {"hercules_ibm_small_roman_one", ADAPTER_HERCULES, 0xFA40, KIND_FIRST, "FA40", "----", "----", false},
    {"ega_user_defined_area", ADAPTER_EGA, 0xF040, KIND_SECOND, "F040", "----", "----", false},
    {"hercules_lead_byte_80h", ADAPTER_HERCULES, 0x8040, KIND_FIRST, "8040", "----", "----", false},
};

// The ordinal of 碵 (E1F1h), whose record the window cases leave empty.
constexpr uint16_t EMPTY_RECORD_ORDINAL = 4739;
constexpr size_t DICTIONARY_KANJI = 6715;

class DictionaryWindowTest : public DialogFixture, public ::testing::WithParamInterface<WindowCase> {
protected:
    void SetUp() override {
        StartTestMachine();
        saved_data_dir_ = machine_settings.data_dir;
    }
    void TearDown() override { machine_settings.data_dir = saved_data_dir_; }
    std::string saved_data_dir_;
};

// Draws text at a cell in the window's colours, for comparison; returns
// the column after the last glyph drawn.
int DrawReference(uint16_t column, uint16_t row, const std::string& text) {
    text_pen.ink = 0;
    text_pen.paper = 7;
    text_pen.column = column;
    text_pen.row = row;
    DrawString(text.c_str());
    return text_pen.column;
}

struct Expected {
    int column;
    int row;
    std::string text;
    const char* what;
};

TEST_P(DictionaryWindowTest, ShowsCodesReadingsGlyphAndRestores) {
    const WindowCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartMachine(c.adapter, 0));
    TempDirectory dir;
    // Every kanji's record of this dictionary: an on part and a kun part
    // long enough for the first continuation line, with a kana split at
    // byte 22; but that of 碵 empty.
    const std::string kun = HI_O "a" + Repeat(HI_A HI_I, 8);  // 35 bytes
    std::vector<std::string> records(DICTIONARY_KANJI, KA_A "#" KA_I "#" + kun);
    records[EMPTY_RECORD_ORDINAL].clear();
    records.push_back("closing note");
    dir.Write("YT3.DIC", DictionaryFile(records));

    uint16_t column = 10;
    uint16_t row = 0;
    WriteCell(column, row, static_cast<Cell>(KIND_FIRST << 8 | HighByte(c.code)));
    WriteCell(column + 1, row, static_cast<Cell>(KIND_SECOND << 8 | LowByte(c.code)));
    view_state.doc_row = row;
    view_state.doc_column = c.cursor_kind == KIND_FIRST ? column : column + 1;
    view_state.screen_column = view_state.doc_column;

    Screen before = TakeScreen();
    std::string shot = (dir.path() / "window.png").string();
    ScriptLoadText("snapshot " + shot + "\nkey x\n");
    uint16_t glyph = GlyphIndex(c.code);
    DictionaryWindow(glyph, ShiftJisAt(view_state.doc_column, view_state.doc_row));

    Screen after = TakeScreen();
    EXPECT_TRUE(CellsEqual(before, after, 0, 0, 79, display_info.last_row)) << "screen not restored";

    Screen open = ReadPng(shot);
    ASSERT_FALSE(open.pixels.empty()) << "no snapshot of the open window";

    // Reference texts drawn where the window put them; the cell after
    // each is the window's inside.
    uint32_t inside = c.adapter == ADAPTER_HERCULES ? WHITE : GREY;
    uint32_t dark = BLACK;
    std::vector<Expected> expected = {
        {73, 3, c.sjis, "Shift-JIS value"},
        {73, 4, c.jis, "JIS value"},
        {73, 5, c.kuten, "kuten value"},
    };
    if (c.entry) {
        expected.push_back({54, 7, KA_A TOUTEN KA_I, "on line"});
        expected.push_back({54, 9, kun.substr(0, 22), "kun line, cut at byte 22"});
        expected.push_back({46, 10, kun.substr(22, 30), "kun continued"});
    } else {
        expected.push_back({48, 9, DICT_NO_ENTRY_1, "no-entry line 1"});
        expected.push_back({48, 10, DICT_NO_ENTRY_2, "no-entry line 2"});
    }
    for (const Expected& e : expected) {
        int end = DrawReference(static_cast<uint16_t>(e.column), static_cast<uint16_t>(e.row), e.text);
        Screen reference = TakeScreen();
        EXPECT_TRUE(CellsEqual(open, reference, e.column, e.row, end - 1, e.row)) << e.what;
        EXPECT_TRUE(CellIs(open, end, e.row, inside)) << e.what << ": the cell after it";
    }
    if (c.entry) {
        EXPECT_TRUE(CellIs(open, 46, 11, inside)) << "no third kun line";
    } else {
        EXPECT_TRUE(CellIs(open, 54, 7, inside)) << "no on line";
    }

    // The enlarged glyph: each font dot a 4 x 4 block of dark pixels on the inside.
    int top = c.adapter == ADAPTER_HERCULES ? 44 : 42;
    const uint8_t* rows = fonts.full_width + 32 * glyph;
    int wrong = 0;
    for (int r = 0; r < 16; ++r) {
        uint16_t dots = static_cast<uint16_t>(rows[2 * r] | rows[2 * r + 1] << 8);
        for (int d = 0; d < 16; ++d) {
            uint32_t want = (dots & (0x8000 >> d)) ? dark : inside;
            for (int k = 0; k < 16; ++k)
                if (open.At(352 + 4 * d + k % 4, top + 4 * r + k / 4) != want) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0) << "pixels of the enlarged glyph";
    EXPECT_EQ(open.At(416, top + 10), inside);
}
INSTANTIATE_TEST_SUITE_P(Table, DictionaryWindowTest, ::testing::ValuesIn(WINDOW_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Without "YT3.DIC" anywhere the labels come with empty readings.
TEST_F(DictionaryWindowTest, MissingDictionaryShowsEmptyReadings) {
    ASSERT_NO_FATAL_FAILURE(StartMachine(ADAPTER_VGA, 0));
    TempDirectory data(false);
    machine_settings.data_dir = data.path().string();  // the fonts are in, the dictionary is not found
    TempDirectory dir;
    WriteCell(0, 0, static_cast<Cell>(KIND_FIRST << 8 | 0x88));
    WriteCell(1, 0, static_cast<Cell>(KIND_SECOND << 8 | 0x9F));
    Screen before = TakeScreen();
    std::string shot = (dir.path() / "window.png").string();
    ScriptLoadText("snapshot " + shot + "\nkey Esc\n");
    DictionaryWindow(GlyphIndex(0x889F), ShiftJisAt(view_state.doc_column, view_state.doc_row));
    EXPECT_TRUE(CellsEqual(before, TakeScreen(), 0, 0, 79, display_info.last_row));
    Screen open = ReadPng(shot);
    ASSERT_FALSE(open.pixels.empty());
    EXPECT_FALSE(CellIs(open, 46, 7, GREY)) << "the on label is shown";
    EXPECT_FALSE(CellIs(open, 46, 9, GREY)) << "the kun label is shown";
    for (int column = 54; column <= 77; ++column) {
        EXPECT_TRUE(CellIs(open, column, 7, GREY)) << "on reading, column " << column;
        EXPECT_TRUE(CellIs(open, column, 9, GREY)) << "kun reading, column " << column;
    }
    for (int row = 10; row <= 12; ++row)
        for (int column = 46; column <= 77; ++column)
            EXPECT_TRUE(CellIs(open, column, row, GREY)) << column << "," << row;
}

}  // namespace
