// Puts every record of the program back to its start state, as a fresh
// process would have it: what a test or benchmark does after ResetMachine
// and HostReset before it starts the program again.
#pragma once

#include "core/core.h"
#include "display/display.h"
#include "document/document.h"
#include "fonts/fonts.h"
#include "input/input.h"
#include "printing/printing.h"

namespace yt_test {

inline void ResetProgramRecords() {
    display_info = {};
    view_state = {};
    document_info = {};
    mouse_state = {};
    text_pen = {};
    fonts = {};
    page_table = {};
    print_buffers = {};
}

}  // namespace yt_test
