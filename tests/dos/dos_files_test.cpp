// SPDX-License-Identifier: MIT
// DOS streams: text-mode reading and writing, line reads, positioning,
// refusing what is no ordinary file, failed writes reported at close, and
// the limit of open files.
#include <sys/stat.h>

#include <cstring>
#include <random>
#include <string>

#include "dos_fixture.h"

namespace {

// Drives DOS streams against real files on the host and compares what comes back, or what lands on
// disk, byte for byte. The usual path is to lay down a file with WriteHostFile, open it by DOS
// name, read, write or seek, close it, and then look at the host file. Three tables run the text
// reading, text writing and line rules one row per test, and single tests cover the rest. Written
// bytes may sit in the stream's buffer, so the disk is checked after DosClose. Streams left open
// and changed settings are undone by the fixture's TearDown.
const std::string FULL_BUFFER_LESS_ONE(DOS_STREAM_BUFFER - 1, 'x');

// Each row serves two tests: text mode must give want, and binary mode must give file_bytes back
// untouched.
struct TextReadCase {
    const char* name;
    std::string file_bytes;
    std::string want;  // what DosGetc gives in text mode
};

// In "a\rb\r\r\nc" only the CR directly before the LF goes, so the first of the two CRs stays. The
// rows built on FULL_BUFFER_LESS_ONE put a CR in the buffer's last place, where the byte deciding
// its fate comes only with the next refill. Literals are split after \x1A because a hex escape
// would swallow a following "c" or "a" as more digits, and the NUL row gives its length since a
// plain literal would end at once.
const TextReadCase TEXT_READ_CASES[] = {
    {"CR LF reads as LF", "ab\r\ncd\r\n", "ab\ncd\n"},
    {"a lone CR is kept", "a\rb\r\r\nc", "a\rb\r\nc"},
    {"CR at the end of the file", "abc\r", "abc\r"},
    {"LF alone stays LF", "a\nb", "a\nb"},
    {"1Ah ends the file",
     "ab\x1A"
     "cd\r\n",
     "ab"},
    {"1Ah first",
     "\x1A"
     "abc",
     ""},
    {"empty file", "", ""},
    {"CR LF across a buffer refill", FULL_BUFFER_LESS_ONE + "\r\nz", FULL_BUFFER_LESS_ONE + "\nz"},
    {"lone CR before a buffer refill", FULL_BUFFER_LESS_ONE + "\rz", FULL_BUFFER_LESS_ONE + "\rz"},
    {"CR as the last byte of a full buffer", FULL_BUFFER_LESS_ONE + "\r", FULL_BUFFER_LESS_ONE + "\r"},
    {"1Ah just after a refill",
     std::string(DOS_STREAM_BUFFER, 'y') + "\x1A"
                                           "tail",
     std::string(DOS_STREAM_BUFFER, 'y')},
    {"bytes 80h-FFh and NUL pass", std::string("\x00\x81\x40\xFF", 4), std::string("\x00\x81\x40\xFF", 4)},
};

class TextRead : public DosTest, public ::testing::WithParamInterface<TextReadCase> {};

TEST_P(TextRead, GivesTheTextBytes) {
    WriteHostFile("DOC.TXT", GetParam().file_bytes);
    DosFile* file = DosOpen("DOC.TXT", "r");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadAll(file), GetParam().want);
    // The end is for good: later reads of every kind find nothing.
    EXPECT_EQ(DosGetc(file), DOS_EOF);
    char line[8];
    // Each kind of read has its own sign for the end: DOS_EOF, nullptr or a count of 0. In the 1Ah
    // rows bytes still follow in the file, so this also shows that reading does not resume behind
    // the mark.
    EXPECT_EQ(DosGets(line, sizeof line, file), nullptr);
    EXPECT_EQ(DosRead(line, sizeof line, file), 0u);
    EXPECT_EQ(DosClose(file), 0);
}

