// SPDX-License-Identifier: MIT
// Start-up of the fonts and the memory behind the document, in the order
// that decides what is left for the document: allocates the half-width
// font, the printing buffers and the full-width font (before the cell store
// takes all memory that is left), reads the half-width font, shows the
// waiting message drawn with it, sets up the cell store, gives the clipboard
// what it left over and then reads the full-width font. The one place where
// the fonts, the display, the document store and the printing buffers meet
// at start.
#include "core/core.h"
#include "display/display.h"
#include "document/document.h"
#include "fonts/fonts.h"
#include "platform/platform.h"
#include "printing/printing.h"

namespace {

constexpr char WAITING_MESSAGE[] = " Loading the font and the text file.  Please wait ...";
static_assert(sizeof WAITING_MESSAGE - 1 == 53);

}  // namespace

uint16_t LoadFontsAndStore() {
    auto* half_width = static_cast<uint8_t*>(DosAllocNear(HALF_WIDTH_FONT_BYTES));
    if (half_width == nullptr) return 0;
    auto* band_buffer = static_cast<uint8_t*>(DosAllocFar(BAND_BUFFER_BYTES));
    if (band_buffer == nullptr) return 0;
    auto* printer_line_buffer = static_cast<uint8_t*>(DosAllocFar(PRINTER_LINE_BUFFER_BYTES));
    if (printer_line_buffer == nullptr) return 0;
    auto* full_width = static_cast<uint8_t*>(DosAllocFar(FULL_WIDTH_FONT_WORDS * 2));
    if (full_width == nullptr) return 0;
    fonts.half_width = half_width;
    fonts.full_width = full_width;
    print_buffers.band_buffer = band_buffer;
    print_buffers.printer_line_buffer = printer_line_buffer;

    if (!OpenFontFile()) return 0;
    ReadHalfWidthFont();

    text_pen.ink = COLOUR_LIGHT_GREY;
    text_pen.paper = COLOUR_BLACK;
    text_pen.column = 1;
    text_pen.row = 1;
    DrawString(WAITING_MESSAGE);

    AllocateConventionalPages();
    if (DetectEms() == 1) AllocateEmsPages();
    ComputeRowCapacity();
    AllocateClipboardBuffer();  // from what the store left: its capacity stays

    ReadFullWidthFont();
    return 1;
}
