// SPDX-License-Identifier: MIT
// The text loader: small files and the cells they must give, what loading
// clears and what it leaves (also over earlier documents: the high-water
// mark of written rows), and whole stores filled by a 4 MB file with and
// without expanded memory.
#include <algorithm>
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

// Documents for the reload sequences below, in a store of 1126 rows (the
// data-area page, 2 far blocks, 8 EMS pages).
std::string LongDocument(int rows) {
    std::string text;
    for (int i = 0; i < rows; ++i) {
        // Every seventh line wraps over three rows: two of them end with no newline.
        text += std::string(static_cast<size_t>(i % 7 == 3 ? 170 : i % 70), 'a' + i % 26);
        for (int k = 0; k < i % 5; ++k) text += "\x88\x9F";  // kanji into the row's tail
        if (i % 9 == 0) text += "\tT";
        text += i % 13 == 0 ? "\r\n" : "\n";
    }
    return text;
}

struct ReloadCase {
    const char* name;
    std::vector<const char*> steps;  // files loaded one after the other; "STALE" writes a cell in every row
};

const ReloadCase RELOAD_CASES[] = {
    {"shorter_over_longer", {"LONG.TXT", "SHORT.TXT"}},
    {"cannot_be_opened_over_longer", {"LONG.TXT", "NOSUCH.TXT", "SHORT.TXT"}},
    {"empty_over_full_store", {"FULL.TXT", "EMPTY.TXT", "LONG.TXT"}},
    {"short_long_short", {"SHORT.TXT", "LONG.TXT", "SHORT.TXT", "MIDDLE.TXT", "SHORT.TXT"}},
    {"stale_cells_everywhere", {"SHORT.TXT", "STALE", "SHORT.TXT", "MIDDLE.TXT"}},
    {"tabs_and_kanji_across_row_ends", {"LONG.TXT", "ROW_ENDS.TXT"}},
};

// Rows whose last tab runs on into the next row, and kanji that start in
// column 78: what a step carries from one row to the next.
std::string RowEnds() {
    std::string text;
    for (int line = 0; line < 60; ++line) {
        text += std::string(72, 'a' + line % 26) + "\t";
        text += std::string(line % 3, 'x') + std::string(77 - line % 3, 'y') + "\x88\x9F" + "z\n";
    }
    return text;
}

class ReloadTest : public DocumentTest, public ::testing::WithParamInterface<ReloadCase> {
protected:
    struct Image {
        std::vector<Cell> cells;  // rows 0 to row_capacity, 80 cells each
        uint16_t result, final_row, row_count, doc_row;
        bool operator==(const Image&) const = default;
    };

    // Runs the steps on a fresh store; with `whole_store`, each load first
    // finds the high-water mark at the top of the store, so that it clears
    // column 0 of every row as a loader without the mark would.
    // With `slice_rows`, each load is laid out in steps of that many rows
    // after the first screen's, as the viewer lays a long document out
    // while it waits for keys.
    std::vector<Image> Run(bool whole_store, uint16_t slice_rows = 0) {
        Reset(128, 48);
        SetUpStore();
        EXPECT_EQ(page_table.row_capacity, 1126);
        std::vector<Image> images;
        for (const char* step : GetParam().steps) {
            if (std::string(step) == "STALE") {
                for (uint16_t r = 0; r <= page_table.row_capacity; ++r)
                    WriteCell(static_cast<uint16_t>(r % 80), r, 0x0355);
                continue;
            }
            if (whole_store) page_table.written_rows = static_cast<uint16_t>(page_table.row_capacity + 1);
            SetPath(step);
            view_state.doc_row = 3;
            Image image;
            if (slice_rows == 0) {
                image.result = LoadDocument(view_state.doc_column, view_state.doc_row);
            } else {
                image.result = StartLoadDocument(view_state.doc_column, view_state.doc_row);
                while (image.result == LOAD_PENDING) {
                    EXPECT_TRUE(LayoutPending());
                    uint16_t laid_out = document_info.row_count;
                    image.result = ContinueLoadDocument(slice_rows);
                    if (image.result == LOAD_PENDING) {
                        EXPECT_EQ(document_info.row_count, laid_out + slice_rows) << "a step lays out its rows";
                    }
                }
                EXPECT_FALSE(LayoutPending());
            }
            image.final_row = document_info.final_row;
            image.row_count = document_info.row_count;
            image.doc_row = view_state.doc_row;
            for (uint16_t r = 0; r <= page_table.row_capacity; ++r)
                for (uint16_t c = 0; c < ROW_CELLS; ++c) image.cells.push_back(ReadCell(c, r));
            // What lets the clearing stop at the mark: nothing above it.
            for (uint32_t r = page_table.written_rows; r <= page_table.row_capacity; ++r)
                for (uint16_t c = 0; c < ROW_CELLS; ++c)
                    if (ReadCell(c, static_cast<uint16_t>(r)) != 0)
                        ADD_FAILURE() << step << ": cell " << c << "," << r << " above the mark";
            images.push_back(std::move(image));
        }
        return images;
    }
};