// Runs over the same table, so 1Ah, lone CRs and CR LF pairs must all pass as plain data here.
TEST_P(TextRead, BinaryModeGivesEveryByte) {
    WriteHostFile("DOC.BIN", GetParam().file_bytes);
    DosFile* file = DosOpen("DOC.BIN", "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadAll(file), GetParam().file_bytes);
    EXPECT_EQ(DosClose(file), 0);
}

INSTANTIATE_TEST_SUITE_P(Dos, TextRead, ::testing::ValuesIn(TEXT_READ_CASES), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name) {
        // GoogleTest takes only letters, digits and underscores in these names, so "empty file"
        // becomes "empty_file". Two rows must not become equal by this. The cast keeps a negative
        // char away from isalnum, where it would be undefined.
        if (!isalnum(uint8_t(c))) c = '_';
    }
    return name;
});

struct TextWriteCase {
    const char* name;
    const char* mode;
    std::string written;
    std::string want_on_disk;
};

// The text rule looks at the LF alone: "A\r\n" keeps its own CR and gains another, giving
// "A\r\r\n". Text that already has CR LF line ends therefore does not survive a text-mode write
// unchanged.
const TextWriteCase TEXT_WRITE_CASES[] = {
    {"text LF becomes CR LF", "w", "a\nb\n", "a\r\nb\r\n"},
    {"text CR LF becomes CR CR LF", "w", "A\r\n", "A\r\r\n"},
    {"binary is unchanged", "wb", "A\r\n\n\x1A", "A\r\n\n\x1A"},
    {"more than a buffer", "w", std::string(DOS_STREAM_BUFFER + 10, '\n'),
     [] {
         std::string s;
         // Every LF becomes two bytes, so the file is twice as long as the text written and the
         // expansion runs over the buffer's end.
         for (size_t i = 0; i < DOS_STREAM_BUFFER + 10; i++) s += "\r\n";
         return s;
     }()},
};

class TextWrite : public DosTest, public ::testing::WithParamInterface<TextWriteCase> {};

TEST_P(TextWrite, PutsTheBytesOnDisk) {
    const TextWriteCase& c = GetParam();
    DosFile* file = DosOpen("OUT.TXT", c.mode);
    ASSERT_NE(file, nullptr);
    // The count is of the caller's bytes, not those on disk: "a\nb\n" returns 4 though 6 bytes are
    // stored.
    EXPECT_EQ(DosWrite(c.written.data(), c.written.size(), file), c.written.size());
    EXPECT_EQ(DosClose(file), 0);
    EXPECT_EQ(ReadHostFile("OUT.TXT"), c.want_on_disk);
}

INSTANTIATE_TEST_SUITE_P(Dos, TextWrite, ::testing::ValuesIn(TEXT_WRITE_CASES), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name) {
        if (!isalnum(uint8_t(c))) c = '_';
    }
    return name;
});

TEST_F(DosTest, PutcAndPutsWriteThroughTheTextRule) {
    DosFile* file = DosOpen("YT3.CFG", "w");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(DosPutc('5', file), '5');
    // The result is the byte handed in, even though CR and LF are both stored for it.
    EXPECT_EQ(DosPutc('\n', file), '\n');
    EXPECT_EQ(DosGetc(file), DOS_EOF);  // a writing stream reads nothing, not its own bytes
    EXPECT_EQ(DosPuts("1\n", file), 0);
    EXPECT_EQ(DosClose(file), 0);
    EXPECT_EQ(ReadHostFile("YT3.CFG"), "5\r\n1\r\n");
}

TEST_F(DosTest, WritingReplacesAnExistingFileFoundWithoutRegardToCase) {
    WriteHostFile("yt3.cfg", "old contents that are longer");
    DosFile* file = DosOpen("YT3.CFG", "w");
    ASSERT_NE(file, nullptr);
    // Shorter than the old contents, so a file that was not truncated would show its old tail.
    DosPuts("new", file);
    EXPECT_EQ(DosClose(file), 0);
    EXPECT_EQ(ReadHostFile("yt3.cfg"), "new");
    // The existing file keeps its lower-case name; a second file differing only in case must not
    // appear beside it.
    EXPECT_FALSE(std::filesystem::exists("YT3.CFG"));
}

