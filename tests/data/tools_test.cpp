// SPDX-License-Identifier: MIT
// The data tools refuse, with a message that names what is wrong, when a
// source font, KANJIDIC or KANJIDIC2 is missing, unreadable or not what it
// should be,
// and they leave neither a partial file nor their temporary file behind: a
// file already under the output name stays exactly as it was.
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/data_files.h"
#include "support/temp_directory.h"

using namespace data_test;

namespace {

// Stands under the output name before a tool runs. The refusal test then expects exactly these
// bytes back, so a file that was emptied, rewritten or deleted shows up as a difference.
constexpr const char* OLD_CONTENTS = "the data file of an earlier build";

// One faulty run of a tool. Both command and message go through Expand, so a message can hold the
// full path of a file in the test's own directory.
struct RefusalCase {
    const char* name;
    const char* command;  // with {out}, {dir}, {garbage}, {short_kanjidic}, {level_one_kanjidic} and the
                          // source macros filled in
    const char* message;  // a part of what the tool must say on standard error
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in a
// failure; without it the struct would appear as raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

// Leaves out --jis, which each case using it supplies as its faulty argument. The leading space
// lets the literal join directly onto the text before it.
#define SCREEN_SOURCES                                                        \
    " --half " YT_SOURCE_SCREEN_HALF " --specials " YT_SOURCE_SCREEN_SPECIALS \
    " --pictures " YT_SOURCE_SCREEN_PICTURES " --extension " YT_SOURCE_SCREEN_EXTENSION
// All the printer sources except --outline, which the case must add itself.
#define PRINTER_SOURCES                                                                 \
    " --jis " YT_SOURCE_PRINTER_JIS " --half " YT_SOURCE_PRINTER_HALF                   \
    " --specials " YT_SOURCE_PRINTER_SPECIALS " --pictures " YT_SOURCE_PRINTER_PICTURES \
    " --extension " YT_SOURCE_PRINTER_EXTENSION
// The counterpart for cases whose fault lies in --extension: here --jis is the real font.
#define SCREEN_SOURCES_BUT_EXTENSION                                                                         \
    " --jis " YT_SOURCE_SCREEN_JIS " --half " YT_SOURCE_SCREEN_HALF " --specials " YT_SOURCE_SCREEN_SPECIALS \
    " --pictures " YT_SOURCE_SCREEN_PICTURES

// Each case spoils one argument and keeps the others valid, so the expected message can only come
// from that argument. The names become parts of test names, so they must be unique and made of
// letters, digits and underscores.
const RefusalCase REFUSAL_CASES[] = {
    {"screen_jis_font_missing", YT_MAKE_FONTS " screen {out} --jis {dir}/shnmk16.pcf.gz" SCREEN_SOURCES,
     "cannot read the 16-dot JIS X 0208 font {dir}/shnmk16.pcf.gz: No such file or directory"},
    {"screen_jis_font_not_a_font", YT_MAKE_FONTS " screen {out} --jis {garbage}" SCREEN_SOURCES,
     "{garbage} is not a font FreeType can read"},
    {"screen_jis_font_cut_short", YT_MAKE_FONTS " screen {out} --jis {dir}/cut.pcf.gz" SCREEN_SOURCES,
     "the 16-dot JIS X 0208 font {dir}/cut.pcf.gz "},
    {"screen_jis_font_of_24_dots", YT_MAKE_FONTS " screen {out} --jis " YT_SOURCE_PRINTER_JIS SCREEN_SOURCES,
     "has cells of 24 x 24 dots, not 16 x 16"},
    {"screen_specials_not_unicode",
     YT_MAKE_FONTS " screen {out} --jis " YT_SOURCE_SCREEN_JIS " --half " YT_SOURCE_SCREEN_HALF
                   " --specials " YT_SOURCE_SCREEN_JIS " --pictures " YT_SOURCE_SCREEN_PICTURES
                   " --extension " YT_SOURCE_SCREEN_EXTENSION,
     "must be indexed by Unicode"},
    {"screen_extension_font_missing",
     YT_MAKE_FONTS " screen {out}" SCREEN_SOURCES_BUT_EXTENSION " --extension {dir}/unifont.pcf.gz",
     "cannot read the 16-dot extension font {dir}/unifont.pcf.gz: No such file or directory"},
    {"screen_extension_font_of_24_dots",
     YT_MAKE_FONTS " screen {out}" SCREEN_SOURCES_BUT_EXTENSION " --extension " YT_SOURCE_PRINTER_SPECIALS,
     "has cells of 24 x 24 dots, not 8 x 16"},
    {"printer_extension_font_a_bitmap_font",
     YT_MAKE_FONTS " printer {out} --jis " YT_SOURCE_PRINTER_JIS " --half " YT_SOURCE_PRINTER_HALF
                   " --specials " YT_SOURCE_PRINTER_SPECIALS " --pictures " YT_SOURCE_PRINTER_PICTURES
                   " --outline " YT_SOURCE_PRINTER_OUTLINE " --extension " YT_SOURCE_SCREEN_EXTENSION,
     "is not an outline font"},
    {"printer_outline_font_missing",
     YT_MAKE_FONTS " printer {out}" PRINTER_SOURCES " --outline {dir}/none.ttf",
     "cannot read the outline font {dir}/none.ttf"},
    {"printer_outline_font_not_a_font", YT_MAKE_FONTS " printer {out}" PRINTER_SOURCES " --outline {garbage}",
     "{garbage} is not a font FreeType can read"},
    {"printer_font_unwritable",
     YT_MAKE_FONTS " printer {dir}/no/such/dir/YT32.FNT" PRINTER_SOURCES
                   " --outline " YT_SOURCE_PRINTER_OUTLINE,
     "cannot create {dir}/no/such/dir/YT32.FNT.tmp"},
    {"kanjidic_missing", YT_MAKE_DICTIONARY " {dir}/kanjidic " YT_SOURCE_KANJIDIC2 " {out}",
     "cannot read KANJIDIC: No such file or directory"},
    {"kanjidic_not_kanjidic", YT_MAKE_DICTIONARY " {garbage} " YT_SOURCE_KANJIDIC2 " {out}", "not KANJIDIC"},
    {"kanjidic_cut_short", YT_MAKE_DICTIONARY " {short_kanjidic} " YT_SOURCE_KANJIDIC2 " {out}",
     "has no entry for the level-1 kanji"},
    {"kanjidic_without_level_2", YT_MAKE_DICTIONARY " {level_one_kanjidic} " YT_SOURCE_KANJIDIC2 " {out}",
     "has no entry for the level-2 kanji 989Fh"},
    {"kanjidic2_missing", YT_MAKE_DICTIONARY " " YT_SOURCE_KANJIDIC " {dir}/kanjidic2.xml.gz {out}",
     "cannot read KANJIDIC2: No such file or directory"},
    {"kanjidic2_not_kanjidic2", YT_MAKE_DICTIONARY " " YT_SOURCE_KANJIDIC " {garbage} {out}",
     "not KANJIDIC2"},
};

// Replaces each occurrence of key, which must not be empty. With key {dir} and value /tmp/t,
// "{dir}/a {dir}/b" becomes "/tmp/t/a /tmp/t/b".
std::string Fill(std::string text, const std::string& key, const std::string& value) {
    // The search resumes behind the inserted value, so a value that contains the key is not
    // expanded again and the loop ends.
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    return text;
}

class ToolRefusalTest : public ::testing::TestWithParam<RefusalCase> {
protected:
    yt_test::TempDirectory temp_{false};
    // Must stay below temp_: members are initialised in the order of declaration, and this one
    // reads temp_'s path.
    std::string directory = temp_.path().string();

