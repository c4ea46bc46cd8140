// The LIM 4.0 expanded memory manager behind interrupt 67h, functions 40h
// to 45h. Expanded memory is YT_EMS_KB kilobytes of host memory; the page
// frame is the 64 KB at E000:0000 inside the first megabyte, four physical
// pages of 16 KB. Mapping a logical page copies it into its frame page, the
// page held there going back first, so a page keeps its contents when
// unmapped. A page in two frame pages at once must be one memory, as on a
// board that switches its frame: those frame pages are then mmapped onto
// one 16 KB slot of a small memfd (MAP_FIXED | MAP_SHARED) while it lasts.
// Ref: Lotus/Intel/Microsoft Expanded Memory Specification 4.0.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint16_t EMS_FRAME_SEGMENT = 0xE000;
constexpr uint32_t EMS_PAGE_BYTES = 16384;
constexpr int EMS_PHYSICAL_PAGES = 4;
constexpr int EMS_HANDLES = 255;  // handles 1 to 255; 0 is the system's
constexpr uint16_t EMS_NO_PAGE = 0xFFFF;

struct EmsHandle {
    uint8_t open = 0;           // 1 while allocated
    uint16_t page_count = 0;    // logical pages 0 .. page_count - 1
    uint16_t* pages = nullptr;  // store page of each logical page
};

struct EmsManager {
    uint8_t* store = nullptr;      // the expanded memory, total_pages * 16 KB
    uint8_t* store_mapping = nullptr;  // its host mapping (store is aligned within it for huge pages)
    size_t store_mapping_bytes = 0;
    int alias_fd = -1;             // memfd of one 16 KB slot per physical page, for shared pages
    uint8_t* alias = nullptr;      // alias_fd mapped once
    uint16_t total_pages = 0;      // YT_EMS_KB / 16
    uint16_t free_pages = 0;
    uint8_t* page_used = nullptr;  // per store page: 1 when a handle holds it
    EmsHandle handles[EMS_HANDLES + 1] = {};
    uint16_t mapped_handle[EMS_PHYSICAL_PAGES] = {};  // per physical page, 0 when unmapped
    uint16_t mapped_logical[EMS_PHYSICAL_PAGES] = {EMS_NO_PAGE, EMS_NO_PAGE, EMS_NO_PAGE, EMS_NO_PAGE};
    uint16_t frame_page[EMS_PHYSICAL_PAGES] = {EMS_NO_PAGE, EMS_NO_PAGE, EMS_NO_PAGE, EMS_NO_PAGE};
    // per physical page: store page it holds, EMS_NO_PAGE when none
    int8_t frame_slot[EMS_PHYSICAL_PAGES] = {-1, -1, -1, -1};  // alias slot it is mmapped onto, -1: a copy
    uint32_t map_calls = 0;  // function 44h calls so far (tests count remaps with it)
};
extern EmsManager ems_manager;
