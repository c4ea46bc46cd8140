// SPDX-License-Identifier: MIT
// The LIM 4.0 expanded memory manager behind interrupt 67h, functions 40h
// to 45h. Expanded memory is one host allocation of YT_EMS_KB kilobytes; the
// page frame is the 64 KB at E000:0000 inside the first megabyte, four
// physical pages of 16 KB. Mapping a logical page copies the page the frame
// showed back to expanded memory and the new page into the frame, so the
// program sees its page there as through an EMS board's mapping registers,
// and a page keeps its contents when unmapped.
// Ref: Lotus/Intel/Microsoft Expanded Memory Specification 4.0.
#pragma once

#include <cstdint>

constexpr uint16_t EMS_FRAME_SEGMENT = 0xE000;
constexpr uint32_t EMS_PAGE_BYTES = 16384;
constexpr int EMS_PHYSICAL_PAGES = 4;
constexpr int EMS_HANDLES = 255;  // handles 1 to 255; 0 is the system's
constexpr uint16_t EMS_NO_PAGE = 0xFFFF;

// What a page of expanded memory is to the manager. Pages are handed out zero-
// filled: a page a handle gave back still holds its old contents and is
// emptied again when the next handle takes it.
constexpr uint8_t EMS_PAGE_FRESH = 0;  // free and never written: reads as zeros
constexpr uint8_t EMS_PAGE_HELD = 1;   // a handle holds it
constexpr uint8_t EMS_PAGE_LEFT = 2;   // free again, with what its last handle left

struct EmsHandle {
    uint8_t open = 0;           // 1 while allocated
    uint16_t page_count = 0;    // logical pages 0 .. page_count - 1
    uint16_t* pages = nullptr;  // expanded memory page of each logical page
};

struct EmsManager {
    uint8_t* memory = nullptr;  // the expanded memory, total_pages * 16 KB
    uint16_t total_pages = 0;   // YT_EMS_KB / 16
    uint16_t free_pages = 0;
    uint8_t* page_used = nullptr;     // per page: EMS_PAGE_FRESH, EMS_PAGE_HELD or EMS_PAGE_LEFT
    uint8_t* page_written = nullptr;  // per page: 1 once copied back from the frame, 0 while it reads as zeros
    EmsHandle handles[EMS_HANDLES + 1] = {};
    uint16_t mapped_handle[EMS_PHYSICAL_PAGES] = {};  // per physical page, 0 when unmapped
    uint16_t mapped_logical[EMS_PHYSICAL_PAGES] = {EMS_NO_PAGE, EMS_NO_PAGE, EMS_NO_PAGE, EMS_NO_PAGE};
    uint8_t frame_copy_kept[EMS_PHYSICAL_PAGES] = {};  // per physical page: 1 when its copy goes back at a switch
    uint32_t map_calls = 0;  // function 44h calls so far (tests count page switches with it)
};
extern EmsManager ems_manager;
