// SPDX-License-Identifier: MIT
// The settings file the host keeps in a settings folder of its own: written
// there (the folder made first), never into the current directory; read
// from there, or from the start folder while none is kept; one line on
// standard error, with the reason, when it cannot be written.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "dos_fixture.h"
#include "platform/host_seam.h"

namespace {

namespace fs = std::filesystem;

class DosSettingsTest : public DosTest {
protected:
    void SetUp() override {
        DosTest::SetUp();
        settings = directory + "/home/.config/yomitoria";
        MachineKeepInSettingsFolder("YT3.CFG", settings.c_str());
    }

    // Writes text through DOS; the DosClose result.
    static int WriteThroughDos(const char* name, const std::string& text) {
        DosFile* file = DosOpen(name, "wb");
        if (file == nullptr) return -2;
        DosWrite(text.data(), text.size(), file);
        return DosClose(file);
    }

    static std::string ReadThroughDos(const char* name) {
        DosFile* file = DosOpen(name, "rb");
        if (file == nullptr) return "(none)";
        std::string text = ReadAll(file);
        DosClose(file);
        return text;
    }

    std::string settings;  // the settings folder, not made yet
};

TEST_F(DosSettingsTest, WrittenIntoTheSettingsFolderMadeForIt) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(WriteThroughDos("YT3.CFG", "LASERJET\r\n"), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(ReadHostFile(settings + "/YT3.CFG"), "LASERJET\r\n");
    EXPECT_FALSE(fs::exists("YT3.CFG")) << "nothing in the current directory";
    struct stat info = {};
    ASSERT_EQ(stat(settings.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "a folder made for settings is the user's alone";
    EXPECT_EQ(ReadThroughDos("yt3.cfg"), "LASERJET\r\n") << "the name without regard to case";
}

TEST_F(DosSettingsTest, TheStartFoldersFileIsReadWhileNoneIsKept) {
    WriteHostFile("YT3.CFG", "EPSON9PIN\r\n");
    EXPECT_EQ(ReadThroughDos("YT3.CFG"), "EPSON9PIN\r\n");
    EXPECT_EQ(WriteThroughDos("YT3.CFG", "EPSON24PIN\r\n"), 0);
    EXPECT_EQ(ReadThroughDos("YT3.CFG"), "EPSON24PIN\r\n") << "the kept file from then on";
    EXPECT_EQ(ReadHostFile("YT3.CFG"), "EPSON9PIN\r\n") << "the old file is left as it was";
}

TEST_F(DosSettingsTest, OtherNamesStayInTheCurrentDirectory) {
    EXPECT_EQ(WriteThroughDos("OTHER.CFG", "x"), 0);
    EXPECT_EQ(WriteThroughDos("./YT3.CFG", "y"), 0) << "a path is no bare name";
    EXPECT_EQ(ReadHostFile("OTHER.CFG"), "x");
    EXPECT_EQ(ReadHostFile("YT3.CFG"), "y");
    EXPECT_FALSE(fs::exists(settings));
}

struct UnwritableCase {
    const char* name;
    std::string in_the_way;  // below the temporary directory: a file where a folder must be
    std::string reported;    // the path the line names, below the temporary directory
    std::string reason;
};
void PrintTo(const UnwritableCase& c, std::ostream* os) { *os << c.name; }

class DosSettingsUnwritable : public DosSettingsTest, public ::testing::WithParamInterface<UnwritableCase> {};

// A folder that cannot be made, and a file that cannot be written (a
// device with no room): the open or the close fails, with one line.
TEST_P(DosSettingsUnwritable, SaysSoOnceWithTheReason) {
    const UnwritableCase& c = GetParam();
    if (c.in_the_way == "home/.config/yomitoria/YT3.CFG") {
        fs::create_directories(settings);
        fs::create_symlink("/dev/full", settings + "/YT3.CFG");
    } else {
        fs::create_directories(fs::path(directory + "/" + c.in_the_way).parent_path());
        WriteHostFile(directory + "/" + c.in_the_way, "");
    }
    ::testing::internal::CaptureStderr();
    EXPECT_NE(WriteThroughDos("YT3.CFG", "LASERJET\r\n"), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "yomitoria: the settings are kept in memory only: " + directory + "/" + c.reported +
                  " cannot be written (" + c.reason + ")\n");
    EXPECT_FALSE(fs::exists("YT3.CFG"));
}
const UnwritableCase UNWRITABLE_CASES[] = {
    {"a_file_where_the_folder_goes", "home/.config/yomitoria", "home/.config/yomitoria", "Not a directory"},
    {"a_file_where_a_folder_above_goes", "home/.config", "home/.config/yomitoria", "Not a directory"},
    {"a_device_with_no_room", "home/.config/yomitoria/YT3.CFG", "home/.config/yomitoria/YT3.CFG",
     "No space left on device"},
};
INSTANTIATE_TEST_SUITE_P(Table, DosSettingsUnwritable, ::testing::ValuesIn(UNWRITABLE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The machine's reset forgets the folder: the host tells it again.
TEST_F(DosSettingsTest, TheResetForgetsTheFolder) {
    ResetMachine();
    EXPECT_EQ(WriteThroughDos("YT3.CFG", "z"), 0);
    EXPECT_EQ(ReadHostFile("YT3.CFG"), "z");
}

}  // namespace
