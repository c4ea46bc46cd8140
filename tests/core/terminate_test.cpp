// SPDX-License-Identifier: MIT
// The program's way out and its title: Terminate's console text and exit
// status for every reason (only the low byte counts), the closing box's
// shape, and BuildTitle's split of a DOS path with the status line's
// upper-casing, Japanese names included.
#include <fcntl.h>

#include "core/viewer_fixture.h"
#include "platform/ems.h"
#include "support/after_exit.h"

namespace viewer_test {
namespace {

// Runs Terminate(reason) in a child with its standard output in a file;
// returns what it printed.
std::string ConsoleOf(uint16_t reason, int status) {
    std::string path = std::filesystem::temp_directory_path() / ("yt_terminate_" + std::to_string(getpid()));
    std::filesystem::remove(path);
    EXPECT_EXIT(
        {
            int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fd, 1);
            Terminate(reason);
        },
        ::testing::ExitedWithCode(status), "");
    std::string console = ReadHostFile(path);
    std::filesystem::remove(path);
    return console;
}

struct ReasonCase {
    const char* name;
    uint16_t reason;
    int status;
    const char* console;
};
void PrintTo(const ReasonCase& c, std::ostream* os) { *os << c.name; }

const ReasonCase REASON_CASES[] = {
    {"no_adapter", EXIT_NO_ADAPTER, 1,
     "*** ERROR ***  Yomitoria 3.0 was unable to set the video card to VGA\n"
     "               EGA, or Hercules graphics modes.  Read the document \n"
     "               file, YT3.DOC, for details.\n"},
    {"cannot_open", EXIT_CANNOT_OPEN, 1, "*** ERROR ***  The target file could not be found or opened.\n"},
    {"argument_count", EXIT_ARGUMENT_COUNT, 1, "*** ERROR ***  No file to view was specified.\n"},
    {"no_memory", EXIT_NO_MEMORY, 1,
     "*** ERROR ***  Yomitoria 3.0 was unable find enough memory.  Try again\n"
     "               after removing RAM resident programs that are not needed.\n"
     "               If you are using Expanded memory, make sure that you are\n"
     "               using a LIM 4.0+ expanded memory manager driver correctly.\n"},
    {"no_24_dot_font", EXIT_NO_24_DOT_FONT, 1,
     "*** ERROR ***  Yomitoria 3.0 was unable locate or open the YT32.FNT\n"
     "               file in order to print in 24-bit characters. \n"},
    {"no_font", EXIT_NO_FONT, 1,
     "*** ERROR ***  Yomitoria 3.0 was unable to locate YT31.FNT, or there\n"
     "               there was too little free memory for the font.\n"},
    {"argument_too_long", EXIT_ARGUMENT_TOO_LONG, 1,
     "*** ERROR ***  The path of the file to view is longer than 79 characters.\n"},
    {"unknown_reason_prints_nothing", 8, 1, ""},
    {"unknown_reason_255", 255, 1, ""},
    {"only_the_low_byte_counts", 0x0102, 1, "*** ERROR ***  No file to view was specified.\n"},
};

class TerminateTest : public ViewerFixture, public ::testing::WithParamInterface<ReasonCase> {};

TEST_P(TerminateTest, PrintsTheReasonAndExits) {
    const ReasonCase& c = GetParam();
    Start(ADAPTER_VGA, NumberedLines(3), 0, false);
    EXPECT_EQ(ConsoleOf(c.reason, c.status), c.console);
}

INSTANTIATE_TEST_SUITE_P(Core, TerminateTest, ::testing::ValuesIn(REASON_CASES),
                         [](const ::testing::TestParamInfo<ReasonCase>& info) {
                             return std::string(info.param.name);
                         });

// The console shows code page 437 as UTF-8: the box's frame characters.
std::vector<std::u32string> Lines(const std::string& utf8) {
    std::vector<std::u32string> lines(1);
    for (size_t i = 0; i < utf8.size();) {
        uint8_t b = static_cast<uint8_t>(utf8[i]);
        char32_t c = b;
        int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        if (extra) c = b & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < utf8.size(); ++k) c = c << 6 | (utf8[i + k] & 0x3F);
        i += 1 + extra;
        if (c == U'\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

TEST_F(ViewerFixture, QuitPrintsTheClosingBox) {
    Start(ADAPTER_VGA, NumberedLines(3), 0, false);
    for (uint16_t reason : {EXIT_QUIT, uint16_t{0x0303}}) {
        std::string console = ConsoleOf(reason, 0);
        // The program writes no line end after the bottom border; the host
        // ends the output with one at exit.
        ASSERT_GE(console.size(), 2u);
        EXPECT_EQ(console.back(), '\n');
        console.pop_back();
        EXPECT_NE(console.back(), '\n') << "one line end after the bottom border, not two";
        std::vector<std::u32string> lines = Lines(console);
        ASSERT_EQ(lines.size(), 14u);
        for (size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(lines[i].size(), 72u) << "line " << i + 1;
        EXPECT_EQ(lines[0], U"╔" + std::u32string(70, U'═') + U"╗");
        EXPECT_EQ(lines[3], U"╟" + std::u32string(70, U'─') + U"╢");
        EXPECT_EQ(lines[10], U"╟" + std::u32string(70, U'─') + U"╢");
        EXPECT_EQ(lines[13], U"╚" + std::u32string(70, U'═') + U"╝");
        EXPECT_EQ(lines[1].substr(0, 22), U"║   Yomitoria (tm) 3.0");
        for (size_t i : {1, 2, 4, 5, 6, 7, 8, 9, 11, 12}) {
            EXPECT_EQ(lines[i].front(), U'║') << "line " << i + 1;
            EXPECT_EQ(lines[i].back(), U'║') << "line " << i + 1;
        }
    }
}

// What expanded memory the manager still has given out, as the process ends.
std::string ExpandedMemoryInUse() {
    int handles = 0;
    for (int h = 1; h <= EMS_HANDLES; ++h) handles += ems_manager.handles[h].open;
    return "expanded memory in use: " + std::to_string(ems_manager.total_pages - ems_manager.free_pages) +
           " pages, " + std::to_string(handles) + " handles\n";
}

// The cell store's expanded memory goes back to the manager on the way out,
// as a DOS program must give it back (the manager would keep it after exit).
TEST_F(ViewerFixture, QuitGivesTheExpandedMemoryBack) {
    Start(ADAPTER_VGA, NumberedLines(3), 0, false);
    ASSERT_GT(page_table.ems_pages, 0) << "the test machine has expanded memory";
    EXPECT_EXIT(
        {
            yt_test::ReportAtExit(ExpandedMemoryInUse);
            Terminate(EXIT_QUIT);
        },
        ::testing::ExitedWithCode(0), "expanded memory in use: 0 pages, 0 handles");
}

// The window's close button while the viewer waits for a key: the viewer
// acknowledges the request and leaves as its Quit does (the closing box,
// status 0) before any key is read.
TEST_F(ViewerFixture, CloseRequestLeavesThroughQuit) {
    Start(ADAPTER_VGA, NumberedLines(3), 0, false);
    std::string path = std::filesystem::temp_directory_path() / ("yt_close_" + std::to_string(getpid()));
    EXPECT_EXIT(
        {
            Registers enable;
            enable.ax = 0x168F;
            enable.dx = 0x0001;
            Int2F(enable);
            int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fd, 1);
            MachineRequestClose();
            MachineKeyStroke(0x5000);  // a key that must stay unread
            ViewerPass();
        },
        ::testing::ExitedWithCode(0), "");
    std::string console = ReadHostFile(path);
    std::filesystem::remove(path);
    EXPECT_EQ(console, ConsoleOf(EXIT_QUIT, 0));
}

struct TitleCase {
    const char* name;
    const char* path;
    const char* title;  // as BuildTitle stores it
    const char* shown;  // after the status line upper-cased it
};
void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }

const TitleCase TITLE_CASES[] = {
    {"bare_name", "README.TXT", "README.TXT", "README.TXT"},
    {"lower_case_shown_upper", "readme.txt", "readme.txt", "README.TXT"},
    {"drive_and_directories_stripped", "C:\\DOCS\\TEXT\\NOVEL.SJS", "NOVEL.SJS", "NOVEL.SJS"},
    {"forward_slashes", "docs/text/novel.sjs", "novel.sjs", "NOVEL.SJS"},
    {"drive_only", "A:NOTES.TXT", "NOTES.TXT", "NOTES.TXT"},
    {"no_extension", "C:\\DOCS\\NOTES", "NOTES", "NOTES"},
    {"dot_in_a_directory", "..\\V1.2\\NOTES", "NOTES", "NOTES"},
    {"last_dot_starts_the_extension", "A.B.C", "A.B.C", "A.B.C"},
    {"name_cut_to_8_and_extension_to_4", "LONGFILENAME.TEXT", "LONGFILE.TEX", "LONGFILE.TEX"},
    // 表 is 95h 5Ch: its second byte is not a directory separator.
    {"second_byte_5c_is_no_separator", "C:\\\x95\x5C.TXT", "\x95\x5C.TXT", "\x95\x5C.TXT"},
    // Ｂｂｃ: the second byte 61h ("a") of Ｂ stays as it is.
    {"japanese_name_not_upper_cased", "\x82\x61\x82\x82\x82\x83.txt", "\x82\x61\x82\x82\x82\x83.txt",
     "\x82\x61\x82\x82\x82\x83.TXT"},
    {"half_width_katakana_is_single_byte",
     "\xB1\xB2"
     "a.txt",
     "\xB1\xB2"
     "a.txt",
     "\xB1\xB2"
     "A.TXT"},
    // Four kanji and a letter: 9 bytes; the cut at 8 must not split a kanji.
    {"cut_at_a_character_boundary", "a\x8A\xBF\x8E\x9A\x93\xFA\x96\x7B.TXT", "a\x8A\xBF\x8E\x9A\x93\xFA.TXT",
     "A\x8A\xBF\x8E\x9A\x93\xFA.TXT"},
    {"empty_path", "", "", ""},
};

class TitleTest : public ViewerFixture, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TitleTest, SplitAndShown) {
    const TitleCase& c = GetParam();
    Start(ADAPTER_VGA, NumberedLines(3), 0, false);
    std::memset(document_info.title, 'X', TITLE_BYTES);
    std::strcpy(document_info.path, c.path);
    BuildTitle();
    char want[TITLE_BYTES] = {};
    std::strcpy(want, c.title);
    EXPECT_EQ(std::string(document_info.title, TITLE_BYTES), std::string(want, TITLE_BYTES))
        << "all 30 bytes: the title and zeros";
    DrawStatusLine();
    EXPECT_STREQ(document_info.title, c.shown);
    // The status line shows it from column 2.
    Screen before = TakeScreen();
    text_pen.ink = 0;
    text_pen.paper = 3;
    text_pen.column = 2;
    text_pen.row = 0;
    DrawString(c.shown);
    EXPECT_EQ(DifferingCellsOfRow(before, TakeScreen(), 0), "");
}

INSTANTIATE_TEST_SUITE_P(Core, TitleTest, ::testing::ValuesIn(TITLE_CASES),
                         [](const ::testing::TestParamInfo<TitleCase>& info) {
                             return std::string(info.param.name);
                         });

// A path filling the whole buffer without a terminator is still read only
// up to its 79th byte.
TEST_F(ViewerFixture, TitleOfAFullPathBuffer) {
    Start(ADAPTER_VGA, NumberedLines(3), 0, false);
    std::memset(document_info.path, 'A', PATH_BYTES);
    document_info.path[70] = '\\';
    BuildTitle();
    EXPECT_EQ(std::string(document_info.title), "AAAAAAAA");
}

}  // namespace
}  // namespace viewer_test
