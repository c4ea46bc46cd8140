// SPDX-License-Identifier: MIT
// The characters of code page 932 beyond JIS X 0208 of 1983, with a few of
// JIS X 0208 beside them, through this build's data files and the
// program's own drawing, printing and dictionary: a table of kanji of both
// levels and of IBM's extensions (each at both its codes where it has two),
// a non-kanji of each new row and a user-defined code, each drawn on VGA,
// EGA and Hercules, printed on the 9-pin, 24-pin and LaserJet printers and
// looked up in the dictionary window; every glyph compared dot for dot with
// the source font's own rasterisation of the character through FreeType.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <iconv.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "dialogs/dialog_fixture.h"
#include "dialogs/texts.h"
#include "platform/printer.h"
#include "printing/printing.h"
#include "tools/printout/printout.h"

using namespace dialog_test;

namespace {

// Where a glyph comes from: the JIS X 0208 font by JIS code, the others by
// Unicode. On screen Shinonome, efont f16 and Unifont; on paper jiskan24,
// efont f24, VL Gothic and IPA Gothic (data/README).
enum Source : uint8_t { JIS_FONT, SPECIALS_FONT, OUTLINE_FONT, EXTENSION_FONT };

struct CharacterCase {
    const char* name;
    uint16_t code;
    uint16_t twin;  // the other code of the same character, 0 when it has none
    Source screen_source;
    uint32_t screen_character;  // in the screen source's own code
    Source printer_source;
    uint32_t printer_character;
    const char* on;   // the on line as the window shows it (UTF-8), or nullptr: "no entry"
    const char* kun;  // the first kun line
};

const CharacterCase CHARACTER_CASES[] = {
    {"level_1_a", 0x889F, 0, JIS_FONT, 0x3021, JIS_FONT, 0x3021, "ア", "つ・ぐ"},
    {"level_2_sou", 0x9FF9, 0, JIS_FONT, 0x5E7B, JIS_FONT, 0x5E7B, "ソウ、シュウ、ス",
     "くちすす・ぐ、くちそそ"},
    {"level_2_of_1990_rin", 0xEAA3, 0, JIS_FONT, 0x7425, EXTENSION_FONT, 0x51DC, "リン", "きびし・い"},
    {"level_2_of_1990_ki", 0xEAA4, 0, JIS_FONT, 0x7426, EXTENSION_FONT, 0x7199, "キ",
     "たのし・む、ひか・る、"},
    {"ibm_kanji_first", 0xFA5C, 0xED40, EXTENSION_FONT, 0x7E8A, EXTENSION_FONT, 0x7E8A, "コウ", "ぬめ、わた"},
    {"ibm_kanji_saki", 0xFAB1, 0xED95, EXTENSION_FONT, 0xFA11, EXTENSION_FONT, 0xFA11, "キ", "さき"},
    {"ibm_kanji_nagi", 0xFA67, 0xED4B, EXTENSION_FONT, 0x5F45, EXTENSION_FONT, 0x5F45, "", "なぎ"},
    {"ibm_kanji_taka", 0xFBFC, 0xEEE0, EXTENSION_FONT, 0x9AD9, EXTENSION_FONT, 0x9AD9, nullptr, nullptr},
    {"ibm_last_kanji", 0xFC4B, 0xEEEC, EXTENSION_FONT, 0x9ED1, EXTENSION_FONT, 0x9ED1, "コク",
     "くろい、くろ"},
    {"row_13_heisei", 0x877E, 0, SPECIALS_FONT, 0x337B, OUTLINE_FONT, 0x337B, nullptr, nullptr},
    {"ibm_small_roman_one", 0xFA40, 0xEEEF, EXTENSION_FONT, 0x2170, EXTENSION_FONT, 0x2170, nullptr, nullptr},
    {"ibm_broken_bar", 0xFA55, 0xEEFA, EXTENSION_FONT, 0xFFE4, EXTENSION_FONT, 0xFFE4, nullptr, nullptr},
    {"ibm_roman_one_of_row_13", 0xFA4A, 0x8754, SPECIALS_FONT, 0x2160, SPECIALS_FONT, 0x2160, nullptr,
     nullptr},
    {"ibm_not_sign_of_row_2", 0xFA54, 0x81CA, JIS_FONT, 0x224C, JIS_FONT, 0x224C, nullptr, nullptr},
    {"nec_not_sign_of_row_2", 0xEEF9, 0x81CA, JIS_FONT, 0x224C, JIS_FONT, 0x224C, nullptr, nullptr},
    {"ibm_because_of_row_2", 0xFA5B, 0x81E6, JIS_FONT, 0x2268, JIS_FONT, 0x2268, nullptr, nullptr},
    {"ibm_company_of_row_13", 0xFA58, 0x878A, SPECIALS_FONT, 0x3231, OUTLINE_FONT, 0x3231, nullptr, nullptr},
    // The user-defined area keeps the white square, 81A0h's glyph.
    {"user_defined", 0xF040, 0xF9FC, JIS_FONT, 0x2222, JIS_FONT, 0x2222, nullptr, nullptr},
};

// ---------------------------------------------------------------------------
// The source fonts as FreeType draws them.

const char* SourcePath(Source source, bool printer) {
    switch (source) {
        case JIS_FONT: return printer ? YT_SOURCE_PRINTER_JIS : YT_SOURCE_SCREEN_JIS;
        case SPECIALS_FONT: return printer ? YT_SOURCE_PRINTER_SPECIALS : YT_SOURCE_SCREEN_SPECIALS;
        case OUTLINE_FONT: return YT_SOURCE_PRINTER_OUTLINE;
        case EXTENSION_FONT: return printer ? YT_SOURCE_PRINTER_EXTENSION : YT_SOURCE_SCREEN_EXTENSION;
    }
    return "";
}

constexpr uint8_t OUTLINE_INK_THRESHOLD = 100;  // of 255 grey levels, as data/README describes

// The dots x dots cell of a character, one row a word with the leftmost dot
// in bit dots - 1: a bitmap font's strike placed by its ascent; an outline
// font rendered in grey at dots pixels with light hinting and cut at the
// threshold, on its hinted ascender, or with its em box filling the cell
// (the extension font on paper).
std::vector<uint32_t> SourceRows(Source source, bool printer, uint32_t character, int dots) {
    std::vector<uint32_t> rows(static_cast<size_t>(dots), 0);
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0) return rows;
    if (FT_New_Face(library, SourcePath(source, printer), 0, &face) != 0) {
        ADD_FAILURE() << "cannot open " << SourcePath(source, printer);
        FT_Done_FreeType(library);
        return rows;
    }
    if (face->charmap == nullptr && face->num_charmaps > 0) FT_Set_Charmap(face, face->charmaps[0]);
    bool outline = FT_IS_SCALABLE(face);
    int baseline = 0;
    FT_Int32 flags = 0;
    if (outline) {
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(dots));
        baseline = static_cast<int>(face->size->metrics.ascender >> 6);
        if (source == EXTENSION_FONT) {
            double em_box = static_cast<double>(face->ascender) - face->descender;
            baseline = static_cast<int>(dots * face->ascender / em_box + 0.5);
        }
        flags = FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP;
    } else {
        FT_Select_Size(face, 0);
        baseline = static_cast<int>(face->size->metrics.ascender >> 6);
        flags = FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO;
    }
    FT_UInt index = FT_Get_Char_Index(face, character);
    EXPECT_NE(index, 0u) << SourcePath(source, printer) << " has no glyph for " << std::hex << character;
    if (index != 0 && FT_Load_Glyph(face, index, flags) == 0) {
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        int top = baseline - face->glyph->bitmap_top;
        int left = face->glyph->bitmap_left;
        for (unsigned r = 0; r < bitmap.rows; ++r) {
            const uint8_t* bits = bitmap.buffer + static_cast<long>(r) * bitmap.pitch;
            for (unsigned c = 0; c < bitmap.width; ++c) {
                bool ink =
                    outline ? bits[c] >= OUTLINE_INK_THRESHOLD : (bits[c / 8] & (0x80 >> (c % 8))) != 0;
                int x = left + static_cast<int>(c);
                int y = top + static_cast<int>(r);
                if (ink && x >= 0 && y >= 0 && x < dots && y < dots) rows[y] |= 1u << (dots - 1 - x);
            }
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return rows;
}

bool Lit(const std::vector<uint32_t>& rows, int dots, int x, int y) {
    return y >= 0 && y < dots && x >= 0 && x < dots && ((rows[y] >> (dots - 1 - x)) & 1) != 0;
}

std::string ShiftJis(const std::string& utf8) {
    iconv_t cd = iconv_open("SHIFT_JIS", "UTF-8");
    std::string in = utf8;
    std::string out(in.size() * 2 + 4, '\0');
    char* in_p = in.data();
    char* out_p = out.data();
    size_t in_left = in.size(), out_left = out.size();
    iconv(cd, &in_p, &in_left, &out_p, &out_left);
    iconv_close(cd);
    out.resize(out.size() - out_left);
    return out;
}

std::string CodeText(uint16_t code) { return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)}; }

