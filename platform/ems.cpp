// SPDX-License-Identifier: MIT
// The expanded memory manager, interrupt 67h (record in platform/ems.h).
// Only installed when YT_EMS_KB is not 0: then the vector of 67h points at
// a device header named "EMMXXXX0" (platform/machine.cpp); without it the
// vector leads to an IRET and every register comes back unchanged. Status
// codes in AH are those of LIM 4.0: 00h success, 83h no such handle, 85h no
// free handle, 87h more pages than exist, 88h more pages than are free,
// 89h zero pages asked, 8Ah logical page out of range, 8Bh physical page
// out of range. Deallocating a handle unmaps its pages from the frame.
// Allocated pages are zero-filled, like the rest of the virtual PC's
// memory: a page given back and taken again is emptied first.
// Ref: Lotus/Intel/Microsoft Expanded Memory Specification 4.0, functions 1 to 6.
#include "platform/ems.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "platform/machine_internal.h"
#include "platform/platform.h"
#include "platform/settings.h"

EmsManager ems_manager;

namespace {

constexpr uint8_t EMS_OK = 0x00;
constexpr uint8_t EMS_INVALID_HANDLE = 0x83;
constexpr uint8_t EMS_NO_HANDLES = 0x85;
constexpr uint8_t EMS_TOO_MANY_PAGES = 0x87;
constexpr uint8_t EMS_NOT_ENOUGH_FREE = 0x88;
constexpr uint8_t EMS_ZERO_PAGES = 0x89;
constexpr uint8_t EMS_LOGICAL_OUT = 0x8A;
constexpr uint8_t EMS_PHYSICAL_OUT = 0x8B;

uint8_t* FrameAddress(int physical) {
    return first_megabyte.base + (static_cast<uint32_t>(EMS_FRAME_SEGMENT) << 4) + physical * EMS_PAGE_BYTES;
}

uint8_t* PageAddress(uint16_t page) { return ems_manager.memory + static_cast<size_t>(page) * EMS_PAGE_BYTES; }

// The frame's page goes back to the expanded memory page it shows, so that
// what the program wrote there is kept while the page is out of the frame.
void WriteBack(int physical) {
    uint16_t handle = ems_manager.mapped_handle[physical];
    if (handle == 0 || !ems_manager.frame_copy_kept[physical]) return;
    uint16_t page = ems_manager.handles[handle].pages[ems_manager.mapped_logical[physical]];
    std::memcpy(PageAddress(page), FrameAddress(physical), EMS_PAGE_BYTES);
    ems_manager.page_written[page] = 1;
}

// Switching a logical page in copies the page the frame showed back out and
// the new one in: 32 KB of copying, cheaper than remapping the frame's host
// memory (a system call, then a page fault per 4 KB the program touches, and
// the kernel's accounting of each), and it needs no memory mapping service
// of the host at all. A page never written since it was taken is known to
// be zeros and is cleared in place, so fresh expanded memory is never read.
// The program maps one physical page at a time; a logical page shown in two
// physical pages at once is copied into both, and the later mapping is the
// one whose writes are kept when it is mapped out.
void MapFrame(int physical, uint16_t handle, uint16_t logical) {
    uint16_t page = ems_manager.handles[handle].pages[logical];
    WriteBack(physical);
    for (int other = 0; other < EMS_PHYSICAL_PAGES; other++)
        if (other != physical && ems_manager.mapped_handle[other] == handle &&
            ems_manager.mapped_logical[other] == logical) {
            WriteBack(other);
            ems_manager.frame_copy_kept[other] = 0;
        }
    if (ems_manager.page_written[page])
        std::memcpy(FrameAddress(physical), PageAddress(page), EMS_PAGE_BYTES);
    else
        std::memset(FrameAddress(physical), 0, EMS_PAGE_BYTES);
    ems_manager.mapped_handle[physical] = handle;
    ems_manager.mapped_logical[physical] = logical;
    ems_manager.frame_copy_kept[physical] = 1;
}

// An unmapped physical page reads as fresh memory again.
void UnmapFrame(int physical) {
    WriteBack(physical);
    std::memset(FrameAddress(physical), 0, EMS_PAGE_BYTES);
    ems_manager.mapped_handle[physical] = 0;
    ems_manager.mapped_logical[physical] = EMS_NO_PAGE;
}

// A page given back and taken again reads as zeros, as a fresh one does.
void EmptyPage(uint16_t page) { ems_manager.page_written[page] = 0; }

bool ValidHandle(uint16_t handle) {
    return handle >= 1 && handle <= EMS_HANDLES && ems_manager.handles[handle].open;
}

uint8_t AllocatePages(uint16_t count, uint16_t& handle_out) {
    if (count == 0) return EMS_ZERO_PAGES;
    if (count > ems_manager.total_pages) return EMS_TOO_MANY_PAGES;
    if (count > ems_manager.free_pages) return EMS_NOT_ENOUGH_FREE;
    uint16_t handle = 1;
    while (handle <= EMS_HANDLES && ems_manager.handles[handle].open) handle++;
    if (handle > EMS_HANDLES) return EMS_NO_HANDLES;
    EmsHandle& h = ems_manager.handles[handle];
    h.open = 1;
    h.page_count = count;
    h.pages = static_cast<uint16_t*>(std::calloc(count, sizeof(uint16_t)));
    if (h.pages == nullptr) MachineFault("cannot allocate the page list of %u expanded memory pages", count);
    uint16_t taken = 0;
    for (uint16_t page = 0; page < ems_manager.total_pages && taken < count; page++) {
        if (ems_manager.page_used[page] == EMS_PAGE_HELD) continue;
        if (ems_manager.page_used[page] == EMS_PAGE_LEFT) EmptyPage(page);
        ems_manager.page_used[page] = EMS_PAGE_HELD;
        h.pages[taken++] = page;
    }
    ems_manager.free_pages = static_cast<uint16_t>(ems_manager.free_pages - count);
    handle_out = handle;
    return EMS_OK;
}

uint8_t MapPage(uint8_t physical, uint16_t logical, uint16_t handle) {
    if (!ValidHandle(handle)) return EMS_INVALID_HANDLE;
    if (physical >= EMS_PHYSICAL_PAGES) return EMS_PHYSICAL_OUT;
    if (logical == EMS_NO_PAGE) {
        UnmapFrame(physical);
        return EMS_OK;
    }
    const EmsHandle& h = ems_manager.handles[handle];
    if (logical >= h.page_count) return EMS_LOGICAL_OUT;
    MapFrame(physical, handle, logical);
    return EMS_OK;
}

uint8_t DeallocatePages(uint16_t handle) {
    if (!ValidHandle(handle)) return EMS_INVALID_HANDLE;
    for (int physical = 0; physical < EMS_PHYSICAL_PAGES; physical++)
        if (ems_manager.mapped_handle[physical] == handle) UnmapFrame(physical);
    EmsHandle& h = ems_manager.handles[handle];
    for (uint16_t i = 0; i < h.page_count; i++) ems_manager.page_used[h.pages[i]] = EMS_PAGE_LEFT;
    ems_manager.free_pages = static_cast<uint16_t>(ems_manager.free_pages + h.page_count);
    std::free(h.pages);
    h = {};
    return EMS_OK;
}

void SetStatus(Registers& r, uint8_t status) { r.ax = MakeWord(status, LowByte(r.ax)); }

}  // namespace

