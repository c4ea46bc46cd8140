// SPDX-License-Identifier: MIT
// Every record of the program, listed once: what a fresh process holds
// before start-up, put back by ResetProgramRecords for the tests and
// benchmarks that start the program again in one process (after the
// machine's own reset, ResetMachine and HostReset). A record added to the
// program is added here. quit_dialog is the Quit dialog's own and
// field_state the field windows' (dialogs/field_window.cpp), each file-local
// and reset each time its window opens.
#include "core/core.h"
#include "dialogs/dialogs.h"
#include "display/display.h"
#include "document/document.h"
#include "fonts/fonts.h"
#include "input/input.h"
#include "printing/printing.h"

void ResetProgramRecords() {
    display_info = DisplayInfo{};  // display/display.h
    view_state = ViewState{};
    mouse_state = MouseState{};
    text_pen = TextPen{};
    fonts = Fonts{};                 // fonts/fonts.h
    document_info = DocumentInfo{};  // document/document.h
    page_table = PageTable{};
    layout_state = LayoutState{};              // the file it held went with the machine's reset
    composition_buffer = CompositionBuffer{};  // input/input.h
    file_list = FileList{};                    // dialogs/dialogs.h
    file_dialog = FileDialogState{};
    dos_block = DosBlock{};
    search_state = SearchState{};        // the last text searched and the match shown
    selection_state = SelectionState{};  // the text selected with the mouse
    clipboard_buffer = ClipboardBuffer{};
    print_settings = PrintSettings{};  // printing/printing.h
    printer_status = PrinterStatus{};
    print_buffers = PrintBuffers{};
}
