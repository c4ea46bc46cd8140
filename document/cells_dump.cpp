// SPDX-License-Identifier: MIT
// The cells dump the program registers with the machine at start-up, for
// the host's `cells` script command: the document's rows as the cell store
// holds them, read through ReadCell as a debugger would. Reading may map
// another expanded-memory page into the frame; the page the program had
// mapped is put back afterwards.
//
// Row layout, one line a row, "\n" line ends:
//   "0041 0042 ... 0000\n"   80 words of 4 upper-case hex digits, 79 blanks
#include "document/document.h"

void DumpCells(std::string& text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    constexpr size_t LINE_BYTES = ROW_CELLS * 5;
    uint16_t mapped_before = page_table.mapped_page;
    text.reserve(text.size() + (document_info.final_row + 1u) * LINE_BYTES);
    for (uint32_t row = 0; row <= document_info.final_row; row++) {
        char line[LINE_BYTES];
        char* p = line;
        for (uint16_t column = 0; column < ROW_CELLS; column++) {
            Cell cell = ReadCell(column, static_cast<uint16_t>(row));
            for (int shift = 12; shift >= 0; shift -= 4) *p++ = HEX[(cell >> shift) & 0xF];
            *p++ = ' ';
        }
        p[-1] = '\n';
        text.append(line, LINE_BYTES);
    }
    if (mapped_before != NO_MAPPED_PAGE) MapEmsPage(mapped_before);
}
