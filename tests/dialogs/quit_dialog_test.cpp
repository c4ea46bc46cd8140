// SPDX-License-Identifier: MIT
// The Quit dialog driven by scripted keys and clicks: going back restores
// the screen exactly (the key-bar word plain again), leaving ends the
// process with status 0 and the closing box, ignored keys and clicks
// outside the buttons change nothing, and the open window shows its
// buttons and a one-cell pointer whatever the document holds beneath.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "dialog_fixture.h"
#include "support/host_records.h"

using namespace dialog_test;

namespace {

class QuitDialogTest : public DialogFixture {
protected:
    // The viewer's screen before Q: the key bar's " Quit " plain.
    void Prepare(uint8_t adapter, uint8_t mouse) {
        ASSERT_NO_FATAL_FAILURE(StartMachine(adapter, mouse));
        DrawKeyWord(72, " Quit ");
    }
    // Runs the dialog in a child process that must end with status 0 and
    // the closing box on standard output.
    void ExpectQuit(const std::string& script) {
        std::string out = (dir_.path() / "console.txt").string();
        EXPECT_EXIT(
            {
                if (std::freopen(out.c_str(), "w", stdout) == nullptr) {
                    std::perror("freopen");
                    std::exit(8);
                }
                ScriptLoadText(script);
                QuitDialog();
                std::fprintf(stderr, "QuitDialog returned\n");
                std::exit(9);
            },
            ::testing::ExitedWithCode(0), "");
        std::ifstream in(out);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find("Yomitoria (tm) 3.0"), std::string::npos) << "closing box: " << text.str();
    }
    void ExpectBack(const std::string& script, bool hide_pointer = false) {
        Screen before = TakeScreen();
        ScriptLoadText(script);
        QuitDialog();
        if (hide_pointer) {
            EXPECT_EQ(mouse_state.pointer_state, POINTER_SHOWN);
            EraseMousePointer(mouse_state.drawn_column, mouse_state.drawn_row, 0);
        }
        EXPECT_TRUE(CellsEqual(before, TakeScreen(), 0, 0, 79, display_info.last_row))
            << "screen not restored";
    }
    TempDirectory dir_{false};
};

struct QuitKeyCase {
    const char* name;
    uint8_t adapter;
    std::string script;
    bool quits;
};
void PrintTo(const QuitKeyCase& c, std::ostream* os) { *os << c.name; }
const QuitKeyCase QUIT_KEY_CASES[] = {
    {"enter_quits", ADAPTER_VGA, "key Enter\n", true},
    {"esc_goes_back", ADAPTER_VGA, "key Esc\n", false},
    {"down_enter_goes_back", ADAPTER_VGA, "key Down\nkey Enter\n", false},
    {"down_up_enter_quits", ADAPTER_VGA, "key Down\nkey Up\nkey Enter\n", true},
    {"up_on_button_1_changes_nothing", ADAPTER_VGA, "key Up\nkey Up\nkey Enter\n", true},
    {"down_on_button_2_changes_nothing", ADAPTER_EGA, "key Down\nkey Down\nkey Enter\n", false},
    {"esc_with_button_1_selected_goes_back", ADAPTER_HERCULES, "key Up\nkey Esc\n", false},
    {"other_keys_are_ignored", ADAPTER_VGA, "key x\nkey Left\nkey PgDn\nkey q\nkey Enter\n", true},
    {"other_keys_then_esc", ADAPTER_HERCULES, "key Tab\nkey Right\nkey Esc\n", false},
    {"hercules_down_enter_goes_back", ADAPTER_HERCULES, "key Down\nkey Enter\n", false},
    {"ega_enter_quits", ADAPTER_EGA, "key Enter\n", true},
};

class QuitDialogKeys : public QuitDialogTest, public ::testing::WithParamInterface<QuitKeyCase> {};

