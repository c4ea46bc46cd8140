// SPDX-License-Identifier: MIT
// The viewer's own mouse pointer: a block over the text cell the mouse is
// on, as wide as the document character under it (two cells over a
// full-width one, one on the key bar or inside a dialog window), drawn and
// erased by the same XOR. mouse_state.pointer_state (100 hidden, 200 shown)
// keeps it from being XORed twice the same way. On EGA/VGA the XOR is with
// colour 1 (the lowest plane inverted); on Hercules with a checkerboard,
// AAh on even scanlines (banks 0 and 2) and 55h on odd ones (banks 1 and 3).
#include "display/display.h"
#include "document/document.h"
#include "platform/platform.h"

ViewState view_state;
MouseState mouse_state;

namespace {

void XorPointer(uint16_t column, uint16_t row, uint16_t in_dialog) {
    // The document row shown on screen row `row`.
    uint16_t doc_row = static_cast<uint16_t>(ViewTop() + row - FIRST_TEXT_ROW);
    uint8_t kind = CellKind(ReadCell(column, doc_row));
    if (in_dialog == 1) kind = KIND_SINGLE;

    uint16_t first = column;
    uint16_t cells = 1;
    if (row != display_info.last_row && kind != KIND_SINGLE) {
        cells = 2;
        if (kind == KIND_SECOND) first = static_cast<uint16_t>(column - 1);
    }

    if (display_info.adapter == HERCULES) {
        for (uint16_t k = 0; k < HERCULES_ROW_SCANLINES; ++k) {
            uint8_t pattern = (k & 1) ? 0x55 : 0xAA;
            uint16_t offset = HerculesCellOffset(first, row, k);
            for (uint16_t i = 0; i < cells; ++i) {
                uint16_t at = static_cast<uint16_t>(offset + i);
                HerculesStore(at, static_cast<uint8_t>(HerculesLoad(at) ^ pattern));
            }
        }
        return;
    }
    WritePortWord(GC_PORT, GC_WRITE_MODE_2);  // mode: write mode 2
    WritePortWord(GC_PORT, GC_XOR);           // function select: XOR
    for (uint16_t k = 0; k < EGA_ROW_SCANLINES; ++k) {
        WritePortWord(GC_PORT, GC_ALL_DOTS);  // bit mask: all dots
        uint16_t offset = EgaCellOffset(first, row, k);
        for (uint16_t i = 0; i < cells; ++i) {
            uint16_t at = static_cast<uint16_t>(offset + i);
            VgaLoad(at);
            VgaStore(at, 1);
        }
    }
}

}  // namespace

void DrawMousePointer(uint16_t column, uint16_t row, uint16_t in_dialog) {
    if (mouse_state.pointer_state != POINTER_HIDDEN) return;
    XorPointer(column, row, in_dialog);
    mouse_state.pointer_state = POINTER_SHOWN;
}

void EraseMousePointer(uint16_t column, uint16_t row, uint16_t in_dialog) {
    if (mouse_state.pointer_state != POINTER_SHOWN) return;
    XorPointer(column, row, in_dialog);
    mouse_state.pointer_state = POINTER_HIDDEN;
}