// The codes of a case: the first, and its twin where it has one.
std::vector<uint16_t> Codes(const CharacterCase& c) {
    std::vector<uint16_t> codes = {c.code};
    if (c.twin != 0) codes.push_back(c.twin);
    return codes;
}

// ---------------------------------------------------------------------------
// On screen and in the dictionary window.

struct ScreenCase {
    CharacterCase character;
    uint8_t adapter;
};
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.character.name << "_" << int(c.adapter); }

std::vector<ScreenCase> ScreenCases() {
    std::vector<ScreenCase> cases;
    for (const CharacterCase& c : CHARACTER_CASES)
        for (uint8_t adapter : {ADAPTER_VGA, ADAPTER_EGA, ADAPTER_HERCULES}) cases.push_back({c, adapter});
    return cases;
}

class Cp932ScreenTest : public DialogFixture, public ::testing::WithParamInterface<ScreenCase> {};

// Both codes of the character drawn as the viewer draws a row: the glyph
// is the source's dots, in the ink, on the paper below and beside it.
TEST_P(Cp932ScreenTest, DrawsTheSourceGlyph) {
    const CharacterCase& c = GetParam().character;
    ASSERT_NO_FATAL_FAILURE(StartMachine(GetParam().adapter, 0));
    std::vector<uint32_t> want = SourceRows(c.screen_source, false, c.screen_character, 16);
    for (uint16_t code : Codes(c)) {
        SCOPED_TRACE(testing::Message() << std::hex << code);
        const uint16_t column = 10, row = 5;
        text_pen.ink = COLOUR_LIGHT_GREY;
        text_pen.paper = COLOUR_BLACK;
        text_pen.column = column;
        text_pen.row = row;
        std::string text = CodeText(code);
        DrawString(text.c_str());
        Screen screen = TakeScreen();
        int wrong = 0;
        for (int y = 0; y < RowHeight(); ++y)
            for (int x = 0; x < 16; ++x)
                if ((screen.At(8 * column + x, RowHeight() * row + y) != BLACK) != Lit(want, 16, x, y) &&
                    ++wrong <= 3)
                    ADD_FAILURE() << "dot " << x << ", " << y;
        EXPECT_EQ(wrong, 0);
    }
}