TEST_P(QuitDialogKeys, QuitOrRestore) {
    const QuitKeyCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Prepare(c.adapter, 0));
    if (c.quits)
        ExpectQuit(c.script);
    else
        ExpectBack(c.script);
}
INSTANTIATE_TEST_SUITE_P(Table, QuitDialogKeys, ::testing::ValuesIn(QUIT_KEY_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

struct QuitClickCase {
    const char* name;
    int column, row;
    std::string then;
    bool quits;
};
void PrintTo(const QuitClickCase& c, std::ostream* os) { *os << c.name; }
// "then Enter" after a click shows that the click left button 1 selected.
const QuitClickCase QUIT_CLICK_CASES[] = {
    {"button_2_goes_back_at_once", 40, 5, "", false},
    {"button_2_left_end", 31, 5, "", false},
    {"button_2_right_end", 45, 5, "", false},
    {"button_1_quits", 40, 3, "", true},
    {"button_1_left_end", 31, 3, "", true},
    {"button_1_right_end", 45, 3, "", true},
    {"column_46_of_a_button_row_does_nothing", 46, 5, "key Enter\n", true},
    {"frame_column_30_does_nothing", 30, 5, "key Enter\n", true},
    {"row_4_inside_does_nothing", 40, 4, "key Enter\n", true},
    {"row_6_inside_does_nothing", 40, 6, "key Down\nkey Enter\n", false},
    {"outside_the_window_does_nothing", 10, 12, "key Enter\n", true},
};

class QuitDialogClicks : public QuitDialogTest, public ::testing::WithParamInterface<QuitClickCase> {};

TEST_P(QuitDialogClicks, ActOnlyOnTheButtons) {
    const QuitClickCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Prepare(ADAPTER_VGA, 1));
    MachineMouseMoveTo(8 * 20 + 4, 19 * 12 + 9);
    mouse_state.drawn_column = 20;
    mouse_state.drawn_row = 12;
    // The first command is read by the dialog's opening mouse reading.
    std::string script = "move 20 12\nclick " + std::to_string(c.column) + " " + std::to_string(c.row) +
                         "\n" + c.then + "move 20 12\n";
    if (c.quits) {
        ExpectQuit(script);
    } else {
        // The pointer is shown again where the mouse is; without it the
        // screen is as before.
        ExpectBack(script, true);
    }
}
INSTANTIATE_TEST_SUITE_P(Table, QuitDialogClicks, ::testing::ValuesIn(QUIT_CLICK_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuitDialogTest, WindowShowsTheSelectedButton) {
    ASSERT_NO_FATAL_FAILURE(Prepare(ADAPTER_VGA, 0));
    std::string first = (dir_.path() / "first.png").string();
    std::string second = (dir_.path() / "second.png").string();
    ExpectBack("snapshot " + first + "\nkey Down\nsnapshot " + second + "\nkey Esc\n");
    Screen a = ReadPng(first);
    Screen b = ReadPng(second);
    ASSERT_FALSE(a.pixels.empty());
    ASSERT_FALSE(b.pixels.empty());
    EXPECT_EQ(PaperOf(a, 33, 3), BLUE) << "button 1 selected";
    EXPECT_EQ(PaperOf(a, 44, 3), BLUE);
    EXPECT_EQ(PaperOf(a, 45, 3), GREY) << "the button is 12 columns";
    EXPECT_EQ(PaperOf(a, 33, 5), GREY) << "button 2 plain";
    EXPECT_FALSE(CellIsBlank(a, 35, 5)) << "button 2 has its text";
    EXPECT_TRUE(CellIsBlank(a, 40, 4)) << "inside between the buttons";
    EXPECT_EQ(PaperOf(a, 73, display_info.last_row), BROWN) << "the Quit word highlighted on brown";
    EXPECT_EQ(PaperOf(b, 33, 3), GREY) << "button 1 plain";
    EXPECT_EQ(PaperOf(b, 33, 5), BLUE) << "button 2 selected";
    EXPECT_EQ(PaperOf(b, 44, 5), BLUE);
}

// Over a document full-width character hidden under the window the pointer
// is one cell wide; outside it, the document decides.
TEST_F(QuitDialogTest, PointerInsideTheWindowIsOneCellWide) {
    ASSERT_NO_FATAL_FAILURE(Prepare(ADAPTER_VGA, 1));
    // Document row 2 shows on screen row 4 (cursor on row 0, screen row 2).
    WriteCell(40, 2, static_cast<Cell>(KIND_FIRST << 8 | 0x88));
    WriteCell(41, 2, static_cast<Cell>(KIND_SECOND << 8 | 0x9F));
    ShowPointerAt(20, 12);
    std::string shot = (dir_.path() / "pointer.png").string();
    ExpectBack("move 20 12\nmove 40 4\nsnapshot " + shot + "\nkey Esc\nmove 20 12\n");
    Screen a = ReadPng(shot);
    ASSERT_FALSE(a.pixels.empty());
    EXPECT_EQ(PaperOf(a, 40, 4), BROWN) << "grey XOR 1";
    EXPECT_EQ(PaperOf(a, 41, 4), GREY) << "one cell only";
}

}  // namespace
