// SPDX-License-Identifier: MIT
// The current directory as DOS sees it: which host files the directory
// search shows, under which 8.3 names or aliases, in which order, and that
// every name shown opens its own host file; the argument's DOS path.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "dos_fixture.h"

namespace {

// Every DOS name the search finds, in its order.
std::vector<std::string> ListDirectory(const char* pattern = "*.*") {
    std::vector<std::string> names;
    DosFindData data;
    // DosFindData carries the search from one call to the next and is filled anew by each step, so
    // the name is copied out before DosFindNext runs. Any status other than 0 ends the list, an
    // error included.
    for (int status = DosFindFirst(pattern, 0, data); status == 0; status = DosFindNext(data)) {
        names.push_back(data.name);
    }
    return names;
}

// The names are raw bytes in std::string, since a host name may be UTF-8, Shift-JIS or neither.
// Names already in 8.3 form keep their place before aliases are numbered: longfi~1.txt holds
// LONGFI~1.TXT, so LongFileName.txt, though earlier in the order, gets number 2. Aliases with the
// same stem share one count, as with AB~1 and AB~2.
struct NameCase {
    const char* why;
    std::string host_name;
    std::string dos_name;  // Shift-JIS bytes where Japanese
};

// Sorted by host name, the listing's order, aliases are numbered in it.
const NameCase NAME_CASES[] = {
    {"upper case stays", "A.TXT", "A.TXT"},
    {"second of two names differing in case", "a.txt", "A~1.TXT"},
    {"space is forbidden, dropped in the alias", "a b.txt", "AB~1.TXT"},
    {"stem of an alias met again counts on",
     "\xFF\xFE"
     "ab.txt",
     "AB~2.TXT"},
    {"long name, number 1 is a real name", "LongFileName.txt", "LONGFI~2.TXT"},
    {"long name, next free number", "LongFileNumber2.txt", "LONGFI~3.TXT"},
    {"mixed case", "Mixed.Txt", "MIXED.TXT"},
    {"trailing dot", "abc.", "ABC~1"},
    {"base of 7 bytes with Shift-JIS fits", "abc\xE6\x97\xA5\xE6\x9C\xAC.txt", "ABC\x93\xFA\x96\x7B.TXT"},
    {"Shift-JIS never cut in an alias", "abcde\xE6\x97\xA5\xE6\x9C\xAC.txt", "ABCDE~1.TXT"},
    {"several dots, last extension", "archive.tar.gz", "ARCHIV~1.GZ"},
    {"no base", "+++.txt", "~1.TXT"},
    {"outside code page 932", "emoji\xF0\x9F\x98\x80.txt", "EMOJI~1.TXT"},
    {"newline in the name", "line\nbreak.txt", "LINEBR~1.TXT"},
    {"a real name in alias form", "longfi~1.txt", "LONGFI~1.TXT"},
    {"lower case", "readme.txt", "README.TXT"},
    {"extension too long", "story.text", "STORY~1.TEX"},
    {"200 characters", std::string(200, 'x'), "XXXXXX~1"},
    {"Japanese UTF-8 in Shift-JIS", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt",
     "\x93\xFA\x96\x7B\x8C\xEA.TXT"},
    {"Japanese too long, alias of whole characters",
     "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE9\x95\xB7\xE3\x81\x84.txt",
     "\x93\xFA\x96\x7B\x8C\xEA~1.TXT"},
    {"second byte 5Ch is no backslash", "\xE8\xA1\xA8.txt", "\x95\x5C.TXT"},
    {"second byte 61h is not upper-cased", "\xE3\x83\x82.txt", "\x83\x61.TXT"},
    {"half-width katakana", "\xEF\xBD\xB1.txt", "\xB1.TXT"},
    // Raw Shift-JIS, as old archives unpack: shown as itself, a trail byte
    // part of its character (no separator, no pipe, never upper-cased).
    {"raw Shift-JIS, second byte 5Ch", "\x95\x5C\x8E\xA6.txt", "\x95\x5C\x8E\xA6.TXT"},
    {"raw Shift-JIS, second byte 7Ch", "\x83\x7C\x83\x60.txt", "\x83\x7C\x83\x60.TXT"},
    {"raw Shift-JIS, second byte 61h kept, a single a upper-cased", "\x83\x61\x61.txt", "\x83\x61\x41.TXT"},
    {"raw Shift-JIS, second byte 40h", "\x8C\x40.doc", "\x8C\x40.DOC"},
    {"raw half-width katakana", "\xB1\xB2.txt", "\xB1\xB2.TXT"},
    {"half-width katakana that are valid UTF-8 read as UTF-8", "\xC3\xB1.txt", "~2.TXT"},
    {"raw Shift-JIS too long, alias of whole characters",
     "\x95\x5C\x8E\xA6\x82\xB3\x82\xEA\x82\xC8\x82\xA2.txt", "\x95\x5C\x8E\xA6\x82\xB3~1.TXT"},
    {"neither UTF-8 nor Shift-JIS, aliased", "\x81\x20name.txt", "NAME~1.TXT"},
};

// Fills the temporary directory with a file for each row of NAME_CASES, plus entries the search
// must leave out. The host file system has to tell case apart and accept names that are not UTF-8,
// or some rows would fall together or fail to be created.
class DirectoryNames : public DosTest {
protected:
    void MakeFiles() {
        // The contents repeat the host name, so reading a file tells which one was really opened.
        for (const NameCase& c : NAME_CASES) WriteHostFile(c.host_name, "file " + c.host_name);
        std::filesystem::create_directory("subdir");
        // DIRNAME.EXT is a valid 8.3 name, so only its being a directory can keep it out of the
        // listing.
        std::filesystem::create_directory("DIRNAME.EXT");
        WriteHostFile(".hidden", "dot-file");
        WriteHostFile(".HIDDEN.TXT", "dot-file");
        mkfifo("fifo", 0600);
    }
};

TEST_F(DirectoryNames, ShowsOrdinaryFilesUnderTheirDosNamesInHostOrder) {
    MakeFiles();
    // The map sorts by host name as unsigned bytes, so names starting at 80h or above come after
    // the ASCII ones, and a row's place in the table does not matter.
    std::map<std::string, std::string> want_by_host;
    for (const NameCase& c : NAME_CASES) want_by_host[c.host_name] = c.dos_name;
    std::vector<std::string> want;
    for (const auto& [host, dos] : want_by_host) want.push_back(dos);  // std::map: bytewise host order

    std::vector<std::string> got = ListDirectory();
    EXPECT_EQ(got, want);
    // The comparison above already covers everything; this loop adds which case is missing, by its
    // why text.
    for (const NameCase& c : NAME_CASES) {
        EXPECT_NE(std::find(got.begin(), got.end(), c.dos_name), got.end()) << c.why;
    }
}

// No directory search runs before the opens, so DosOpen has to work out the aliases by itself,
// with the same numbers the listing would give.
TEST_F(DirectoryNames, EveryNameShownOpensItsOwnFile) {
    MakeFiles();
    for (const NameCase& c : NAME_CASES) {
        DosFile* file = DosOpen(c.dos_name.c_str(), "rb");
        ASSERT_NE(file, nullptr) << c.why;
        EXPECT_EQ(ReadAll(file), "file " + c.host_name) << c.why;
        DosClose(file);
    }
}

TEST_F(DirectoryNames, NamesOpenWithoutRegardToCase) {
    MakeFiles();
    struct Want {
        const char* asked;
        const char* host_name;
    };
    // An exact host name wins over folded case: "a.txt" opens a.txt, although its DOS name is
    // A~1.TXT and A.TXT exists beside it. A long host name is also accepted directly, without its
    // alias.
    const Want WANTS[] = {
        {"README.TXT", "readme.txt"},
        {"ReadMe.Txt", "readme.txt"},
        {"mixed.txt", "Mixed.Txt"},
        {"longfi~3.txt", "LongFileNumber2.txt"},
        {"a~1.txt", "a.txt"},
        {"A.TXT", "A.TXT"},
        {"a.txt", "a.txt"},                              // the host name itself
        {"longfilenumber2.TXT", "LongFileNumber2.txt"},  // a long host name in other case
    };
    for (const Want& want : WANTS) {
        DosFile* file = DosOpen(want.asked, "rb");
        ASSERT_NE(file, nullptr) << want.asked;
        EXPECT_EQ(ReadAll(file), std::string("file ") + want.host_name) << want.asked;
        DosClose(file);
    }
}

// ア.TXT is 83h 41h, ヂ.txt 83h 61h: folding the second byte as a letter
// would open the one for the other.
TEST_F(DosTest, CaseIsFoldedOnSingleBytesOnly) {
    WriteHostFile("\x83\x61.txt", "dzi");    // ヂ.txt, raw Shift-JIS
    WriteHostFile("\xE3\x82\xA4.txt", "i");  // イ.txt, UTF-8: DOS name 83h 43h
    EXPECT_EQ(DosOpen("\x83\x41.TXT", "rb"), nullptr) << "ア.TXT";
    // 63h and 43h differ only by the case bit, like 61h and 41h above, so folding the trail byte
    // would wrongly open the file whose DOS name is 83h 43h.
    EXPECT_EQ(DosOpen("\x83\x63.TXT", "rb"), nullptr) << "ッ.TXT";
    // The letters of the extension fold while the 61h inside the character stays as it is.
    for (const char* name : {"\x83\x61.TXT", "\x83\x61.txt", "\x83\x61.Txt"}) {
        DosFile* file = DosOpen(name, "rb");
        ASSERT_NE(file, nullptr) << name;
        EXPECT_EQ(ReadAll(file), "dzi");
        DosClose(file);
    }
    DosFile* file = DosOpen("\x83\x43.txt", "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadAll(file), "i");
    DosClose(file);
}

TEST_F(DirectoryNames, FindFirstReadsTheDirectoryAgain) {
    WriteHostFile("ONE.TXT", "1");
    WriteHostFile("TWO.TXT", "2");
    DosFindData data;
    ASSERT_EQ(DosFindFirst("*.*", 0, data), 0);
    EXPECT_STREQ(data.name, "ONE.TXT");
    EXPECT_EQ(data.size_bytes, 1u);
    WriteHostFile("THREE.TXT", "33");
    std::filesystem::remove("TWO.TXT");
    // ListDirectory starts a search with its own DosFindData, and that alone ends the search still
    // held in data. Only one search can be under way at a time.
    EXPECT_EQ(ListDirectory(), (std::vector<std::string>{"ONE.TXT", "THREE.TXT"}));
    // The search begun before the restart belongs to an old listing.
    EXPECT_EQ(DosFindNext(data), DOS_NO_MORE_FILES);
}

TEST_F(DirectoryNames, AnEmptyDirectoryHasNoMoreFiles) {
    DosFindData data;
    EXPECT_EQ(DosFindFirst("*.*", 0, data), DOS_NO_MORE_FILES);
    // Going on after a search that found nothing gives the same status again.
    EXPECT_EQ(DosFindNext(data), DOS_NO_MORE_FILES);
}

TEST_F(DirectoryNames, PatternsSelectByDosName) {
    WriteHostFile("a.txt", "");
    WriteHostFile("b.doc", "");
    WriteHostFile("noext", "");
    WriteHostFile("LongerName.txt", "");
    // Patterns are matched against the DOS name, but the order is that of the host names:
    // LongerName.txt comes first because 'L' (4Ch) sorts before 'a' (61h).
    EXPECT_EQ(ListDirectory("*.TXT"), (std::vector<std::string>{"LONGER~1.TXT", "A.TXT"}));
    // The ? stands for a base of one character, which leaves out NOEXT and LONGER~1.TXT. Below,
    // "*." selects names without an extension.
    EXPECT_EQ(ListDirectory("?.*"), (std::vector<std::string>{"A.TXT", "B.DOC"}));
    EXPECT_EQ(ListDirectory("*."), (std::vector<std::string>{"NOEXT"}));
}

TEST_F(DirectoryNames, AThousandAndOneFilesAllShowAndOpen) {
    constexpr int COUNT = 1001;
    char host_name[64];
    for (int i = 0; i < COUNT; i++) {
        // Four digits with leading zeros make the byte order of the names the order of their
        // numbers, which the fixed positions checked below rely on.
        std::snprintf(host_name, sizeof host_name, "chapter_number_%04d.txt", i);
        WriteHostFile(host_name, std::to_string(i));
        std::snprintf(host_name, sizeof host_name, "p%04d.txt", i);
        WriteHostFile(host_name, "short " + std::to_string(i));
    }
    std::vector<std::string> got = ListDirectory();
    ASSERT_EQ(got.size(), size_t(2 * COUNT));
    // A set drops duplicates, so equal sizes mean that no DOS name was given out twice.
    EXPECT_EQ(std::set<std::string>(got.begin(), got.end()).size(), got.size()) << "names repeat";
    EXPECT_EQ(got[0], "CHAPTE~1.TXT");
    // The base stays within 8 bytes, so the stem gives up a letter for each further digit:
    // CHAPTE~1, CHAPT~10, CHAP~999, CHA~1001. The count goes on as the stem shrinks instead of
    // starting over.
    EXPECT_EQ(got[9], "CHAPT~10.TXT");
    EXPECT_EQ(got[998], "CHAP~999.TXT");
    EXPECT_EQ(got[1000], "CHA~1001.TXT");
    // 'c' sorts before 'p', so all 1001 aliases come first and the short names start at index
    // COUNT.
    EXPECT_EQ(got[COUNT], "P0000.TXT");
    // Aliases follow host order, so alias number n + 1 holds chapter n.
    for (int i = 0; i < COUNT; i += 97) {
        // Steps of 97 try 11 of the chapters, from 0 to 970, enough to meet aliases with one, two
        // and three digits.
        DosFile* file = DosOpen(got[size_t(i)].c_str(), "r");
        ASSERT_NE(file, nullptr) << got[size_t(i)];
        EXPECT_EQ(ReadAll(file), std::to_string(i)) << got[size_t(i)];
        DosClose(file);
    }
}

TEST_F(DirectoryNames, PathsWithDirectoriesResolveTheLastComponentThere) {
    std::filesystem::create_directories("books/old");
    WriteHostFile("books/old/A Long Story.txt", "story");
    WriteHostFile("books/notes.txt", "notes");
    WriteHostFile("books/\xE8\xA1\xA8.txt", "table");
    struct Want {
        std::string asked;
        // nullptr means the open must fail.
        const char* contents;
    };
    // Slash and backslash both separate, and only the last component is looked up by DOS name or
    // alias. The string is scanned by whole characters, so the 5Ch inside 95h 5Ch does not split
    // the name.
    const Want WANTS[] = {
        // clang-format off
        {"books/old/ALONGS~1.TXT", "story"}, {"books\\old\\alongs~1.txt", "story"},
        {"BOOKS\\NOTES.TXT", nullptr},  // directory parts are host paths, taken as given
        {"books\\NOTES.TXT", "notes"},       {directory + "/books/notes.txt", "notes"},
        {"books\\\x95\x5C.TXT", "table"},  // 95h 5Ch is one character, no separator
        // clang-format on
    };
    for (const Want& want : WANTS) {
        DosFile* file = DosOpen(want.asked.c_str(), "r");
        if (want.contents == nullptr) {
            EXPECT_EQ(file, nullptr) << want.asked;
            continue;
        }
        ASSERT_NE(file, nullptr) << want.asked;
        EXPECT_EQ(ReadAll(file), want.contents) << want.asked;
        DosClose(file);
    }
}

// A folder's names, once looked up, are read again whenever the folder has
// changed since, and whenever a link in it now leads elsewhere (which leaves
// the folder as it was): a name looked up after each change finds what the
// folder holds then.
void PutFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

struct FolderChange {
    const char* why;
    void (*change)(const std::string& folder);
    const char* asked;     // in the folder, after the change
    const char* contents;  // nullptr: nothing opens
};

const FolderChange FOLDER_CHANGES[] = {
    {"a file added", [](const std::string& folder) { PutFile(folder + "/long name two.txt", "two"); },
     "LONGNA~2.TXT", "two"},
    {"a file removed",
     [](const std::string& folder) { std::filesystem::remove(folder + "/long name one.txt"); },
     "LONGNA~1.TXT", nullptr},
    {"a file renamed",
     [](const std::string& folder) {
         std::filesystem::rename(folder + "/long name one.txt", folder + "/other long name.txt");
     },
     "OTHERL~1.TXT", "one"},
    {"a link's missing target made, in another folder",
     [](const std::string& folder) { PutFile(folder + "-target/file.txt", "linked"); }, "LINKED~1.TXT",
     "linked"},
};

TEST_F(DosTest, NamesLookedUpAgainFollowTheFolderChanges) {
    for (size_t i = 0; i < std::size(FOLDER_CHANGES); i++) {
        std::string folder = "case" + std::to_string(i);
        std::filesystem::create_directories(folder + "-target");
        std::filesystem::create_directory(folder);
        WriteHostFile(folder + "/long name one.txt", "one");
        std::filesystem::create_symlink("../" + folder + "-target/file.txt",
                                        folder + "/linked long name.txt");
    }
    // Long enough for the folders' times to be past any clock tick, so that
    // their listings may be kept.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    for (size_t i = 0; i < std::size(FOLDER_CHANGES); i++) {
        const FolderChange& c = FOLDER_CHANGES[i];
        std::string folder = "case" + std::to_string(i);
        DosFile* before = DosOpen((folder + "\\LONGNA~1.TXT").c_str(), "rb");
        ASSERT_NE(before, nullptr) << c.why;
        DosClose(before);
        EXPECT_EQ(DosOpen((folder + "\\LINKED~1.TXT").c_str(), "rb"), nullptr) << c.why;
        c.change(folder);
        DosFile* file = DosOpen((folder + "\\" + c.asked).c_str(), "rb");
        if (c.contents == nullptr) {
            EXPECT_EQ(file, nullptr) << c.why;
            continue;
        }
        ASSERT_NE(file, nullptr) << c.why;
        EXPECT_EQ(ReadAll(file), c.contents) << c.why;
        DosClose(file);
    }
}

struct ArgumentCase {
    const char* why;
    std::string host_path;
    std::string dos_path;
};

// A document in a folder that is there is its bare DOS name (the folder is
// made current); one in a folder that is not keeps the path as given.
const ArgumentCase ARGUMENT_CASES[] = {
    {"valid name upper-cased", "readme.txt", "README.TXT"},
    {"alias", "My Long Document.txt", "MYLONG~1.TXT"},
    {"in a folder: its bare name", "books/Old Stories.txt", "OLDSTO~1.TXT"},
    {"dot directory", "./readme.txt", "README.TXT"},
    {"a backslash is a byte of the name, which gets an alias", "books\\Old Stories.txt", "BOOKSO~1.TXT"},
    {"Japanese name", "\xE6\x97\xA5\xE6\x9C\xAC.txt", "\x93\xFA\x96\x7B.TXT"},
    {"missing, valid", "missing.txt", "MISSING.TXT"},
    {"missing folder, kept as given", "sub/\xE6\x97\xA5.txt", "sub/\x93\xFA.TXT"},
    {"missing, not valid, kept", "no such long name.txt", "no such long name.txt"},
    {"directory only", "books/", "books/"},
    {"raw Shift-JIS name, second byte 5Ch no separator", "\x95\x5C.txt", "\x95\x5C.TXT"},
    {"a missing folder of 80 bytes stays too long", std::string(69, 'd') + "/readme.txt",
     std::string(69, 'd') + "/README.TXT"},
    {"a long name is its alias in a deep folder", std::string(120, 'e') + "/" + std::string(80, 'n') + ".txt",
     "NNNNNN~1.TXT"},
};

TEST_F(DosTest, PathOfArgumentShowsTheDosName) {
    std::filesystem::create_directory("books");
    WriteHostFile("readme.txt", "readme");
    WriteHostFile("My Long Document.txt", "long");
    WriteHostFile("books/Old Stories.txt", "old");
    WriteHostFile("\xE6\x97\xA5\xE6\x9C\xAC.txt", "japanese");
    std::filesystem::create_directory(std::string(120, 'e'));
    WriteHostFile(std::string(120, 'e') + "/" + std::string(80, 'n') + ".txt", "deep");
    for (const ArgumentCase& c : ARGUMENT_CASES) {
        char got[100];
        std::memset(got, '#', sizeof got);
        EXPECT_EQ(DosPathOfArgument(c.host_path.c_str(), got, sizeof got), c.dos_path.size()) << c.why;
        EXPECT_EQ(std::string(got), c.dos_path) << c.why;
    }
}

// 200 bytes of directories, deep as a home folder's may be.
std::string DeepDirectory() {
    // Each part is named after the length so far, folder0/, folder8/, folder16/ and on, so no two
    // are alike. The loop ends at 196 bytes, with a slash last, and a file name can be added
    // directly.
    std::string directory;
    while (directory.size() < 190) directory += "folder" + std::to_string(directory.size()) + "/";
    return directory;
}

TEST_F(DosTest, PathOfArgumentOpensTheArgument) {
    std::filesystem::create_directory("books");
    const std::string HOST_PATHS[] = {
        "My Long Document.txt",
        "books/Old Stories.txt",
        "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE9\x95\xB7\xE3\x81\x84.txt",
        DeepDirectory() + "Notes.txt",
        "\xE6\x97\xA5\xE6\x9C\xAC/\xE3\x83\xA1\xE3\x83\xA2.txt",
        "\x95\x5C/\x95\x5C.txt"};
    for (const std::string& host_path : HOST_PATHS) {
        // A bare file name has an empty parent path, for which there is no directory to create.
        std::filesystem::path parent = std::filesystem::path(host_path).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent);
        // The file holds its own host path, so the contents prove which file was opened. The last
        // three paths all go through D:, so each call has to point the drive at a new directory.
        WriteHostFile(host_path, host_path);
        char dos_path[80];
        // The return value is the length without the NUL; being less than the size means that
        // nothing was cut off.
        EXPECT_LT(DosPathOfArgument(host_path.c_str(), dos_path, sizeof dos_path), sizeof dos_path);
        // Plain text mode: the UTF-8 name as contents would be converted by
        // the document stream, and the point here is which file opens.
        DosFile* file = DosOpen(dos_path, "r");
        ASSERT_NE(file, nullptr) << host_path;
        EXPECT_EQ(ReadAll(file), host_path);
        DosClose(file);
    }
}