    // Prepares the damaged inputs for all cases, although a single case uses at most one of them.
    // The named output streams are flushed and closed when this returns, before the test body
    // starts the tool.
    void SetUp() override {
        std::ofstream(directory + "/garbage") << "this is neither a font nor KANJIDIC\n";
        // KANJIDIC's header and its first 100 kanji only.
        std::ifstream kanjidic(YT_SOURCE_KANJIDIC, std::ios::binary);
        std::ofstream cut(directory + "/kanjidic.short", std::ios::binary);
        std::string line;
        // 101 lines are the header and 100 kanji; a shorter source simply ends the loop early.
        for (int n = 0; n < 101 && std::getline(kanjidic, line); ++n) cut << line << '\n';
        // KANJIDIC without its level-2 kanji (JIS rows 48 and up).
        kanjidic.clear();
        // The clear() has to come first: had the loop above run into the end of the file, the
        // failed stream would refuse to seek.
        kanjidic.seekg(0);
        std::ofstream level_one(directory + "/kanjidic.level1", std::ios::binary);
        while (std::getline(kanjidic, line)) {
            size_t space = line.find(' ');
            // The two hex digits after the first space are the JIS row plus 20h, so row 48 gives
            // 50h. A field of 3021 yields 30h and is kept, 5021 yields 50h and is dropped. Header
            // lines with # and lines too short to hold the digits are kept.
            bool level_two = space != std::string::npos && line.size() > space + 2 && line[0] != '#' &&
                             std::strtoul(line.substr(space + 1, 2).c_str(), nullptr, 16) >= 0x50;
            if (!level_two) level_one << line << '\n';
        }
        // The JIS font cut off after its first 100000 bytes.
        std::vector<uint8_t> font = ReadBytes(YT_SOURCE_SCREEN_JIS);
        // The min keeps a font of fewer than 100000 bytes from being padded with zeros, which
        // resize would otherwise do.
        font.resize(std::min<size_t>(font.size(), 100000));
        std::ofstream(directory + "/cut.pcf.gz", std::ios::binary)
            .write(reinterpret_cast<const char*>(font.data()), static_cast<std::streamsize>(font.size()));
        std::ofstream(directory + "/OUT") << OLD_CONTENTS;
    }

