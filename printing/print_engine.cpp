// SPDX-License-Identifier: MIT
// The page loop: every document row becomes one band of dots, built by the
// rasterisers from the row's characters and sent by the model's driver; 40
// rows make a page, and a form feed ends the page early. The Epson models
// end a page by feeding the rest of the 11-inch form with their own line
// spacing; the LaserJet ejects its sheet with a reset. Also the reset after
// every job and the line counter of the progress box. The 24-dot models
// keep "YT32.FNT" open for the length of the job; without it the program
// cannot print for them and ends.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "core/terminate.h"
#include "display/display.h"
#include "document/document.h"
#include "fonts/fonts.h"
#include "printing/printing.h"
#include "printing/texts.h"

PrintBuffers print_buffers;

namespace {

constexpr uint8_t ESC = 0x1B;
constexpr uint8_t CR = 0x0D;
constexpr uint8_t LF = 0x0A;
constexpr uint8_t FORM_FEED = 0x0C;
constexpr uint16_t ROWS_PER_PAGE = 40;
constexpr uint16_t ROW_TEXT_BYTES = ROW_CELLS + 1;  // the row's character bytes and a 0
constexpr uint16_t CLEARED_BAND_BYTES = 6400;       // not the LaserJet's scratch line

constexpr uint16_t PROGRESS_COLUMN = 35;
constexpr uint16_t PROGRESS_ROW = 11;

void SendBytes(std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) PrinterSendByte(b);
}

void SendCrLf() { SendBytes({CR, LF}); }

// Rasterises the row text into the band; true when the row holds a form
// feed that must end the page (not on the 40th row, which ends it anyway).
bool RasterizeRow(const uint8_t (&text)[ROW_TEXT_BYTES], uint16_t line_on_page) {
    bool page_end = false;
    int16_t column = 0;
    for (uint16_t i = 0;;) {
        uint8_t c = text[i++];
        if (c < 0x80) {
            if (c != FORM_FEED)
                RasterizeHalfWidth(c, column);
            else if (line_on_page != ROWS_PER_PAGE - 1)
                page_end = true;
            ++column;
            // Glyph 0 has been drawn at the column after the row's text.
            if (c == 0) break;
        } else if (IsSjisHalfWidthKana(c)) {
            RasterizeHalfWidth(static_cast<uint16_t>(c - 0x21), column);  // A1h..DFh -> 80h..BEh
            ++column;
        } else {
            // A lead byte; at the end of the row it has no second byte and
            // prints nothing.
            uint8_t d = text[i++];
            if (d == 0) break;
            RasterizeFullWidth(GlyphIndex(MakeWord(c, d)), column);
            column = static_cast<int16_t>(column + 2);
        }
    }
    return page_end;
}

// The rest of an 11-inch form after `line_on_page` rows (the page's count
// after this row): each model's row height times the rows left, then the
// gap to the next page.
void EndPage(uint16_t line_on_page) {
    uint16_t rows_left = static_cast<uint16_t>(ROWS_PER_PAGE - line_on_page);
    switch (print_settings.model) {
        case EPSON9PIN:
            SendBytes({ESC, 'A', 18});  // 18/72 inch, one row
            for (uint16_t i = 0; i < rows_left; ++i) SendCrLf();
            SendBytes({ESC, 'A', 72});  // one inch
            SendCrLf();
            break;
        case EPSON24PIN:
            SendBytes({ESC, '3', 40});  // 40/180 inch, one row
            for (uint16_t i = 0; i < rows_left; ++i) SendCrLf();
            SendBytes({ESC, '3', 190});  // twice 190/180 inch
            SendCrLf();
            SendCrLf();
            break;
        case LASERJET:
            ResetPrinter();  // ejects the sheet
            break;
        default: break;
    }
}

}  // namespace

void PrintDocument() {
    printer_status.failed = 0;
    printer_status.status = 0;
    uint16_t line_on_page = 0;
    bool uses_printer_font = print_settings.model != EPSON9PIN;
    if (uses_printer_font) {
        print_buffers.printer_font = DosOpen("YT32.FNT", "rb");
        if (!print_buffers.printer_font) Terminate(EXIT_NO_24_DOT_FONT);
    }
    ShowPrintProgress(0);

    for (uint16_t row = 0; row < document_info.row_count; ++row) {
        uint8_t text[ROW_TEXT_BYTES] = {};
        for (uint16_t c = 0; c < ROW_CELLS; ++c) text[c] = CellByte(ReadCell(c, row));
        text[ROW_CELLS] = 0;
        std::memset(print_buffers.band_buffer, 0, CLEARED_BAND_BYTES);
        bool page_end = RasterizeRow(text, line_on_page);

        ShowPrintProgress(line_on_page);
        switch (print_settings.model) {
            case EPSON9PIN: SendEpson9PinBand(); break;
            case EPSON24PIN: SendEpson24PinBand(); break;
            case LASERJET: SendLaserJetBand(line_on_page); break;
            default: break;
        }
        ++line_on_page;
        if (line_on_page == ROWS_PER_PAGE) page_end = true;
        if (page_end) {
            EndPage(line_on_page);
            line_on_page = 0;
        }
        // A printer that reported an error gets nothing more of this job.
        if (printer_status.failed) break;
    }

    if (uses_printer_font) {
        DosClose(print_buffers.printer_font);
        print_buffers.printer_font = nullptr;
    }
}

void ResetPrinter() {
    switch (print_settings.model) {
        case EPSON9PIN:
        case EPSON24PIN:
            SendBytes({ESC, '@'});  // initialise the printer
            break;
        case LASERJET:
            SendBytes({ESC, 'E'});  // reset, printing the page in progress
            break;
        default: break;
    }
}

void ShowPrintProgress(uint16_t line_on_page) {
    text_pen.ink = COLOUR_BLACK;
    text_pen.paper = COLOUR_LIGHT_GREY;
    text_pen.column = PROGRESS_COLUMN;
    text_pen.row = PROGRESS_ROW;
    // The number, then " 行 ": the text ends in a blank, so a shorter
    // number drawn over a longer one leaves only blanks behind.
    char counter[16] = {};
    std::snprintf(counter, sizeof counter, "%u%s", static_cast<unsigned>(line_on_page + 1), PROGRESS_SUFFIX);
    DrawString(counter);
}
