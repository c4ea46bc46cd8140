// The text loader: small files and the cells they must give, what loading
// clears and what it leaves, and whole stores filled by a 4 MB file with
// and without expanded memory.
#include <map>
#include <vector>

#include "core/core.h"
#include "document/document_fixture.h"
#include "fonts/fonts.h"

namespace {

class DocumentLoaderTest : public DocumentTest {};

struct At {
    uint16_t column, row;
    Cell cell;
};
struct LoadCase {
    const char* name;
    std::string file;
    uint16_t final_row;
    std::vector<At> cells;  // every other cell of rows 0 to final_row + 1 is 0
};

std::string Repeat(char c, size_t n) { return std::string(n, c); }

// Cells of a run of single bytes from (column, row).
std::vector<At> Run(uint16_t column, uint16_t row, const std::string& bytes) {
    std::vector<At> at;
    for (unsigned char b : bytes) at.push_back({column++, row, static_cast<Cell>(b)});
    return at;
}
std::vector<At> operator+(std::vector<At> a, const std::vector<At>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<LoadCase>& LoadCases() {
    static const std::vector<LoadCase> cases = {
        {"newline ends a row, no final newline", "AB\nC", 1,
         Run(0, 0, "AB") + std::vector<At>{{79, 0, 0x0A}} + Run(0, 1, "C")},
        {"a final newline adds no row", "AB\nC\n", 1,
         Run(0, 0, "AB") + std::vector<At>{{79, 0, 0x0A}, {79, 1, 0x0A}} + Run(0, 1, "C")},
        {"CR LF reads as LF", "AB\r\nC", 1,
         Run(0, 0, "AB") + std::vector<At>{{79, 0, 0x0A}} + Run(0, 1, "C")},
        {"a lone CR is a character", "A\rB", 0, Run(0, 0, "A\rB")},
        {"1Ah ends the document",
         "AB\x1A"
         "CD\nEF",
         0, Run(0, 0, "AB")},
        {"empty file", "", 0, {}},
        {"kanji as the last bytes", "A\x88\x9F", 0,
         Run(0, 0, "A") + std::vector<At>{{1, 0, 0x0188}, {2, 0, 0x029F}}},
        {"tab at column 0", "\tX", 0, Run(0, 0, "        X")},
        {"tab at column 5", "ABCDE\tX", 0, Run(0, 0, "ABCDE   X")},
        {"tab at column 72 continues in the next row", Repeat('a', 72) + "\tX", 1,
         Run(0, 0, Repeat('a', 72) + Repeat(' ', 7)) + Run(0, 1, " X")},
        {"kanji at column 78 takes 78 and 79",
         Repeat('a', 78) + "\x88\x9F"
                           "B",
         1, Run(0, 0, Repeat('a', 78)) + std::vector<At>{{78, 0, 0x0188}, {79, 0, 0x029F}} + Run(0, 1, "B")},
        {"80 characters wrap after column 78", Repeat('a', 79) + "bc", 1,
         Run(0, 0, Repeat('a', 79)) + Run(0, 1, "bc")},
        {"79 characters and a newline take two rows", Repeat('a', 79) + "\n", 1,
         Run(0, 0, Repeat('a', 79)) + std::vector<At>{{79, 1, 0x0A}}},
        {"lone first half at the end", "A\x88", 0, Run(0, 0, "A") + std::vector<At>{{1, 0, 0x0188}}},
        {"a newline after a lead byte is its second half", "\x88\nB", 0,
         std::vector<At>{{0, 0, 0x0188}, {1, 0, 0x020A}, {2, 0, 0x0042}}},
        {"a byte 00h is an empty cell", std::string("A\0B", 3), 0, Run(0, 0, std::string("A\0B", 3))},
        {"80h and A0h lead double-byte characters",
         "\x80"
         "A\xA0"
         "B",
         0, std::vector<At>{{0, 0, 0x0180}, {1, 0, 0x0241}, {2, 0, 0x01A0}, {3, 0, 0x0242}}},
        {"half-width katakana are single bytes", "\xA1\xDF", 0, Run(0, 0, "\xA1\xDF")},
        {"control bytes are stored as they are", "\x01\x1B", 0, Run(0, 0, "\x01\x1B")},
        {"second half taken as it comes",
         "\x81\x09"
         "A",
         0, std::vector<At>{{0, 0, 0x0181}, {1, 0, 0x0209}, {2, 0, 0x0041}}},
    };
    return cases;
}

TEST_F(DocumentLoaderTest, LayoutOfSmallFiles) {
    SetUpStore();
    for (const LoadCase& c : LoadCases()) {
        SCOPED_TRACE(c.name);
        // Leftovers of an earlier document in the first rows must go.
        for (uint16_t r = 0; r < 25; ++r)
            for (uint16_t col = 0; col < 80; ++col) WriteCell(col, r, 0xEEEE);
        Write("DOC.TXT", c.file);
        SetPath("DOC.TXT");
        view_state.doc_column = 5;
        view_state.doc_row = 7;
        ASSERT_EQ(LoadDocument(view_state.doc_column, view_state.doc_row), LOAD_WHOLE);
        EXPECT_EQ(document_info.final_row, c.final_row);
        EXPECT_EQ(document_info.row_count, c.final_row + 1);
        EXPECT_EQ(view_state.doc_column, 0);
        EXPECT_EQ(view_state.doc_row, 0);
        std::map<std::pair<uint16_t, uint16_t>, Cell> want;
        for (const At& a : c.cells) want[{a.column, a.row}] = a.cell;
        for (uint16_t r = 0; r <= c.final_row + 1; ++r)
            for (uint16_t col = 0; col < 80; ++col) {
                auto it = want.find({col, r});
                EXPECT_EQ(ReadCell(col, r), it == want.end() ? 0 : it->second) << "cell " << col << "," << r;
            }
    }
}

TEST_F(DocumentLoaderTest, ClearsColumn0OfEveryRowAndTheFirst25RowsOnly) {
    SetUpStore();
    uint16_t last = static_cast<uint16_t>(page_table.row_capacity - 1);
    for (uint16_t r : {uint16_t{24}, uint16_t{25}, uint16_t{300}, last})
        for (uint16_t col = 0; col < 80; ++col) WriteCell(col, r, 0x4141);
    Write("DOC.TXT", "short");
    SetPath("DOC.TXT");
    ASSERT_EQ(LoadDocument(view_state.doc_column, view_state.doc_row), LOAD_WHOLE);
    for (uint16_t col = 0; col < 80; ++col) EXPECT_EQ(ReadCell(col, 24), 0);
    for (uint16_t r : {uint16_t{25}, uint16_t{300}, last}) {
        EXPECT_EQ(ReadCell(0, r), 0);
        EXPECT_EQ(ReadCell(1, r), 0x4141);  // left as it was: readers stop at column 0
    }
}

TEST_F(DocumentLoaderTest, FileThatCannotBeOpened) {
    SetUpStore();
    document_info.final_row = 9;
    document_info.row_count = 10;
    view_state.doc_row = 4;
    WriteCell(3, 2, 0x4141);
    SetPath("NOSUCH.TXT");
    EXPECT_EQ(LoadDocument(view_state.doc_column, view_state.doc_row), LOAD_NOT_OPENED);
    EXPECT_EQ(ReadCell(3, 2), 0);  // cleared before the open
    // The counts of an empty store, not those of the document before.
    EXPECT_EQ(document_info.final_row, 0);
    EXPECT_EQ(document_info.row_count, 1);
    EXPECT_EQ(view_state.doc_row, 0);
}

TEST_F(DocumentLoaderTest, FourMegabytesFillAllOfExpandedMemory) {
    Reset(8192, saved_settings.conv_kb);
    SetUpStore();
    ASSERT_EQ(page_table.row_capacity, 51200);
    // Leftovers where the row after the last complete one lies.
    for (uint16_t col = 0; col < 80; ++col) WriteCell(col, 51200, 0x4141);
    Write("BIG.TXT", yt_test::FourMegabytesOfKanji());
    SetPath("BIG.TXT");
    uint32_t calls = ems_manager.map_calls;
    ASSERT_EQ(LoadDocument(view_state.doc_column, view_state.doc_row), LOAD_CUT);
    EXPECT_EQ(document_info.final_row, 51200);
    EXPECT_EQ(document_info.row_count, 51201);
    EXPECT_EQ(ReadCell(0, 51199), 0x0188);
    EXPECT_EQ(ReadCell(79, 51199), 0x000A);
    for (uint16_t col = 0; col < 80; ++col)
        EXPECT_EQ(ReadCell(col, 51200), 0) << col;  // shown and printed as empty
    // The clearing pass and the layout pass each walk the EMS pages in order.
    uint32_t ems_slots = PAGE_SLOTS - page_table.conventional_pages;
    EXPECT_LE(ems_manager.map_calls - calls, 2 * ems_slots + 4);
}

TEST_F(DocumentLoaderTest, WithoutExpandedMemoryTheFarBlocksHoldWhatTheyCan) {
    // Start-up as it is: the fonts and printing buffers first, then the store.
    std::ofstream("YT31.FNT", std::ios::binary) << std::string(FONT_FILE_BYTES, '\0');
    machine_settings.data_dir = directory;
    Reset(0, saved_settings.conv_kb);
    ASSERT_EQ(LoadFontsAndStore(), 1);
    EXPECT_EQ(page_table.ems_pages, 0);
    uint16_t capacity = page_table.row_capacity;
    ASSERT_LT(capacity, 51200);
    EXPECT_EQ(capacity, page_table.conventional_pages * 512u / 5);
    Write("BIG.TXT", yt_test::FourMegabytesOfKanji());
    SetPath("BIG.TXT");
    ASSERT_EQ(LoadDocument(view_state.doc_column, view_state.doc_row), LOAD_CUT);
    EXPECT_EQ(document_info.final_row, capacity);
    EXPECT_EQ(ReadCell(2, capacity - 1), 0x0189);
    for (uint16_t col = 0; col < 80; ++col) EXPECT_EQ(ReadCell(col, capacity), 0) << col;
}

}  // namespace
