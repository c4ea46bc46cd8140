// SPDX-License-Identifier: MIT
// Fuzz target of the printout viewer's renderer: any capture of printer
// bytes, complete, cut short or not a printer stream at all. A capture of
// no language renders nothing; one read to its end says nothing of a
// break; every sheet has the size of US Letter at the language's pitch,
// a sheet the stream broke off on is only told when it broke off, and the
// sheets counted without drawing them are the sheets drawn.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_common.h"
#include "tools/printout/printout.h"

using fuzz::Fail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> capture(data, data + size);
    printout::Printout out = printout::RenderCapture(capture);
    if (out.language == printout::LANGUAGE_UNKNOWN) {
        if (!out.pages.empty()) Fail("a capture of no language rendered sheets");
        if (out.error.empty()) Fail("a capture of no language says nothing of why");
        return 0;
    }
    if (out.cut_page && out.error.empty()) Fail("a sheet cut short in a stream read to its end");
    if (printout::CountSheets(capture) != out.pages.size()) Fail("counting the sheets gives another number");
    for (const printout::Page& page : out.pages) {
        if (page.width_dots != static_cast<int>(8.5 * out.dpi_x + 0.5) || page.height_dots != 11 * out.dpi_y)
            Fail("a sheet that is not US Letter at the printer's pitch");
        if (page.bits.size() != static_cast<size_t>(page.row_bytes) * page.height_dots)
            Fail("a sheet whose dots do not fill its rows");
    }
    return 0;
}
