// SPDX-License-Identifier: MIT
// Port files in shared places: a port file that is a link another user
// (nobody) planted in a shared sticky folder is never followed, neither to
// a file of root's nor to create one in root's own folder, and the job fails
// as on a file that cannot be opened; root's own link there is followed.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "machine_fixture.h"
#include "platform/printer.h"
#include "support/planted_links.h"
#include "support/temp_directory.h"

namespace {

namespace fs = std::filesystem;

class SharedPort : public MachineTest {
protected:
    void TearDown() override { FlushPrinters(); }
    static uint8_t Print(uint8_t byte) { return HighByte(CallInt(Int17, Registers{.ax = byte, .dx = 0}).ax); }
    static std::string Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    yt_test::TempDirectory temp_{false};
    std::string dir = temp_.path().string();
};

TEST_F(SharedPort, APlantedLinkIsNotFollowedAndTheJobFails) {
    YT_SKIP_UNLESS_ROOT();
    const yt_test::OtherUser nobody = yt_test::Nobody();
    yt_test::MakeFolder(dir + "/shared", 01777);
    yt_test::MakeFolder(dir + "/private", 0700);
    std::ofstream(dir + "/private/root.txt") << "root's own\n";
    struct PortCase {
        const char* why;
        const char* target;  // from the shared folder
        bool nobody_owns;
        uint8_t status;      // of the job's first byte
        const char* target_holds;  // nullptr: no such file
    };
    const PortCase CASES[] = {
        {"another user's dangling link into root's own folder", "../private/LPT1.PRN", true, 0x29, nullptr},
        {"another user's link to a file of root's", "../private/root.txt", true, 0x29, "root's own\n"},
        {"root's own dangling link", "../private/MINE.PRN", false, 0x90, "J"},
    };
    int number = 0;
    for (const PortCase& c : CASES) {
        SCOPED_TRACE(c.why);
        std::string link = dir + "/shared/LPT" + std::to_string(++number) + ".PRN";
        yt_test::MakeLink(c.target, link, c.nobody_owns ? nobody.uid : 0, c.nobody_owns ? nobody.gid : 0);
        machine_settings.lpt[0] = link;
        testing::internal::CaptureStderr();
        EXPECT_EQ(Print('J'), c.status);
        FlushPrinters();
        std::string said = testing::internal::GetCapturedStderr();
        std::string target = dir + "/shared/" + c.target;
        if (c.target_holds == nullptr) {
            EXPECT_FALSE(fs::exists(fs::symlink_status(target))) << "a file made in root's own folder";
        } else {
            EXPECT_EQ(Contents(target), c.target_holds);
        }
        if (c.status != 0x90) {
            EXPECT_EQ(said, "yomitoria: LPT1: " + link +
                                ": a link of another user's in a shared folder, which is not followed; the print "
                                "job failed\n");
        }
    }
}

}  // namespace
