// SPDX-License-Identifier: MIT
// The package's copyright file as yt_copyright_file makes it from the
// notices: a data file made from several sources gets one Files paragraph
// with all their holders, licences and comments, each licence's text is
// written once, and a notice that names a licence without its text, or two
// notices that give one licence two texts, stop it with a message naming
// the notice. The copyright file of this build covers every data file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_directory.h"

namespace {

constexpr const char* HEADER =
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: Test\n"
    "\n"
    "Files: *\n"
    "Copyright: 2027 Us\n"
    "License: MIT\n"
    "\n"
    "License: MIT\n"
    " Permission is granted.\n";

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Runs the tool on the notices written into the directory; its status.
int RunTool(const yt_test::TempDirectory& temp, const std::vector<std::string>& notices) {
    std::string command = std::string(YT_COPYRIGHT_FILE_TOOL) + " " + temp.path().string() + "/copyright";
    // Appended piece by piece: gcc 12 at -O3 takes " " + a temporary for
    // copies that may overlap (-Wrestrict) and stops a Release build.
    for (const std::string& notice : notices)
        command.append(" ").append(temp.path().string()).append("/").append(notice);
    command += " 2> " + temp.path().string() + "/stderr";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CopyrightFile, MergesTheSourcesOfOneFile) {
    yt_test::TempDirectory temp(false);
    temp.Write("program", HEADER);
    temp.Write("one",
               "Files: data/A.FNT data/B.FNT\nCopyright: 2001 One\nLicense: BSD-3-Clause\n"
               "Comment: font one,\n from the package one.\n\n"
               "License: BSD-3-Clause\n Redistribution is permitted.\n");
    temp.Write("two",
               "Files: data/A.FNT\nCopyright: 2002 Two\n 2003 Three\nLicense: GPL-2+ with Font exception\n"
               "Comment: font two.\n\n"
               "License: GPL-2+\n See /usr/share/common-licenses/GPL-2.\n\n"
               "License: BSD-3-Clause\n Redistribution is permitted.\n");
    ASSERT_EQ(RunTool(temp, {"program", "one", "two"}), 0) << Read(temp.path() / "stderr");
    EXPECT_EQ(Read(temp.path() / "copyright"),
              "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
              "Upstream-Name: Test\n"
                  "\nFiles: *\nCopyright: 2027 Us\nLicense: MIT\n"
                  "\nFiles: data/A.FNT\nCopyright: 2001 One\n 2002 Two\n 2003 Three\n"
                  "License: BSD-3-Clause and GPL-2+ with Font exception\n"
                  "Comment: font one,\n from the package one.\n .\n font two.\n"
                  "\nFiles: data/B.FNT\nCopyright: 2001 One\nLicense: BSD-3-Clause\n"
                  "Comment: font one,\n from the package one.\n"
                  "\nLicense: MIT\n Permission is granted.\n"
                  "\nLicense: BSD-3-Clause\n Redistribution is permitted.\n"
                  "\nLicense: GPL-2+\n See /usr/share/common-licenses/GPL-2.\n");
}

struct NoticeRefusalCase {
    const char* name;
    const char* notice;   // written as "source", after the program's notice
    const char* message;  // a part of what the tool says on standard error
};
void PrintTo(const NoticeRefusalCase& c, std::ostream* os) { *os << c.name; }

const NoticeRefusalCase REFUSALS[] = {
    {"licence_without_text", "Files: data/A.FNT\nCopyright: 2001 One\nLicense: M+Font and Sony\n\n"
                             "License: Sony\n Permission to use.\n",
     "source names the licence M+Font, whose text no notice gives"},
    {"one_licence_two_texts", "Files: data/A.FNT\nCopyright: 2001 One\nLicense: MIT\n\nLicense: MIT\n Other words.\n",
     "licence MIT has two different texts, in {dir}/program and {dir}/source"},
    {"files_without_licence", "Files: data/A.FNT\nCopyright: 2001 One\n",
     "source: a Files paragraph without Copyright or License"},
    {"a_second_header", HEADER, "source: a second header paragraph"},
};

class CopyrightFileRefusal : public ::testing::TestWithParam<NoticeRefusalCase> {};

TEST_P(CopyrightFileRefusal, NamesTheNoticeAndWritesNothing) {
    yt_test::TempDirectory temp(false);
    temp.Write("program", HEADER);
    temp.Write("source", GetParam().notice);
    EXPECT_NE(RunTool(temp, {"program", "source"}), 0);
    std::string message = GetParam().message;
    for (size_t at = message.find("{dir}"); at != std::string::npos; at = message.find("{dir}"))
        message.replace(at, 5, temp.path().string());
    EXPECT_NE(Read(temp.path() / "stderr").find(message), std::string::npos) << Read(temp.path() / "stderr");
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "copyright"));
}

INSTANTIATE_TEST_SUITE_P(Notices, CopyrightFileRefusal, ::testing::ValuesIn(REFUSALS),
                         [](const auto& info) { return std::string(info.param.name); });

// This build's copyright file: a paragraph for each installed data file and
// for the table compiled into the program, and each source package named.
TEST(CopyrightFile, CoversEveryDataFileAndSource) {
    std::string copyright = Read(std::string(YT_BINARY_DIR) + "/copyright");
    ASSERT_EQ(copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0), 0u);
    for (const char* file : {"Files: *\n", "Files: data/YT31.FNT\n", "Files: data/YT32.FNT\n", "Files: data/YT3.DIC\n",
                             "Files: generated/platform/kanji_frequency.h\n"})
        EXPECT_NE(copyright.find(file), std::string::npos) << file;
    std::istringstream packages(YT_SOURCE_PACKAGES);
    std::string flat;  // the text with every run of blanks and line ends as one blank
    for (char c : copyright)
        if (!std::isspace(static_cast<unsigned char>(c)))
            flat += c;
        else if (flat.back() != ' ')
            flat += ' ';
    for (std::string package; packages >> package;)
        EXPECT_NE(flat.find("Debian package " + package), std::string::npos) << package;
}

}  // namespace
