// SPDX-License-Identifier: MIT
// Drives and folders as DOS sees them: drive D: at the home folder for a
// document under it (the root otherwise), the document's folder current; a
// folder too deep for a DOS path on a further drive whose top leads up;
// changing directory by DOS name, alias and long name; the directory search
// with folders and their parent entry; the long-name services (interrupt
// 21h AX=71xxh) giving long and short names and a path's long form.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dos_fixture.h"

namespace {

namespace fs = std::filesystem;

class DosDrivesTest : public DosTest {
protected:
    void SetUp() override {
        DosTest::SetUp();
        saved_home = std::getenv("HOME") ? std::getenv("HOME") : "";
        home = directory + "/home";
        setenv("HOME", home.c_str(), 1);
        fs::create_directories(home + "/books/kokoro");
        fs::create_directories(home + "/books/Old Stories");
        WriteHostFile(home + "/books/kokoro/kokoro_part1.txt", "part 1");
        WriteHostFile(home + "/books/kokoro/kokoro_part2.txt", "part 2");
        WriteHostFile(home + "/books/NOTES.TXT", "notes");
        block = static_cast<char*>(DosAllocNear(1024));
        ASSERT_NE(block, nullptr);
    }
    void TearDown() override {
        setenv("HOME", saved_home.c_str(), 1);
        DosTest::TearDown();
    }

    // Opens the document as the program's start does; its DOS name.
    std::string Start(const std::string& host_path) {
        char dos_path[80];
        DosPathOfArgument(host_path.c_str(), dos_path, sizeof dos_path);
        return dos_path;
    }

    // Interrupt 21h with a string at DS:DX (and DS:SI) and the rest of the
    // block at ES:DI, as the program hands them over.
    Registers Call(uint16_t ax, const std::string& text = "", uint16_t cx = 0, uint16_t bx = 0) {
        std::memset(block, 0, 1024);
        std::memcpy(block, text.c_str(), text.size() + 1);
        Registers r;
        r.ax = ax;
        r.bx = bx;
        r.cx = cx;
        FarPointerOf(block, r.ds, r.dx);
        r.si = r.dx;
        FarPointerOf(block + 300, r.es, r.di);
        Int21(r);
        return r;
    }
    static bool Failed(const Registers& r) { return (r.flags & FLAG_CARRY) != 0; }

    // "X:\PATH" from AH=19h and AH=47h.
    std::string CurrentDirectory() {
        Registers drive = Call(0x1900);
        Registers r = Call(0x4700);
        if (Failed(r)) return "(none)";
        return std::string(1, char('A' + LowByte(drive.ax))) + ":\\" + block;
    }

    // Every entry of the long-name search of pattern: "long|short" and a
    // trailing "/" for a folder.
    std::vector<std::string> LongList(const std::string& pattern, uint8_t allowed, uint8_t required = 0) {
        std::vector<std::string> names;
        Registers r = Call(0x714E, pattern, uint16_t(required << 8 | allowed));
        if (Failed(r)) return names;
        uint16_t handle = r.ax;
        for (;;) {
            const char* data = block + 300;
            uint32_t attribute = 0;
            std::memcpy(&attribute, data, 4);
            names.push_back(std::string(data + 44) + "|" + (data + 304) + (attribute & 0x10 ? "/" : ""));
            Registers next;
            next.ax = 0x714F;
            next.bx = handle;
            FarPointerOf(block + 300, next.es, next.di);
            Int21(next);
            if (Failed(next)) break;
        }
        Registers close = Call(0x71A1, "", 0, handle);
        EXPECT_FALSE(Failed(close));
        return names;
    }

    std::string ReadThroughDos(const char* name) {
        DosFile* file = DosOpen(name, "rb");
        if (file == nullptr) return "(none)";
        std::string text = ReadAll(file);
        DosClose(file);
        return text;
    }

