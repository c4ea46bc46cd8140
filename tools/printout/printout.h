// SPDX-License-Identifier: MIT
// The printout viewer's renderer: reads a capture of the bytes a program
// sent to a printer port, tells whether it is Epson ESC/P or HP PCL, and
// lays its bit images out on the printer's pages (US Letter forms, 8.5 x 11
// inches) at the printer's own dot pitch: 90 x 72 dpi for 9-pin ESC/P bit
// images (ESC * 6), 180 x 180 dpi for 24-pin ones (ESC * 39), 300 dpi for
// PCL raster graphics; the output puts each page at its true size in the
// middle of the paper it is printed on. Host-side, independent of the
// program and the machine; the viewer and the host's print jobs share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace printout {

enum Language : uint8_t {
    LANGUAGE_UNKNOWN = 0,
    LANGUAGE_ESCP_9PIN,   // ESC/P with ESC * 6 bit images, 1/72-inch pins
    LANGUAGE_ESCP_24PIN,  // ESC/P with ESC * 39 bit images, 1/180-inch pins
    LANGUAGE_PCL,         // PCL raster graphics
};

// The printer's page: the 9-pin and 24-pin fanfold forms and the LaserJet's
// sheet, all of US Letter size.
constexpr double PAPER_WIDTH_INCHES = 8.5;
constexpr double PAPER_HEIGHT_INCHES = 11.0;

// The paper the pages are printed on; each page is centred on it.
struct Paper {
    const char* name = "";  // "a4", "letter", or "" for a size a printer gave
    double width_inches = 0;
    double height_inches = 0;
};
constexpr Paper PAPER_A4 = {"a4", 210 / 25.4, 297 / 25.4};
constexpr Paper PAPER_LETTER = {"letter", 8.5, 11.0};
// The paper of the locale's LC_PAPER category; A4 where the locale gives none.
Paper LocalePaper();
// "a4" or "letter"; false for any other name.
bool PaperByName(const std::string& name, Paper& paper);

// One sheet: a dot per pixel, rows of width_dots bits, bit 7 of a byte the
// leftmost dot, 1 = ink.
struct Page {
    int width_dots = 0;
    int height_dots = 0;
    int row_bytes = 0;
    std::vector<uint8_t> bits;
};

struct Printout {
    Language language = LANGUAGE_UNKNOWN;
    int dpi_x = 0;
    int dpi_y = 0;
    std::vector<Page> pages;
    uint64_t clipped_dots = 0;    // ink that fell outside the sheet
    bool unejected_page = false;  // PCL: the last page had ink but was never ejected
    bool cut_page = false;        // the last page is the one the stream broke off on
    // Where and why the stream breaks off (a job cut short, bytes this
    // viewer cannot read), empty when it was read to its end. The sheets
    // before the break are rendered, the one in progress as far as it came;
    // with no language, nothing was rendered.
    std::string error;
};

bool PageDot(const Page& page, int x, int y);
void SetPageDot(Page& page, int x, int y);

// The language of a capture from its first command, or LANGUAGE_UNKNOWN
// with the reason in `why`. Tells 9-pin and 24-pin ESC/P apart by the
// bit-image modes and line spacings it uses.
Language DetectLanguage(std::span<const uint8_t> capture, std::string& why);
const char* LanguageName(Language language);

// Renders the capture. At a byte the renderer cannot show (text, an unknown
// command, a command cut off) the stream breaks off: error says what and
// where, and the pages hold what came before it.
Printout RenderCapture(std::span<const uint8_t> capture);
// The sheets RenderCapture would give, counted without drawing them.
size_t CountSheets(std::span<const uint8_t> capture);

// Output (output.cpp) through libpng (1-bit grey with the pixel pitch in
// pHYs) and cairo's PDF surface: a sheet of the paper with the page at its
// true size in its middle, never scaled. false and a message on failure. A
// PNG has square pixels, on the grid both dot pitches divide
// (SquarePixelDpi: 360 dpi for the 9-pin's 90 x 72, each dot 4 x 5
// pixels), or one pixel a dot at the printer's own pitch.
enum PngPixels : uint8_t {
    PNG_SQUARE_PIXELS = 0,
    PNG_DOT_PIXELS,
};
int SquarePixelDpi(int dpi_x, int dpi_y);
bool WritePagePng(const Page& page, int dpi_x, int dpi_y, PngPixels pixels, const Paper& paper,
                  const std::string& path, std::string& error);
bool WritePdf(const Printout& printout, const Paper& paper, const std::string& path, std::string& error);
// The same PDF handed to write() a piece at a time (false from it fails the
// PDF); `name` names the output in the error.
using PdfWrite = bool (*)(void* context, const uint8_t* data, size_t size);
bool WritePdfTo(const Printout& printout, const Paper& paper, PdfWrite write, void* context,
                const std::string& name, std::string& error);

}  // namespace printout