// Only '/' separates the parts of a host path: a name holding backslashes
// is one file of its directory, and a directory part holding one is a
// folder of its own, made current, never read by DOS as a path to another file (each decoy
// is the file the backslashes would lead to as separators).
TEST_F(DosTest, ABackslashInTheArgumentIsPartOfAName) {
    struct BackslashCase {
        const char* why;
        std::string argument;
        const char* dos_path;  // nullptr: not looked at
        bool exists;           // false: the file named is missing, and nothing opens
    };
    const BackslashCase CASES[] = {
        {"a name holding ..\\ in a folder", "sub/..\\X.TXT", "X~1.TXT", true},
        {"the absolute path a desktop entry gives", directory + "/sub/..\\SECRET.TXT", nullptr, true},
        {"a folder named with a backslash", "a\\b/NOTE.TXT", "NOTE.TXT", true},
        {"a missing name holding ..\\", "sub/..\\MISSING.TXT", "MISSIN~1.TXT", false},
    };
    std::filesystem::create_directories("sub");
    std::filesystem::create_directories("a/b");
    std::filesystem::create_directories("a\\b");
    for (const char* decoy : {"X.TXT", "SECRET.TXT", "a/b/NOTE.TXT", "MISSING.TXT"})
        WriteHostFile(decoy, "decoy");
    for (const BackslashCase& c : CASES) {
        if (c.exists) WriteHostFile(c.argument, "named");
        ResetMachine();  // drive D: of the case before is forgotten
        char dos_path[80];
        ASSERT_LT(DosPathOfArgument(c.argument.c_str(), dos_path, sizeof dos_path), sizeof dos_path) << c.why;
        if (c.dos_path != nullptr) {
            EXPECT_STREQ(dos_path, c.dos_path) << c.why;
        }
        DosFile* file = DosOpen(dos_path, "rb");
        if (!c.exists) {
            EXPECT_EQ(file, nullptr) << c.why << ": " << dos_path;
            if (file != nullptr) DosClose(file);
            continue;
        }
        ASSERT_NE(file, nullptr) << c.why << ": " << dos_path;
        EXPECT_EQ(ReadAll(file), "named") << c.why << ": " << dos_path;
        DosClose(file);
    }
}

