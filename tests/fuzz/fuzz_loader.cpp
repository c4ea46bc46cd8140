// SPDX-License-Identifier: MIT
// Fuzz target of the text loader: any bytes, any length, as the document
// LoadDocument reads through DosOpen(..., "r, ccs=932") (which may take it for UTF-8,
// EUC-JP or ISO-2022-JP and convert it). The store is small (the data-area
// page, one far page, two EMS pages: 409 rows), so an input whose first
// byte is odd is repeated to 48 KB and fills it. Before each load every
// cell of the first rows (as many as the input's last byte picks, up to the
// whole store) is set to a value no file gives. After it the store must
// read as a laid-out document: final_row within the store, none of those
// cells left in a document row, only the three cell kinds, every double-byte
// half beside its partner, every row past the document empty, the load told
// as cut exactly when it filled the store, and every cell from the store's
// high-water mark of written rows on still empty.
#include <cstring>
#include <vector>

#include "core/core.h"
#include "document/document.h"
#include "fuzz/fuzz_common.h"
#include "platform/platform.h"
#include "support/documents.h"

namespace {

constexpr size_t FILLING_BYTES = 48 * 1024;
constexpr Cell STALE_CELL = 0x0355;

void CheckRow(uint16_t row, bool last_row) {
    for (uint16_t c = 0; c < ROW_CELLS; ++c)
        if (ReadCell(c, row) == STALE_CELL) fuzz::Fail("a document row shows a cell of an earlier document");
    for (uint16_t c = 0; c < ROW_CELLS; ++c) {
        Cell cell = ReadCell(c, row);
        if (CellByte(cell) == 0) return;  // the row's text ends here
        uint8_t kind = CellKind(cell);
        if (kind > KIND_SECOND) fuzz::Fail("a cell of no kind");
        if (kind == KIND_FIRST) {
            Cell next = c + 1 < ROW_CELLS ? ReadCell(static_cast<uint16_t>(c + 1), row) : 0;
            // A lead byte that the file ends after stands alone, as the last cell.
            if (CellKind(next) != KIND_SECOND && !last_row) fuzz::Fail("a first half without its second");
        }
        if (kind == KIND_SECOND &&
            (c == 0 || CellKind(ReadCell(static_cast<uint16_t>(c - 1), row)) != KIND_FIRST))
            fuzz::Fail("a second half without its first");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartMachine("vga", "32", "24");
    yt_test::StartCellStore();
    if (page_table.row_capacity < 300) fuzz::Fail("the store came out smaller than planned");
    std::snprintf(document_info.path, PATH_BYTES, "%s", "DOC.TXT");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::vector<uint8_t> filled;
    if (size > 0 && (data[0] & 1) != 0 && size > 1) {
        filled.resize(FILLING_BYTES);
        for (size_t i = 0; i < FILLING_BYTES; ++i) filled[i] = data[1 + i % (size - 1)];
        fuzz::WriteFile("DOC.TXT", filled.data(), filled.size());
    } else {
        fuzz::WriteFile("DOC.TXT", data, size);
    }
    // Cells hold what no file can give (kind 3), as if an earlier document
    // had left it: a loaded row must not show any of it. The rows after
    // them keep what earlier inputs' documents left.
    uint32_t stale_rows = size == 0 ? 0 : data[size - 1] * 2u % (page_table.row_capacity + 2u);
    for (uint32_t r = 0; r < stale_rows; ++r)
        for (uint16_t c = 0; c < ROW_CELLS; ++c) WriteCell(c, static_cast<uint16_t>(r), STALE_CELL);
    uint16_t loaded = LoadDocument(view_state.doc_column, view_state.doc_row);
    if (loaded != LOAD_WHOLE && loaded != LOAD_CUT)
        fuzz::Fail("a readable document was not loaded whole or cut");
    if (document_info.final_row > page_table.row_capacity) fuzz::Fail("final_row beyond the store");
    // Only a document that filled the store ends on row row_capacity.
    if ((loaded == LOAD_CUT) != (document_info.final_row == page_table.row_capacity))
        fuzz::Fail("cut at the store's end without filling it, or filling it without being cut");
    if (document_info.row_count != document_info.final_row + 1) fuzz::Fail("row_count is not final_row + 1");
    for (uint16_t r = 0; r <= document_info.final_row; ++r) CheckRow(r, r == document_info.final_row);
    // Row row_capacity itself is written only by a load that fills the store.
    for (uint32_t r = document_info.final_row + 1u; r < page_table.row_capacity; ++r)
        if (CellByte(ReadCell(0, static_cast<uint16_t>(r))) != 0)
            fuzz::Fail("a row past the document is not empty");
    // The loader clears no further than the mark: nothing may lie beyond it.
    for (uint32_t r = page_table.written_rows; r <= page_table.row_capacity; ++r)
        for (uint16_t c = 0; c < ROW_CELLS; ++c)
            if (ReadCell(c, static_cast<uint16_t>(r)) != 0)
                fuzz::Fail("a cell beyond the mark of written rows");
    DosCloseAll();
    return 0;
}
