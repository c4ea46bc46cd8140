// The expanded memory manager, interrupt 67h (record in platform/ems.h).
// Only installed when YT_EMS_KB is not 0: then the vector of 67h points at
// a device header named "EMMXXXX0" (platform/machine.cpp); without it the
// vector leads to an IRET and every register comes back unchanged. Status
// codes in AH are those of LIM 4.0: 00h success, 83h no such handle, 85h no
// free handle, 87h more pages than exist, 88h more pages than are free,
// 89h zero pages asked, 8Ah logical page out of range, 8Bh physical page
// out of range. Deallocating a handle unmaps its pages from the frame.
// Ref: Lotus/Intel/Microsoft Expanded Memory Specification 4.0, functions 1 to 6.
#include "platform/ems.h"

#include <sys/mman.h>
#include <unistd.h>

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

uint8_t* StorePage(uint16_t page) { return ems_manager.store + uint32_t{page} * EMS_PAGE_BYTES; }
uint8_t* AliasSlot(int slot) { return ems_manager.alias + slot * EMS_PAGE_BYTES; }

// What a frame page holds goes back to its store page. For a frame page on
// an alias slot the frame is that slot, so this is right at any time.
void SaveFrame(int physical) {
    uint16_t page = ems_manager.frame_page[physical];
    if (page != EMS_NO_PAGE) std::memcpy(StorePage(page), FrameAddress(physical), EMS_PAGE_BYTES);
}

// The frame page becomes plain memory of the first megabyte again, zeroed.
void FreshFrame(int physical) {
    void* got = mmap(FrameAddress(physical), EMS_PAGE_BYTES, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (got == MAP_FAILED) MachineFault("cannot unmap physical page %d of the page frame", physical);
    ems_manager.frame_slot[physical] = -1;
}

void PutFrameOnSlot(int physical, int slot) {
    void* got = mmap(FrameAddress(physical), EMS_PAGE_BYTES, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED,
                     ems_manager.alias_fd, static_cast<off_t>(slot) * EMS_PAGE_BYTES);
    if (got == MAP_FAILED) MachineFault("cannot map physical page %d onto a shared page", physical);
    ems_manager.frame_slot[physical] = static_cast<int8_t>(slot);
}

// A slot no frame page is on: four frame pages, four slots, and the two
// that are about to share one are off theirs.
int FreeSlot() {
    for (int slot = 0; slot < EMS_PHYSICAL_PAGES; slot++) {
        bool used = false;
        for (int q = 0; q < EMS_PHYSICAL_PAGES; q++) used = used || ems_manager.frame_slot[q] == slot;
        if (!used) return slot;
    }
    MachineFault("no free slot for a shared expanded memory page");
}

// A copy costs two moves of 16 KB, where an mmap of the frame cost a system
// call and page-table work per map: the loader maps each of up to 480 pages
// twice per document.
void MapFrame(int physical, uint16_t page) {
    SaveFrame(physical);
    if (ems_manager.frame_slot[physical] >= 0) FreshFrame(physical);
    int other = -1;
    for (int q = 0; q < EMS_PHYSICAL_PAGES; q++)
        if (q != physical && ems_manager.frame_page[q] == page) other = q;
    if (other < 0) {
        std::memcpy(FrameAddress(physical), StorePage(page), EMS_PAGE_BYTES);
    } else {
        if (ems_manager.frame_slot[other] < 0) {
            int slot = FreeSlot();
            std::memcpy(AliasSlot(slot), FrameAddress(other), EMS_PAGE_BYTES);
            PutFrameOnSlot(other, slot);
        }
        PutFrameOnSlot(physical, ems_manager.frame_slot[other]);
    }
    ems_manager.frame_page[physical] = page;
}

// An unmapped physical page reads as fresh memory again.
void UnmapFrame(int physical) {
    SaveFrame(physical);
    if (ems_manager.frame_slot[physical] >= 0)
        FreshFrame(physical);
    else
        std::memset(FrameAddress(physical), 0, EMS_PAGE_BYTES);
    ems_manager.frame_page[physical] = EMS_NO_PAGE;
    ems_manager.mapped_handle[physical] = 0;
    ems_manager.mapped_logical[physical] = EMS_NO_PAGE;
}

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
    uint16_t taken = 0;
    for (uint16_t page = 0; page < ems_manager.total_pages && taken < count; page++) {
        if (ems_manager.page_used[page]) continue;
        ems_manager.page_used[page] = 1;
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
    MapFrame(physical, h.pages[logical]);
    ems_manager.mapped_handle[physical] = handle;
    ems_manager.mapped_logical[physical] = logical;
    return EMS_OK;
}

uint8_t DeallocatePages(uint16_t handle) {
    if (!ValidHandle(handle)) return EMS_INVALID_HANDLE;
    for (int physical = 0; physical < EMS_PHYSICAL_PAGES; physical++)
        if (ems_manager.mapped_handle[physical] == handle) UnmapFrame(physical);
    EmsHandle& h = ems_manager.handles[handle];
    for (uint16_t i = 0; i < h.page_count; i++) ems_manager.page_used[h.pages[i]] = 0;
    ems_manager.free_pages = static_cast<uint16_t>(ems_manager.free_pages + h.page_count);
    std::free(h.pages);
    h = {};
    return EMS_OK;
}

void SetStatus(Registers& r, uint8_t status) { r.ax = MakeWord(status, LowByte(r.ax)); }

}  // namespace

