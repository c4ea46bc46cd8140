// SPDX-License-Identifier: MIT
// Glyph drawing read back from display memory on each adapter: ink and
// paper of the dots, the gap scanlines, the gap extension of the
// line-drawing and box-drawing glyphs, Hercules inverse video, and the
// string walker's byte classes.
#include "display/display_fixture.h"

using namespace display_test;

namespace {

// Draws glyphs through each entry point, from single half-width cells to whole strings, and
// compares the scanlines of a cell with dots computed from the synthetic fonts. Where spill
// matters, memory is filled with noise first and the surroundings are snapshotted, so that a glyph
// too wide, too tall or misplaced shows. text_pen carries position and colours into the drawing
// calls; the single-glyph calls do not advance it, while DrawString moves it on by one or two
// columns per character. The table tests call StartAdapter before drawing, since it installs the
// fonts and picks the memory layout that CellBytes reads.
class GlyphTest : public DisplayTest {};

// extends says whether the scanlines from 16 on repeat the dots of scanline 15, three of them on
// VGA and EGA and four on Hercules, or stay without dots. The table sits on both edges of the
// extended range: 7 and 30 do not extend, 8 and 29 do.
struct HalfCase {
    const char* name;
    uint8_t adapter;
    uint16_t glyph;
    uint8_t ink, paper;
    bool extends;
};
constexpr HalfCase HALF_CASES[] = {
    {"VGA letter A, grey on black", ADAPTER_VGA, 'A', 7, 0, false},
    {"VGA letter in blue on brown", ADAPTER_VGA, 'x', 1, 6, false},
    {"VGA glyph 7 has no extension", ADAPTER_VGA, 7, 7, 0, false},
    {"VGA glyph 8 extends", ADAPTER_VGA, 8, 7, 0, true},
    {"VGA glyph 29 extends", ADAPTER_VGA, 29, 4, 3, true},
    {"VGA glyph 30 has no extension", ADAPTER_VGA, 30, 7, 0, false},
    {"VGA katakana glyph 190", ADAPTER_VGA, 190, 2, 0, false},
    {"EGA letter, black on grey", ADAPTER_EGA, 'Q', 0, 7, false},
    {"EGA glyph 19 extends", ADAPTER_EGA, 0x13, 7, 0, true},
    {"Hercules normal video", ADAPTER_HERCULES, 'A', 7, 0, false},
    {"Hercules inverse video, paper ignored", ADAPTER_HERCULES, 'A', 0, 5, false},
    {"Hercules glyph 8 extends 4 scanlines", ADAPTER_HERCULES, 8, 7, 0, true},
    {"Hercules inverse line-drawing glyph", ADAPTER_HERCULES, 29, 0, 0, true},
    {"Hercules glyph 30 has no extension", ADAPTER_HERCULES, 30, 0, 0, false},
};

TEST_F(GlyphTest, HalfWidthGlyphFillsItsCellAndNothingElse) {
    for (const HalfCase& c : HALF_CASES) {
        SCOPED_TRACE(c.name);
        StartAdapter(c.adapter);
        PaintNoise();
        auto left_before = CellBytes(9, 3);
        auto right_before = CellBytes(11, 3);
        auto above_before = CellBytes(10, 2);
        auto below_before = CellBytes(10, 4);
        text_pen.ink = c.ink;
        text_pen.paper = c.paper;
        text_pen.column = 10;
        text_pen.row = 3;
        DrawHalfWidthGlyph(c.glyph);
        // On Hercules only the ink counts: any ink but 0 shows the dots as they are and ink 0
        // shows their complement, so paper 5 changes nothing.
        EXPECT_EQ(CellBytes(10, 3), ExpectedBytes(HalfCell(c.glyph, c.extends), c.ink, c.paper));
        EXPECT_EQ(CellBytes(9, 3), left_before);
        EXPECT_EQ(CellBytes(11, 3), right_before);
        EXPECT_EQ(CellBytes(10, 2), above_before);
        EXPECT_EQ(CellBytes(10, 4), below_before);
        EXPECT_EQ(text_pen.column, 10);
    }
}

TEST_F(GlyphTest, SpaceInGreyOnGreyIsSolidGrey) {
    std::vector<uint8_t> font(HALF_WIDTH_FONT_BYTES, 0);  // a blank space glyph
    // Points into a local vector, which has to live until the draw is done; TearDown clears the
    // pointer.
    fonts.half_width = font.data();
    text_pen = {0, 5, 7, 7};
    DrawHalfWidthGlyph(0x20);
    // With no dots set every bit takes paper 7: planes 0 to 2 are 0xFF and plane 3 is 0, which
    // packs to 0x00FFFFFF on each of the 19 VGA scanlines.
    EXPECT_EQ(CellBytes(0, 5), std::vector<uint32_t>(19, 0x00FFFFFFu));
}

TEST_F(GlyphTest, HalfWidthGlyphAtUsesTheLowByteAndKeepsThePen) {
    text_pen.ink = 7;
    text_pen.paper = 0;
    DrawHalfWidthGlyphAt(12, 6, 0x0141);
    // The call moves the pen to the cell it draws and leaves it there, not at column 13. Glyph
    // number 0x0141 is cut to 0x41, the letter A.
    EXPECT_EQ(text_pen.column, 12);
    EXPECT_EQ(text_pen.row, 6);
    EXPECT_EQ(CellBytes(12, 6), ExpectedBytes(HalfCell(0x41, false), 7, 0));
}

TEST_F(GlyphTest, NumberBeyondTheFontDrawsABlankCell) {
    text_pen = {3, 3, 7, 1};
    DrawHalfWidthGlyph(0xF0);
    // Blank still means painted: with no dots the cell is all paper, so paper 1 sets plane 0 to
    // 0xFF on every scanline.
    EXPECT_EQ(CellBytes(3, 3), ExpectedBytes(SolidCell(0), 7, 1));
}

// box selects DrawBoxDrawingGlyph, which carries scanline 15 down through the gap;
// DrawFullWidthGlyph leaves the gap without dots.
struct FullCase {
    const char* name;
    uint8_t adapter;
    uint8_t ink, paper;
    bool box;
};
constexpr FullCase FULL_CASES[] = {
    {"VGA grey on black", ADAPTER_VGA, 7, 0, false},
    {"VGA box drawing", ADAPTER_VGA, 3, 4, true},
    {"EGA red on grey", ADAPTER_EGA, 4, 7, false},
    {"EGA box drawing", ADAPTER_EGA, 7, 0, true},
    {"Hercules normal", ADAPTER_HERCULES, 7, 0, false},
    {"Hercules inverse", ADAPTER_HERCULES, 0, 0, false},
    {"Hercules inverse box drawing", ADAPTER_HERCULES, 0, 0, true},
};

TEST_F(GlyphTest, FullWidthGlyphTakesTwoCellsLeftHalfFromTheOddBytes) {
    const uint16_t glyph = 1234;
    for (const FullCase& c : FULL_CASES) {
        SCOPED_TRACE(c.name);
        StartAdapter(c.adapter);
        PaintNoise();
        auto before_left = CellBytes(19, 4);
        auto before_right = CellBytes(22, 4);
        text_pen = {20, 4, c.ink, c.paper};
        if (c.box)
            DrawBoxDrawingGlyph(glyph);
        else
            DrawFullWidthGlyph(glyph);
        // Each dot row is two bytes with the right half first. For row 0 of glyph 1234 the left
        // cell shows byte 1, (1234 * 7 + 13 + 0x21) mod 256 = 0xEC, and the right cell shows byte
        // 0, 0xDF.
        EXPECT_EQ(CellBytes(20, 4), ExpectedBytes(FullCell(glyph, 0, c.box), c.ink, c.paper));
        EXPECT_EQ(CellBytes(21, 4), ExpectedBytes(FullCell(glyph, 1, c.box), c.ink, c.paper));
        EXPECT_EQ(CellBytes(19, 4), before_left);
        EXPECT_EQ(CellBytes(22, 4), before_right);
        EXPECT_EQ(text_pen.column, 20);
    }
}

// Each string at column 4, row 5, ink 7 on paper 1; what each cell must show.
struct Expect {
    uint16_t column;
    enum { HALF, FULL_LEFT, FULL_RIGHT, UNTOUCHED } what;
    uint16_t glyph;
    bool extends;
};
struct WalkCase {
    const char* name;
    const char* text;
    // Where the pen must stop after starting at column 4, counting one per half-width and two per
    // full-width character; a lone lead byte at the end adds nothing.
    uint16_t end_column;
    std::vector<Expect> cells;
};

TEST_F(GlyphTest, DrawStringByteClasses) {
    // Codes such as 849Eh and 8041h are expected as glyph 95 and still take two cells. From 849Fh
    // to 84BEh the glyph number rises with the code: 492 + (0xBE - 0x9F) = 523. Katakana bytes
    // lose 0x21, so 0xA1 gives 0x80. Some literals are split in two because a hex escape takes in
    // every hex digit after it, and a following A or B would become part of it.
    const std::vector<WalkCase> cases = {
        {"ASCII advances one a byte",
         "Ab",
         6,
         {{4, Expect::HALF, 'A', false}, {5, Expect::HALF, 'b', false}, {6, Expect::UNTOUCHED, 0, false}}},
        {"control bytes are glyphs, 08h extends",
         "\x08\x1E",
         6,
         {{4, Expect::HALF, 8, true}, {5, Expect::HALF, 0x1E, false}}},
        {"katakana A1h is glyph 80h, DFh is BEh",
         "\xA1\xDF",
         6,
         {{4, Expect::HALF, 0x80, false}, {5, Expect::HALF, 0xBE, false}}},
        {"kanji takes two cells",
         "\x88\x9F"
         "A",
         7,
         {{4, Expect::FULL_LEFT, 606, false},
          {5, Expect::FULL_RIGHT, 606, false},
          {6, Expect::HALF, 'A', false}}},
        {"849Fh is extended",
         "\x84\x9F",
         6,
         {{4, Expect::FULL_LEFT, 492, true}, {5, Expect::FULL_RIGHT, 492, true}}},
        {"84BEh is extended",
         "\x84\xBE",
         6,
         {{4, Expect::FULL_LEFT, 523, true}, {5, Expect::FULL_RIGHT, 523, true}}},
        {"849Eh is not",
         "\x84\x9E",
         6,
         {{4, Expect::FULL_LEFT, 95, false}, {5, Expect::FULL_RIGHT, 95, false}}},
        {"84BFh is not",
         "\x84\xBF",
         6,
         {{4, Expect::FULL_LEFT, 95, false}, {5, Expect::FULL_RIGHT, 95, false}}},
        {"80h is a lead byte",
         "\x80\x41",
         6,
         {{4, Expect::FULL_LEFT, 95, false}, {5, Expect::FULL_RIGHT, 95, false}}},
        {"A0h is a lead byte",
         "\xA0\x41",
         6,
         {{4, Expect::FULL_LEFT, 95, false}, {5, Expect::FULL_RIGHT, 95, false}}},
        {"FFh is a lead byte",
         "\xFF\xFF"
         "B",
         7,
         {{4, Expect::FULL_LEFT, 95, false}, {6, Expect::HALF, 'B', false}}},
        {"lone lead byte at the end draws nothing",
         "A\x88",
         5,
         {{4, Expect::HALF, 'A', false}, {5, Expect::UNTOUCHED, 0, false}, {6, Expect::UNTOUCHED, 0, false}}},
        {"empty string", "", 4, {{4, Expect::UNTOUCHED, 0, false}}},
    };
    for (uint8_t adapter : ADAPTERS) {
        for (const WalkCase& c : cases) {
            SCOPED_TRACE(std::string(AdapterName(adapter)) + ": " + c.name);
            StartAdapter(adapter);
            PaintNoise();
            std::vector<std::vector<uint32_t>> before;
            for (uint16_t col = 0; col < 80; ++col) before.push_back(CellBytes(col, 5));
            text_pen = {4, 5, 7, 1};
            DrawString(c.text);
            EXPECT_EQ(text_pen.column, c.end_column);
            EXPECT_EQ(text_pen.row, 5);
            for (const Expect& e : c.cells) {
                SCOPED_TRACE(e.column);
                switch (e.what) {
                    case Expect::HALF:
                        EXPECT_EQ(CellBytes(e.column, 5), ExpectedBytes(HalfCell(e.glyph, e.extends), 7, 1));
                        break;
                    case Expect::FULL_LEFT:
                        EXPECT_EQ(CellBytes(e.column, 5),
                                  ExpectedBytes(FullCell(e.glyph, 0, e.extends), 7, 1));
                        break;
                    case Expect::FULL_RIGHT:
                        EXPECT_EQ(CellBytes(e.column, 5),
                                  ExpectedBytes(FullCell(e.glyph, 1, e.extends), 7, 1));
                        break;
                    case Expect::UNTOUCHED: EXPECT_EQ(CellBytes(e.column, 5), before[e.column]); break;
                }
            }
            EXPECT_EQ(CellBytes(3, 5), before[3]);
        }
    }
}

TEST_F(GlyphTest, GlyphsPastColumn79AreNotDrawn) {
    for (uint8_t adapter : ADAPTERS) {
        SCOPED_TRACE(AdapterName(adapter));
        StartAdapter(adapter);
        PaintNoise();
        auto screen = ScreenBytes();
        // A half-width glyph at 79 is drawn; at 80 and beyond it is not, and a
        // full-width glyph at 79 would reach column 80.
        text_pen = {79, 6, 7, 0};
        DrawString("Z");
        EXPECT_EQ(CellBytes(79, 6), ExpectedBytes(HalfCell('Z', false), 7, 0));
        EXPECT_EQ(text_pen.column, 80);
        DrawString("Y\x88\x9F");
        // The pen advances even where nothing is drawn: 80, plus 1 for the Y and 2 for the kanji,
        // gives 83.
        EXPECT_EQ(text_pen.column, 83);
        text_pen = {79, 6, 7, 0};
        DrawString("\x88\x9F");
        EXPECT_EQ(text_pen.column, 81);
        // Cell (79, 6) is put back to its old bytes so that one comparison of the whole memory
        // covers the rest. A byte written at column 80 would fall at the start of the next
        // scanline on VGA and EGA, or in the ten spare bytes of a 90-byte Hercules line, and show
        // up here.
        auto after = ScreenBytes();
        // Only cell (79, 6) changed.
        for (uint16_t k = 0; k < Scanlines(); ++k) {
            uint16_t at =
                display_info.adapter == HERCULES ? HerculesCellOffset(79, 6, k) : EgaCellOffset(79, 6, k);
            after[at] = screen[at];
        }
        EXPECT_TRUE(after == screen);
    }
}

}  // namespace
