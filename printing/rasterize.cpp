// SPDX-License-Identifier: MIT
// Draws one character of a document row into the band buffer at a
// half-width column. The 9-pin printer takes the 16-dot screen fonts (80
// band bytes a raster line, one byte a column, 18 lines); the 24-dot
// printers take records of "YT32.FNT" (160 bytes a line, two a column, 40
// lines), read in place, one seek and one record per glyph. Box-drawing
// glyphs are carried across the gap lines below them and, at 24 dots,
// across the blank last 8 dots of their cell, so frames print unbroken.
//
// "YT32.FNT": fixed records of 72 bytes, no header; record k at 72 k.
//     records 0 to 190      half-width glyph number k, stored plain
//     records 191 + n       full-width glyph of GlyphIndex n (0 to 7334), scrambled
//     a record              24 dot rows of 3 bytes, bit 7 of byte 0 leftmost
// A scrambled row s0 s1 s2 reads back as: s2 ^= s0; each byte through
// FONT_SUBSTITUTION; then s0 and s2 change places.
#include <cstring>

#include "fonts/font_substitution.h"
#include "fonts/fonts.h"
#include "printing/printing.h"

namespace {

constexpr int16_t LAST_COLUMN = 79;
constexpr uint16_t LINE_BYTES_16 = 80;   // 16-dot geometry
constexpr uint16_t LINE_BYTES_24 = 160;  // 24-dot geometry
constexpr uint16_t GLYPH_LINES_16 = 16;
constexpr uint16_t GLYPH_LINES_24 = 24;
constexpr uint16_t BAND_LINES_16 = 18;
constexpr uint16_t BAND_LINES_24 = 40;
constexpr uint16_t BOX_DRAWING_HALF_WIDTH = 32;                  // half-width glyph numbers 0 to 31
constexpr uint32_t FULL_WIDTH_FIRST_RECORD = HALF_WIDTH_GLYPHS;  // record 191

// A column the row cannot hold draws nothing; below 0 it would write in
// front of the band, which no row of the page loop asks for.
bool OutsideRow(int16_t column) { return column < 0 || column > LAST_COLUMN; }

bool Uses16DotGeometry() { return print_settings.model == EPSON9PIN; }

bool IsBoxDrawing(uint16_t glyph) {
    return glyph >= FIRST_BOX_DRAWING_GLYPH && glyph <= LAST_BOX_DRAWING_GLYPH;
}

// One record of "YT32.FNT"; returns the bytes the file held of it. The
// missing bytes of a record that lies wholly or partly beyond the end of
// the file (or after a read error) are left 0, and the callers print the
// rows they fall in as blank: a short file gives glyphs cut off at the
// bottom, never stale dots of an earlier glyph.
size_t ReadPrinterFontRecord(uint32_t record, uint8_t (&bytes)[PRINTER_FONT_RECORD_BYTES]) {
    std::memset(bytes, 0, sizeof bytes);
    DosFile* file = print_buffers.printer_font;
    if (!file) return 0;
    if (DosSeek(file, record * PRINTER_FONT_RECORD_BYTES) != 0) return 0;
    return DosRead(bytes, sizeof bytes, file);
}

}  // namespace