// The dictionary window for each code: the enlarged glyph is the source's
// dots four times over, and the readings or the no-entry lines.
TEST_P(Cp932ScreenTest, DictionaryWindowShowsGlyphAndReadings) {
    const CharacterCase& c = GetParam().character;
    ASSERT_NO_FATAL_FAILURE(StartMachine(GetParam().adapter, 0));
    std::vector<uint32_t> want = SourceRows(c.screen_source, false, c.screen_character, 16);
    TempDirectory dir;
    for (uint16_t code : Codes(c)) {
        SCOPED_TRACE(testing::Message() << std::hex << code);
        WriteCell(0, 0, static_cast<Cell>(KIND_FIRST << 8 | HighByte(code)));
        WriteCell(1, 0, static_cast<Cell>(KIND_SECOND << 8 | LowByte(code)));
        view_state.doc_row = 0;
        view_state.doc_column = 0;
        std::string shot = (dir.path() / "window.png").string();
        std::filesystem::remove(shot);
        ScriptLoadText("snapshot " + shot + "\nkey x\n");
        DictionaryWindow(GlyphIndex(code), code);
        Screen open = ReadPng(shot);
        ASSERT_FALSE(open.pixels.empty()) << "no snapshot of the open window";

        uint32_t inside = GetParam().adapter == ADAPTER_HERCULES ? WHITE : GREY;
        int top = GetParam().adapter == ADAPTER_HERCULES ? 44 : 42;
        int wrong = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if ((open.At(352 + x, top + y) == BLACK) != Lit(want, 16, x / 4, y / 4) && ++wrong <= 3)
                    ADD_FAILURE() << "enlarged dot " << x / 4 << ", " << y / 4;
        EXPECT_EQ(wrong, 0);

        // The lines as the window's own texts would draw them there.
        struct Line {
            uint16_t column, row;
            std::string text;
        };
        std::vector<Line> lines;
        if (c.on == nullptr) {
            lines = {{48, 9, DICT_NO_ENTRY_1}, {48, 10, DICT_NO_ENTRY_2}};
            EXPECT_TRUE(CellIs(open, 54, 7, inside)) << "no on line";
        } else {
            lines = {{46, 7, DICT_ON_LABEL + ShiftJis(c.on)}, {46, 9, DICT_KUN_LABEL + ShiftJis(c.kun)}};
        }
        for (const Line& line : lines) {
            text_pen.ink = COLOUR_BLACK;
            text_pen.paper = COLOUR_LIGHT_GREY;
            text_pen.column = line.column;
            text_pen.row = line.row;
            DrawString(line.text.c_str());
            Screen reference = TakeScreen();
            EXPECT_TRUE(CellsEqual(open, reference, line.column, line.row, text_pen.column - 1, line.row))
                << "row " << line.row;
            EXPECT_TRUE(CellIs(open, text_pen.column, line.row, inside)) << "the cell after row " << line.row;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Characters, Cp932ScreenTest, ::testing::ValuesIn(ScreenCases()),
                         [](const auto& info) {
                             const char* adapter = info.param.adapter == ADAPTER_VGA   ? "vga"
                                                   : info.param.adapter == ADAPTER_EGA ? "ega"
                                                                                       : "hercules";
                             return std::string(info.param.character.name) + "_" + adapter;
                         });

// ---------------------------------------------------------------------------
// On paper.

struct PaperCase {
    CharacterCase character;
    int16_t model;
};
void PrintTo(const PaperCase& c, std::ostream* os) { *os << c.character.name << "_" << c.model; }

std::vector<PaperCase> PaperCases() {
    std::vector<PaperCase> cases;
    for (const CharacterCase& c : CHARACTER_CASES)
        for (int16_t model : {EPSON9PIN, EPSON24PIN, LASERJET}) cases.push_back({c, model});
    return cases;
}

class Cp932PaperTest : public DialogFixture, public ::testing::WithParamInterface<PaperCase> {
protected:
    void SetUp() override { saved_settings_ = machine_settings; }
    void TearDown() override {
        print_settings = {};
        DosCloseAll();
        machine_settings = saved_settings_;
        ResetMachine();
    }
    MachineSettings saved_settings_;
};

constexpr uint16_t TWIN_COLUMN = 4;

// A document of one row, the character at column 0 and its twin at column
// 4, printed whole: the sheet holds the source's dots at both places, as
// the model lays a band out on paper, and no other ink.
TEST_P(Cp932PaperTest, PrintsTheSourceGlyph) {
    const CharacterCase& c = GetParam().character;
    const int16_t model = GetParam().model;
    TempDirectory dir;
    std::string port = (dir.path() / "LPT1.PRN").string();
    StartTestMachine();
    machine_settings.lpt[0] = port;
    ASSERT_NO_FATAL_FAILURE(StartMachine(ADAPTER_VGA, 0));
    std::vector<uint16_t> codes = Codes(c);
    // Spaces between them: a row's text ends at its first empty cell.
    for (uint16_t column = 0; column < ROW_CELLS; ++column)
        WriteCell(column, 0, column < TWIN_COLUMN + 2 ? Cell{' '} : Cell{0});
    for (size_t i = 0; i < codes.size(); ++i) {
        uint16_t column = static_cast<uint16_t>(i * TWIN_COLUMN);
        WriteCell(column, 0, static_cast<Cell>(KIND_FIRST << 8 | HighByte(codes[i])));
        WriteCell(column + 1, 0, static_cast<Cell>(KIND_SECOND << 8 | LowByte(codes[i])));
    }
    document_info.row_count = 1;
    document_info.final_row = 0;
    print_settings.model = model;
    print_settings.port = 0;
    PrintDocument();
    FlushPrinters();
    std::ifstream in(port, std::ios::binary);
    std::vector<uint8_t> capture((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    printout::Printout out = printout::RenderCapture(capture);
    ASSERT_EQ(out.error, "");
    ASSERT_GE(out.pages.size(), 1u);
    const printout::Page& page = out.pages[0];

    // The band the row should make: 16-dot glyphs (the screen's fonts) on
    // the 9-pin, 24-dot ones on the others.
    const bool nine_pin = model == EPSON9PIN;
    const int dots = nine_pin ? 16 : 24;
    const int column_dots = nine_pin ? 8 : 16;
    std::vector<uint32_t> want = nine_pin ? SourceRows(c.screen_source, false, c.screen_character, 16)
                                          : SourceRows(c.printer_source, true, c.printer_character, 24);
    auto band_dot = [&](int line, int dot) {
        for (size_t i = 0; i < codes.size(); ++i) {
            int x = dot - static_cast<int>(i * TWIN_COLUMN) * column_dots;
            if (Lit(want, dots, x, line)) return true;
        }
        return false;
    };
    // Where band line i and dot k land on the sheet, and the sheet's dots
    // they cover: one each at the Epson's dot pitch below its margin; the
    // LaserJet scales 300 / 180 and doubles each dot into 2 x 2.
    std::vector<uint8_t> expected(static_cast<size_t>(page.width_dots) * page.height_dots, 0);
    int last_y = 0;
    for (int i = 0; i < dots; ++i) {
        for (int k = 0; k < 80 * column_dots; ++k) {
            if (!band_dot(i, k)) continue;
            if (model == LASERJET) {
                int y = 150 + 5 * (i + 180) / 3;
                for (int dx : {0, 1})
                    for (int dy : {0, 1})
                        expected[static_cast<size_t>(y + dy) * page.width_dots + 75 + 217 + 5 * k / 3 + dx] =
                            1;
                last_y = std::max(last_y, y + 1);
            } else {
                int margin = nine_pin ? 36 : 108;
                expected[static_cast<size_t>(i) * page.width_dots + margin + k] = 1;
                last_y = std::max(last_y, i);
            }
        }
    }
    int wrong = 0;
    for (int y = 0; y <= last_y + 40; ++y)
        for (int x = 0; x < page.width_dots; ++x)
            if (printout::PageDot(page, x, y) !=
                    (expected[static_cast<size_t>(y) * page.width_dots + x] != 0) &&
                ++wrong <= 3)
                ADD_FAILURE() << "sheet dot " << x << ", " << y;
    EXPECT_EQ(wrong, 0);
    size_t ink = 0, want_ink = 0;
    for (uint8_t byte : page.bits) ink += static_cast<size_t>(std::popcount(byte));
    for (uint8_t dot : expected) want_ink += dot;
    EXPECT_EQ(ink, want_ink) << "ink elsewhere on the sheet";
}

INSTANTIATE_TEST_SUITE_P(Characters, Cp932PaperTest, ::testing::ValuesIn(PaperCases()), [](const auto& info) {
    const char* model = info.param.model == EPSON9PIN    ? "nine_pin"
                        : info.param.model == EPSON24PIN ? "twenty_four_pin"
                                                         : "laserjet";
    return std::string(info.param.character.name) + "_" + model;
});

// Every double-byte code code page 932 maps to a character has a glyph of
// its own, the white square only 81A0h, the white square itself; the
// user-defined area (which CP932 maps to the private use area) keeps it.
TEST(Cp932Glyphs, NoCharacterIsTheWhiteSquare) {
    iconv_t cd = iconv_open("UTF-32LE", "CP932");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    int characters = 0, white = 0;
    for (uint32_t code = 0x8140; code <= 0xFCFC; ++code) {
        char in[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
        char out[8];
        char* in_p = in;
        char* out_p = out;
        size_t in_left = 2, out_left = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // One character of two bytes, not a single-byte character and another.
        if (iconv(cd, &in_p, &in_left, &out_p, &out_left) == static_cast<size_t>(-1) || in_left != 0 ||
            out_left != sizeof out - 4)
            continue;
        bool user_defined = code >= 0xF040 && code <= 0xF9FC;
        bool square = GlyphIndex(static_cast<uint16_t>(code)) == MISSING_GLYPH;
        if (user_defined) {
            EXPECT_TRUE(square) << std::hex << code;
            continue;
        }
        ++characters;
        if (square && code != 0x81A0 && ++white <= 5)
            ADD_FAILURE() << std::hex << code << " draws the white square";
    }
    iconv_close(cd);
    EXPECT_EQ(white, 0);
    EXPECT_EQ(characters,
              7724);  // iconv's CP932 has 7724 double-byte characters outside the user-defined area
}

}  // namespace