// The document's folder is the current directory, however deep: the
// directory search lists it, and the start folder's names are not found.
TEST_F(DosTest, TheDocumentsFolderIsTheCurrentDirectory) {
    WriteHostFile("HERE.TXT", "here");
    std::string deep = DeepDirectory();
    std::filesystem::create_directories(deep);
    WriteHostFile(deep + "THERE.TXT", "there");
    char dos_path[80];
    DosPathOfArgument((deep + "THERE.TXT").c_str(), dos_path, sizeof dos_path);
    EXPECT_STREQ(dos_path, "THERE.TXT");
    EXPECT_EQ(ListDirectory(), std::vector<std::string>{"THERE.TXT"});
    EXPECT_EQ(DosOpen("HERE.TXT", "rb"), nullptr);
    DosFile* file = DosOpen("THERE.TXT", "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadAll(file), "there");
    DosClose(file);
}

TEST_F(DosTest, PathOfArgumentStaysInsideItsBuffer) {
    WriteHostFile("readme.txt", "");
    char got[8];
    std::memset(got, '#', sizeof got);
    // The result is the full length of "README.TXT", 10, whatever the size, so a caller can tell
    // that the path was cut. Size 5 leaves room for four characters and the NUL.
    EXPECT_EQ(DosPathOfArgument("readme.txt", got, 5), 10u);
    EXPECT_EQ(std::string(got), "READ");
    EXPECT_EQ(got[5], '#');
    EXPECT_EQ(DosPathOfArgument("readme.txt", got, 0), 10u);
    // Size 0 writes nothing, not even a NUL: the 'R' of the call before is still there, so these
    // calls must keep their order.
    EXPECT_EQ(got[0], 'R');
    EXPECT_EQ(DosPathOfArgument("readme.txt", got, 1), 10u);
    EXPECT_EQ(got[0], 0);
}

}  // namespace
