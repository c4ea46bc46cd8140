// SPDX-License-Identifier: MIT
// The paged cell store: page and offset arithmetic across page boundaries,
// the row capacity, positions outside the store, the lazy EMS mapping and
// the release of expanded memory.
#include "document/document_fixture.h"

namespace {

class CellStoreTest : public DocumentTest {};

TEST_F(CellStoreTest, ConventionalPagesTakeEveryFarBlockDosGives) {
    SetUpStore();
    ASSERT_GE(page_table.conventional_pages, 2);
    EXPECT_EQ(page_table.kind[0], PAGE_NEAR);
    for (uint16_t i = 1; i < page_table.conventional_pages; ++i) EXPECT_EQ(page_table.kind[i], PAGE_FAR) << i;
    for (uint16_t i = page_table.conventional_pages; i < PAGE_SLOTS; ++i)
        EXPECT_EQ(page_table.kind[i], PAGE_NONE) << i;
    EXPECT_EQ(DosAllocFar(PAGE_CELLS * 2), nullptr);  // it stopped at the first refusal
    EXPECT_EQ(page_table.row_capacity, page_table.conventional_pages * 512u / 5);
}

TEST_F(CellStoreTest, CellsCrossPageBoundaries) {
    SetUpStore();
    WriteCell(31, 102, 0x1234);  // n = 8191, the last cell of page 0
    WriteCell(32, 102, 0x5678);  // n = 8192, the first cell of page 1
    WriteCell(79, 0, 0x0041);
    EXPECT_EQ(page_table.address[0][8191], 0x1234);
    EXPECT_EQ(page_table.address[1][0], 0x5678);
    EXPECT_EQ(page_table.address[0][79], 0x0041);
    EXPECT_EQ(ReadCell(31, 102), 0x1234);
    EXPECT_EQ(ReadCell(32, 102), 0x5678);
    // A row that begins in page 1 and ends in page 2: row 204 is n = 16320.
    for (uint16_t c = 0; c < 80; ++c) WriteCell(c, 204, static_cast<Cell>(0x100 + c));
    EXPECT_EQ(page_table.address[1][16320 - 8192], 0x100);
    EXPECT_EQ(page_table.address[1][8191], 0x100 + 63);
    EXPECT_EQ(page_table.address[2][0], 0x100 + 64);
    for (uint16_t c = 0; c < 80; ++c) EXPECT_EQ(ReadCell(c, 204), 0x100 + c);
}

struct CapacityCase {
    const char* name;
    uint16_t conventional, ems;
    uint16_t want;
};
constexpr CapacityCase CAPACITY_CASES[] = {
    // clang-format off
    {"the data-area page alone", 1, 0, 102},   {"five pages", 5, 0, 512},
    {"no EMS and 20 far blocks", 21, 0, 2150}, {"EMS slots count too", 3, 2, 512},
    {"all 500 slots", 20, 480, 51200},
    // clang-format on
};

TEST_F(CellStoreTest, RowCapacity) {
    for (const CapacityCase& c : CAPACITY_CASES) {
        SCOPED_TRACE(c.name);
        page_table = {};
        page_table.conventional_pages = c.conventional;
        for (uint16_t i = 0; i < c.conventional; ++i) page_table.kind[i] = i == 0 ? PAGE_NEAR : PAGE_FAR;
        for (uint16_t i = 0; i < c.ems; ++i) page_table.kind[c.conventional + i] = PAGE_EMS;
        ComputeRowCapacity();
        EXPECT_EQ(page_table.row_capacity, c.want);
    }
}

// The store cut down to its first `pages` slots (of those SetUpStore made).
void KeepPages(uint16_t pages) {
    for (uint16_t i = 1; i < pages; ++i) page_table.kind[i] = PAGE_FAR;
    for (uint16_t i = pages; i < PAGE_SLOTS; ++i) page_table.kind[i] = PAGE_NONE;
    page_table.conventional_pages = pages;
    ComputeRowCapacity();
}

TEST_F(CellStoreTest, PositionsOutsideTheStore) {
    SetUpStore();
    ASSERT_GE(page_table.conventional_pages, 6);
    uint16_t* page5 = page_table.address[5];
    KeepPages(5);
    ASSERT_EQ(page_table.row_capacity, 512);
    // Row 512 passes the row test but lies in page 5, an empty slot.
    WriteCell(0, 512, 0x4141);
    EXPECT_EQ(page5[0], 0);
    EXPECT_EQ(ReadCell(0, 512), 0);

    // Row capacity + 1 is refused even where a page would hold it.
    KeepPages(6);
    page_table.row_capacity = 512;
    WriteCell(0, 513, 0x4242);
    EXPECT_EQ(page5[80], 0);
    EXPECT_EQ(ReadCell(0, 513), 0);
    WriteCell(0, 512, 0x4343);  // row_capacity itself passes
    EXPECT_EQ(page5[0], 0x4343);
    EXPECT_EQ(ReadCell(0, 512), 0x4343);

    // The data-area page alone: row 102 is partly inside page 0.
    KeepPages(1);
    WriteCell(31, 102, 0x0031);
    WriteCell(32, 102, 0x0032);
    EXPECT_EQ(ReadCell(31, 102), 0x0031);
    EXPECT_EQ(ReadCell(32, 102), 0);
    EXPECT_EQ(ReadCell(0, 0xFFFF), 0);
    WriteCell(0xFFFF, 0xFFFF, 0x4444);  // must not land anywhere
}

class EmsStoreTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        Reset(8192, saved_settings.conv_kb);
    }
    // The first row that lies wholly in EMS logical page `logical`.
    static uint16_t RowInEmsPage(uint16_t logical) {
        uint32_t first_cell = (uint32_t{page_table.conventional_pages} + logical) * PAGE_CELLS;
        return static_cast<uint16_t>((first_cell + 79) / 80);
    }
};

