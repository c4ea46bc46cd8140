// SPDX-License-Identifier: MIT
// Scrolls, saves and restores, frames and blanks, read back from display
// memory on each adapter: whole rows move with their gap scanlines, the save
// area gives back the exact bytes, overlapping saves share their cells.
#include "display/display_fixture.h"

using namespace display_test;

namespace {

// Scrolls, saves, restores, frames and blanks parts of a noise-filled screen and compares rows,
// cells or the whole memory with snapshots. SaveRect copies a rectangle from the visible page to
// an area higher in the same display memory, at a fixed distance from where it stood, and
// RestoreRect copies it back. Nothing is stacked, so windows over the same cells share one saved
// copy and the order of saves matters. Rectangles are given as left, top, right and bottom in text
// cells.
class RegionTest : public DisplayTest {};

// Works cell by cell, for rectangles that cover only some columns; on Hercules it leaves out the
// bytes beyond column 79, which RowBytes takes in.
std::vector<std::vector<uint32_t>> RowCells(uint16_t row) {
    std::vector<std::vector<uint32_t>> cells;
    for (uint16_t c = 0; c < 80; ++c) cells.push_back(CellBytes(c, row));
    return cells;
}

// The bytes of a whole text row, Hercules bytes 80 to 89 included.
std::vector<uint32_t> RowBytes(uint16_t row) {
    std::vector<uint32_t> bytes;
    if (display_info.adapter == HERCULES) {
        for (uint16_t k = 0; k < 20; ++k)
            for (uint16_t c = 0; c < 90; ++c) bytes.push_back(HerculesLoad(HerculesCellOffset(c, row, k)));
    } else {
        // A row is one unbroken run of bytes here, gap scanlines included, while on Hercules the
        // scanlines are spread over banks and have to be looked up one by one.
        for (uint16_t i = 0; i < EGA_ROW_BYTES; ++i)
            bytes.push_back(vga_memory.planes[EGA_ROW_BYTES * row + i]);
    }
    return bytes;
}

// top and bottom both belong to the range. Going up 2..23, row 2 takes old row 3, row 22 takes old
// row 23 and row 23 keeps its own bytes; going down, row 3 takes old row 2 and row 2 keeps its
// own. With 5..5 there is no row to copy.
struct ScrollCase {
    const char* name;
    uint8_t adapter;
    bool up;
    uint16_t top, bottom;
};
constexpr ScrollCase SCROLL_CASES[] = {
    {"VGA up 2..23", ADAPTER_VGA, true, 2, 23},
    {"VGA down 2..23", ADAPTER_VGA, false, 2, 23},
    {"VGA up 5..5 changes nothing", ADAPTER_VGA, true, 5, 5},
    {"VGA down 5..5 changes nothing", ADAPTER_VGA, false, 5, 5},
    {"EGA up 2..16", ADAPTER_EGA, true, 2, 16},
    {"EGA down 2..16", ADAPTER_EGA, false, 2, 16},
    {"Hercules up 2..15", ADAPTER_HERCULES, true, 2, 15},
    {"Hercules down 2..15", ADAPTER_HERCULES, false, 2, 15},
    {"Hercules down 3..4", ADAPTER_HERCULES, false, 3, 4},
};

TEST_F(RegionTest, ScrollMovesWholeRowsAndKeepsTheFarRow) {
    for (const ScrollCase& c : SCROLL_CASES) {
        SCOPED_TRACE(c.name);
        StartAdapter(c.adapter);
        PaintNoise();
        std::vector<std::vector<uint32_t>> before;
        for (uint16_t r = 0; r <= display_info.last_row; ++r) before.push_back(RowBytes(r));
        if (c.up)
            ScrollRowsUp(c.top, c.bottom);
        else
            ScrollRowsDown(c.top, c.bottom);
        for (uint16_t r = 0; r <= display_info.last_row; ++r) {
            SCOPED_TRACE(r);
            uint16_t source = r;
            if (c.up && r >= c.top && r < c.bottom) source = static_cast<uint16_t>(r + 1);
            if (!c.up && r > c.top && r <= c.bottom) source = static_cast<uint16_t>(r - 1);
            EXPECT_TRUE(RowBytes(r) == before[source]);
        }
    }
}

TEST_F(RegionTest, TextAreaScrollsAreTheViewersRows) {
    PaintNoise();
    auto row2 = RowBytes(2);
    auto row22 = RowBytes(22);
    auto row23 = RowBytes(23);
    ScrollTextAreaDown();
    EXPECT_TRUE(RowBytes(3) == row2);
    EXPECT_TRUE(RowBytes(23) == row22);
    // A scroll reaching one row too far would have put old row 23 here.
    EXPECT_TRUE(RowBytes(24) != row23);  // the key bar stays
    auto now3 = RowBytes(3);
    ScrollRectUp(2, 23);
    EXPECT_TRUE(RowBytes(2) == now3);
}

TEST_F(RegionTest, SaveDrawRestoreGivesBackTheExactBytes) {
    for (uint8_t adapter : ADAPTERS) {
        SCOPED_TRACE(AdapterName(adapter));
        StartAdapter(adapter);
        PaintNoise();
        auto screen = ScreenBytes();
        SaveRect(29, 1, 64, 13);
        DrawFramedWindow(29, 1, 64, 13);
        text_pen = {31, 3, 4, 7};
        DrawString(
            "\x84\x9F"
            "Text");
        RestoreRect(29, 1, 64, 13);
        // ScreenBytes takes in the save area as well, and that still holds the saved cells, so
        // only the part below its start is compared.
        auto after = ScreenBytes();
        // The visible page is as before; only the save area changed.
        uint32_t visible = adapter == ADAPTER_HERCULES ? HERCULES_PAGE1 : EGA_SAVE_OFFSET;
        EXPECT_TRUE(std::equal(after.begin(), after.begin() + visible, screen.begin()));
    }
}

TEST_F(RegionTest, SaveAreaMirrorsTheScreenLayout) {
    PaintNoise();
    SaveRect(40, 17, 40, 17);  // the last row that fits below offset 65536
    for (uint16_t k = 0; k < 19; ++k) {
        uint16_t at = EgaCellOffset(40, 17, k);
        // A saved byte lies at its screen offset plus one constant, so its place follows from the
        // screen position alone.
        EXPECT_EQ(vga_memory.planes[static_cast<uint16_t>(at + EGA_SAVE_OFFSET)], vga_memory.planes[at]);
    }
    StartAdapter(ADAPTER_HERCULES);
    PaintNoise();
    SaveRect(78, 15, 78, 15);
    for (uint16_t k = 0; k < 20; ++k) {
        uint16_t at = HerculesCellOffset(78, 15, k);
        EXPECT_EQ(HerculesLoad(static_cast<uint16_t>(at + HERCULES_PAGE1)), HerculesLoad(at));
    }
}

TEST_F(RegionTest, OverlappingSaveKeepsTheLaterSave) {
    for (uint8_t adapter : ADAPTERS) {
        SCOPED_TRACE(AdapterName(adapter));
        StartAdapter(adapter);
        PaintNoise();
        std::vector<std::vector<std::vector<uint32_t>>> original, with_big_window;
        for (uint16_t r = 0; r <= 14; ++r) original.push_back(RowCells(r));
        SaveRect(29, 1, 64, 13);
        DrawFramedWindow(29, 1, 64, 13);
        for (uint16_t r = 0; r <= 14; ++r) with_big_window.push_back(RowCells(r));
        // This save writes over part of the first one: for columns 29 to 46 of rows 7 to 13 the
        // save area now holds the big window's image, no longer the original screen.
        SaveRect(29, 7, 46, 13);
        DrawFramedWindow(29, 7, 46, 13);
        RestoreRect(29, 7, 46, 13);
        RestoreRect(29, 1, 64, 13);
        for (uint16_t r = 0; r <= 14; ++r) {
            auto now = RowCells(r);
            for (uint16_t c = 0; c < 80; ++c) {
                SCOPED_TRACE(testing::Message() << "cell " << c << "," << r);
                bool in_small = c >= 29 && c <= 46 && r >= 7 && r <= 13;
                // After both restores cell (50, 10) is original again, while cell (35, 10), inside
                // the small rectangle, shows the big window.
                EXPECT_EQ(now[c], in_small ? with_big_window[r][c] : original[r][c]);
            }
        }
    }
}

TEST_F(RegionTest, EmptyRectanglesCopyNothing) {
    PaintNoise();
    // The snapshot spans the save area too, so cells saved by mistake would show.
    auto screen = ScreenBytes();
    SaveRect(10, 5, 9, 6);   // right below left
    SaveRect(10, 5, 20, 4);  // bottom above top
    SaveRect(10, 1, 20, 0);  // bottom - top + 1 = 0
    RestoreRect(10, 5, 9, 6);
    EXPECT_TRUE(ScreenBytes() == screen);
}

TEST_F(RegionTest, FramedWindowCells) {
    for (uint8_t adapter : ADAPTERS) {
        SCOPED_TRACE(AdapterName(adapter));
        StartAdapter(adapter);
        PaintNoise();
        auto outside_left = CellBytes(29, 3);
        auto outside_right = CellBytes(48, 3);
        auto below = CellBytes(35, 8);
        // The frame sits on columns 30 and 47 and rows 1 and 7 themselves, which leaves columns 31
        // to 46 and rows 2 to 6 inside. Its glyphs, 0x13 to 0x18, are in the extended range, so
        // the side lines run on through the gap scanlines.
        DrawFramedWindow(30, 1, 47, 7);
        EXPECT_EQ(CellBytes(30, 1), ExpectedBytes(HalfCell(0x15, true), 7, 0));
        EXPECT_EQ(CellBytes(47, 1), ExpectedBytes(HalfCell(0x16, true), 7, 0));
        EXPECT_EQ(CellBytes(30, 7), ExpectedBytes(HalfCell(0x18, true), 7, 0));
        EXPECT_EQ(CellBytes(47, 7), ExpectedBytes(HalfCell(0x17, true), 7, 0));
        for (uint16_t c = 31; c <= 46; ++c) {
            EXPECT_EQ(CellBytes(c, 1), ExpectedBytes(HalfCell(0x13, true), 7, 0));
            EXPECT_EQ(CellBytes(c, 7), ExpectedBytes(HalfCell(0x13, true), 7, 0));
        }
        // Inside: light grey cells (space glyph in grey on grey; Hercules: lit,
        // the space glyph's dots dark).
        for (uint16_t r = 2; r <= 6; ++r) {
            EXPECT_EQ(CellBytes(30, r), ExpectedBytes(HalfCell(0x14, true), 7, 0));
            EXPECT_EQ(CellBytes(47, r), ExpectedBytes(HalfCell(0x14, true), 7, 0));
            for (uint16_t c = 31; c <= 46; ++c) {
                // With ink and paper both 7 the dots do not matter on VGA and EGA. On Hercules
                // they do: the test font's space starts with 0xFA, so the inverse cell starts with
                // 0x05.
                if (adapter == ADAPTER_HERCULES)
                    EXPECT_EQ(CellBytes(c, r), ExpectedBytes(HalfCell(0x20, false), 0, 7));
                else
                    EXPECT_EQ(CellBytes(c, r), ExpectedBytes(SolidCell(0xFF), 7, 7));
            }
        }
        EXPECT_EQ(CellBytes(29, 3), outside_left);
        EXPECT_EQ(CellBytes(48, 3), outside_right);
        EXPECT_EQ(CellBytes(35, 8), below);
        // The pen is left on the last inside cell, right - 1 and bottom - 1.
        EXPECT_EQ(text_pen.column, 46);
        EXPECT_EQ(text_pen.row, 6);
    }
}

TEST_F(RegionTest, BlankRectTouchesItsInsideOnly) {
    for (uint8_t adapter : ADAPTERS) {
        SCOPED_TRACE(AdapterName(adapter));
        StartAdapter(adapter);
        PaintNoise();
        std::vector<std::vector<std::vector<uint32_t>>> before;
        for (uint16_t r = 0; r <= 10; ++r) before.push_back(RowCells(r));
        text_pen.paper = 7;
        // The left column is blanked but the right column and the top and bottom rows are not:
        // these arguments clear columns 51 to 76 of rows 4 to 8.
        BlankRect(51, 3, 77, 9);
        for (uint16_t r = 0; r <= 10; ++r) {
            auto now = RowCells(r);
            for (uint16_t c = 0; c < 80; ++c) {
                SCOPED_TRACE(testing::Message() << "cell " << c << "," << r);
                if (c >= 51 && c <= 76 && r >= 4 && r <= 8)
                    EXPECT_EQ(now[c], ExpectedBytes(HalfCell(0x20, false), 0, 7));
                else
                    EXPECT_EQ(now[c], before[r][c]);
            }
        }
    }
}

}  // namespace