// Called after the first megabyte has been cleared, so the frame shows no
// page any more.
void ResetEms() {
    for (EmsHandle& h : ems_manager.handles) std::free(h.pages);
    std::free(ems_manager.page_used);
    std::free(ems_manager.page_written);
    std::free(ems_manager.memory);
    ems_manager = {};
    uint32_t pages = machine_settings.ems_kb / 16;
    if (pages == 0) return;
    // calloc of this size takes pages the host has not touched yet: only the
    // pages the program fills cost anything.
    ems_manager.memory = static_cast<uint8_t*>(std::calloc(pages, EMS_PAGE_BYTES));
    ems_manager.page_used = static_cast<uint8_t*>(std::calloc(pages, 1));
    ems_manager.page_written = static_cast<uint8_t*>(std::calloc(pages, 1));
    if (ems_manager.memory == nullptr || ems_manager.page_used == nullptr || ems_manager.page_written == nullptr)
        MachineFault("cannot create %u KB of expanded memory", machine_settings.ems_kb);
    ems_manager.total_pages = static_cast<uint16_t>(pages);
    ems_manager.free_pages = static_cast<uint16_t>(pages);
}

void Int67(Registers& r) {
    EnsureMachineStarted();
    if (machine_settings.ems_kb == 0) return;  // no manager: the vector leads to an IRET
    switch (HighByte(r.ax)) {
        case 0x40:  // get status: AH = 0
            SetStatus(r, EMS_OK);
            break;
        case 0x41:  // get page frame segment: BX
            r.bx = EMS_FRAME_SEGMENT;
            SetStatus(r, EMS_OK);
            break;
        case 0x42:  // get page counts: BX unallocated, DX total
            r.bx = ems_manager.free_pages;
            r.dx = ems_manager.total_pages;
            SetStatus(r, EMS_OK);
            break;
        case 0x43: {  // allocate BX pages: DX = handle
            uint16_t handle = 0;
            uint8_t status = AllocatePages(r.bx, handle);
            if (status == EMS_OK) r.dx = handle;
            SetStatus(r, status);
            break;
        }
        case 0x44:  // map logical page BX of handle DX into physical page AL (FFFFh unmaps)
            ems_manager.map_calls++;
            SetStatus(r, MapPage(LowByte(r.ax), r.bx, r.dx));
            break;
        case 0x45:  // deallocate the pages of handle DX
            SetStatus(r, DeallocatePages(r.dx));
            break;
        default: MachineFault("INT 67h AH=%02Xh is not modelled", HighByte(r.ax));
    }
}
