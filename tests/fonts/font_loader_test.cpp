// SPDX-License-Identifier: MIT
// LoadFontsAndStore on font files the tests write themselves (through the
// writer's side of the scrambling): the two fonts as they land in memory,
// short files, the failure paths, the waiting message on the screen right
// after it returns, and the real "YT31.FNT" of this build when it is there.
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "display/display_fixture.h"
#include "fonts/font_substitution.h"
#include "printing/printing.h"
#include "support/host_records.h"
#include "support/temp_directory.h"

using namespace display_test;

namespace {

class FontLoaderTest : public DisplayTest {
protected:
    yt_test::TempDirectory scratch;
    std::string directory = scratch.path().string();

    void SetUp() override {
        DisplayTest::SetUp();
        fonts = {};                             // the loader sets them
        machine_settings.data_dir = directory;  // no other font to find
        ResetMachine();
        HostReset();
        DetectDisplayAdapter();
    }
    void TearDown() override {
        DosCloseAll();
        DisplayTest::TearDown();
    }

    // The file bytes that load as the fonts of display_fixture.h.
    static std::string FontFile() {
        std::string file(HalfFont().begin(), HalfFont().end());
        const std::vector<uint8_t>& m = FullFont();
        for (uint32_t g = 0; g < FULL_WIDTH_FONT_BYTES / 4; ++g) {
            uint8_t g0 = FONT_SUBSTITUTION_INVERSE[m[4 * g + 2]];
            uint8_t g1 = FONT_SUBSTITUTION_INVERSE[m[4 * g + 3]];
            uint8_t g2 = FONT_SUBSTITUTION_INVERSE[m[4 * g]];
            uint8_t g3 = FONT_SUBSTITUTION_INVERSE[m[4 * g + 1]];
            file += static_cast<char>(g0);
            file += static_cast<char>(g1 ^ g0);
            file += static_cast<char>(g2);
            file += static_cast<char>(g3 ^ g2);
        }
        return file;
    }
    static void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(name, std::ios::binary) << bytes;
    }
};

TEST_F(FontLoaderTest, LoadsBothFontsAndTheStore) {
    std::string file = FontFile();
    ASSERT_EQ(file.size(), FONT_FILE_BYTES);
    file += "trailing bytes are never read";
    Write("yt31.fnt", file);  // DOS names match without regard to case
    ASSERT_EQ(LoadFontsAndStore(), 1);
    ASSERT_NE(fonts.half_width, nullptr);
    ASSERT_NE(fonts.full_width, nullptr);
    EXPECT_TRUE(std::equal(HalfFont().begin(), HalfFont().end(), fonts.half_width));
    EXPECT_TRUE(std::equal(FullFont().begin(), FullFont().end(), fonts.full_width));
    ASSERT_NE(print_buffers.band_buffer, nullptr);
    ASSERT_NE(print_buffers.printer_line_buffer, nullptr);
    EXPECT_EQ(std::count(print_buffers.band_buffer, print_buffers.band_buffer + BAND_BUFFER_BYTES, 0),
              BAND_BUFFER_BYTES);
    EXPECT_NE(fonts.file, nullptr);  // stays open for the whole run
    EXPECT_EQ(page_table.kind[0], PAGE_NEAR);
    EXPECT_GE(page_table.row_capacity, 102);
}

TEST_F(FontLoaderTest, WaitingMessageIsOnTheScreenWhenItReturns) {
    Write("YT31.FNT", FontFile());
    ASSERT_EQ(LoadFontsAndStore(), 1);
    const char message[] = " Loading the font and the text file.  Please wait ...";
    for (uint16_t i = 0; i < 53; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(CellBytes(static_cast<uint16_t>(1 + i), 1),
                  ExpectedBytes(HalfCell(message[i], false), 7, 0));
    }
    // Nothing else was drawn.
    EXPECT_EQ(CellBytes(0, 1), ExpectedBytes(SolidCell(0), 0, 0));
    EXPECT_EQ(CellBytes(54, 1), ExpectedBytes(SolidCell(0), 0, 0));
    EXPECT_EQ(CellBytes(1, 0), ExpectedBytes(SolidCell(0), 0, 0));
    EXPECT_EQ(CellBytes(1, 2), ExpectedBytes(SolidCell(0), 0, 0));
}