TEST_F(DosTest, CloseReportsAFailedWrite) {
    // On Linux this device opens for writing but refuses every write with "no space left".
    DosFile* file = DosOpen("/dev/full", "w");
    ASSERT_NE(file, nullptr);
    DosPuts("5\n1\n", file);  // buffered: the failure shows when it is flushed
    EXPECT_EQ(DosClose(file), DOS_EOF);
}

TEST_F(DosTest, WriteFailingAtAFlushIsReportedThereAndAtClose) {
    DosFile* file = DosOpen("/dev/full", "wb");
    ASSERT_NE(file, nullptr);
    // Twice the buffer cannot be held back until the close, so a flush has to fail inside DosWrite
    // and shorten its count.
    std::string big(DOS_STREAM_BUFFER * 2, 'x');
    EXPECT_LT(DosWrite(big.data(), big.size(), file), big.size());
    // The error stays with the stream: even one byte more is refused, and the close below still
    // reports it.
    EXPECT_EQ(DosPutc('y', file), DOS_EOF);
    EXPECT_EQ(DosClose(file), DOS_EOF);
}

struct GetsCase {
    const char* name;
    std::string file_bytes;
    // Counts the closing NUL, so a call gives at most size - 1 bytes.
    int size;
    std::vector<std::string> want_lines;  // every DosGets result until it gives nullptr
};

// With size 4, "abcdefg\n" comes as "abc", "def" and "g\n": a piece without LF means either a full
// buffer or the end of the file. The size must stay below the 100 bytes of the test's line buffer,
// as the byte at index size is checked too.
const GetsCase GETS_CASES[] = {
    {"whole lines keep their LF", "ab\r\ncd\r\n", 80, {"ab\n", "cd\n"}},
    {"last line without LF", "ab\ncd", 80, {"ab\n", "cd"}},
    {"a long line comes in pieces", "abcdefg\n", 4, {"abc", "def", "g\n"}},
    {"LF just fits", "abc\nd", 5, {"abc\n", "d"}},
    {"size 2 gives one byte a call", "ab\n", 2, {"a", "b", "\n"}},
    {"1Ah ends the last line",
     "ab\x1A"
     "cd\n",
     80,
     {"ab"}},
    {"empty file", "", 80, {}},
};

class Gets : public DosTest, public ::testing::WithParamInterface<GetsCase> {};

TEST_P(Gets, SplitsLinesAtLfAndSize) {
    const GetsCase& c = GetParam();
    WriteHostFile("LINES.TXT", c.file_bytes);
    DosFile* file = DosOpen("LINES.TXT", "r");
    ASSERT_NE(file, nullptr);
    std::vector<std::string> got;
    char line[100];
    // Filled once, not before every call, so a byte written too far by one call stays visible in
    // the later checks.
    std::memset(line, '#', sizeof line);
    while (DosGets(line, c.size, file) != nullptr) {
        got.push_back(line);
        EXPECT_EQ(line[c.size], '#') << "wrote past the size";
        // Stops a DosGets that never reports the end from looping for good.
        ASSERT_LT(got.size(), 100u);
    }
    EXPECT_EQ(got, c.want_lines);
    DosClose(file);
}

INSTANTIATE_TEST_SUITE_P(Dos, Gets, ::testing::ValuesIn(GETS_CASES), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name) {
        if (!isalnum(uint8_t(c))) c = '_';
    }
    return name;
});

TEST_F(DosTest, GetsOfSizeOneGivesAnEmptyString) {
    WriteHostFile("LINES.TXT", "abc");
    DosFile* file = DosOpen("LINES.TXT", "r");
    ASSERT_NE(file, nullptr);
    char line[4] = {'#', '#', '#', '#'};
    // There is room for the NUL only. The result is the buffer and not nullptr, so it does not
    // look like the end of the file, and no byte is used up: the next DosGetc still gives 'a'.
    EXPECT_EQ(DosGets(line, 1, file), line);
    EXPECT_EQ(line[0], 0);
    EXPECT_EQ(DosGetc(file), 'a');
    DosClose(file);
}

