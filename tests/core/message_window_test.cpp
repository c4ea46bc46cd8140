// SPDX-License-Identifier: MIT
// The message window as its callers use it: the lines it is given, drawn
// at column 32 of rows 4 to 6 and cut to 24 bytes without splitting a
// double-byte character; the key that closes it consumed; the screen under
// it put back.
#include "core/viewer_fixture.h"
#include "support/host_records.h"

namespace viewer_test {
namespace {

class MessageWindowTest : public ViewerFixture {
protected:
    // The screen while the message is shown; the Enter that closes it.
    Screen Shown(const char* line_1, const char* line_2 = nullptr, const char* line_3 = nullptr) {
        std::string png = directory + "/message.png";
        std::remove(png.c_str());
        ScriptLoadText("snapshot " + png + "\nkey Enter\nwait 3600000\n");
        ShowMessage(line_1, line_2, line_3);
        EXPECT_TRUE(MachineKeyboardEmpty()) << "the Enter that closed the message was consumed";
        return ReadPng(png);
    }
};

struct CutCase {
    const char* name;
    const char* line;      // given to the window
    const char* drawn_as;  // a line the window draws whole, giving the same screen
    int columns;           // columns drawn from column 32
};
void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

// "\x88\x9f" is 亜, a double-byte character.
const CutCase CUT_CASES[] = {
    {"24_bytes_whole", "ABCDEFGHIJKLMNOPQRSTUVWX", "ABCDEFGHIJKLMNOPQRSTUVWX", 24},
    {"25_bytes_cut_to_24", "ABCDEFGHIJKLMNOPQRSTUVWXY", "ABCDEFGHIJKLMNOPQRSTUVWX", 24},
    {"kanji_in_bytes_23_and_24_kept", "ABCDEFGHIJKLMNOPQRSTUV\x88\x9f", "ABCDEFGHIJKLMNOPQRSTUV\x88\x9f", 24},
    {"kanji_across_byte_24_left_out", "ABCDEFGHIJKLMNOPQRSTUVW\x88\x9f", "ABCDEFGHIJKLMNOPQRSTUVW", 23},
    {"kanji_after_byte_24_left_out", "ABCDEFGHIJKLMNOPQRSTUVWX\x88\x9f", "ABCDEFGHIJKLMNOPQRSTUVWX", 24},
};

class MessageCutTest : public MessageWindowTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(MessageCutTest, LongLinesStayInsideTheFrame) {
    const CutCase& c = GetParam();
    Start(ADAPTER_VGA, NumberedLines(30));
    Screen cut = Shown("first", c.line, "third");
    Screen whole = Shown("first", c.drawn_as, "third");
    ASSERT_EQ(cut.width, 640);
    EXPECT_TRUE(cut == whole);
    EXPECT_FALSE(CellIs(cut, 32 + c.columns - 1, 5, GREY)) << "the last column drawn";
    for (int column = 32 + c.columns; column <= 56; ++column)
        EXPECT_TRUE(CellIs(cut, column, 5, GREY)) << "the frame's inside at column " << column;
}

INSTANTIATE_TEST_SUITE_P(Viewer, MessageCutTest, ::testing::ValuesIn(CUT_CASES),
                         [](const ::testing::TestParamInfo<CutCase>& info) {
                             return std::string(info.param.name);
                         });

// One line: rows 5 and 6 stay the window's blank inside; the title bar and
// the frame are those of the three-line message; afterwards the screen is
// the view again.
TEST_F(MessageWindowTest, OneLineLeavesTheOthersBlank) {
    Start(ADAPTER_VGA, NumberedLines(30));
    Screen one = Shown("ABC");
    Screen three = Shown("ABC", "DEF", "GHI");
    ASSERT_EQ(one.width, 640);
    EXPECT_EQ(PaperOf(one, 30, 2), RED) << "the title bar";
    EXPECT_EQ(DifferingCellsOfRow(one, three, 4), "");
    EXPECT_EQ(DifferingCellsOfRow(one, three, 5), "32 33 34 ");
    EXPECT_EQ(DifferingCellsOfRow(one, three, 6), "32 33 34 ");
    for (int column = 30; column <= 56; ++column) {
        EXPECT_TRUE(CellIs(one, column, 5, GREY)) << "column " << column;
        EXPECT_TRUE(CellIs(one, column, 6, GREY)) << "column " << column;
    }
    for (int row : {0, 1, 2, 3, 7, 8, 9})
        EXPECT_EQ(DifferingCellsOfRow(one, three, row), "") << "row " << row;
    ExpectScreenMatchesView();
}

}  // namespace
}  // namespace viewer_test
