// SPDX-License-Identifier: MIT
// The expanded memory manager as the cell store uses it: found through the
// vector of interrupt 67h, pages allocated, mapped into the frame at E000h
// by remapping (two physical pages of one logical page show the same
// memory), contents that survive unmapping and remapping, the LIM status
// codes of the errors, and no manager at all with YT_EMS_KB=0.
#include "platform/ems.h"

#include <cstring>

#include "machine_fixture.h"

namespace {

// Calls the expanded memory services through Int67 and checks the status in AH, the returned
// registers and the bytes visible in the frame. Before each test the fixture rebuilds the machine
// with 64 KB, which makes four 16 KB pages. Allocate yields the handle that Map needs to bring a
// logical page into the frame, where tests then read and write it. EmsError runs a table of
// failing calls on this same fixture, starting from two allocated pages.
class Ems : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        machine_settings.ems_kb = 64;  // four pages
        // Rebuild would read the settings from the environment again, so the new size goes through
        // RebuildKeeping, which leaves machine_settings as they stand.
        RebuildKeeping();
    }
    static uint8_t Status(const Registers& r) { return HighByte(r.ax); }
    static uint16_t Allocate(uint16_t pages) {
        Registers r = CallInt(Int67, Registers{.ax = 0x4300, .bx = pages});
        EXPECT_EQ(Status(r), 0);
        return r.dx;
    }
    // The physical page travels in AL below function 44h, so page 3 gives AX=4403h. A logical page
    // of FFFFh unmaps that physical page.
    static uint8_t Map(uint8_t physical, uint16_t logical, uint16_t handle) {
        return Status(CallInt(Int67, Registers{.ax = MakeWord(0x44, physical), .bx = logical, .dx = handle}));
    }
};

bool HasDeviceName() {
    // Vectors take four bytes, offset first: the one of 67h starts at 19Ch, its segment word at
    // 19Eh. The name is sought at offset 10 of that segment.
    uint16_t segment = PeekWord(0, 0x67 * 4 + 2);
    return std::memcmp(RealAddress(segment, 10), "EMMXXXX0", 8) == 0;
}

TEST_F(Ems, FoundThroughTheVectorOf67h) {
    EXPECT_TRUE(HasDeviceName());
    EXPECT_EQ(Status(CallInt(Int67, Registers{.ax = 0x4000})), 0);
    Registers frame = CallInt(Int67, Registers{.ax = 0x4100});
    EXPECT_EQ(frame.bx, 0xE000);
    Registers counts = CallInt(Int67, Registers{.ax = 0x4200});
    EXPECT_EQ(counts.bx, 4);
    EXPECT_EQ(counts.dx, 4);
}

TEST_F(Ems, NoManagerWithoutExpandedMemory) {
    machine_settings.ems_kb = 0;
    RebuildKeeping();
    EXPECT_FALSE(HasDeviceName());
    Registers r = CallInt(Int67, Registers{.ax = 0x4000, .bx = 0x1111});
    // AH still holds the function number 40h, which is not 0, so a caller cannot mistake the
    // silence for success.
    EXPECT_EQ(r.ax, 0x4000);
    EXPECT_EQ(r.bx, 0x1111);
}

TEST_F(Ems, PagesKeepTheirContentsAcrossRemaps) {
    uint16_t handle = Allocate(3);
    EXPECT_EQ(CallInt(Int67, Registers{.ax = 0x4200}).bx, 1);
    uint8_t* frame = RealAddress(0xE000, 0);
    ASSERT_EQ(Map(0, 0, handle), 0);
    std::memset(frame, 0xA0, EMS_PAGE_BYTES);
    ASSERT_EQ(Map(0, 1, handle), 0);
    EXPECT_EQ(frame[0], 0x00) << "logical page 1 is other memory";
    std::memset(frame, 0xA1, EMS_PAGE_BYTES);
    ASSERT_EQ(Map(0, 0xFFFF, handle), 0);
    EXPECT_EQ(frame[100], 0x00) << "an unmapped frame page shows neither";
    ASSERT_EQ(Map(0, 0, handle), 0);
    EXPECT_EQ(frame[0], 0xA0);
    EXPECT_EQ(frame[EMS_PAGE_BYTES - 1], 0xA0);
    ASSERT_EQ(Map(3, 1, handle), 0);
    EXPECT_EQ(PeekByte(0xE000, 3 * EMS_PAGE_BYTES + 5), 0xA1) << "physical page 3 at E000:C000";
    // Unmapping counts as a map call too: four calls on physical page 0 and one on page 3.
    EXPECT_EQ(ems_manager.map_calls, 5u);
}

