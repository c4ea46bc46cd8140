// SPDX-License-Identifier: MIT
// The printout viewer against the drivers: the bytes a driver sends for a
// band, rendered by the viewer, compared dot for dot with the band that
// produced them on each model; whole jobs cut into sheets at the page ends;
// the bundled sample printed on the 9-pin printer against the screen that
// shows it; the language detection and the captures it refuses; the PNG
// and PDF files.
#include "tools/printout/printout.h"

#include <random>

#include "printing_fixture.h"

using namespace printing_test;

namespace {

class PrintoutTest : public PrintingFixture {
protected:
    // A band of pseudo-random dots over the model's raster lines.
    void FillBand(int lines, int line_bytes, uint32_t seed) {
        std::mt19937 random(seed);
        for (int i = 0; i < lines * line_bytes; ++i)
            band()[i] = static_cast<uint8_t>(random() & random() & 0xFF);
        band()[0] |= 0x80;                                       // the first dot
        band()[(lines - 1) * line_bytes + line_bytes - 1] |= 1;  // and the last
    }
    bool BandDot(int line, int dot, int line_bytes) {
        return band()[line * line_bytes + dot / 8] & (0x80 >> dot % 8);
    }
    printout::Printout Render() { return printout::RenderCapture(Capture()); }
};

// Every dot of a sheet is the expected one.
template <typename Expected>
void ExpectSheet(const printout::Page& page, Expected expected) {
    int wrong = 0;
    for (int y = 0; y < page.height_dots; ++y) {
        for (int x = 0; x < page.width_dots; ++x) {
            if (printout::PageDot(page, x, y) == expected(x, y)) continue;
            if (++wrong <= 5)
                ADD_FAILURE() << "dot x " << x << ", y " << y << " should be "
                              << (expected(x, y) ? "ink" : "blank");
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(PrintoutTest, Epson9PinBandRoundTrip) {
    print_settings.model = EPSON9PIN;
    FillBand(18, 80, 9);
    SendEpson9PinBand();
    printout::Printout out = Render();
    ASSERT_EQ(out.error, "");
    EXPECT_EQ(out.language, printout::LANGUAGE_ESCP_9PIN);
    EXPECT_EQ(out.dpi_x, 90);
    EXPECT_EQ(out.dpi_y, 72);
    ASSERT_EQ(out.pages.size(), 1u);
    EXPECT_EQ(out.pages[0].width_dots, 765);
    EXPECT_EQ(out.pages[0].height_dots, 792);
    // The 0.4-inch margin is 36 dots at 90 dpi; the pin rows are 1/72 inch.
    ExpectSheet(out.pages[0],
                [&](int x, int y) { return y < 18 && x >= 36 && x < 36 + 640 && BandDot(y, x - 36, 80); });
}

TEST_F(PrintoutTest, Epson24PinBandRoundTrip) {
    print_settings.model = EPSON24PIN;
    FillBand(40, 160, 24);
    SendEpson24PinBand();
    printout::Printout out = Render();
    ASSERT_EQ(out.error, "");
    EXPECT_EQ(out.language, printout::LANGUAGE_ESCP_24PIN);
    ASSERT_EQ(out.pages.size(), 1u);
    EXPECT_EQ(out.pages[0].width_dots, 1530);
    EXPECT_EQ(out.pages[0].height_dots, 1980);
    // The 0.6-inch margin is 108 dots at 180 dpi.
    ExpectSheet(out.pages[0], [&](int x, int y) {
        return y < 40 && x >= 108 && x < 108 + 1280 && BandDot(y, x - 108, 160);
    });
}

TEST_F(PrintoutTest, LaserJetBandRoundTrip) {
    print_settings.model = LASERJET;
    FillBand(40, 160, 300);
    constexpr uint16_t LINE_ON_PAGE = 7;
    SendLaserJetBand(LINE_ON_PAGE);
    ResetPrinter();
    printout::Printout out = Render();
    ASSERT_EQ(out.error, "");
    EXPECT_EQ(out.language, printout::LANGUAGE_PCL);
    ASSERT_EQ(out.pages.size(), 1u) << "the reset ejects the sheet";
    EXPECT_FALSE(out.unejected_page);
    EXPECT_EQ(out.pages[0].width_dots, 2550);
    EXPECT_EQ(out.pages[0].height_dots, 3300);
    // Line i at Y = 5 (40 L + i + 180) / 3 and the row below it, below the
    // 150-dot top margin; dot k at 5k/3 and 5k/3 + 1 from 217 dots, on a
    // logical page 75 dots in.
    std::vector<uint8_t> expected(2550u * 3300u, 0);
    for (int i = 0; i < 40; ++i) {
        int y = 150 + 5 * (40 * LINE_ON_PAGE + i + 180) / 3;
        for (int k = 0; k < 1280; ++k) {
            if (!BandDot(i, k, 160)) continue;
            for (int dx : {0, 1})
                for (int dy : {0, 1}) {
                    int o = 5 * k / 3 + dx;
                    expected[static_cast<size_t>(y + dy) * 2550 + 75 + 217 + o] = 1;
                }
        }
    }
    ExpectSheet(out.pages[0], [&](int x, int y) { return expected[static_cast<size_t>(y) * 2550 + x] != 0; });
}

// A whole job: every page's first row carries a mark in column 3.
class PrintoutJobTest : public PrintoutTest {
protected:
    void SetUp() override {
        PrintoutTest::SetUp();
        StartScreenAndStore();
        half_[16 * 'x'] = 0xFF;
        Record24 x;
        x.dots[0][0] = 0xFF;
        WritePrinterFont({{'x', x}}, 191);
        std::vector<std::string> rows(85, "");
        rows[0] = rows[40] = rows[80] = "   x";
        rows[50] = "\x0C";  // page 2 ends after its 11th row
        rows[51] = "   x";
        SetDocument(rows);
    }
    printout::Printout PrintJob(int16_t model) {
        print_settings.model = model;
        PrintDocument();
        ResetPrinter();
        return Render();
    }
    // Sheets and the rows where ink lies.
    static std::vector<std::vector<int>> InkRows(const printout::Printout& out) {
        std::vector<std::vector<int>> sheets;
        for (const printout::Page& page : out.pages) {
            std::vector<int> rows;
            for (int y = 0; y < page.height_dots; ++y)
                for (int x = 0; x < page.width_dots; ++x)
                    if (printout::PageDot(page, x, y)) {
                        rows.push_back(y);
                        break;
                    }
            sheets.push_back(rows);
        }
        return sheets;
    }
};

TEST_F(PrintoutJobTest, Epson9PinPagesAreElevenInchForms) {
    printout::Printout out = PrintJob(EPSON9PIN);
    ASSERT_EQ(out.error, "");
    // Rows 0 and 40 start sheets 1 and 2; the form feed in row 51 ends
    // sheet 2, so row 52 (index 51) starts sheet 3 and row 81 (index 80)
    // is its 30th row (y = 29 x 18).
    std::vector<std::vector<int>> want = {{0}, {0}, {0, 29 * 18}};
    EXPECT_EQ(InkRows(out), want);
    // Column 3: 36 + 24 dots from the edge, eight dots wide.
    EXPECT_TRUE(printout::PageDot(out.pages[0], 60, 0));
    EXPECT_TRUE(printout::PageDot(out.pages[0], 67, 0));
    EXPECT_FALSE(printout::PageDot(out.pages[0], 68, 0));
}

TEST_F(PrintoutJobTest, Epson24PinPagesAreElevenInchForms) {
    printout::Printout out = PrintJob(EPSON24PIN);
    ASSERT_EQ(out.error, "");
    std::vector<std::vector<int>> want = {{0}, {0}, {0, 29 * 40}};
    EXPECT_EQ(InkRows(out), want);
    EXPECT_TRUE(printout::PageDot(out.pages[0], 108 + 48, 0));
}

TEST_F(PrintoutJobTest, LaserJetEjectsASheetPerPage) {
    printout::Printout out = PrintJob(LASERJET);
    ASSERT_EQ(out.error, "");
    EXPECT_FALSE(out.unejected_page);
    // Each row's first raster line 1 inch plus its row below the 1/2-inch
    // top margin: 150 + 5 (40 L + 180) / 3, and the row it is doubled into.
    const int row_30 = 150 + 5 * (40 * 29 + 180) / 3;
    std::vector<std::vector<int>> want = {{450, 451}, {450, 451}, {450, 451, row_30, row_30 + 1}};
    EXPECT_EQ(InkRows(out), want);
}

// Two jobs in a row on one port: the second starts on a sheet of its own
// on every model (on the Epsons its first row was printed on the last
// sheet of the first job before), the sheets look alike, and counting the
// sheets gives what rendering them gives.
TEST_F(PrintoutJobTest, EachJobStartsOnANewSheet) {
    for (int16_t model : {EPSON9PIN, EPSON24PIN, LASERJET}) {
        SCOPED_TRACE(model);
        std::filesystem::remove(PortPath(0));
        printout::Printout one = PrintJob(model);
        ASSERT_EQ(one.pages.size(), 3u);
        printout::Printout two = PrintJob(model);
        ASSERT_EQ(two.error, "");
        ASSERT_EQ(two.pages.size(), 6u);
        std::vector<std::vector<int>> rows = InkRows(two);
        for (size_t sheet = 0; sheet < 3; ++sheet) EXPECT_EQ(rows[sheet + 3], rows[sheet]) << "sheet " << sheet;
        EXPECT_EQ(printout::CountSheets(Capture()), 6u);
    }
}

// A capture and the sheets it ends on: rendered without error onto that
// many sheets, and counted as many without drawing them.
struct SheetCase {
    const char* name;
    std::string capture;
    size_t sheets;
};

printout::Printout ExpectSheets(const SheetCase& c) {
    Bytes capture(c.capture.begin(), c.capture.end());
    printout::Printout out = printout::RenderCapture(capture);
    EXPECT_EQ(out.error, "");
    EXPECT_EQ(out.pages.size(), c.sheets);
    EXPECT_EQ(printout::CountSheets(capture), c.sheets);
    return out;
}

TEST(PrintoutSheets, AResetStartsANewSheetOnlyWhenTheJobBeforeLeftOne) {
    const std::string band = std::string("\x1B*\x06\x01\x00\x80\x1B" "A\x12\r\n", 11);
    const SheetCase cases[] = {
        {"one job and its reset", band + "\x1B@", 1},
        {"two jobs", band + "\x1B@" + band + "\x1B@", 2},
        {"a job that ends at the top of a form", band + "\x0C\x1B@" + band + "\x1B@", 2},
        {"resets in a row", band + "\x1B@\x1B@\x1B@" + band, 2},
        {"a reset before the first job", "\x1B@" + band + "\x1B@", 1},
    };
    for (const SheetCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const printout::Page& page : ExpectSheets(c).pages) EXPECT_TRUE(printout::PageDot(page, 0, 0));
    }
}

// The sheets a job ends on, as its notice counts them, where a count of its
// form feeds or resets would be wrong: the Epson pages end by line feeds,
// the paper moved onto a sheet counts without ink, an image's lower pins
// reach the next sheet but ink right of the sheet reaches none, and a
// LaserJet sheet is ejected by a form feed even blank, by a reset only
// after raster rows (dots or not), and at the end when never ejected.
TEST(PrintoutSheets, CountingGivesWhatRenderingGives) {
    using namespace std::string_literals;
    // 9-pin: a sheet is 792 dots (1/72 inch) high and 765 columns wide;
    // ESC A n moves n dots a line feed.
    const std::string to_dot_791 = "\x1B" "A\xFF\n\n\n\x1B" "A\x1A\n"s;
    auto image = [](size_t columns, size_t inked, uint8_t dots) {
        std::string bytes = "\x1B*\x06"s + static_cast<char>(columns & 0xFF) + static_cast<char>(columns >> 8);
        std::string data(columns, '\0');
        data[inked] = static_cast<char>(dots);
        return bytes + data;
    };
    const std::string eleven_inches = "\x1B" "A\x48" + std::string(11, '\n');
    const std::string raster = "\x1B*r1A\x1B*b1W\x80"s;
    const SheetCase cases[] = {
        {"9-pin: a form fed by line feeds", image(1, 0, 0x80) + eleven_inches, 1},
        {"9-pin: a line feed past the form moves onto a blank sheet", image(1, 0, 0x80) + eleven_inches + "\n", 2},
        {"9-pin: form feeds", image(1, 0, 0x80) + "\x0C" + image(1, 0, 0x80) + "\x0C\x0C", 3},
        {"9-pin: the top pin on the form's last dot", to_dot_791 + image(1, 0, 0x80), 1},
        {"9-pin: the lowest pin past the form's end", to_dot_791 + image(1, 0, 0x01), 2},
        {"9-pin: that pin right of the sheet's width", to_dot_791 + image(770, 766, 0x01), 1},
        {"9-pin: that pin in the sheet's last column", to_dot_791 + image(770, 764, 0x01), 2},
        {"9-pin: an image of no ink past the form's end", to_dot_791 + image(3, 1, 0x00), 1},
        {"PCL: blank sheets ejected by form feeds", "\x1B" "E\x0C\x0C"s, 2},
        {"PCL: resets alone eject nothing", "\x1B" "E\x1B" "E"s, 0},
        {"PCL: a reset after raster rows", raster + "\x1B" "E\x1B" "E", 1},
        {"PCL: raster rows of no ink", "\x1B*b2W\0\0\x1B" "E"s, 1},
        {"PCL: the last sheet never ejected", raster + "\x1B" "E" + raster, 2},
    };
    for (const SheetCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSheets(c);
    }
}

// A capture whose last job was cut short inside a command (a full disk or
// a stop, in a file written before jobs were cut back): the stream breaks
// off there, and the sheets of the whole job before it are rendered as
// they were; only the sheet the cut job was on differs, by its dots.
TEST_F(PrintoutJobTest, AJobCutShortKeepsTheSheetsBeforeIt) {
    for (int16_t model : {EPSON9PIN, EPSON24PIN, LASERJET}) {
        SCOPED_TRACE(model);
        std::filesystem::remove(PortPath(0));
        printout::Printout whole = PrintJob(model);
        ASSERT_EQ(whole.error, "");
        Bytes first_job = Capture();
        PrintJob(model);
        Bytes both = Capture();
        // Into the first graphics command of the second job.
        std::string text(both.begin(), both.end());
        size_t command = text.find(model == LASERJET ? "\x1B*b" : "\x1B*", first_job.size());
        ASSERT_NE(command, std::string::npos);
        Bytes cut(both.begin(), both.begin() + static_cast<std::ptrdiff_t>(command + 6));

        printout::Printout out = printout::RenderCapture(cut);
        EXPECT_EQ(out.language, whole.language);
        EXPECT_NE(out.error.find("cut off by the end of the capture"), std::string::npos) << out.error;
        ASSERT_GE(out.pages.size(), whole.pages.size());
        for (size_t n = 0; n + 1 < whole.pages.size(); ++n)
            EXPECT_TRUE(out.pages[n].bits == whole.pages[n].bits) << "sheet " << n + 1;
        const printout::Page& last = whole.pages.back();
        const printout::Page& same = out.pages[whole.pages.size() - 1];
        for (size_t i = 0; i < last.bits.size(); ++i)
            ASSERT_EQ(same.bits[i] & last.bits[i], last.bits[i])
                << "the last whole sheet lost dots at byte " << i;
    }
}

// The bundled sample on the 9-pin printer: each character's dots where
// the screen shows its pixels.
TEST_F(PrintoutTest, TheSamplePrintsAsTheScreenShowsIt) {
    machine_settings.data_dir = YT_DATA_BUILD_DIR;
    ResetMachine();
    fonts = {};
    print_buffers = {};
    DetectDisplayAdapter();
    ASSERT_EQ(LoadFontsAndStore(), 1) << "YT31.FNT of this build must be in " << YT_DATA_BUILD_DIR;
    ResetGraphicsController();
    ClearTextArea();
    std::string sample = std::string(YT_SOURCE_DIR) + "/samples/SAMPLE.TXT";
    ASSERT_LT(DosPathOfArgument(sample.c_str(), document_info.path, PATH_BYTES), PATH_BYTES);
    ASSERT_EQ(LoadDocument(view_state.doc_column, view_state.doc_row), 1);
    DrawTextArea(0);
    std::vector<uint32_t> screen(SCREEN_MAX_PIXELS);
    int width = 0, height = 0;
    RenderScreen(screen.data(), width, height);

    print_settings.model = EPSON9PIN;
    PrintDocument();
    printout::Printout out = Render();
    ASSERT_EQ(out.error, "");
    ASSERT_FALSE(out.pages.empty());
    const printout::Page& sheet = out.pages[0];

    // Text rows 2 to 23 show document rows 0 to 21; a glyph's 16 dot rows
    // lie in the top 16 scanlines of the screen's 19-scanline row.
    int rows = std::min<int>(22, document_info.row_count);
    int inked = 0, wrong = 0;
    for (int r = 0; r < rows; ++r) {
        for (int x = 0; x < 640; ++x) {
            for (int j = 0; j < 16; ++j) {
                bool lit = screen[static_cast<size_t>(19 * (r + 2) + j) * width + x] != 0x000000;
                bool ink = printout::PageDot(sheet, 36 + x, 18 * r + j);
                inked += ink;
                if (lit != ink && ++wrong <= 5)
                    ADD_FAILURE() << "document row " << r << ", dot " << x << ", line " << j << ": screen "
                                  << (lit ? "lit" : "dark") << ", paper " << (ink ? "ink" : "blank");
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(inked, 1000) << "the sample's text should be on the paper";
}

struct RefusedCase {
    const char* name;
    std::string capture;
    const char* error;
};

TEST(PrintoutRefusals, SaysWhatItCannotRead) {
    const RefusedCase cases[] = {
        {"empty", "", "empty"},
        {"plain text", "Hello", "does not start with an ESC/P or PCL command"},
        {"ESC/P with printer text", "\x1B@Hello", "text or control byte 48h 'H' at byte 2"},
        {"ESC/P command cut off",
         "\x1B"
         "A",
         "cut off"},
        {"ESC/P bit-image mode 5", std::string("\x1B*\x05\x01\x00\xFF", 6), "bit-image mode 5"},
        {"ESC/P bit image cut off", std::string("\x1B*\x06\x0A\x00\xFF\xFF", 7), "cut off"},
        {"ESC/P mixing 9- and 24-pin images",
         std::string("\x1B*\x06\x01\x00\x80\x1B*\x27\x01\x00\x80\x00\x00", 14), "mixes"},
        {"ESC/P command it does not know",
         "\x1B@\x1B"
         "E",
         "ESC 45h 'E'"},
        {"PCL command it does not know",
         "\x1B"
         "E\x1B&l1O",
         "ESC &l1O"},
        {"PCL with printer text",
         "\x1B"
         "EHi",
         "text or control byte 48h"},
        {"PCL compressed rows", "\x1B*b2M", "compressed"},
        {"PCL raster data cut off", "\x1B*b10W\x01\x02", "cut off"},
        {"PCL raster resolution 200", "\x1B*t200R", "resolution"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes capture(c.capture.begin(), c.capture.end());
        printout::Printout out = printout::RenderCapture(capture);
        EXPECT_NE(out.error.find(c.error), std::string::npos) << out.error;
        EXPECT_TRUE(out.pages.empty());
    }
}

TEST(PrintoutLanguages, TellsTheStreamsApart) {
    struct LanguageCase {
        const char* name;
        std::string capture;
        printout::Language language;
        size_t pages;
    };
    const LanguageCase cases[] = {
        {"blank 9-pin band",
         "\x1B"
         "A\x08\r\n\x1B"
         "A\x08\r\n\x1B"
         "A\x02\r\n",
         printout::LANGUAGE_ESCP_9PIN, 1},
        {"blank 24-pin band",
         "\x1B"
         "3\x18\r\n\x1B"
         "3\x10\r\n",
         printout::LANGUAGE_ESCP_24PIN, 1},
        {"only the Epson reset", "\x1B@", printout::LANGUAGE_ESCP_9PIN, 0},
        {"only the LaserJet reset",
         "\x1B"
         "E",
         printout::LANGUAGE_PCL, 0},
        {"a PCL row never ejected", "\x1B*t300R\x1B*r0A\x1B*b1W\xFF\x1B*rB", printout::LANGUAGE_PCL, 1},
        {"a form feed on an Epson", "\x1B@\x0C\x0C", printout::LANGUAGE_ESCP_9PIN, 2},
    };
    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(c.name);
        printout::Printout out = printout::RenderCapture(Bytes(c.capture.begin(), c.capture.end()));
        EXPECT_EQ(out.error, "");
        EXPECT_EQ(out.language, c.language);
        EXPECT_EQ(out.pages.size(), c.pages);
    }
}

TEST_F(PrintoutTest, PclAtLowerResolutionsScalesTheDots) {
    std::string capture =
        "\x1B*t75R\x1B*p100x40Y\x1B*r1A\x1B*b1W\x80\x1B*rB\x1B"
        "E";
    printout::Printout out = printout::RenderCapture(Bytes(capture.begin(), capture.end()));
    ASSERT_EQ(out.error, "");
    ASSERT_EQ(out.pages.size(), 1u);
    // One 75-dpi dot is four by four 300-dpi dots.
    ExpectSheet(out.pages[0], [](int x, int y) { return x >= 175 && x < 179 && y >= 190 && y < 194; });
}

TEST_F(PrintoutTest, WritesPngAndPdf) {
    print_settings.model = EPSON9PIN;
    band()[0] = 0x80;
    SendEpson9PinBand();
    PrinterSendByte(0x0C);  // a second sheet
    SendEpson9PinBand();
    printout::Printout out = Render();
    ASSERT_EQ(out.pages.size(), 2u);
    std::string error;
    // Square pixels by default: a 9-pin dot (1/90 by 1/72 inch) is 4 x 5
    // pixels at 360 dpi; asked, one pixel a dot at 90 x 72 dpi.
    struct Shape {
        printout::PngPixels pixels;
        uint32_t width, height, dot_width, dot_height;
    };
    for (Shape shape : {Shape{printout::PNG_SQUARE_PIXELS, 3060, 3960, 4, 5},
                        Shape{printout::PNG_DOT_PIXELS, 765, 792, 1, 1}}) {
        std::string png = (dir_.path() / "sheet.png").string();
        ASSERT_TRUE(printout::WritePagePng(out.pages[0], out.dpi_x, out.dpi_y, shape.pixels, printout::PAPER_LETTER, png, error))
            << error;
        png_image image = {};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, png.c_str()));
        image.format = PNG_FORMAT_GRAY;
        std::vector<uint8_t> grey(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr));
        EXPECT_EQ(image.width, shape.width);
        EXPECT_EQ(image.height, shape.height);
        // The band's one dot, column 36 of the top row, and the paper around it.
        for (uint32_t y = 0; y <= shape.dot_height; y++) {
            for (uint32_t x = 36 * shape.dot_width - 1; x <= 37 * shape.dot_width; x++) {
                bool ink = y < shape.dot_height && x >= 36 * shape.dot_width && x < 37 * shape.dot_width;
                EXPECT_EQ(grey[y * image.width + x], ink ? 0 : 255) << "pixel " << x << "," << y;
            }
        }
    }

    std::string pdf = (dir_.path() / "job.pdf").string();
    ASSERT_TRUE(printout::WritePdf(out, printout::PAPER_LETTER, pdf, error)) << error;
    Bytes bytes = ReadFileBytes(pdf);
    std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.rfind("%PDF-", 0), 0u);
    size_t pages = 0;
    for (size_t at = text.find("/Type /Page"); at != std::string::npos; at = text.find("/Type /Page", at + 1))
        pages += text.compare(at, 12, "/Type /Pages") != 0;
    EXPECT_EQ(pages, 2u);
    EXPECT_NE(text.find("/MediaBox [ 0 0 612 792 ]"), std::string::npos) << "US Letter";

    EXPECT_FALSE(printout::WritePdf(out, printout::PAPER_LETTER, (dir_.path() / "no" / "job.pdf").string(), error));
    EXPECT_FALSE(printout::WritePagePng(out.pages[0], 90, 72, printout::PNG_SQUARE_PIXELS, printout::PAPER_LETTER,
                                        (dir_.path() / "no" / "a.png").string(), error));
}

// On A4 the Letter-sized page keeps its size and lies in the middle of the
// sheet: 42 pixels of its width (at 360 dpi) are off each side, and 124
// pixels of white are above it; the PDF's sheets are A4 (595.276 x 841.89
// points), the page moved in by half the difference.
TEST_F(PrintoutTest, CentresThePageOnA4) {
    print_settings.model = EPSON9PIN;
    band()[0] = 0x80;
    SendEpson9PinBand();
    printout::Printout out = Render();
    ASSERT_EQ(out.pages.size(), 1u);
    std::string error;
    std::string png = (dir_.path() / "a4.png").string();
    ASSERT_TRUE(printout::WritePagePng(out.pages[0], out.dpi_x, out.dpi_y, printout::PNG_SQUARE_PIXELS,
                                       printout::PAPER_A4, png, error))
        << error;
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, png.c_str()));
    image.format = PNG_FORMAT_GRAY;
    std::vector<uint8_t> grey(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr));
    EXPECT_EQ(image.width, 2976u);
    EXPECT_EQ(image.height, 4209u);
    int inked = 0;
    for (uint32_t y = 0; y < image.height; y++)
        for (uint32_t x = 0; x < image.width; x++) {
            bool ink = x >= 36 * 4 - 42 && x < 37 * 4 - 42 && y >= 124 && y < 129;
            if ((grey[y * image.width + x] == 0) != ink && ++inked <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " should be " << (ink ? "ink" : "paper");
        }

    std::string pdf = (dir_.path() / "a4.pdf").string();
    ASSERT_TRUE(printout::WritePdf(out, printout::PAPER_A4, pdf, error)) << error;
    Bytes bytes = ReadFileBytes(pdf);
    std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("/MediaBox [ 0 0 595.275591 841.889764 ]"), std::string::npos) << "A4";
}

TEST(PrintoutPaper, NamesAndTheLocale) {
    printout::Paper paper;
    EXPECT_TRUE(printout::PaperByName("letter", paper));
    EXPECT_EQ(paper.width_inches, 8.5);
    EXPECT_TRUE(printout::PaperByName("a4", paper));
    EXPECT_EQ(std::string(paper.name), "a4");
    EXPECT_FALSE(printout::PaperByName("A5", paper));
    EXPECT_FALSE(printout::PaperByName("", paper));
}

}  // namespace