// Called after the first megabyte has been mapped afresh, so the frame
// holds no page of the old store any more.
void ResetEms() {
    for (EmsHandle& h : ems_manager.handles) std::free(h.pages);
    std::free(ems_manager.page_used);
    if (ems_manager.store_mapping != nullptr) munmap(ems_manager.store_mapping, ems_manager.store_mapping_bytes);
    if (ems_manager.alias != nullptr) munmap(ems_manager.alias, EMS_PHYSICAL_PAGES * EMS_PAGE_BYTES);
    if (ems_manager.alias_fd >= 0) close(ems_manager.alias_fd);
    ems_manager = {};
    uint32_t pages = machine_settings.ems_kb / 16;
    if (pages == 0) return;

    // The store on 2 MB boundaries, where the host may back it with huge
    // pages: a first touch of the whole of it then costs a few faults, not
    // one per 4 KB. Fresh anonymous memory reads as zeros.
    constexpr size_t HUGE_PAGE_BYTES = 2u << 20;
    size_t bytes = static_cast<size_t>(pages) * EMS_PAGE_BYTES;
    size_t mapping_bytes = bytes + HUGE_PAGE_BYTES;
    void* mapping = mmap(nullptr, mapping_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) MachineFault("cannot create %u KB of expanded memory", machine_settings.ems_kb);
    uintptr_t aligned = (reinterpret_cast<uintptr_t>(mapping) + HUGE_PAGE_BYTES - 1) & ~(HUGE_PAGE_BYTES - 1);
    ems_manager.store_mapping = static_cast<uint8_t*>(mapping);
    ems_manager.store_mapping_bytes = mapping_bytes;
    ems_manager.store = reinterpret_cast<uint8_t*>(aligned);
    madvise(ems_manager.store, bytes, MADV_HUGEPAGE);  // a hint; without it, ordinary pages

    ems_manager.alias_fd = memfd_create("yomitoria-ems-shared", MFD_CLOEXEC);
    if (ems_manager.alias_fd < 0 || ftruncate(ems_manager.alias_fd, EMS_PHYSICAL_PAGES * EMS_PAGE_BYTES) != 0)
        MachineFault("cannot create the shared pages of expanded memory");
    void* alias = mmap(nullptr, EMS_PHYSICAL_PAGES * EMS_PAGE_BYTES, PROT_READ | PROT_WRITE, MAP_SHARED,
                       ems_manager.alias_fd, 0);
    if (alias == MAP_FAILED) MachineFault("cannot map the shared pages of expanded memory");
    ems_manager.alias = static_cast<uint8_t*>(alias);

    ems_manager.total_pages = static_cast<uint16_t>(pages);
    ems_manager.free_pages = static_cast<uint16_t>(pages);
    ems_manager.page_used = static_cast<uint8_t*>(std::calloc(pages, 1));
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
        default:
            MachineFault("INT 67h AH=%02Xh is not modelled", HighByte(r.ax));
    }
}