// The frame holds copies: a logical page mapped into two physical pages
// shows in both what it held, and what is written through the later
// mapping reaches the page when that physical page is mapped out.
TEST_F(Ems, OneLogicalPageInTwoPhysicalPagesShowsItsContentsInBoth) {
    uint16_t handle = Allocate(2);
    ASSERT_EQ(Map(0, 0, handle), 0);
    PokeByte(0xE000, 0x0010, 0x5C);
    ASSERT_EQ(Map(1, 0, handle), 0);
    EXPECT_EQ(PeekByte(0xE000, 0x4010), 0x5C) << "what physical page 0 held reached the second mapping";
    PokeByte(0xE000, 0x4011, 0x6D);
    ASSERT_EQ(Map(1, 1, handle), 0);
    ASSERT_EQ(Map(0, 1, handle), 0);
    ASSERT_EQ(Map(2, 0, handle), 0);
    EXPECT_EQ(PeekByte(0xE000, 0x8011), 0x6D) << "the write through physical page 1 was kept";
}

TEST_F(Ems, DeallocateFreesThePagesAndTheHandle) {
    uint16_t handle = Allocate(4);
    // The page stays mapped while its handle is released, so deallocation itself has to take it
    // out of the frame.
    ASSERT_EQ(Map(0, 2, handle), 0);
    PokeByte(0xE000, 0, 0x42);
    EXPECT_EQ(Status(CallInt(Int67, Registers{.ax = 0x4500, .dx = handle})), 0);
    EXPECT_EQ(CallInt(Int67, Registers{.ax = 0x4200}).bx, 4);
    EXPECT_EQ(PeekByte(0xE000, 0), 0x00) << "the freed page left the frame";
    EXPECT_EQ(Status(CallInt(Int67, Registers{.ax = 0x4500, .dx = handle})), 0x83) << "second release";
    EXPECT_EQ(Map(0, 0, handle), 0x83);
}

// The cell store counts on it: rows no document wrote read as empty.
TEST_F(Ems, PagesComeZeroFilledAlsoWhenTakenAgain) {
    uint16_t first = Allocate(2);
    uint16_t kept = Allocate(1);
    // Physical page 3 holds the kept page, out of the way of the loops that remap page 0.
    ASSERT_EQ(Map(3, 0, kept), 0);
    PokeByte(0xE000, 3 * EMS_PAGE_BYTES + 7, 0x77);
    for (uint16_t logical = 0; logical < 2; logical++) {
        ASSERT_EQ(Map(0, logical, first), 0);
        std::memset(RealAddress(0xE000, 0), 0xA5, EMS_PAGE_BYTES);
    }
    ASSERT_EQ(Status(CallInt(Int67, Registers{.ax = 0x4500, .dx = first})), 0);
    uint16_t again = Allocate(3);  // both pages given back and the one never taken
    for (uint16_t logical = 0; logical < 3; logical++) {
        ASSERT_EQ(Map(0, logical, again), 0);
        const uint8_t* frame = RealAddress(0xE000, 0);
        size_t nonzero = 0;
        for (uint32_t i = 0; i < EMS_PAGE_BYTES; i++) nonzero += frame[i] != 0;
        EXPECT_EQ(nonzero, 0u) << "logical page " << logical;
    }
    EXPECT_EQ(PeekByte(0xE000, 3 * EMS_PAGE_BYTES + 7), 0x77) << "a page still held keeps its contents";
}

struct ErrorCase {
    const char* name;
    uint16_t ax, bx, dx;  // after allocating 2 pages under handle 1
    uint8_t want;
};

// With four pages in all and two free, asking for 5 exceeds the total (87h) while 3 exceeds just
// the free ones (88h). Handle 1 owns logical pages 0 and 1, so 2 is out of range, as is physical
// page 4.
constexpr ErrorCase ERROR_CASES[] = {
    // clang-format off
    {"allocate_zero_pages", 0x4300, 0, 0, 0x89},       {"allocate_more_than_exist", 0x4300, 5, 0, 0x87},
    {"allocate_more_than_free", 0x4300, 3, 0, 0x88},   {"map_unknown_handle", 0x4400, 0, 7, 0x83},
    {"map_system_handle", 0x4400, 0, 0, 0x83},         {"map_logical_out_of_range", 0x4400, 2, 1, 0x8A},
    {"map_physical_out_of_range", 0x4404, 0, 1, 0x8B}, {"deallocate_unknown_handle", 0x4500, 0, 9, 0x83},
    // clang-format on
};

class EmsError : public Ems, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(EmsError, AnswersTheLimStatus) {
    const ErrorCase& c = GetParam();
    // The table's rows name handle 1 literally, so the test stops here if the first allocation
    // gets another number.
    ASSERT_EQ(Allocate(2), 1);
    Registers r = CallInt(Int67, Registers{.ax = c.ax, .bx = c.bx, .dx = c.dx});
    EXPECT_EQ(Status(r), c.want);
    EXPECT_EQ(CallInt(Int67, Registers{.ax = 0x4200}).bx, 2) << "nothing was allocated or freed";
}

INSTANTIATE_TEST_SUITE_P(Table, EmsError, ::testing::ValuesIn(ERROR_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