TEST_F(FontLoaderTest, ShortFileReadsOnAsFFh) {
    std::string file = FontFile();
    // The file ends 2 bytes into the last group but one.
    Write("YT31.FNT", file.substr(0, FONT_FILE_BYTES - 8 + 2));
    ASSERT_EQ(LoadFontsAndStore(), 1);
    const uint8_t* last = fonts.full_width + FULL_WIDTH_FONT_BYTES - 4;
    // f0..f3 = FFh: S(FFh), S(00h), S(FFh), S(00h).
    EXPECT_EQ(last[0], FONT_SUBSTITUTION[0xFF]);
    EXPECT_EQ(last[1], FONT_SUBSTITUTION[0x00]);
    EXPECT_EQ(last[2], FONT_SUBSTITUTION[0xFF]);
    EXPECT_EQ(last[3], FONT_SUBSTITUTION[0x00]);
    const uint8_t* partial = last - 4;  // f0, f1 from the file, f2 = f3 = FFh
    uint8_t f0 = static_cast<uint8_t>(file[FONT_FILE_BYTES - 8]);
    uint8_t f1 = static_cast<uint8_t>(file[FONT_FILE_BYTES - 7]);
    EXPECT_EQ(partial[0], FONT_SUBSTITUTION[0xFF]);
    EXPECT_EQ(partial[1], FONT_SUBSTITUTION[0x00]);
    EXPECT_EQ(partial[2], FONT_SUBSTITUTION[f0]);
    EXPECT_EQ(partial[3], FONT_SUBSTITUTION[static_cast<uint8_t>(f1 ^ f0)]);
    EXPECT_TRUE(std::equal(FullFont().begin(), FullFont().end() - 8, fonts.full_width));
}

TEST_F(FontLoaderTest, FileShorterThanTheHalfWidthFont) {
    Write("YT31.FNT", std::string(HalfFont().begin(), HalfFont().begin() + 100));
    ASSERT_EQ(LoadFontsAndStore(), 1);
    EXPECT_TRUE(std::equal(HalfFont().begin(), HalfFont().begin() + 100, fonts.half_width));
    EXPECT_EQ(std::count(fonts.half_width + 100, fonts.half_width + HALF_WIDTH_FONT_BYTES, 0xFF),
              HALF_WIDTH_FONT_BYTES - 100);
    EXPECT_EQ(fonts.full_width[0], FONT_SUBSTITUTION[0xFF]);
}

TEST_F(FontLoaderTest, EqualBytesInAGroupGiveLeftHalvesOfS00) {
    std::string file(HALF_WIDTH_FONT_BYTES, '\0');
    file += "\x12\x12\x34\x34";  // f1 = f0, f3 = f2
    Write("YT31.FNT", file);
    ASSERT_EQ(LoadFontsAndStore(), 1);
    EXPECT_EQ(fonts.full_width[1], FONT_SUBSTITUTION[0x00]);  // dot row 0, left
    EXPECT_EQ(fonts.full_width[3], FONT_SUBSTITUTION[0x00]);  // dot row 1, left
    EXPECT_EQ(fonts.full_width[0], FONT_SUBSTITUTION[0x34]);
    EXPECT_EQ(fonts.full_width[2], FONT_SUBSTITUTION[0x12]);
}

TEST_F(FontLoaderTest, MissingFileFailsWithNothingDrawn) {
    auto screen = ScreenBytes();
    EXPECT_EQ(LoadFontsAndStore(), 0);
    EXPECT_TRUE(ScreenBytes() == screen);
    EXPECT_EQ(fonts.file, nullptr);
}

TEST_F(FontLoaderTest, TooLittleMemoryFailsWithNothingDrawn) {
    Write("YT31.FNT", FontFile());
    machine_settings.conv_kb = 200;  // the full-width font needs 218 KB
    ResetMachine();
    DetectDisplayAdapter();
    auto screen = ScreenBytes();
    EXPECT_EQ(LoadFontsAndStore(), 0);
    EXPECT_TRUE(ScreenBytes() == screen);
}

TEST_F(FontLoaderTest, RealFontFileOfThisBuild) {
    std::string real = std::string(YT_DATA_BUILD_DIR) + "/YT31.FNT";
    if (!std::filesystem::exists(real)) GTEST_SKIP() << "no " << real << " yet";
    ASSERT_EQ(std::filesystem::file_size(real), FONT_FILE_BYTES);
    std::filesystem::copy_file(real, "YT31.FNT");
    ASSERT_EQ(LoadFontsAndStore(), 1);
    // The waiting message was drawn from the font: its 'L' at column 2.
    EXPECT_EQ(CellBytes(2, 1), ExpectedBytes(HalfCellOf(fonts.half_width, 'L'), 7, 0));
    // The full-width space is blank, and the white square is not.
    EXPECT_EQ(std::count(fonts.full_width, fonts.full_width + 32, 0), 32);
    EXPECT_NE(
        std::count(fonts.full_width + 32 * MISSING_GLYPH, fonts.full_width + 32 * MISSING_GLYPH + 32, 0), 32);
}

}  // namespace