TEST_F(DosTest, SeekDropsTheBufferAndReadsFromTheOffset) {
    std::string bytes;
    for (int i = 0; i < 70000; i++) bytes.push_back(char('a' + i % 26));
    WriteHostFile("FONT.BIN", bytes);
    DosFile* file = DosOpen("FONT.BIN", "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(DosGetc(file), 'a');
    // Lies past 65535 on purpose: an offset cut to 16 bits would become 1 and read "bcde", while
    // the right bytes are "rstu" (65537 % 26 is 17).
    ASSERT_EQ(DosSeek(file, 65537), 0);
    char got[5] = {};
    ASSERT_EQ(DosRead(got, 4, file), 4u);
    EXPECT_EQ(std::string(got), bytes.substr(65537, 4));
    // Goes backwards, to a place before the bytes already read.
    ASSERT_EQ(DosSeek(file, 2), 0);
    EXPECT_EQ(DosGetc(file), 'c');
    DosClose(file);
}

// Records read at random offsets (as the printer font is read a glyph at a
// time), across the cache's 16 KB blocks, at the end of the file and past
// it, mixed with byte reads, come back as the file holds them.
TEST_F(DosTest, RecordsReadAfterSeeksAreTheFilesBytes) {
    std::string bytes;
    // The i / 251 term keeps the pattern from repeating every 256 bytes. Bytes 16384 apart differ
    // by 65 or 66, so data taken from the wrong cache block cannot pass.
    for (int i = 0; i < 100000; i++) bytes.push_back(char(i * 13 + i / 251));
    WriteHostFile("YT32.FNT", bytes);
    DosFile* file = DosOpen("YT32.FNT", "rb");
    ASSERT_NE(file, nullptr);
    // The fixed seed gives the same offsets on every run, so a failure can be repeated.
    std::mt19937 random(5);
    for (int n = 0; n < 3000; n++) {
        // Reaches up to 99 bytes past the end of the 100000-byte file, so a few seeks land behind
        // it; these must succeed and the read then gives 0 bytes.
        uint32_t offset = random() % 100100;
        uint32_t size = 1 + random() % 100;
        // Size 100 starts 50 bytes before a block's end and finishes 50 after it. The last
        // boundary used, 6 * 16384 = 98304, is still inside the file.
        if (n % 7 == 0) offset = 16384 * (1 + random() % 6) - size / 2;  // across a block's end
        ASSERT_EQ(DosSeek(file, offset), 0);
        std::string got(size, 0);
        // A read at the end is cut short: 80 bytes at offset 99950 give 50.
        size_t want = offset >= bytes.size() ? 0 : std::min<size_t>(size, bytes.size() - offset);
        ASSERT_EQ(DosRead(got.data(), size, file), want) << "at " << offset;
        // The offset is capped because substr throws when it starts beyond the string's end.
        EXPECT_EQ(got.substr(0, want), bytes.substr(std::min<size_t>(offset, bytes.size()), want)) << "at " << offset;
        if (offset + size < bytes.size()) {
            // A byte read must carry on right behind the record. DosGetc gives 0 to 255, hence the
            // cast of a char that may be negative.
            EXPECT_EQ(DosGetc(file), uint8_t(bytes[offset + size])) << "at " << offset;
        }
    }
    DosClose(file);
}

// What a reading stream was given from the cache is never older than the
// file: a file written again through DOS, or changed by another program
// between two opens, reads as it is now.
TEST_F(DosTest, AFileReadAgainAfterItChangedReadsAsItIsNow) {
    WriteHostFile("YT3.DIC", std::string(40000, 'a'));
    // Opens a new stream each time, since the promise is about what a fresh open sees. The array
    // has one byte more than is read, which stays 0 and ends the string.
    auto read_at = [](uint32_t offset) {
        DosFile* file = DosOpen("YT3.DIC", "rb");
        EXPECT_NE(file, nullptr);
        char got[4] = {};
        EXPECT_EQ(DosSeek(file, offset), 0);
        EXPECT_EQ(DosRead(got, 3, file), 3u);
        DosClose(file);
        return std::string(got);
    };
    EXPECT_EQ(read_at(20000), "aaa");
    DosFile* writer = DosOpen("YT3.DIC", "wb");
    ASSERT_NE(writer, nullptr);
    std::string b(40000, 'b');
    DosWrite(b.data(), b.size(), writer);
    ASSERT_EQ(DosClose(writer), 0);
    EXPECT_EQ(read_at(20000), "bbb") << "written through DOS";
    // The length stays 40000 bytes, so a check of the size alone would miss this change.
    WriteHostFile("YT3.DIC", std::string(40000, 'c'));
    EXPECT_EQ(read_at(20000), "ccc") << "written by another program, the same size";
}

TEST_F(DosTest, SeekAfterTheEndReadsAgain) {
    WriteHostFile("DOC.TXT",
                  "ab\x1A"
                  "cd");
    DosFile* file = DosOpen("DOC.TXT", "r");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadAll(file), "ab");
    // Offset 3 is just behind the 1Ah at offset 2. The seek lifts the end state, and reading goes
    // on with "cd".
    ASSERT_EQ(DosSeek(file, 3), 0);
    EXPECT_EQ(ReadAll(file), "cd");
    DosClose(file);
}

