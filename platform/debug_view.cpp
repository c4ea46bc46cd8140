// SPDX-License-Identifier: MIT
// The registered cells dump (platform/debug_view.h). Kept apart from the
// machine's reset: the program registers once, for the whole process.
#include "platform/debug_view.h"

namespace {

CellsDumpHook cells_dump_hook = nullptr;

}  // namespace

void RegisterCellsDump(CellsDumpHook hook) { cells_dump_hook = hook; }

bool MachineCellsDump(std::string& text) {
    if (cells_dump_hook == nullptr) return false;
    cells_dump_hook(text);
    return true;
}