// Whatever earlier documents left, every cell of the store reads after each
// load as it would had loading cleared column 0 of every row: so the
// viewer, the cursor's and the pointer's reads, printing and the cells dump
// cannot tell the two apart.
TEST_P(ReloadTest, EveryLoadLeavesTheStoreAsAClearOfEveryRowWould) {
    Write("LONG.TXT", LongDocument(700));  // 900 rows
    Write("MIDDLE.TXT", LongDocument(120));
    Write("FULL.TXT", LongDocument(1500));
    Write("SHORT.TXT", "AB\ncd\x88\x9F");
    Write("EMPTY.TXT", "");
    Write("ROW_ENDS.TXT", RowEnds());
    std::vector<Image> marked = Run(false);
    std::vector<Image> cleared = Run(true);
    ASSERT_EQ(marked.size(), cleared.size());
    for (size_t i = 0; i < marked.size(); ++i) {
        SCOPED_TRACE("load " + std::to_string(i));
        EXPECT_EQ(marked[i].result, cleared[i].result);
        EXPECT_EQ(marked[i].final_row, cleared[i].final_row);
        EXPECT_EQ(marked[i].row_count, cleared[i].row_count);
        EXPECT_EQ(marked[i].doc_row, cleared[i].doc_row);
        auto [at, other] =
            std::mismatch(marked[i].cells.begin(), marked[i].cells.end(), cleared[i].cells.begin());
        if (at != marked[i].cells.end()) {
            size_t n = static_cast<size_t>(at - marked[i].cells.begin());
            ADD_FAILURE() << "cell " << n % 80 << "," << n / 80 << ": " << *at << " against " << *other;
        }
    }
}

// Laid out in steps, every load leaves every cell, the counts, the cursor
// and the result as a load in one go does.
TEST_P(ReloadTest, ALoadInStepsLeavesWhatALoadInOneGoDoes) {
    Write("LONG.TXT", LongDocument(700));
    Write("MIDDLE.TXT", LongDocument(120));
    Write("FULL.TXT", LongDocument(1500));
    Write("SHORT.TXT", "AB\ncd\x88\x9F");
    Write("EMPTY.TXT", "");
    Write("ROW_ENDS.TXT", RowEnds());
    std::vector<Image> whole = Run(false);
    for (uint16_t slice_rows : {uint16_t{1}, uint16_t{7}, LAYOUT_SLICE_ROWS}) {
        SCOPED_TRACE("steps of " + std::to_string(slice_rows) + " rows");
        std::vector<Image> stepped = Run(false, slice_rows);
        ASSERT_EQ(stepped.size(), whole.size());
        for (size_t i = 0; i < whole.size(); ++i) EXPECT_TRUE(stepped[i] == whole[i]) << "load " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ReloadTest, ::testing::ValuesIn(RELOAD_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The point of the mark: a short document in a fresh store maps no EMS
// page, and a reload walks only the rows earlier documents wrote.
TEST_F(DocumentLoaderTest, ClearingReachesOnlyTheRowsWrittenSinceThePagesCameFresh) {
    Reset(8192, saved_settings.conv_kb);
    SetUpStore();
    ASSERT_EQ(page_table.row_capacity, 51200);
    Write("SHORT.TXT", "AB\nC\n");
    Write("LONG.TXT", LongDocument(6000));
    SetPath("SHORT.TXT");
    uint32_t calls = ems_manager.map_calls;
    ASSERT_EQ(LoadDocument(view_state.doc_column, view_state.doc_row), LOAD_WHOLE);
    EXPECT_EQ(ems_manager.map_calls, calls) << "the first 25 rows lie in conventional pages";
    SetPath("LONG.TXT");
    calls = ems_manager.map_calls;
    ASSERT_EQ(LoadDocument(view_state.doc_column, view_state.doc_row), LOAD_WHOLE);
    ASSERT_GT(document_info.final_row, 5000);
    // One walk over its pages: each EMS page it fills is mapped once.
    uint32_t last_page = (80u * document_info.final_row + 79) >> 13;
    EXPECT_EQ(ems_manager.map_calls - calls, last_page + 1 - page_table.conventional_pages);
    uint16_t long_rows = page_table.written_rows;
    EXPECT_EQ(long_rows, document_info.final_row + 1);
    SetPath("SHORT.TXT");
    ASSERT_EQ(LoadDocument(view_state.doc_column, view_state.doc_row), LOAD_WHOLE);
    EXPECT_EQ(page_table.written_rows, long_rows) << "a reload never lowers the mark";
    EXPECT_EQ(ReadCell(0, static_cast<uint16_t>(long_rows - 1)), 0);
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
    // Row 51200 was written before the load, so the clearing pass and the
    // layout pass each walk the EMS pages in order.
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
