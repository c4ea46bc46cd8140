// SPDX-License-Identifier: MIT
// The rasterisers: which band bytes a glyph writes in the 16-dot and the
// 24-dot geometry (checked as the exact set of changed bytes over a band
// prefilled with a marker), the box-drawing extensions, the right edge, a
// glyph past the row, the unscrambling of "YT32.FNT" records, and records
// beyond the end of the file.
#include <map>

#include "printing_fixture.h"

using namespace printing_test;

namespace {

// A glyph byte equal to this value would look untouched, so the font data and records of tests
// that compare changes must never contain 0x5A.
constexpr uint8_t MARK = 0x5A;  // the band's content before the glyph

class RasterizeTest : public PrintingFixture {
protected:
    void SetUp() override {
        PrintingFixture::SetUp();
        std::memset(band(), MARK, BAND_BUFFER_BYTES);
        // Every screen-font byte differs from its neighbours and from MARK.
        for (size_t i = 0; i < half_.size(); ++i)
            half_[i] = static_cast<uint8_t>(i * 7 + 1) == MARK ? 1 : static_cast<uint8_t>(i * 7 + 1);
        // Both fills repeat after 256 bytes, which is 16 half-width glyphs or 8 full-width ones. A
        // test that tells two glyphs apart needs numbers that differ within that period, as 0x41
        // and 0x42 do.
        for (size_t i = 0; i < full_.size(); ++i)
            full_[i] = static_cast<uint8_t>(i * 13 + 3) == MARK ? 3 : static_cast<uint8_t>(i * 13 + 3);
    }
    void TearDown() override {
        if (print_buffers.printer_font) DosClose(print_buffers.printer_font);
        PrintingFixture::TearDown();
    }
    // Opens a "YT32.FNT" with the given records (the rest blank) as the page loop does.
    void OpenPrinterFont(const std::vector<std::pair<uint32_t, Record24>>& records, uint32_t count) {
        // A test may call this twice to swap the font, so the earlier handle is closed before the
        // file is written again and reopened.
        if (print_buffers.printer_font) DosClose(print_buffers.printer_font);
        WritePrinterFont(records, count);
        print_buffers.printer_font = DosOpen("YT32.FNT", "rb");
        ASSERT_NE(print_buffers.printer_font, nullptr);
    }
    // The band bytes that changed, by offset.
    std::map<int, uint8_t> Changes() {
        std::map<int, uint8_t> out;
        for (int i = 0; i < BAND_BUFFER_BYTES; ++i)
            if (band()[i] != MARK) out[i] = band()[i];
        return out;
    }
    // Neighbouring bytes differ by 3 and neighbouring rows by 11, modulo 256, so a shifted byte or
    // row shows. Seed 40 starts with 41, 44, 47, then 52. Check a new seed against MARK: 89 would
    // give 0x5A as its very first byte.
    static Record24 Pattern(uint8_t seed) {
        Record24 r;
        for (int row = 0; row < 24; ++row)
            for (int b = 0; b < 3; ++b) r.dots[row][b] = static_cast<uint8_t>(seed + 11 * row + 3 * b + 1);
        return r;
    }
};

TEST_F(RasterizeTest, HalfWidth16DotGlyphAtColumnZero) {
    // This model selects the 16-dot geometry: 80 bytes to a raster line, one byte to a text cell,
    // dots from the screen fonts. EPSON24PIN and LASERJET select 160 bytes to a line, two to a
    // cell, and dots from the printer font file.
    print_settings.model = EPSON9PIN;
    RasterizeHalfWidth(0x41, 0);
    std::map<int, uint8_t> want;
    for (int r = 0; r < 16; ++r) want[r * 80] = half_[16 * 0x41 + r];
    EXPECT_EQ(Changes(), want) << "lines 0 to 15 of byte 0, and the gap lines left alone";
}

TEST_F(RasterizeTest, HalfWidth16DotBoxDrawingFillsTheGap) {
    print_settings.model = EPSON9PIN;
    RasterizeHalfWidth(21, 7);
    std::map<int, uint8_t> want;
    for (int r = 0; r < 16; ++r) want[r * 80 + 7] = half_[16 * 21 + r];
    // Font byte 351 is the glyph's last line; it is repeated at offsets 1287 and 1367 so that
    // vertical strokes meet the row below.
    want[16 * 80 + 7] = want[17 * 80 + 7] = half_[16 * 21 + 15];
    EXPECT_EQ(Changes(), want);
}

TEST_F(RasterizeTest, HalfWidthGlyph32IsNoBoxDrawing) {
    print_settings.model = EPSON9PIN;
    RasterizeHalfWidth(32, 7);
    // An extended glyph would change 18 bytes, two more for the gap lines.
    EXPECT_EQ(Changes().size(), 16u);
}

TEST_F(RasterizeTest, FullWidth16DotGlyphTakesItsHalvesInWordOrder) {
    print_settings.model = EPSON9PIN;
    RasterizeFullWidth(1000, 10);
    std::map<int, uint8_t> want;
    for (int r = 0; r < 16; ++r) {
        want[r * 80 + 10] = full_[32 * 1000 + 2 * r + 1];  // the left 8 dots
        want[r * 80 + 11] = full_[32 * 1000 + 2 * r];
    }
    EXPECT_EQ(Changes(), want);
}

TEST_F(RasterizeTest, FullWidth16DotBoxDrawingCopiesLine15IntoTheGap) {
    print_settings.model = EPSON9PIN;
    for (uint16_t glyph : {FIRST_BOX_DRAWING_GLYPH, LAST_BOX_DRAWING_GLYPH}) {
        SCOPED_TRACE(glyph);
        // Without the refill, bytes left by the first glyph would still count as changes and hide
        // any that the second one failed to write.
        std::memset(band(), MARK, BAND_BUFFER_BYTES);
        RasterizeFullWidth(glyph, 78);
        std::map<int, uint8_t> got = Changes();
        // Two bytes on each of 18 lines. The size is taken before the lookups below because
        // operator[] on a map inserts a missing key.
        EXPECT_EQ(got.size(), 36u);
        for (int gap : {16, 17}) {
            EXPECT_EQ(got[gap * 80 + 78], full_[32 * glyph + 31]);
            EXPECT_EQ(got[gap * 80 + 79], full_[32 * glyph + 30]);
        }
    }
}

TEST_F(RasterizeTest, HalfWidth24DotBoxDrawingRepeatsRow23) {
    print_settings.model = EPSON24PIN;
    Record24 record = Pattern(40);
    OpenPrinterFont({{21, record}}, 200);
    RasterizeHalfWidth(21, 5);
    std::map<int, uint8_t> want;
    for (int r = 0; r < 24; ++r) {
        want[r * 160 + 10] = record.dots[r][0];
        want[r * 160 + 11] = record.dots[r][1];
    }
    for (int r = 24; r < 40; ++r) {
        want[r * 160 + 10] = record.dots[23][0];  // record bytes 69 and 70
        want[r * 160 + 11] = record.dots[23][1];
    }
    EXPECT_EQ(Changes(), want) << "the third byte of each row is never printed";
}

TEST_F(RasterizeTest, FullWidth24DotGlyph) {
    print_settings.model = LASERJET;
    Record24 record = Pattern(90);
    // Full-width glyph n is record 191 + n, after the half-width records, so glyph 3000 needs a
    // file of at least 3192 records.
    OpenPrinterFont({{191 + 3000, record}}, 191 + 3001);
    RasterizeFullWidth(3000, 20);
    std::map<int, uint8_t> want;
    for (int r = 0; r < 24; ++r)
        for (int b = 0; b < 3; ++b) want[r * 160 + 40 + b] = record.dots[r][b];
    EXPECT_EQ(Changes(), want) << "byte 2x + 3 and the gap lines stay as they were";
}

TEST_F(RasterizeTest, FullWidth24DotBoxDrawingExtendsRightAndDown) {
    print_settings.model = LASERJET;
    Record24 record = Pattern(7);
    OpenPrinterFont({{191 + 492, record}}, 191 + 600);
    RasterizeFullWidth(492, 10);  // the horizontal line, 849Fh
    std::map<int, uint8_t> want;
    for (int r = 0; r < 24; ++r) {
        for (int b = 0; b < 3; ++b) want[r * 160 + 20 + b] = record.dots[r][b];
        // The last byte of the row is repeated three times, filling the glyph's own fourth byte
        // and the two bytes of the cell to its right.
        for (int b = 3; b < 6; ++b) want[r * 160 + 20 + b] = record.dots[r][2];
    }
    // The downward extension is only the glyph's own three bytes wide; the extension to the right
    // is not carried into the gap lines.
    for (int r = 24; r < 40; ++r)
        for (int b = 0; b < 3; ++b) want[r * 160 + 20 + b] = record.dots[23][b];
    EXPECT_EQ(Changes(), want);

    // The next cell's glyph overwrites the first 16 dots of the extension.
    Record24 next = Pattern(120);
    OpenPrinterFont({{191 + 492, record}, {65, next}}, 191 + 600);
    // The band is deliberately not refilled: cell 12 starts at byte 24, inside the extension that
    // ends at byte 25. Drawing in the opposite order would let the line cover the neighbour's
    // dots.
    RasterizeHalfWidth(65, 12);
    EXPECT_EQ(band()[24], next.dots[0][0]);
    EXPECT_EQ(band()[25], next.dots[0][1]);
    EXPECT_EQ(band()[23], record.dots[0][2]);
}

TEST_F(RasterizeTest, FullWidth24DotBoxDrawingStopsAtTheLineEnd) {
    print_settings.model = EPSON24PIN;
    Record24 record = Pattern(33);
    OpenPrinterFont({{191 + 523, record}}, 191 + 600);
    RasterizeFullWidth(523, 78);
    std::map<int, uint8_t> got = Changes();
    for (const auto& [offset, value] : got) {
        // Six bytes from byte 156 would reach 161. A spill into the next raster line would show up
        // here as column 0 or 1.
        int column = offset % 160;
        EXPECT_GE(column, 156) << "offset " << offset;
        EXPECT_LE(column, 159) << "offset " << offset;
    }
    // Four of the six bytes fit on each glyph row, and all three on each gap line: 96 + 48 = 144.
    EXPECT_EQ(got.size(), 24u * 4 + 16u * 3);
    EXPECT_EQ(band()[1 * 160 + 0], MARK) << "nothing spills into the next raster line";
}

TEST_F(RasterizeTest, AGlyphAtColumn80DrawsNothing) {
    print_settings.model = EPSON9PIN;
    RasterizeHalfWidth(0, 80);
    RasterizeFullWidth(500, 80);
    EXPECT_TRUE(Changes().empty());
    print_settings.model = LASERJET;
    RasterizeHalfWidth(3, 80);
    RasterizeFullWidth(500, 80);
    EXPECT_TRUE(Changes().empty());
}

TEST_F(RasterizeTest, AGlyphAtColumn80StillReadsItsRecord) {
    print_settings.model = EPSON24PIN;
    Record24 after = Pattern(200);
    OpenPrinterFont({{4, after}}, 200);
    RasterizeHalfWidth(3, 80);
    // The read of record 3 leaves the file at record 4.
    EXPECT_EQ(DosGetc(print_buffers.printer_font), after.dots[0][0]);
    EXPECT_TRUE(Changes().empty());
}

TEST_F(RasterizeTest, LaterGlyphsReplaceEarlierOnes) {
    print_settings.model = EPSON9PIN;
    RasterizeHalfWidth(0x41, 3);
    RasterizeHalfWidth(0x42, 3);
    for (int r = 0; r < 16; ++r) EXPECT_EQ(band()[r * 80 + 3], half_[16 * 0x42 + r]) << r;
}

// One row of a full-width record as it lies in the file, and the three dot bytes it must yield.
struct UnscrambleCase {
    const char* name;
    uint8_t stored[3];
    uint8_t dots[3];
};

TEST_F(RasterizeTest, UnscramblesFullWidthRows) {
    // FONT_SUBSTITUTION: 00 -> FF -> 18 -> 7E -> 80 -> 01 -> 3C -> 10 -> 00.
    const UnscrambleCase cases[] = {
        {"outside the substituted values: s2 ^ s0, s1, s0", {0x21, 0x42, 0x21 ^ 0x63}, {0x63, 0x42, 0x21}},
        {"all three substituted", {0x00, 0x18, 0x00 ^ 0x80}, {0x01, 0x7E, 0xFF}},
        {"s2 ^ s0 is zero", {0x55, 0x10, 0x55}, {0xFF, 0x00, 0x55}},
    };
    print_settings.model = EPSON24PIN;
    // The XOR comes before the substitution. In the second case 80 ^ 00 = 80 becomes 01;
    // substituting first would give 01 ^ FF = FE.
    for (const UnscrambleCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file((191 + 1) * PRINTER_FONT_RECORD_BYTES, 0);
        // Glyph 0 is record 191, and its first row is the only one checked, so three raw bytes are
        // enough.
        std::memcpy(file.data() + 191 * PRINTER_FONT_RECORD_BYTES, c.stored, 3);
        WriteFileBytes(dir_.path() / "YT32.FNT", file);
        if (print_buffers.printer_font) DosClose(print_buffers.printer_font);
        print_buffers.printer_font = DosOpen("YT32.FNT", "rb");
        ASSERT_NE(print_buffers.printer_font, nullptr);
        RasterizeFullWidth(0, 0);
        EXPECT_EQ(band()[0], c.dots[0]);
        EXPECT_EQ(band()[1], c.dots[1]);
        EXPECT_EQ(band()[2], c.dots[2]);
    }
}

TEST_F(RasterizeTest, ARecordBeyondTheFileEndPrintsBlank) {
    print_settings.model = LASERJET;
    // The file ends in the middle of half-width record 10.
    Bytes file(10 * PRINTER_FONT_RECORD_BYTES + 30, 0xFF);
    WriteFileBytes(dir_.path() / "YT32.FNT", file);
    print_buffers.printer_font = DosOpen("YT32.FNT", "rb");
    ASSERT_NE(print_buffers.printer_font, nullptr);
    RasterizeHalfWidth(9, 0);  // a whole record of dots, so the next read cannot reuse them
    RasterizeHalfWidth(10, 1);
    RasterizeHalfWidth(11, 2);
    // Blank must mean zero dots, not zero stored bytes: unscrambling a row of zeros would give FF,
    // a solid black row.
    RasterizeFullWidth(100, 3);
    for (int r = 0; r < 24; ++r) {
        EXPECT_EQ(band()[r * 160 + 0], 0xFF);
        // 30 bytes are left of record 10: its rows 0 to 9.
        EXPECT_EQ(band()[r * 160 + 2], r < 10 ? 0xFF : 0x00) << "row " << r;
        // The marker is gone as well, so a missing record is drawn as blank dots and not skipped.
        EXPECT_EQ(band()[r * 160 + 4], 0x00) << "row " << r;
        EXPECT_EQ(band()[r * 160 + 6], 0x00) << "a full-width record past the end is blank, row " << r;
    }
}

}  // namespace