void RasterizeHalfWidth(uint16_t number, int16_t column) {
    uint8_t* band = print_buffers.band_buffer;
    if (Uses16DotGeometry()) {
        if (OutsideRow(column) || !fonts.half_width) return;
        const uint8_t* glyph = fonts.half_width + 16u * number;
        for (uint16_t r = 0; r < GLYPH_LINES_16; ++r) band[r * LINE_BYTES_16 + column] = glyph[r];
        if (number < BOX_DRAWING_HALF_WIDTH)
            for (uint16_t r = GLYPH_LINES_16; r < BAND_LINES_16; ++r)
                band[r * LINE_BYTES_16 + column] = glyph[GLYPH_LINES_16 - 1];
        return;
    }
    // The record is read even for a column past the row: a seek and a read
    // per glyph, whatever becomes of it.
    uint8_t record[PRINTER_FONT_RECORD_BYTES];
    ReadPrinterFontRecord(number, record);
    if (OutsideRow(column)) return;
    uint16_t x = static_cast<uint16_t>(2 * column);
    for (uint16_t r = 0; r < GLYPH_LINES_24; ++r) {
        band[r * LINE_BYTES_24 + x] = record[3 * r];
        band[r * LINE_BYTES_24 + x + 1] = record[3 * r + 1];
    }
    if (number < BOX_DRAWING_HALF_WIDTH) {
        for (uint16_t r = GLYPH_LINES_24; r < BAND_LINES_24; ++r) {
            band[r * LINE_BYTES_24 + x] = record[69];
            band[r * LINE_BYTES_24 + x + 1] = record[70];
        }
    }
}

void RasterizeFullWidth(uint16_t glyph, int16_t column) {
    uint8_t* band = print_buffers.band_buffer;
    if (Uses16DotGeometry()) {
        if (OutsideRow(column) || !fonts.full_width) return;
        // Dot row r is the little-endian word at 32 g + 2 r: its high byte
        // (the second) holds the left 8 dots.
        const uint8_t* dots = fonts.full_width + 32u * glyph;
        for (uint16_t r = 0; r < GLYPH_LINES_16; ++r) {
            band[r * LINE_BYTES_16 + column] = dots[2 * r + 1];
            band[r * LINE_BYTES_16 + column + 1] = dots[2 * r];
        }
        if (IsBoxDrawing(glyph)) {
            for (uint16_t r = GLYPH_LINES_16; r < BAND_LINES_16; ++r) {
                band[r * LINE_BYTES_16 + column] = band[15 * LINE_BYTES_16 + column];
                band[r * LINE_BYTES_16 + column + 1] = band[15 * LINE_BYTES_16 + column + 1];
            }
        }
        return;
    }
    uint8_t record[PRINTER_FONT_RECORD_BYTES];
    size_t got = ReadPrinterFontRecord(FULL_WIDTH_FIRST_RECORD + glyph, record);
    uint8_t rows[GLYPH_LINES_24][3] = {};
    // A stored 0 stands for a solid byte, so a row the file does not hold
    // in full is left blank rather than unscrambled.
    for (uint16_t r = 0; r < GLYPH_LINES_24 && 3u * r + 3 <= got; ++r) {
        uint8_t s0 = record[3 * r];
        uint8_t s1 = record[3 * r + 1];
        uint8_t s2 = static_cast<uint8_t>(record[3 * r + 2] ^ s0);
        rows[r][0] = FONT_SUBSTITUTION[s2];
        rows[r][1] = FONT_SUBSTITUTION[s1];
        rows[r][2] = FONT_SUBSTITUTION[s0];
    }
    if (OutsideRow(column)) return;
    uint16_t x = static_cast<uint16_t>(2 * column);
    for (uint16_t r = 0; r < GLYPH_LINES_24; ++r)
        for (uint16_t b = 0; b < 3; ++b) band[r * LINE_BYTES_24 + x + b] = rows[r][b];
    if (IsBoxDrawing(glyph)) {
        // The third dot byte fills the cell's last 8 dots and the next
        // cell's first 16, never past the end of the raster line; a glyph
        // drawn afterwards in the next cell overwrites the latter.
        for (uint16_t r = 0; r < GLYPH_LINES_24; ++r)
            for (uint16_t b = 3; b < 6 && x + b < LINE_BYTES_24; ++b)
                band[r * LINE_BYTES_24 + x + b] = rows[r][2];
        for (uint16_t r = GLYPH_LINES_24; r < BAND_LINES_24; ++r)
            for (uint16_t b = 0; b < 3; ++b) band[r * LINE_BYTES_24 + x + b] = rows[GLYPH_LINES_24 - 1][b];
    }
}