    std::string saved_home, home;
    char* block = nullptr;
};

TEST_F(DosDrivesTest, DriveDIsTheHomeFolderAndTheDocumentsFolderIsCurrent) {
    EXPECT_EQ(Start(home + "/books/kokoro/kokoro_part2.txt"), "KOKORO~2.TXT");
    EXPECT_EQ(CurrentDirectory(), "D:\\BOOKS\\KOKORO");
    EXPECT_EQ(ReadThroughDos("KOKORO~2.TXT"), "part 2");
    EXPECT_EQ(ReadThroughDos("D:\\BOOKS\\NOTES.TXT"), "notes");
    EXPECT_EQ(ReadThroughDos("..\\NOTES.TXT"), "notes");
}

TEST_F(DosDrivesTest, ARelativePathFromTheStartFolderFindsTheSameFolder) {
    fs::current_path(home + "/books");
    EXPECT_EQ(Start("kokoro/kokoro_part1.txt"), "KOKORO~1.TXT");
    EXPECT_EQ(CurrentDirectory(), "D:\\BOOKS\\KOKORO");
    fs::current_path(directory);
}

TEST_F(DosDrivesTest, OutsideTheHomeFolderDriveDIsTheRoot) {
    fs::create_directories(directory + "/outside");
    WriteHostFile(directory + "/outside/A.TXT", "a");
    EXPECT_EQ(Start(directory + "/outside/A.TXT"), "A.TXT");
    std::string current = CurrentDirectory();
    EXPECT_EQ(current.substr(0, 7), "D:\\TMP\\") << current;
    EXPECT_EQ(current.substr(current.size() - 8), "\\OUTSIDE") << current;
}

// The document's folder is read as written ("." and ".." parts, doubled
// slashes) and drive D: is the home folder also when the home or the
// document is reached through a link, their links resolved.
struct MountCase {
    const char* name;
    std::string home;      // HOME, below the test's folder
    std::string document;  // below the test's folder, or below cwd when relative
    std::string cwd;       // below the test's folder; "" for the test's folder
};
void PrintTo(const MountCase& c, std::ostream* os) { *os << c.name; }

class DosMountFolder : public DosDrivesTest, public ::testing::WithParamInterface<MountCase> {};

TEST_P(DosMountFolder, DriveDIsTheHomeFolder) {
    const MountCase& c = GetParam();
    fs::create_directory_symlink(home, directory + "/homelink");
    fs::create_directory_symlink(home + "/books", directory + "/booklink");
    setenv("HOME", (directory + c.home).c_str(), 1);
    fs::current_path(directory + c.cwd);
    std::string document = c.document[0] == '/' ? directory + c.document : c.document;
    EXPECT_EQ(Start(document), "KOKORO~1.TXT");
    EXPECT_EQ(CurrentDirectory(), "D:\\BOOKS\\KOKORO");
    fs::current_path(directory);
}
const MountCase MOUNT_CASES[] = {
    {"dots_and_doubled_slashes", "/home", "/home//books/./kokoro/../kokoro/kokoro_part1.txt", ""},
    {"a_relative_path_up_and_down", "/home", "../kokoro/./kokoro_part1.txt", "/home/books/kokoro"},
    {"a_home_with_dots_and_a_trailing_slash", "/./home/", "/home/books/kokoro/kokoro_part1.txt", ""},
    {"a_home_reached_through_a_link", "/homelink", "/home/books/kokoro/kokoro_part1.txt", ""},
    {"a_document_reached_through_a_link", "/home", "/booklink/kokoro/kokoro_part1.txt", ""},
};
INSTANTIATE_TEST_SUITE_P(Table, DosMountFolder, ::testing::ValuesIn(MOUNT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

struct ChangeCase {
    const char* name;
    uint16_t ax;       // 3B00h or 713Bh
    std::string path;  // from D:\BOOKS\KOKORO
    std::string current;
};
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class DosChangeDirectory : public DosDrivesTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(DosChangeDirectory, MakesTheFolderCurrent) {
    const ChangeCase& c = GetParam();
    Start(home + "/books/kokoro/kokoro_part1.txt");
    Registers r = Call(c.ax, c.path);
    if (c.current.empty()) {
        EXPECT_TRUE(Failed(r));
        EXPECT_EQ(r.ax, 3) << "path not found";
        EXPECT_EQ(CurrentDirectory(), "D:\\BOOKS\\KOKORO") << "unchanged";
        return;
    }
    EXPECT_FALSE(Failed(r));
    EXPECT_EQ(CurrentDirectory(), c.current);
}
const ChangeCase CHANGE_CASES[] = {
    {"parent", 0x3B00, "..", "D:\\BOOKS"},
    {"two_up_to_the_top", 0x3B00, "..\\..", "D:\\"},
    {"above_the_top_of_D", 0x3B00, "..\\..\\..", ""},
    {"the_top", 0x3B00, "\\", "D:\\"},
    {"absolute_with_the_drive", 0x3B00, "D:\\BOOKS", "D:\\BOOKS"},
    {"lower_case", 0x3B00, "..\\oldsto~1", "D:\\BOOKS\\OLDSTO~1"},
    {"by_its_alias", 0x3B00, "\\BOOKS\\OLDSTO~1", "D:\\BOOKS\\OLDSTO~1"},
    {"by_its_long_name", 0x713B, "..\\Old Stories", "D:\\BOOKS\\OLDSTO~1"},
    {"a_file_is_no_folder", 0x3B00, "KOKORO~1.TXT", ""},
    {"missing", 0x3B00, "NOWHERE", ""},
    {"a_drive_not_mounted", 0x3B00, "Q:\\", ""},
};
INSTANTIATE_TEST_SUITE_P(Table, DosChangeDirectory, ::testing::ValuesIn(CHANGE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// A folder whose DOS path leaves no room for a name within 79 bytes is the
// top of a drive of its own; its ".." leads to the folder above.
TEST_F(DosDrivesTest, ADeepFolderIsReachedThroughAFurtherDrive) {
    std::string deep = home;
    for (int i = 0; i < 9; i++) deep += "/FOLDER" + std::to_string(i);
    fs::create_directories(deep + "/INNER");
    WriteHostFile(deep + "/DEEP.TXT", "deep");
    EXPECT_EQ(Start(deep + "/DEEP.TXT"), "DEEP.TXT");
    EXPECT_EQ(CurrentDirectory(), "E:\\");
    EXPECT_EQ(ReadThroughDos("DEEP.TXT"), "deep");
    ASSERT_FALSE(Failed(Call(0x3B00, "INNER")));
    EXPECT_EQ(CurrentDirectory(), "E:\\INNER");
    ASSERT_FALSE(Failed(Call(0x3B00, "..\\..")));
    // FOLDER0 to FOLDER7: "D:\\" and 8 * 8 - 1 bytes leave 13 for "\\" and a name.
    EXPECT_EQ(CurrentDirectory(),
              "D:\\FOLDER0\\FOLDER1\\FOLDER2\\FOLDER3\\FOLDER4\\FOLDER5\\FOLDER6\\FOLDER7");
    ASSERT_FALSE(Failed(Call(0x3B00, "FOLDER8")));
    EXPECT_EQ(CurrentDirectory(), "E:\\") << "the drive already standing there";
}

TEST_F(DosDrivesTest, TheDirectorySearchListsFoldersWhenAsked) {
    Start(home + "/books/NOTES.TXT");
    auto list = [](uint8_t attribute) {
        std::vector<std::string> names;
        DosFindData data;
        for (int found = DosFindFirst("*.*", attribute, data); found == 0; found = DosFindNext(data))
            names.push_back(std::string(data.name) + (data.attribute & 0x10 ? "/" : ""));
        return names;
    };
    EXPECT_EQ(list(0), std::vector<std::string>{"NOTES.TXT"});
    EXPECT_EQ(list(0x10), (std::vector<std::string>{"./", "../", "NOTES.TXT", "OLDSTO~1/", "KOKORO/"}));
    ASSERT_FALSE(Failed(Call(0x3B00, "..")));
    EXPECT_EQ(list(0x10), (std::vector<std::string>{"BOOKS/"})) << "no parent entry at the top of D:";
}

TEST_F(DosDrivesTest, TheLongNameSearchGivesBothNames) {
    Start(home + "/books/kokoro/kokoro_part1.txt");
    EXPECT_EQ(LongList("*.*", 0),
              (std::vector<std::string>{"kokoro_part1.txt|KOKORO~1.TXT", "kokoro_part2.txt|KOKORO~2.TXT"}));
    ASSERT_FALSE(Failed(Call(0x3B00, "..")));
    EXPECT_EQ(LongList("*.*", 0x10),
              (std::vector<std::string>{".|/", "..|/", "NOTES.TXT|", "Old Stories|OLDSTO~1/", "KOKORO|/"}));
    EXPECT_EQ(LongList("*.*", 0x10, 0x10),
              (std::vector<std::string>{".|/", "..|/", "Old Stories|OLDSTO~1/", "KOKORO|/"}))
        << "folders only";
    EXPECT_EQ(LongList("*.TXT", 0x10), (std::vector<std::string>{"NOTES.TXT|"}));
    EXPECT_TRUE(LongList("*.DOC", 0x10).empty());
}

TEST_F(DosDrivesTest, TheLongFormOfAPath) {
    fs::create_directories(home + "/\xE6\x9B\xB8\xE6\x96\x87\xE5\xBA\xAB long");  // 書文庫 long
    WriteHostFile(home + "/\xE6\x9B\xB8\xE6\x96\x87\xE5\xBA\xAB long/a very long name.txt", "x");
    std::string name = Start(home + "/\xE6\x9B\xB8\xE6\x96\x87\xE5\xBA\xAB long/a very long name.txt");
    Registers r = Call(0x7160, name, 0x0002);
    ASSERT_FALSE(Failed(r));
    EXPECT_EQ(std::string(block + 300), "D:\\\x8F\x91\x95\xB6\x8C\xC9 long\\a very long name.txt");
    r = Call(0x7160, "NOSUCH.TXT", 0x0002);
    EXPECT_TRUE(Failed(r));
    EXPECT_EQ(r.ax, 2);
}

}  // namespace
