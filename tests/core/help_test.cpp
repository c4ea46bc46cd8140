// SPDX-License-Identifier: MIT
// The help window: opened by F1 and by the character "?" from whichever key
// gives it, drawn inside rows 1 to 15 on every adapter (the key bar and the
// rows below untouched), its title bar and key fields in their colours, and
// closed by any key or a click, which is consumed, with the screen back as
// it was to the pixel.
#include "core/viewer_fixture.h"

namespace viewer_test {
namespace {

struct HelpCase {
    const char* name;
    uint8_t adapter;
    const char* open;   // the script line that opens the window
    const char* close;  // the one that closes it
};
void PrintTo(const HelpCase& c, std::ostream* os) { *os << c.name; }

const HelpCase HELP_CASES[] = {
    {"f1_then_esc_vga", ADAPTER_VGA, "key F1", "key Esc"},
    {"f1_then_f1_ega", ADAPTER_EGA, "key F1", "key F1"},
    {"question_mark_then_click_hercules", ADAPTER_HERCULES, "key ?", "click 5 5"},
    {"question_mark_on_another_key_then_enter", ADAPTER_VGA, "key 0x0C3F", "key Enter"},
    {"question_mark_then_q_does_not_quit", ADAPTER_EGA, "type ?", "key q"},
};

class HelpTest : public ViewerFixture, public ::testing::WithParamInterface<HelpCase> {};

// The screen with the mouse pointer taken off, as a click moves it.
Screen ScreenUnderThePointer() {
    EraseMousePointer(mouse_state.drawn_column, mouse_state.drawn_row, 0);
    Screen screen = TakeScreen();
    DrawMousePointer(mouse_state.drawn_column, mouse_state.drawn_row, 0);
    return screen;
}

TEST_P(HelpTest, OpensInsideTheShortScreensAndRestores) {
    const HelpCase& c = GetParam();
    Start(c.adapter, NumberedLines(100), 1);
    Script("move 40 10\nkey PgDn\nkey Down\nkey Right\n");
    Screen before = ScreenUnderThePointer();
    std::string shot = directory + "/help.png";
    Script(std::string(c.open) + "\nsnapshot " + shot + "\n" + c.close + "\n");
    Screen open = ReadPng(shot);
    ASSERT_EQ(open.width, before.width);
    uint16_t bar = display_info.last_row;
    EXPECT_TRUE(CellsEqual(open, before, 0, 16, 79, bar)) << "rows 16 and below, the key bar too";
    EXPECT_TRUE(CellsEqual(open, before, 0, 0, 0, 15)) << "column 0 beside the window";
    EXPECT_TRUE(CellsEqual(open, before, 79, 0, 79, 15)) << "column 79 beside the window";
    EXPECT_TRUE(CellsEqual(open, before, 0, 0, 79, 0)) << "the status line";
    EXPECT_FALSE(CellsEqual(open, before, 1, 1, 78, 15)) << "the window is drawn";
    if (c.adapter != ADAPTER_HERCULES) {
        EXPECT_EQ(PaperOf(open, 2, 2), RED) << "title bar";
        EXPECT_EQ(PaperOf(open, 77, 2), RED) << "title bar";
        EXPECT_EQ(PaperOf(open, 3, 4), BROWN) << "the first key field";
        EXPECT_EQ(PaperOf(open, 41, 4), BROWN) << "the first key field of the right column";
        EXPECT_EQ(PaperOf(open, 20, 4), GREY) << "a key's meaning";
    }
    // Closed: the key or click was taken by the window, not the viewer.
    EXPECT_TRUE(CellsEqual(ScreenUnderThePointer(), before, 0, 0, 79, bar)) << "screen not restored";
    ExpectCursor(static_cast<uint16_t>(display_info.last_row - 1), 1, 3);
    ExpectScreenMatchesView();
}

INSTANTIATE_TEST_SUITE_P(Viewer, HelpTest, ::testing::ValuesIn(HELP_CASES),
                         [](const ::testing::TestParamInfo<HelpCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace viewer_test
