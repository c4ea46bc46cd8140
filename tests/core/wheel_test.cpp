// SPDX-License-Identifier: MIT
// The mouse wheel in the viewer: three rows a notch, the cursor kept on its
// screen row, nothing at the top or where PgDn would stop, part of a notch
// where fewer rows are left, many notches at once, on the three adapters;
// each screen read back against the view.
#include "core/viewer_fixture.h"

namespace viewer_test {
namespace {

struct WheelCase {
    const char* name;
    uint8_t adapter;
    int lines;           // the document: "LINE 1" ... "LINE n"
    const char* script;  // keys and wheel commands before the check
    uint16_t doc_row, doc_column, screen_row;
};
void PrintTo(const WheelCase& c, std::ostream* os) { *os << c.name; }

const WheelCase WHEEL_CASES[] = {
    {"a_notch_down_scrolls_three_rows", ADAPTER_VGA, 100, "wheel down\n", 3, 0, 2},
    {"the_cursor_keeps_its_screen_row", ADAPTER_VGA, 100, "key Down\nkey Down\nkey Right\nwheel down\n", 5, 1,
     4},
    {"a_notch_up_at_the_top_does_nothing", ADAPTER_VGA, 100, "key Down\nwheel up\n", 1, 0, 3},
    {"down_two_then_up_one", ADAPTER_VGA, 100, "wheel down 2\nwheel up\n", 3, 0, 2},
    {"up_stops_at_the_first_row", ADAPTER_VGA, 100, "wheel down\nkey Down\nwheel up 2\n", 1, 0, 3},
    {"down_at_the_end_does_nothing", ADAPTER_VGA, 100, "key End\nwheel down\n", 78, 0, 2},
    {"up_from_the_end", ADAPTER_VGA, 100, "key End\nwheel up\n", 75, 0, 2},
    {"the_last_notch_moves_what_is_left", ADAPTER_EGA, 100,
     "key PgDn\nkey PgDn\nkey PgDn\nkey PgDn\nkey PgDn\n"
     "wheel down 4\n",
     85, 0, 2},
    {"many_notches_redraw_the_area", ADAPTER_VGA, 100, "key Down\nwheel down 10\n", 31, 0, 3},
    {"many_notches_up", ADAPTER_VGA, 100, "key End\nwheel up 9\n", 51, 0, 2},
    {"a_short_document_does_not_move", ADAPTER_VGA, 5, "key Down\nwheel down\n", 1, 0, 3},
    {"a_screenful_and_one_moves_one_row", ADAPTER_VGA, 23, "wheel down\n", 1, 0, 2},
    {"hercules_up_two_notches", ADAPTER_HERCULES, 100, "key PgDn\nkey PgDn\nkey Down\nwheel up 2\n", 23, 0,
     3},
};

class WheelTest : public ViewerFixture, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(WheelTest, ScreenShowsTheView) {
    const WheelCase& c = GetParam();
    Start(c.adapter, NumberedLines(c.lines), 1);
    Script(c.script);
    ExpectCursor(c.doc_row, c.doc_column, c.screen_row);
    ExpectScreenMatchesView();
}

INSTANTIATE_TEST_SUITE_P(Viewer, WheelTest, ::testing::ValuesIn(WHEEL_CASES),
                         [](const ::testing::TestParamInfo<WheelCase>& info) {
                             return std::string(info.param.name);
                         });

// Rows that stay on the screen are moved, not drawn again: a mark in a gap
// scanline of screen row 10 is found on row 7 after a notch down.
TEST_F(ViewerFixture, WheelMovesPixelsInsteadOfRedrawing) {
    Start(ADAPTER_VGA, NumberedLines(100), 1);
    Script("move 40 20\n");
    uint16_t offset = static_cast<uint16_t>(1520 * 10 + 80 * 18 + 70);
    vga_memory.planes[offset] = 0x00000001;
    Script("wheel down\n");
    EXPECT_EQ(vga_memory.planes[static_cast<uint16_t>(offset - 3 * 1520)], 0x00000001u);
    vga_memory.planes[static_cast<uint16_t>(offset - 3 * 1520)] = 0;
    ExpectScreenMatchesView();
}

}  // namespace
}  // namespace viewer_test
