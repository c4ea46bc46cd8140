// Start-up of the fonts and the memory behind the document: allocates the
// half-width font, the printing buffers and the full-width font (in that
// order, before the cell store takes all memory that is left), reads the
// half-width font, shows the waiting message drawn with it, sets up the cell
// store and then reads and unscrambles the full-width font. "YT31.FNT" stays
// open for the whole run.
//
// "YT31.FNT", 225744 bytes, no header:
//
//   offset 0      3056 bytes    half-width font: 191 glyphs x 16 dot rows,
//                               bit 7 the leftmost dot, as in memory
//   offset 3056   222688 bytes  full-width font: 55672 groups of 4 bytes
//
//   group g (file offset 3056 + 4g) = dot rows 2j, 2j+1 of glyph g/8, j = g%8:
//     f0 f1 f2 f3 (file order)  ->  memory 4g   = S(f2)       row 2j,   right half
//                                   memory 4g+1 = S(f3 ^ f2)  row 2j,   left half
//                                   memory 4g+2 = S(f0)       row 2j+1, right half
//                                   memory 4g+3 = S(f1 ^ f0)  row 2j+1, left half
//   S is FONT_SUBSTITUTION (fonts/font_substitution.h).
#include <cstring>

#include "display/display.h"
#include "document/document.h"
#include "fonts/font_substitution.h"
#include "fonts/fonts.h"
#include "platform/platform.h"
#include "printing/printing.h"

Fonts fonts;

namespace {

constexpr char FONT_FILE_NAME[] = "YT31.FNT";
constexpr char WAITING_MESSAGE[] = " Loading the font and the text file.  Please wait ...";
static_assert(sizeof WAITING_MESSAGE - 1 == 53);
constexpr uint32_t FULL_WIDTH_GROUPS = FULL_WIDTH_FONT_BYTES / 4;  // 55672

// A byte read past the end of the file counts as FFh, as a DOS fgetc's EOF
// stored in a byte does.
inline uint8_t FontByte(DosFile* file) { return static_cast<uint8_t>(DosGetc(file)); }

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

    DosFile* file = DosOpen(FONT_FILE_NAME, "rb");
    if (file == nullptr) return 0;
    fonts.file = file;

    // The count read is not looked at; what a short file leaves unread is
    // FFh, like the full-width font below, not whatever the memory held.
    size_t got = DosRead(half_width, HALF_WIDTH_FONT_BYTES, file);
    if (got < HALF_WIDTH_FONT_BYTES) std::memset(half_width + got, 0xFF, HALF_WIDTH_FONT_BYTES - got);

    text_pen.ink = 7;
    text_pen.paper = 0;
    text_pen.column = 1;
    text_pen.row = 1;
    DrawString(WAITING_MESSAGE);

    AllocateConventionalPages();
    if (DetectEms() == 1) AllocateEmsPages();
    ComputeRowCapacity();

    // The stream goes on right after the half-width font; no test for its end.
    uint8_t* out = full_width;
    for (uint32_t g = 0; g < FULL_WIDTH_GROUPS; ++g, out += 4) {
        uint8_t f0 = FontByte(file);
        uint8_t f1 = FontByte(file);
        uint8_t f2 = FontByte(file);
        uint8_t f3 = FontByte(file);
        out[0] = FONT_SUBSTITUTION[f2];
        out[1] = FONT_SUBSTITUTION[static_cast<uint8_t>(f3 ^ f2)];
        out[2] = FONT_SUBSTITUTION[f0];
        out[3] = FONT_SUBSTITUTION[static_cast<uint8_t>(f1 ^ f0)];
    }
    return 1;
}