TEST_F(DosTest, ReadTakesALargeBlockWholeAndStopsAtTheEnd) {
    std::string bytes;
    // Makes the file 100 bytes longer than the large read, leaving a short rest for the reads
    // after it.
    for (int i = 0; i < 222688 + 100; i++) bytes.push_back(char(i * 7 + i / 256));
    WriteHostFile("YT31.FNT", bytes);
    DosFile* file = DosOpen("YT31.FNT", "rb");
    ASSERT_NE(file, nullptr);
    std::string got(222688, 0);
    ASSERT_EQ(DosRead(got.data(), got.size(), file), got.size());
    EXPECT_EQ(got, bytes.substr(0, 222688));
    char rest[200];
    // Asks for 200 with 100 left and gets the 100; only the next call gives 0.
    EXPECT_EQ(DosRead(rest, sizeof rest, file), 100u);
    EXPECT_EQ(DosRead(rest, sizeof rest, file), 0u);
    DosClose(file);
}

TEST_F(DosTest, WhatIsNoOrdinaryFileDoesNotOpenAsADocument) {
    std::filesystem::create_directory("subdir");
    ASSERT_EQ(mkfifo("pipe", 0600), 0);  // nobody writes: opening must not wait
    EXPECT_EQ(DosOpen("subdir", "r, ccs=932"), nullptr);
    // Folders are matched without regard to case too, so this name finds "subdir" and must be
    // refused as well.
    EXPECT_EQ(DosOpen("SUBDIR", "r, ccs=932"), nullptr);
    EXPECT_EQ(DosOpen("pipe", "r, ccs=932"), nullptr);
    EXPECT_EQ(DosOpen("/dev/null", "r, ccs=932"), nullptr);
    EXPECT_EQ(DosOpen(".", "r, ccs=932"), nullptr);
    EXPECT_EQ(DosOpen("subdir/", "r, ccs=932"), nullptr);
    EXPECT_EQ(DosOpen("MISSING.TXT", "r, ccs=932"), nullptr);
    EXPECT_EQ(DosOpen("", "r, ccs=932"), nullptr);
    // Nothing was left open by the refusals.
    WriteHostFile("DOC.TXT", "ok");
    for (int i = 0; i < 40; i++) {
        DosFile* file = DosOpen("DOC.TXT", "r, ccs=932");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(DosClose(file), 0);
    }
}

