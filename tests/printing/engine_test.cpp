// SPDX-License-Identifier: MIT
// The page loop over documents of blank rows with a few marked glyphs, so
// that the whole byte stream can be written out: pages of 40 rows and the
// model's page ends, form feeds (in row 12, in row 40, twice in one row),
// a lead byte in column 79, half-width katakana, the reset after a job, the
// missing "YT32.FNT", the progress counter, and a printer that fails.
#include "printing/texts.h"
#include "printing_fixture.h"

using namespace printing_test;

namespace {

const Bytes ROW_9 = B({ESC, 'A', 8}) + CRLF + B({ESC, 'A', 8}) + CRLF + B({ESC, 'A', 2}) + CRLF;
const Bytes ROW_24 = B({ESC, '3', 24}) + CRLF + B({ESC, '3', 16}) + CRLF;

Bytes PageEnd9(int rows_on_page) {
    return B({ESC, 'A', 18}) + Repeat(CRLF, 40 - rows_on_page) + B({ESC, 'A', 72}) + CRLF;
}
Bytes PageEnd24(int rows_on_page) {
    return B({ESC, '3', 40}) + Repeat(CRLF, 40 - rows_on_page) + B({ESC, '3', 190}) + CRLF + CRLF;
}

class EngineTest : public PrintingFixture {
protected:
    void SetUp() override {
        PrintingFixture::SetUp();
        StartScreenAndStore();
    }
    // Rows of blanks, with the given rows replaced.
    void SetRows(int count, const std::vector<std::pair<int, std::string>>& special = {}) {
        std::vector<std::string> rows(static_cast<size_t>(count), std::string());
        for (const auto& [row, text] : special) rows[static_cast<size_t>(row)] = text;
        SetDocument(rows);
    }
    Bytes Print() {
        PrintDocument();
        return Capture();
    }
    void ExpectStream(const Bytes& want) {
        Bytes got = Print();
        EXPECT_EQ(got, want) << FirstDifference(got, want);
    }
};

TEST_F(EngineTest, Epson9Pin85RowsMakePagesOf40_40And5) {
    print_settings.model = EPSON9PIN;
    SetRows(85);
    ExpectStream(Repeat(ROW_9, 40) + PageEnd9(40) + Repeat(ROW_9, 40) + PageEnd9(40) + Repeat(ROW_9, 5));
}

TEST_F(EngineTest, Epson24Pin85RowsMakePagesOf40_40And5) {
    print_settings.model = EPSON24PIN;
    WritePrinterFont({}, 10);
    SetRows(85);
    ExpectStream(Repeat(ROW_24, 40) + PageEnd24(40) + Repeat(ROW_24, 40) + PageEnd24(40) + Repeat(ROW_24, 5));
}

TEST_F(EngineTest, LaserJet85RowsEjectTwoSheetsOnTheWay) {
    print_settings.model = LASERJET;
    WritePrinterFont({}, 10);
    SetRows(85);
    // Blank rows send nothing; each full page ends with a reset, the last
    // is left to the reset after the job.
    ExpectStream(
        S("\x1B"
          "E\x1B"
          "E"));
}

struct FormFeedCase {
    const char* name;
    std::vector<std::pair<int, std::string>> rows;
    int row_count;
    std::vector<int> page_rows;  // rows on each page that ends with a page end
    int rows_after;
};

TEST_F(EngineTest, FormFeeds) {
    const FormFeedCase cases[] = {
        {"in row 12 of the page",
         {{11,
           "ab\x0C"
           "cd"}},
         20,
         {12},
         8},
        {"in row 40 of the page: one page end", {{39, "\x0C"}}, 45, {40}, 5},
        {"two in one row: one page end", {{2, "\x0C\x0C"}}, 5, {3}, 2},
        {"in row 12 of the second page", {{51, "\x0C"}}, 53, {40, 12}, 1},
        {"in the last row: the page ends after it", {{4, "\x0C"}}, 5, {5}, 0},
    };
    print_settings.model = EPSON9PIN;
    for (const FormFeedCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(PortPath(0));
        SetRows(c.row_count, c.rows);
        Bytes want;
        for (int rows : c.page_rows) want = want + Repeat(ROW_9, rows) + PageEnd9(rows);
        want = want + Repeat(ROW_9, c.rows_after);
        ExpectStream(want);
        SetRows(c.row_count);  // blank the special rows for the next case
    }
}

TEST_F(EngineTest, FormFeedOn24PinFillsThePageWithItsRowHeight) {
    print_settings.model = EPSON24PIN;
    WritePrinterFont({}, 10);
    SetRows(13, {{11, "\x0C"}});
    ExpectStream(Repeat(ROW_24, 12) + PageEnd24(12) + ROW_24);
}

// A glyph whose first dot row is all ink, in the 9-pin's screen font.
void MarkHalfWidth(Bytes& half, uint16_t number) { half[16u * number] = 0xFF; }

Bytes Pass9WithInkIn(std::initializer_list<int> columns) {
    int last = 0;
    for (int c : columns) last = std::max(last, c);
    Bytes data(static_cast<size_t>(8 * (last + 1)), 0);
    for (int c : columns)
        for (int k = 0; k < 8; ++k) data[static_cast<size_t>(8 * c + k)] = 0x80;
    uint16_t n = static_cast<uint16_t>(data.size());
    return B({ESC, 'P', ' ', ' ', ' ', ' ', ESC, '*', 6, n & 0xFF, n >> 8}) + data + B({ESC, 'A', 8}) + CRLF;
}
const Bytes REST_OF_ROW_9 = B({ESC, 'A', 8}) + CRLF + B({ESC, 'A', 2}) + CRLF;

TEST_F(EngineTest, TextAfterAFormFeedKeepsItsColumns) {
    print_settings.model = EPSON9PIN;
    MarkHalfWidth(half_, 'x');
    SetRows(1, {{0, "a\x0Cx"}});
    // The form feed leaves column 1 blank; x prints in column 2. One row
    // on the page, so the form feed feeds 39 rows.
    ExpectStream(Pass9WithInkIn({2}) + REST_OF_ROW_9 + PageEnd9(1));
}

TEST_F(EngineTest, HalfWidthKatakanaUsesGlyphsFrom80h) {
    print_settings.model = EPSON9PIN;
    MarkHalfWidth(half_, 0x90);
    SetRows(1, {{0, "  \xB1"}});
    ExpectStream(Pass9WithInkIn({2}) + REST_OF_ROW_9);
}

TEST_F(EngineTest, FullWidthCharactersTakeTwoColumns) {
    print_settings.model = EPSON9PIN;
    uint16_t glyph = GlyphIndex(0x889F);
    full_[32u * glyph + 1] = 0xFF;  // row 0, the left 8 dots
    full_[32u * glyph + 0] = 0xFF;  // row 0, the right 8 dots
    MarkHalfWidth(half_, 'z');
    SetRows(1, {{0, "\x88\x9Fz"}});
    ExpectStream(Pass9WithInkIn({0, 1, 2}) + REST_OF_ROW_9);
}

TEST_F(EngineTest, ALeadByteInColumn79PrintsNothing) {
    print_settings.model = EPSON9PIN;
    std::fill(full_.begin(), full_.end(), 0xFF);  // any full-width glyph would show
    std::string row(79, ' ');
    row += '\x88';
    SetRows(1, {{0, row}});
    ExpectStream(ROW_9);
}

TEST_F(EngineTest, GlyphZeroIsDrawnAfterTheRowsText) {
    print_settings.model = EPSON9PIN;
    MarkHalfWidth(half_, 0);
    SetRows(2, {{0, "abc"}, {1, std::string(80, 'a')}});
    // Glyph 0 lands in column 3 of the short row and nowhere in the full one.
    ExpectStream(Pass9WithInkIn({3}) + REST_OF_ROW_9 + ROW_9);
}

TEST_F(EngineTest, ResetAfterTheJob) {
    struct ResetCase {
        int16_t model;
        Bytes bytes;
    };
    const ResetCase cases[] = {
        {EPSON9PIN, B({ESC, '@'})}, {EPSON24PIN, B({ESC, '@'})}, {LASERJET, B({ESC, 'E'})}, {NO_PRINTER, {}}};
    for (const ResetCase& c : cases) {
        std::filesystem::remove(PortPath(0));
        print_settings.model = c.model;
        ResetPrinter();
        EXPECT_EQ(Capture(), c.bytes) << "model " << c.model;
    }
}

TEST_F(EngineTest, Epson9PinPrintsWithoutThe24DotFont) {
    print_settings.model = EPSON9PIN;
    SetRows(2);
    ExpectStream(Repeat(ROW_9, 2));
    EXPECT_EQ(print_buffers.printer_font, nullptr);
}

TEST_F(EngineTest, TheFontFileIsClosedAfterTheJob) {
    print_settings.model = LASERJET;
    WritePrinterFont({}, 10);
    SetRows(1);
    for (int job = 0; job < 100; ++job) PrintDocument();
    EXPECT_EQ(print_buffers.printer_font, nullptr);
    DosFile* other = DosOpen("YT32.FNT", "rb");
    ASSERT_NE(other, nullptr) << "the jobs left files open";
    DosClose(other);
}

using EngineDeathTest = EngineTest;

TEST_F(EngineDeathTest, A24DotModelWithoutYT32EndsTheProgram) {
    for (int16_t model : {EPSON24PIN, LASERJET}) {
        print_settings.model = model;
        SetRows(3, {{0, "abc"}});
        EXPECT_EXIT(PrintDocument(), ::testing::ExitedWithCode(1), "");
        EXPECT_FALSE(std::filesystem::exists(PortPath(0))) << "nothing was sent before the end";
    }
}

// The counter's cells against the same text drawn by DrawString elsewhere.
class ProgressTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Digits and 行 with shapes of their own, so that every number shows.
        for (int d = 0; d < 10; ++d)
            for (int r = 0; r < 16; ++r) half_[16u * ('0' + d) + r] = static_cast<uint8_t>(0x11 * d + r);
        uint16_t gyou = GlyphIndex(0x8D73);
        for (int i = 0; i < 32; ++i) full_[32u * gyou + i] = static_cast<uint8_t>(0xC3 ^ i);
    }
    std::vector<uint32_t> Cells(int left, int right, int row) {
        std::vector<uint32_t> pixels(SCREEN_MAX_PIXELS);
        int width = 0, height = 0;
        RenderScreen(pixels.data(), width, height);
        std::vector<uint32_t> out;
        for (int y = 19 * row; y < 19 * row + 19; ++y)
            for (int x = 8 * left; x < 8 * (right + 1); ++x)
                out.push_back(pixels[static_cast<size_t>(y) * width + x]);
        return out;
    }
    // The counter's cells hold exactly this text (one cell a byte).
    void ExpectCounterShows(const char* text) {
        text_pen = {35, 20, 0, 7};
        DrawString(text);
        int right = 35 + static_cast<int>(std::strlen(text)) - 1;
        EXPECT_EQ(Cells(35, right, 11), Cells(35, right, 20)) << "the counter should read \"" << text << "\"";
    }
};

