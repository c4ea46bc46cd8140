// SPDX-License-Identifier: MIT
// "YT3.CFG": the reader over a table of files (line ends, prefixes, case,
// overlong lines, a missing second line), the writer's exact bytes with its
// 0D 0D 0A line ends, reading back what was written, a file that cannot be
// created, and many reads in a row without running out of open files.
#include <cctype>
#include <optional>

#include "printing_fixture.h"

using namespace printing_test;

namespace {

// The base of the tests here: the fixture's folder holds "YT3.CFG", and WriteConfig puts bytes
// there as they are, so each case picks its own line ends and stray control characters.
class ConfigTest : public PrintingFixture {
protected:
    void WriteConfig(const std::string& bytes) { WriteFileBytes(dir_.path() / "YT3.CFG", S(bytes)); }
};

// One file for the reader and what it must yield. Result 1 means that both lines were understood,
// 2 that the settings are missing or unusable. The port counts from 0, so LPT3 is 2.
struct ReadCase {
    const char* name;
    std::optional<std::string> file;  // nullopt: no file at all
    uint16_t result;
    int16_t model;  // looked at only for result 1
    int16_t port;
};

// Names match by prefix and in exact case: EPSON9PI and LASERJET2 pass, EPSON24 is too short. The
// 25-character rows pin how a long first line is split: the first read takes 19 characters
// (EPSON24PIN123456789) and the next goes on from the 20th, so LPT2XX gives port 1, while 012345
// is no port and gives 2.
const ReadCase READ_CASES[] = {
    {"no file", std::nullopt, 2, 0, 0},
    {"empty file", "", 2, 0, 0},
    {"model line only", "EPSON9PIN\r\n", 2, 0, 0},
    {"CR LF line ends", "EPSON9PIN\r\nLPT3\r\n", 1, EPSON9PIN, 2},
    {"LF line ends", "EPSON9PIN\nLPT3\n", 1, EPSON9PIN, 2},
    {"the writer's 0D 0D 0A ends", "EPSON9PIN\r\r\nLPT3\r\r\n", 1, EPSON9PIN, 2},
    {"no line end after the port", "LASERJET\nLPT2", 1, LASERJET, 1},
    {"24-pin on LPT4", "EPSON24PIN\nLPT4\n", 1, EPSON24PIN, 3},
    {"model in lower case", "epson9pin\nLPT1\n", 2, 0, 0},
    {"port in lower case", "EPSON9PIN\nlpt1\n", 2, 0, 0},
    {"leading blank", " EPSON9PIN\nLPT1\n", 2, 0, 0},
    {"blank first line", "\nEPSON9PIN\nLPT1\n", 2, 0, 0},
    {"LASERJET followed by a digit", "LASERJET2\nLPT1\n", 1, LASERJET, 0},
    {"any line starting EPSON24P", "EPSON24PXYZ\nLPT2\n", 1, EPSON24PIN, 1},
    {"EPSON9PI is enough", "EPSON9PI\nLPT1\n", 1, EPSON9PIN, 0},
    {"EPSON24 is not", "EPSON24\nLPT1\n", 2, 0, 0},
    {"LPT1 followed by a colon", "EPSON9PIN\nLPT1:\n", 1, EPSON9PIN, 0},
    {"LPT5", "EPSON9PIN\nLPT5\n", 2, 0, 0},
    {"PRN", "EPSON9PIN\nPRN\n", 2, 0, 0},
    {"25-character first line: its rest is read as the port", "EPSON24PIN123456789012345\nLPT1\n", 2, 0, 0},
    {"25-character first line whose 20th character starts a port", "EPSON24PIN123456789LPT2XX\nLPT1\n", 1,
     EPSON24PIN, 1},
    {"1Ah ends a text file before the port", "EPSON9PIN\r\n\x1ALPT1\r\n", 2, 0, 0},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in ReadCase's namespace;
// without it a failure would not show the row by its name.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadConfigTest : public ConfigTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadConfigTest, ResultAndSettings) {
    const ReadCase& c = GetParam();
    if (c.file) WriteConfig(*c.file);
    // Cleared first, so that a row with result 1 passes only if the read itself stored the model.
    print_settings.model = NO_PRINTER;
    print_settings.port = 0;
    EXPECT_EQ(ReadPrinterConfig(), c.result);
    if (c.result == 1) {
        EXPECT_EQ(print_settings.model, c.model);
        EXPECT_EQ(print_settings.port, c.port);
    }
}

// Test names may hold only letters, digits and underscores, so other characters become
// underscores: "24-pin on LPT4" turns into 24_pin_on_LPT4. Two rows whose names differ only in
// punctuation would clash.
INSTANTIATE_TEST_SUITE_P(Files, ReadConfigTest, ::testing::ValuesIn(READ_CASES),
                         [](const ::testing::TestParamInfo<ReadCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// The settings to store and the file they must give; size leaves out the literal's closing null.
// reads_back is false where a line is left out, since the reader needs both.
struct WriteCase {
    const char* name;
    int16_t model;
    int16_t port;
    const char* bytes;
    size_t size;
    bool reads_back;
};

const WriteCase WRITE_CASES[] = {
    {"24-pin on LPT1", EPSON24PIN, 0, "EPSON24PIN\r\r\nLPT1\r\r\n", 20, true},
    {"LaserJet on LPT2", LASERJET, 1, "LASERJET\r\r\nLPT2\r\r\n", 18, true},
    {"9-pin on LPT4", EPSON9PIN, 3, "EPSON9PIN\r\r\nLPT4\r\r\n", 19, true},
    {"no model: no model line", NO_PRINTER, 2, "LPT3\r\r\n", 7, false},
    {"a port out of range: no port line", EPSON9PIN, 4, "EPSON9PIN\r\r\n", 12, false},
};

TEST_F(ConfigTest, WritesTheExactBytesAndReadsThemBack) {
    for (const WriteCase& c : WRITE_CASES) {
        SCOPED_TRACE(c.name);
        print_settings.model = c.model;
        print_settings.port = c.port;
        WritePrinterConfig();
        Bytes got = ReadFileBytes(dir_.path() / "YT3.CFG");
        Bytes want(c.bytes, c.bytes + c.size);
        EXPECT_EQ(got, want) << FirstDifference(got, want);
        EXPECT_EQ(printer_status.settings_in_memory, 0);
        // Wiped between writing and reading, so that the values compared below come from the file
        // and not from what was set above.
        print_settings = {};
        EXPECT_EQ(ReadPrinterConfig(), c.reads_back ? 1 : 2);
        if (c.reads_back) {
            EXPECT_EQ(print_settings.model, c.model);
            EXPECT_EQ(print_settings.port, c.port);
        }
    }
}

// The new file is 18 bytes, just as long as the old one's first two lines, so a writer that did
// not truncate would leave the user's words behind it.
TEST_F(ConfigTest, WritingReplacesALongerFile) {
    WriteConfig("EPSON24PIN\r\nLPT4\r\nsome words a user left here\r\n");
    print_settings.model = LASERJET;
    print_settings.port = 0;
    WritePrinterConfig();
    EXPECT_EQ(ReadFileBytes(dir_.path() / "YT3.CFG"), S("LASERJET\r\r\nLPT1\r\r\n"));
}

TEST_F(ConfigTest, AFileThatCannotBeCreatedKeepsTheSettingsInMemory) {
    // A directory of that name: no one, not even root, can create the file.
    std::filesystem::create_directory(dir_.path() / "YT3.CFG");
    print_settings.model = EPSON24PIN;
    print_settings.port = 2;
    WritePrinterConfig();
    EXPECT_EQ(printer_status.settings_in_memory, 1);
    EXPECT_EQ(print_settings.model, EPSON24PIN);
    EXPECT_EQ(print_settings.port, 2);

    // Once the file can be written again, it is the truth again.
    std::filesystem::remove(dir_.path() / "YT3.CFG");
    // The settings are not set again: the bytes expected below can only come from those kept in
    // memory after the failed write.
    WritePrinterConfig();
    EXPECT_EQ(printer_status.settings_in_memory, 0);
    EXPECT_EQ(ReadFileBytes(dir_.path() / "YT3.CFG"), S("EPSON24PIN\r\r\nLPT3\r\r\n"));
}

TEST_F(ConfigTest, ManyReadsNeverExhaustTheOpenFiles) {
    // Valid, invalid model and invalid port: every path must close the file.
    const char* files[] = {"EPSON9PIN\nLPT2\n", "PRINTER\nLPT2\n", "LASERJET\nCOM1\n"};
    const uint16_t results[] = {1, 2, 2};
    for (int f = 0; f < 3; ++f) {
        WriteConfig(files[f]);
        for (int i = 0; i < 300; ++i) ASSERT_EQ(ReadPrinterConfig(), results[f]) << files[f] << " read " << i;
    }
    // The reader also answers 2 when there is no file to read, so for the two invalid files a
    // failed open could pass as the expected result. Opening the file directly tells the two
    // apart.
    DosFile* other = DosOpen("YT3.CFG", "r");
    ASSERT_NE(other, nullptr) << "no file can be opened after the reads";
    DosClose(other);
}

}  // namespace