    // Fills in the placeholders. No key occurs inside another, since each carries its own braces.
    std::string Expand(const std::string& text) const {
        std::string filled = Fill(text, "{out}", directory + "/OUT");
        filled = Fill(filled, "{garbage}", directory + "/garbage");
        filled = Fill(filled, "{short_kanjidic}", directory + "/kanjidic.short");
        filled = Fill(filled, "{level_one_kanjidic}", directory + "/kanjidic.level1");
        return Fill(filled, "{dir}", directory);
    }
};

TEST_P(ToolRefusalTest, RefusesAndLeavesNoFile) {
    const RefusalCase& c = GetParam();
    std::string command = Expand(c.command) + " 2> " + directory + "/stderr";
    int status = std::system(command.c_str());
    // The exit code below has a meaning only if the process ended normally, hence an assertion
    // that stops the test.
    ASSERT_TRUE(WIFEXITED(status)) << command;
    EXPECT_NE(WEXITSTATUS(status), 0) << command;
    std::ifstream err(directory + "/stderr");
    std::stringstream message;
    message << err.rdbuf();
    // A non-zero exit alone proves little, as the shell also gives one when it cannot start the
    // command; the text shows that the tool itself refused for the expected reason.
    EXPECT_NE(message.str().find(Expand(c.message)), std::string::npos) << message.str();

    // If the file were gone, the stream would yield an empty string and the comparison would fail
    // too.
    std::ifstream old(directory + "/OUT");
    std::stringstream contents;
    contents << old.rdbuf();
    EXPECT_EQ(contents.str(), OLD_CONTENTS);
    // The temporary file's name is the output name with .tmp added, as the message of
    // printer_font_unwritable also shows.
    EXPECT_FALSE(std::filesystem::exists(directory + "/OUT.tmp"));
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolRefusalTest, ::testing::ValuesIn(REFUSAL_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// A run that succeeds replaces the old file whole and leaves no temporary.
TEST(ToolOutput, ReplacesTheOldFile) {
    yt_test::TempDirectory temp(false);
    std::string directory = temp.path().string();
    std::ofstream(directory + "/YT3.DIC") << OLD_CONTENTS;
    // The first macro is wrapped in std::string because two string literals cannot be joined with
    // +.
    std::string command = std::string(YT_MAKE_DICTIONARY) + " " + YT_SOURCE_KANJIDIC + " " +
                          YT_SOURCE_KANJIDIC2 + " " + directory + "/YT3.DIC";
    // The raw status is 0 only for a normal end with exit code 0.
    EXPECT_EQ(std::system(command.c_str()), 0);
    // Compares byte for byte, so the tool must produce identical output from the same sources,
    // with nothing of the old text left over.
    EXPECT_EQ(ReadBytes(directory + "/YT3.DIC"), ReadBytes(DataPath("YT3.DIC")));
    EXPECT_FALSE(std::filesystem::exists(directory + "/YT3.DIC.tmp"));
}

}  // namespace