TEST_F(ProgressTest, ShowsTheLineOnThePage) {
    print_settings.model = EPSON9PIN;
    ShowPrintProgress(0);
    ExpectCounterShows("1 \x8D\x73 ");
    SetRows(40);
    PrintDocument();
    ExpectCounterShows("40 \x8D\x73 ");
}

TEST_F(ProgressTest, AShorterNumberLeavesBlanksBehind) {
    print_settings.model = EPSON9PIN;
    SetRows(41);
    PrintDocument();
    // "40 行 " then "1 行 " over it: the last cell of the old text was a blank.
    ExpectCounterShows("1 \x8D\x73  ");
}

// The message is the print command's (its progress box); the page loop
// only stops sending.
TEST_F(EngineTest, APrinterErrorEndsTheJob) {
    machine_settings.lpt[0] = (dir_.path() / "missing" / "LPT1.PRN").string();
    print_settings.model = EPSON9PIN;
    SetRows(100);
    PrintDocument();
    EXPECT_EQ(printer_status.failed, 1);
    // The reset after the job goes nowhere either.
    machine_settings.lpt[0] = PortPath(0).string();
    ResetPrinter();
    EXPECT_EQ(Capture(), Bytes{});
    // The next job starts afresh.
    SetRows(1);
    PrintDocument();
    EXPECT_EQ(printer_status.failed, 0);
    EXPECT_EQ(Capture(), ROW_9);
}

}  // namespace