TEST_F(DosTest, OpenFilesAreLimitedAsUnderDos) {
    WriteHostFile("DOC.TXT", "ok");
    std::vector<DosFile*> open_files;
    for (;;) {
        DosFile* file = DosOpen("DOC.TXT", "r");
        if (file == nullptr) break;
        open_files.push_back(file);
        // Ends the test if no limit ever shows itself.
        ASSERT_LT(open_files.size(), 1000u);
    }
    // The exact limit is left open; only a lower bound is required.
    EXPECT_GE(open_files.size(), 8u);
    // One close must free a place, so that the next open succeeds where the last one in the loop
    // failed.
    EXPECT_EQ(DosClose(open_files.back()), 0);
    DosFile* again = DosOpen("DOC.TXT", "r");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(DosGetc(again), 'o');
    DosCloseAll();
    // All places are free again after DosCloseAll. This stream is left for TearDown to close.
    EXPECT_NE(DosOpen("DOC.TXT", "r"), nullptr);
}

// The search path (YT_DATA_DIR), as DOS's APPEND: a bare name opened for
// reading that the current directory lacks is looked for there; the
// current directory comes first, and names with a directory part and
// files opened for writing stay in their own directory.
TEST_F(DosTest, BareNamesAreFoundInTheSearchPathAfterTheCurrentDirectory) {
    std::filesystem::create_directory("data");
    // Set after SetUp has saved the settings, so TearDown puts the old value back for the next
    // test.
    machine_settings.data_dir = directory + "/data";
    WriteHostFile("data/YT3.DIC", "from data");
    WriteHostFile("data/yt32.fnt", "lower case in data");
    WriteHostFile("data/OTHER.TXT", "any file of the search path");
    WriteHostFile("YT31.FNT", "from current");
    WriteHostFile("data/YT31.FNT", "shadowed");

    struct Want {
        const char* name;
        const char* contents;
    };
    const Want WANTS[] = {
        {"YT3.DIC", "from data"},
        {"yt3.dic", "from data"},
        {"YT32.FNT", "lower case in data"},
        {"YT31.FNT", "from current"},
        {"OTHER.TXT", "any file of the search path"},
    };
    for (const Want& want : WANTS) {
        DosFile* file = DosOpen(want.name, "rb");
        ASSERT_NE(file, nullptr) << want.name;
        EXPECT_EQ(ReadAll(file), want.contents) << want.name;
        DosClose(file);
    }
    EXPECT_EQ(DosOpen("./YT3.DIC", "rb"), nullptr);  // a directory part: looked for there only
    EXPECT_EQ(DosOpen(".\\YT3.DIC", "rb"), nullptr);
    // A drive letter counts as a directory part, so the search path is not tried.
    EXPECT_EQ(DosOpen("C:YT3.DIC", "rb"), nullptr);
    // The search path has a file of this name, yet a new one is made in the current directory and
    // the other keeps its contents.
    DosFile* written = DosOpen("OTHER.TXT", "w");  // writing: the current directory only
    ASSERT_NE(written, nullptr);
    DosPuts("new", written);
    ASSERT_EQ(DosClose(written), 0);
    EXPECT_EQ(ReadHostFile("data/OTHER.TXT"), "any file of the search path");
    EXPECT_EQ(ReadHostFile("OTHER.TXT"), "new");
}

TEST_F(DosTest, CodePage932IsAModeOfTextReadingOnly) {
    WriteHostFile("DOC.TXT", "text");
    // A wrong mode ends the program with a message instead of giving nullptr. EXPECT_DEATH runs
    // the call in a child process, so the test itself goes on.
    EXPECT_DEATH(DosOpen("DOC.TXT", "w, ccs=932"), "unknown mode");
    EXPECT_DEATH(DosOpen("DOC.TXT", "rb, ccs=932"), "unknown mode");
    EXPECT_DEATH(DosOpen("DOC.TXT", "r, ccs=437"), "unknown mode");
}

}  // namespace