TEST_F(EmsStoreTest, DetectsTheManager) {
    EXPECT_EQ(DetectEms(), 1);
    Reset(0, saved_settings.conv_kb);
    EXPECT_EQ(DetectEms(), 0);
}

TEST_F(EmsStoreTest, MoreFreePagesThanSlotsAreAllTaken) {
    SetUpStore();
    ASSERT_EQ(ems_manager.total_pages, 512);
    EXPECT_EQ(page_table.ems_pages, 512);
    EXPECT_EQ(ems_manager.free_pages, 0);
    EXPECT_EQ(page_table.row_capacity, 51200);
    for (uint16_t i = page_table.conventional_pages; i < PAGE_SLOTS; ++i) {
        ASSERT_EQ(page_table.kind[i], PAGE_EMS);
        EXPECT_EQ(page_table.logical[i], i - page_table.conventional_pages);
    }
    EXPECT_EQ(page_table.mapped_page, NO_MAPPED_PAGE);
    EXPECT_EQ(page_table.page_frame, reinterpret_cast<uint16_t*>(RealAddress(0xE000, 0)));
}

TEST_F(EmsStoreTest, OneMapCallForARunWithinOnePage) {
    SetUpStore();
    uint16_t row = RowInEmsPage(3);
    uint32_t before = ems_manager.map_calls;
    for (uint16_t r = row; r < row + 100; ++r)
        for (uint16_t c = 0; c < 80; ++c) WriteCell(c, r, static_cast<Cell>(r + c));
    EXPECT_EQ(ems_manager.map_calls - before, 1u);
    EXPECT_EQ(page_table.mapped_page, 3);
    for (uint16_t r = row; r < row + 100; ++r)
        for (uint16_t c = 0; c < 80; ++c) ASSERT_EQ(ReadCell(c, r), static_cast<Cell>(r + c));
    EXPECT_EQ(ems_manager.map_calls - before, 1u);
}

TEST_F(EmsStoreTest, AlternatingPagesRemapEveryTimeAndKeepTheirCells) {
    SetUpStore();
    uint16_t a = RowInEmsPage(0), b = RowInEmsPage(1);
    uint32_t before = ems_manager.map_calls;
    for (uint16_t i = 0; i < 10; ++i) {
        WriteCell(i, a, static_cast<Cell>(0xA00 + i));
        WriteCell(i, b, static_cast<Cell>(0xB00 + i));
    }
    EXPECT_EQ(ems_manager.map_calls - before, 20u);
    for (uint16_t i = 0; i < 10; ++i) {
        EXPECT_EQ(ReadCell(i, a), 0xA00 + i);
        EXPECT_EQ(ReadCell(i, b), 0xB00 + i);
    }
    EXPECT_EQ(ems_manager.map_calls - before, 40u);
}

TEST_F(EmsStoreTest, ReleaseTwiceReleasesOnce) {
    SetUpStore();
    ReleaseEms();
    EXPECT_EQ(page_table.ems_pages, 0);
    EXPECT_EQ(ems_manager.free_pages, 512);
    // Another owner gets the same handle number now; a second release must
    // not free its pages.
    Registers r;
    r.ax = 0x4300;
    r.bx = 10;
    Int67(r);
    ASSERT_EQ(HighByte(r.ax), 0);
    ASSERT_EQ(r.dx, page_table.ems_handle);
    ReleaseEms();
    EXPECT_EQ(ems_manager.free_pages, 502);
}

TEST_F(EmsStoreTest, NoFreePagesLeavesConventionalPagesOnly) {
    Registers r;
    r.ax = 0x4300;  // someone else holds all 512 pages
    r.bx = 512;
    Int67(r);
    ASSERT_EQ(HighByte(r.ax), 0);
    SetUpStore();
    EXPECT_EQ(page_table.ems_pages, 0);
    EXPECT_EQ(page_table.kind[page_table.conventional_pages], PAGE_NONE);
    EXPECT_EQ(page_table.row_capacity, page_table.conventional_pages * 512u / 5);
}

}  // namespace
