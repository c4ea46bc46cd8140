// SPDX-License-Identifier: MIT
// The paged cell store: the document's rows of 80 16-bit cells as one linear
// run of cells cut into 16 KB pages (8192 cells). Slot 0 is a page inside the
// data area, then far blocks of conventional memory until DOS refuses, then
// every free LIM EMS page, seen through physical page 0 of the page frame and
// mapped only when an access needs another logical page. Each access finds
// its page with a shift and a mask (inline, in document/document.h);
// positions outside the store read as the empty cell and are ignored on
// writing.
// Ref: Lotus/Intel/Microsoft EMS 4.0 (INT 67h AH=40h to 45h); INT 21h AH=35h.
#include <cstring>

#include "document/document.h"
#include "platform/platform.h"

PageTable page_table;

namespace {

constexpr uint8_t EMS_NAME_OFFSET = 10;  // device header: name field of the driver
constexpr char EMS_NAME[8] = {'E', 'M', 'M', 'X', 'X', 'X', 'X', '0'};

// Slot 0, the page inside the program's data area.
uint16_t near_page[PAGE_CELLS];

}  // namespace

void AllocateConventionalPages() {
    // The data-area page starts empty (this runs once, at start-up).
    std::memset(near_page, 0, sizeof near_page);
    page_table.kind[0] = PAGE_NEAR;
    page_table.address[0] = near_page;
    page_table.logical[0] = 0;
    for (uint16_t i = 1; i < PAGE_SLOTS; ++i) {
        page_table.kind[i] = PAGE_NONE;
        page_table.address[i] = nullptr;
        page_table.logical[i] = 0;
    }
    uint16_t filled = 1;
    while (filled < PAGE_SLOTS) {
        void* block = DosAllocFar(PAGE_CELLS * 2);  // zero-filled; nullptr once memory runs out
        if (block == nullptr) break;
        page_table.kind[filled] = PAGE_FAR;
        page_table.address[filled] = static_cast<uint16_t*>(block);
        ++filled;
    }
    page_table.conventional_pages = filled;
    // Every page of the store is new and zero-filled from here on (the EMS
    // pages taken next come from the manager zero-filled too), so no row
    // holds a written cell yet. A reload never resets this: the rows an
    // earlier document wrote stay written until the loader empties them.
    page_table.written_rows = 0;
}

uint16_t DetectEms() {
    Registers r;
    r.ax = 0x3567;  // get interrupt vector 67h: ES:BX
    Int21(r);
    uint16_t segment = r.es;
    for (uint16_t i = 0; i < 8; ++i)
        if (PeekByte(segment, static_cast<uint16_t>(EMS_NAME_OFFSET + i)) !=
            static_cast<uint8_t>(EMS_NAME[i]))
            return 0;
    r = {};
    r.ax = 0x4000;  // get status: AH = 0 when the manager works
    Int67(r);
    return HighByte(r.ax) == 0 ? 1 : 0;
}

uint16_t AllocateEmsPages() {
    page_table.ems_pages = 0;
    Registers r;
    r.ax = 0x4200;  // get unallocated page count: BX
    Int67(r);
    if (HighByte(r.ax) != 0) return 0;
    uint16_t free_pages = r.bx;

    r = {};
    r.ax = 0x4300;  // allocate BX pages: handle in DX
    r.bx = free_pages;
    Int67(r);
    if (HighByte(r.ax) != 0) return 0;
    page_table.ems_pages = free_pages;
    page_table.ems_handle = r.dx;

    r = {};
    r.ax = 0x4100;  // get page frame segment: BX
    Int67(r);
    page_table.page_frame = reinterpret_cast<uint16_t*>(RealAddress(r.bx, 0));

    // Pages beyond the 500 slots stay allocated, idle, until ReleaseEms.
    uint16_t first = page_table.conventional_pages;
    for (uint32_t i = first; i < uint32_t{first} + free_pages && i < PAGE_SLOTS; ++i) {
        page_table.kind[i] = PAGE_EMS;
        page_table.address[i] = page_table.page_frame;
        page_table.logical[i] = static_cast<uint16_t>(i - first);
    }
    page_table.mapped_page = NO_MAPPED_PAGE;
    return free_pages;
}

void ComputeRowCapacity() {
    uint32_t pages = page_table.conventional_pages;
    for (uint16_t i = 0; i < PAGE_SLOTS; ++i)
        if (page_table.kind[i] == PAGE_EMS) ++pages;
    page_table.row_capacity = static_cast<uint16_t>(pages * 512 / 5);  // 8192 cells / 80 a row
}

// Out of line: the accesses that need no mapping stay small inline code.
void MapEmsPage(uint16_t logical) {
    if (logical >= PAGE_SLOTS || logical == page_table.mapped_page) return;
    Registers r;
    r.ax = 0x4400;  // map logical page BX of handle DX into physical page AL = 0
    r.bx = logical;
    r.dx = page_table.ems_handle;
    Int67(r);
    page_table.mapped_page = logical;
}

void ReleaseEms() {
    if (page_table.ems_pages == 0) return;
    Registers r;
    r.ax = 0x4500;  // deallocate the pages of handle DX
    r.dx = page_table.ems_handle;
    Int67(r);
    page_table.ems_pages = 0;
}

uint16_t ShiftJisAt(uint16_t column, uint16_t row) {
    Cell cell = ReadCell(column, row);
    if (CellKind(cell) == KIND_SECOND) {
        Cell left = ReadCell(static_cast<uint16_t>(column - 1), row);
        return static_cast<uint16_t>(CellByte(left) << 8 | CellByte(cell));
    }
    Cell right = ReadCell(static_cast<uint16_t>(column + 1), row);
    return static_cast<uint16_t>(CellByte(cell) << 8 | CellByte(right));
}
