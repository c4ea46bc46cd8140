// SPDX-License-Identifier: MIT
// The two font files of this build: their sizes, every glyph read back
// through the file formats and compared with the glyph its source font
// draws, the glyphs that may and may not be blank, a few glyphs checked dot
// by dot against the source fonts as they look, the line-drawing glyphs
// joining into closed frames through the gap between text rows, and
// the files read by the program's own readers (LoadFontsAndStore and
// DrawFramedWindow on "YT31.FNT", the 24-dot rasteriser on "YT32.FNT").
#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

#include "core/core.h"
#include "data/data_files.h"
#include "display/display_fixture.h"
#include "printing/printing.h"
#include "support/temp_directory.h"
#include "tools/glyph_codes.h"

using namespace data_test;

namespace {

// The glyph sets the tools build from the configured sources, made once.
const GlyphSet& ExpectedGlyphs(FontSet set) {
    static GlyphSet sets[2];
    static bool built[2] = {false, false};
    if (!built[set]) {
        FontSources sources;
        GlyphCodeTable codes;
        std::string error;
        bool ok = BuildGlyphCodes(codes, error) && OpenFontSources(set, SourcePaths(set), sources, error);
        if (ok) {
            ok = BuildGlyphSet(set, sources, codes, sets[set], error);
            CloseFontSources(sources);
        }
        EXPECT_TRUE(ok) << error;
        built[set] = true;
    }
    return sets[set];
}

class FontFilesTest : public ::testing::Test {
protected:
    static std::vector<uint8_t> screen_file;
    static std::vector<uint8_t> printer_file;
    static void SetUpTestSuite() {
        screen_file = ReadBytes(DataPath("YT31.FNT"));
        printer_file = ReadBytes(DataPath("YT32.FNT"));
    }
    void SetUp() override {
        ASSERT_EQ(screen_file.size(), FONT_FILE_BYTES) << "YT31.FNT";
        ASSERT_EQ(printer_file.size(), PRINTER_FONT_BYTES) << "YT32.FNT";
    }
};
std::vector<uint8_t> FontFilesTest::screen_file;
std::vector<uint8_t> FontFilesTest::printer_file;

TEST_F(FontFilesTest, ScreenFontHoldsEveryGlyphOfItsSources) {
    const GlyphSet& expected = ExpectedGlyphs(SCREEN_FONT_SET);
    ASSERT_EQ(expected.half_width.size(), HALF_WIDTH_GLYPHS);
    ASSERT_EQ(expected.full_width.size(), FULL_WIDTH_GLYPHS);
    ScreenFonts fonts = UnscrambleScreenFonts(screen_file);
    int wrong = 0;
    for (int n = 0; n < HALF_WIDTH_GLYPHS; ++n)
        for (int k = 0; k < 16; ++k)
            if (fonts.half_width[16 * n + k] != CellRow(expected.half_width[n], k) && ++wrong < 5)
                ADD_FAILURE() << "half-width glyph " << n << ", dot row " << k;
    for (uint32_t i = 0; i < FULL_WIDTH_GLYPHS; ++i)
        for (int k = 0; k < 16; ++k)
            if (ScreenRow(fonts, i, k) != CellRow(expected.full_width[i], k) && ++wrong < 5)
                ADD_FAILURE() << "full-width glyph " << i << ", dot row " << k;
    EXPECT_EQ(wrong, 0);
}

TEST_F(FontFilesTest, PrinterFontHoldsEveryGlyphOfItsSources) {
    const GlyphSet& expected = ExpectedGlyphs(PRINTER_FONT_SET);
    int wrong = 0;
    for (uint32_t n = 0; n < HALF_WIDTH_GLYPHS; ++n) {
        std::array<uint32_t, 24> rows = PrinterRows(printer_file, n);
        for (int k = 0; k < 24; ++k)
            if (rows[k] != CellRow(expected.half_width[n], k) << 8 && ++wrong < 5)  // the third byte is 0
                ADD_FAILURE() << "half-width glyph " << n << ", dot row " << k;
    }
    for (uint32_t i = 0; i < FULL_WIDTH_GLYPHS; ++i) {
        std::array<uint32_t, 24> rows = PrinterRows(printer_file, HALF_WIDTH_GLYPHS + i);
        for (int k = 0; k < 24; ++k)
            if (rows[k] != CellRow(expected.full_width[i], k) && ++wrong < 5)
                ADD_FAILURE() << "full-width glyph " << i << ", dot row " << k;
    }
    EXPECT_EQ(wrong, 0);
}

// Only glyph 00h, the half-width space and the full-width space are blank.
TEST_F(FontFilesTest, OnlyTheSpacesAreBlank) {
    ScreenFonts fonts = UnscrambleScreenFonts(screen_file);
    for (uint32_t n = 0; n < HALF_WIDTH_GLYPHS; ++n) {
        bool blank = std::all_of(&fonts.half_width[16 * n], &fonts.half_width[16 * n + 16],
                                 [](uint8_t b) { return b == 0; });
        std::array<uint32_t, 24> rows = PrinterRows(printer_file, n);
        bool printer_blank = std::all_of(rows.begin(), rows.end(), [](uint32_t r) { return r == 0; });
        bool space = n == 0x00 || n == 0x20;
        EXPECT_EQ(blank, space) << "screen half-width glyph " << n;
        EXPECT_EQ(printer_blank, space) << "printer half-width glyph " << n;
    }
    for (uint32_t i = 0; i < FULL_WIDTH_GLYPHS; ++i) {
        bool blank = true;
        for (int k = 0; k < 16; ++k) blank = blank && ScreenRow(fonts, i, k) == 0;
        std::array<uint32_t, 24> rows = PrinterRows(printer_file, HALF_WIDTH_GLYPHS + i);
        bool printer_blank = std::all_of(rows.begin(), rows.end(), [](uint32_t r) { return r == 0; });
        EXPECT_EQ(blank, i == 0) << "screen full-width glyph " << i;
        EXPECT_EQ(printer_blank, i == 0) << "printer full-width glyph " << i;
    }
}

// Dot rows as the source fonts draw them, so that a half swapped or a row
// shifted shows even where writer and reader would agree on the mistake.
struct DotRowCase {
    const char* name;
    bool printer;  // "YT32.FNT" rather than "YT31.FNT"
    bool full_width;
    uint32_t glyph;  // half-width number or GlyphIndex
    int row;
    uint32_t dots;  // leftmost dot in the highest bit of the cell's width
};
void PrintTo(const DotRowCase& c, std::ostream* os) { *os << c.name; }

constexpr DotRowCase DOT_ROW_CASES[] = {
    {"screen_A_apex", false, false, 'A', 1, 0x10},
    {"screen_A_bar", false, false, 'A', 9, 0x7C},
    {"screen_yen_bars", false, false, 0x5C, 7, 0xFE},
    {"screen_katakana_a", false, false, 0xB1 - 0x21, 2, 0xFE},
    {"screen_a_kanji_top_bar", false, true, 606, 1, 0x3FFF},
    {"screen_a_kanji_box_top", false, true, 606, 5, 0x1FFC},
    {"screen_a_kanji_base", false, true, 606, 14, 0x7FFF},
    {"screen_circled_one", false, true, 524, 0, 0x07E0},
    {"screen_box_horizontal", false, true, 492, 7, 0xFFFF},
    {"screen_horizontal_line", false, false, 0x13, 7, 0xFF},
    {"screen_top_left_corner", false, false, 0x15, 7, 0x1F},
    {"screen_top_left_corner_foot", false, false, 0x15, 15, 0x10},
    {"screen_bottom_right_corner", false, false, 0x17, 7, 0xF0},
    {"printer_A_apex", true, false, 'A', 2, 0x0180},
    {"printer_A_feet", true, false, 'A', 20, 0x383C},
    {"printer_a_kanji_top", true, true, 606, 0, 0x000006},
    {"printer_a_kanji_top_bar", true, true, 606, 1, 0xFFFFFF},
    {"printer_a_kanji_column", true, true, 606, 2, 0x00C300},
    {"printer_box_horizontal", true, true, 492, 11, 0xFFFFFF},
    {"printer_vertical_line", true, false, 0x14, 23, 0x0100},
    {"printer_horizontal_line", true, false, 0x13, 11, 0xFFFF},
};

class DotRowTest : public FontFilesTest, public ::testing::WithParamInterface<DotRowCase> {};

TEST_P(DotRowTest, MatchesTheSourceFont) {
    const DotRowCase& c = GetParam();
    uint32_t dots = 0;
    if (c.printer) {
        std::array<uint32_t, 24> rows =
            PrinterRows(printer_file, c.full_width ? HALF_WIDTH_GLYPHS + c.glyph : c.glyph);
        dots = c.full_width ? rows[c.row] : rows[c.row] >> 8;
    } else {
        ScreenFonts fonts = UnscrambleScreenFonts(screen_file);
        dots = c.full_width ? ScreenRow(fonts, c.glyph, c.row) : fonts.half_width[16 * c.glyph + c.row];
    }
    EXPECT_EQ(dots, c.dots);
}

INSTANTIATE_TEST_SUITE_P(Glyphs, DotRowTest, ::testing::ValuesIn(DOT_ROW_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The NEC characters that repeat a character of row 2 are drawn with that
// character's glyph, on screen and on paper; the others of row 13 are not.
TEST_F(FontFilesTest, NecRepeatsOfRowTwoLookLikeIt) {
    ScreenFonts fonts = UnscrambleScreenFonts(screen_file);
    auto same = [&](uint16_t a, uint16_t b) {
        uint32_t i = GlyphIndex(a), j = GlyphIndex(b);
        bool screen =
            std::equal(&fonts.full_width[32 * i], &fonts.full_width[32 * i + 32], &fonts.full_width[32 * j]);
        bool paper = PrinterRows(printer_file, HALF_WIDTH_GLYPHS + i) ==
                     PrinterRows(printer_file, HALF_WIDTH_GLYPHS + j);
        return screen && paper;
    };
    EXPECT_TRUE(same(0x8790, 0x81E0));   // nearly equal
    EXPECT_TRUE(same(0x8792, 0x81E7));   // integral
    EXPECT_TRUE(same(0x879B, 0x81BF));   // intersection
    EXPECT_TRUE(same(0x879C, 0x81BE));   // union
    EXPECT_FALSE(same(0x8793, 0x81E7));  // contour integral, from the special-character fonts
}

// Every glyph has the character the program's GlyphIndex gives it, and the
// characters at the ends of each block are the right ones.
TEST(GlyphCodes, FollowGlyphIndex) {
    GlyphCodeTable codes;
    std::string error;
    ASSERT_TRUE(BuildGlyphCodes(codes, error)) << error;
    for (uint32_t i = 0; i < FULL_WIDTH_GLYPHS; ++i) ASSERT_EQ(GlyphIndex(codes[i].shift_jis), i) << i;
    struct {
        uint32_t index;
        uint32_t unicode;
        uint8_t row, cell;
    } ends[] = {
        // clang-format off
        {0, 0x3000, 1, 1},      {95, 0x25A1, 2, 2},    {523, 0x2542, 8, 32},
        {524, 0x2460, 13, 1},   {605, 0x222A, 13, 92}, {606, 0x4E9C, 16, 1},
        {3570, 0x8155, 47, 51}, {3571, 0x5F0C, 48, 1}, {6958, 0x7464, 84, 4},
        // The further characters of code page 932, each at its first code:
        // ㍻ of row 13, 凜 of 1990, ⅰ and the first and last IBM kanji at
        // NEC's codes of them (rows 89 to 92).
        {6959, 0x337B, 13, 63}, {6960, 0x51DC, 84, 5},  {6962, 0x2170, 92, 81},
        {6975, 0x7E8A, 89, 1},  {7334, 0x9ED1, 92, 78},
        // clang-format on
    };
    for (const auto& end : ends) {
        EXPECT_EQ(codes[end.index].unicode, end.unicode) << end.index;
        EXPECT_EQ(codes[end.index].row, end.row) << end.index;
        EXPECT_EQ(codes[end.index].cell, end.cell) << end.index;
    }
}

// ---------------------------------------------------------------------------
// Frames. Half-width glyphs are laid out in a grid of cells as the screen or
// the printer shows them: each text row is the glyph's dot rows and then
// the gap, which repeats the last dot row for the glyphs that get the gap
// extension and is blank for the others. Closed frames give a fixed number
// of separate inked and blank regions; any break merges regions.

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> lit;
};

struct Geometry {
    int cell_width;
    int glyph_rows;
    int gap_rows;
    uint32_t last_extended;  // glyph numbers 8 (or 0) to this get the extension
    uint32_t first_extended;
};

using GlyphRow = std::function<uint32_t(uint32_t glyph, int row)>;

Bitmap LayOut(const std::vector<std::vector<uint8_t>>& glyphs, const Geometry& g, const GlyphRow& row_of) {
    Bitmap b;
    b.width = g.cell_width * static_cast<int>(glyphs[0].size());
    b.height = (g.glyph_rows + g.gap_rows) * static_cast<int>(glyphs.size());
    b.lit.assign(static_cast<size_t>(b.width * b.height), 0);
    for (size_t r = 0; r < glyphs.size(); ++r) {
        for (size_t c = 0; c < glyphs[r].size(); ++c) {
            uint32_t glyph = glyphs[r][c];
            bool extended = glyph >= g.first_extended && glyph <= g.last_extended;
            for (int y = 0; y < g.glyph_rows + g.gap_rows; ++y) {
                uint32_t dots = y < g.glyph_rows ? row_of(glyph, y)
                                : extended       ? row_of(glyph, g.glyph_rows - 1)
                                                 : 0;
                for (int x = 0; x < g.cell_width; ++x) {
                    int px = static_cast<int>(c) * g.cell_width + x;
                    int py = static_cast<int>(r) * (g.glyph_rows + g.gap_rows) + y;
                    b.lit[py * b.width + px] = (dots >> (g.cell_width - 1 - x)) & 1;
                }
            }
        }
    }
    return b;
}

// The number of 4-connected regions of pixels whose lit value is `lit`.
int Regions(const Bitmap& b, uint8_t lit) {
    std::vector<uint8_t> seen(b.lit.size(), 0);
    int regions = 0;
    std::vector<int> stack;
    for (int start = 0; start < b.width * b.height; ++start) {
        if (seen[start] || b.lit[start] != lit) continue;
        ++regions;
        stack.push_back(start);
        seen[start] = 1;
        while (!stack.empty()) {
            int p = stack.back();
            stack.pop_back();
            int x = p % b.width, y = p / b.width;
            const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& n : next) {
                if (n[0] < 0 || n[1] < 0 || n[0] >= b.width || n[1] >= b.height) continue;
                int q = n[1] * b.width + n[0];
                if (!seen[q] && b.lit[q] == lit) {
                    seen[q] = 1;
                    stack.push_back(q);
                }
            }
        }
    }
    return regions;
}

// A table of two by two boxes, with a spare column and row of spaces
// around it so that the outside is one region.
const std::vector<std::vector<uint8_t>> SINGLE_TABLE = {
    {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20}, {0x20, 0x15, 0x13, 0x1B, 0x13, 0x16, 0x20},  // ┌─┬─┐
    {0x20, 0x14, 0x20, 0x14, 0x20, 0x14, 0x20},                                              // │ │ │
    {0x20, 0x19, 0x13, 0x1D, 0x13, 0x1A, 0x20},  // ├─┼─┤
    {0x20, 0x14, 0x20, 0x14, 0x20, 0x14, 0x20}, {0x20, 0x18, 0x13, 0x1C, 0x13, 0x17, 0x20},  // └─┴─┘
    {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20},
};
const std::vector<std::vector<uint8_t>> DOUBLE_TABLE = {
    {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20}, {0x20, 0x0A, 0x08, 0x10, 0x08, 0x0B, 0x20},  // ╔═╦═╗
    {0x20, 0x09, 0x20, 0x09, 0x20, 0x09, 0x20},                                              // ║ ║ ║
    {0x20, 0x0E, 0x08, 0x12, 0x08, 0x0F, 0x20},  // ╠═╬═╣
    {0x20, 0x09, 0x20, 0x09, 0x20, 0x09, 0x20}, {0x20, 0x0D, 0x08, 0x11, 0x08, 0x0C, 0x20},  // ╚═╩═╝
    {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20},
};

struct FrameCase {
    const char* name;
    bool printer;
    Geometry geometry;
};
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

constexpr FrameCase FRAME_CASES[] = {
    {"vga_and_ega_screen", false, {8, 16, 3, 29, 8}},
    {"hercules_screen", false, {8, 16, 4, 29, 8}},
    {"nine_pin_printer", false, {8, 16, 2, 31, 0}},
    {"twenty_four_dot_printer", true, {16, 24, 16, 31, 0}},
};

class FrameTest : public FontFilesTest, public ::testing::WithParamInterface<FrameCase> {
protected:
    GlyphRow Rows() {
        if (GetParam().printer)
            return [](uint32_t glyph, int row) { return PrinterRows(printer_file, glyph)[row] >> 8; };
        auto fonts = std::make_shared<ScreenFonts>(UnscrambleScreenFonts(screen_file));
        return [fonts](uint32_t glyph, int row) { return uint32_t{fonts->half_width[16 * glyph + row]}; };
    }
};

TEST_P(FrameTest, SingleLinesCloseEveryBox) {
    Bitmap b = LayOut(SINGLE_TABLE, GetParam().geometry, Rows());
    EXPECT_EQ(Regions(b, 1), 1);  // one joined set of lines
    EXPECT_EQ(Regions(b, 0), 5);  // the outside and four boxes
}

TEST_P(FrameTest, DoubleLinesCloseEveryBox) {
    Bitmap b = LayOut(DOUBLE_TABLE, GetParam().geometry, Rows());
    EXPECT_EQ(Regions(b, 1), 5);  // the outer line and the inner line of each box
    EXPECT_EQ(Regions(b, 0), 6);  // the outside, four boxes, the channel between the lines
}

INSTANTIATE_TEST_SUITE_P(Geometries, FrameTest, ::testing::ValuesIn(FRAME_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The program's own loader and frame on the real file.

// A machine reset with the chosen adapter, in a fresh working directory
// that holds this build's font files.
class ProgramReaderTest : public display_test::DisplayTest {
protected:
    std::optional<yt_test::TempDirectory> temp;  // the working directory while it lasts
    std::string directory;

    void StartIn(uint8_t adapter) {
        temp.emplace();
        directory = temp->path().string();
        std::filesystem::copy_file(DataPath("YT31.FNT"), "YT31.FNT");
        std::filesystem::copy_file(DataPath("YT32.FNT"), "YT32.FNT");
        machine_settings.data_dir = directory;
        StartAdapter(adapter);
        fonts = {};
    }
    void TearDown() override {
        print_buffers = {};
        print_settings = {};
        DosCloseAll();
        temp.reset();
        DisplayTest::TearDown();
    }
};

// Every record of "YT32.FNT" as the program's rasteriser puts it into the
// band, at column 0 of a 24-pin job: the dots the file format gives.
TEST_F(ProgramReaderTest, RasteriserReadsThePrinterFont) {
    StartIn(ADAPTER_VGA);
    std::vector<uint8_t> band(BAND_BUFFER_BYTES);
    print_buffers.band_buffer = band.data();
    print_buffers.printer_font = DosOpen("YT32.FNT", "rb");
    ASSERT_NE(print_buffers.printer_font, nullptr);
    print_settings.model = EPSON24PIN;
    std::vector<uint8_t> file = ReadBytes(DataPath("YT32.FNT"));
    int wrong = 0;
    for (uint32_t record = 0; record < HALF_WIDTH_GLYPHS + FULL_WIDTH_GLYPHS && wrong < 5; ++record) {
        std::fill(band.begin(), band.end(), 0);
        bool full = record >= HALF_WIDTH_GLYPHS;
        if (full)
            RasterizeFullWidth(static_cast<uint16_t>(record - HALF_WIDTH_GLYPHS), 0);
        else
            RasterizeHalfWidth(static_cast<uint16_t>(record), 0);
        std::array<uint32_t, 24> rows = PrinterRows(file, record);
        for (int r = 0; r < 24; ++r) {
            const uint8_t* line = &band[160 * r];
            uint32_t got = uint32_t{line[0]} << 16 | uint32_t{line[1]} << 8 | (full ? line[2] : 0);
            if (got != rows[r] && ++wrong <= 5) ADD_FAILURE() << "record " << record << ", row " << r;
        }
    }
    EXPECT_EQ(wrong, 0);
}

class LoadedFontTest : public ProgramReaderTest, public ::testing::WithParamInterface<uint8_t> {
protected:
    void SetUp() override {
        ProgramReaderTest::SetUp();
        StartIn(GetParam());
    }
};

TEST_P(LoadedFontTest, LoaderReadsTheFontsAndFramesClose) {
    ASSERT_EQ(LoadFontsAndStore(), 1);
    ScreenFonts expected = UnscrambleScreenFonts(ReadBytes(DataPath("YT31.FNT")));
    EXPECT_TRUE(std::equal(expected.half_width.begin(), expected.half_width.end(), fonts.half_width));
    EXPECT_TRUE(std::equal(expected.full_width.begin(), expected.full_width.end(), fonts.full_width));

    // The dictionary window's frame, as the screen shows it: within its
    // cells the frame line (ink) parts the dark strip outside it from the
    // dark strip inside it, next to the lit inside of the window.
    const uint16_t left = 43, top = 3, right = 78, bottom = 14;
    DrawFramedWindow(left, top, right, bottom);
    Bitmap b;
    b.width = 8 * (right - left + 1);
    b.height = display_test::Scanlines() * (bottom - top + 1);
    b.lit.assign(static_cast<size_t>(b.width * b.height), 0);
    for (uint16_t r = top; r <= bottom; ++r) {
        for (uint16_t c = left; c <= right; ++c) {
            std::vector<uint32_t> bytes = display_test::CellBytes(c, r);
            for (int k = 0; k < display_test::Scanlines(); ++k)
                for (int x = 0; x < 8; ++x)
                    b.lit[((r - top) * display_test::Scanlines() + k) * b.width + (c - left) * 8 + x] =
                        (bytes[k] >> (7 - x)) & 1;  // plane 0: set in colour 7, clear in colour 0
        }
    }
    EXPECT_EQ(Regions(b, 0), 2);  // the dark strips outside and inside the line
    EXPECT_EQ(Regions(b, 1), 2);  // the line, and the window's lit inside
}

INSTANTIATE_TEST_SUITE_P(Adapters, LoadedFontTest,
                         ::testing::Values(uint8_t{ADAPTER_VGA}, uint8_t{ADAPTER_HERCULES}),
                         [](const auto& info) { return std::string(display_test::AdapterName(info.param)); });

}  // namespace
