// SPDX-License-Identifier: MIT
// DOS memory for the program: far blocks carved in order from the
// conventional memory left after the program loaded (segment 1000h up, as
// many kilobytes as machine_settings.conv_kb says), and near blocks from the
// free part of the data segment. Each far block costs its size rounded up to
// 16-byte paragraphs plus one paragraph of memory control block in front of
// it, as under DOS; the control blocks are written into the first megabyte
// where DOS keeps them. The data segment's free part lies in the first
// megabyte too, below the arena, so that a near block has a far address a
// service can be handed. Nothing is ever freed; ResetDos empties both.
// Ref: Ralf Brown's Interrupt List, INT 21h AH=48h and the MCB format.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dos_internal.h"
#include "platform/machine_internal.h"
#include "platform/platform.h"
#include "platform/settings.h"

constexpr uint16_t ARENA_FIRST_SEGMENT = 0x1000;  // first MCB of the arena
constexpr uint16_t ARENA_END_SEGMENT = 0xA000;    // display memory starts here
constexpr uint32_t PARAGRAPH_BYTES = 16;
constexpr uint32_t PARAGRAPHS_PER_KB = 1024 / PARAGRAPH_BYTES;
constexpr uint16_t PROGRAM_PSP_SEGMENT = 0x0FF0;  // owner word of every block: the program
constexpr uint32_t NEAR_HEAP_BYTES = 8192;        // free part of the 64 KB data segment
constexpr uint16_t NEAR_HEAP_SEGMENT = 0x0D00;    // where that free part starts: 0D00:0000 to 0D00:1FFF
constexpr uint32_t NEAR_ALIGN_BYTES = 8;          // host alignment of every near block (a pointer)

// Memory control block, the paragraph in front of each block.
// Ref: Ralf Brown's Interrupt List, "Format of DOS memory control block".
constexpr uint8_t MCB_MIDDLE = 0x4D;      // 'M': another block follows
constexpr uint8_t MCB_LAST = 0x5A;        // 'Z': last block of the chain
constexpr uint16_t MCB_OWNER_OFFSET = 1;  // word: PSP segment of the owner
constexpr uint16_t MCB_SIZE_OFFSET = 3;   // word: size in paragraphs, not counting the MCB

struct DosMemory {
    uint32_t next_segment = ARENA_FIRST_SEGMENT;  // where the next block's MCB goes
    uint32_t last_mcb_segment = 0;                // MCB of the newest block, 0 before any
    uint32_t near_used_bytes = 0;                 // of NEAR_HEAP_BYTES
};

DosMemory dos_memory;

void ResetDosMemory() { dos_memory = {}; }

static uint32_t ArenaEndSegment() {
    uint64_t end = ARENA_FIRST_SEGMENT + uint64_t(machine_settings.conv_kb) * PARAGRAPHS_PER_KB;
    return end < ARENA_END_SEGMENT ? uint32_t(end) : ARENA_END_SEGMENT;
}

void* DosAllocFar(uint32_t size_bytes) {
    EnsureMachineStarted();
    uint64_t data_paragraphs = (uint64_t(size_bytes) + PARAGRAPH_BYTES - 1) / PARAGRAPH_BYTES;
    uint64_t end = uint64_t(dos_memory.next_segment) + 1 + data_paragraphs;
    if (end > ArenaEndSegment()) return nullptr;
    uint16_t mcb = uint16_t(dos_memory.next_segment);
    if (dos_memory.last_mcb_segment != 0) PokeByte(uint16_t(dos_memory.last_mcb_segment), 0, MCB_MIDDLE);
    PokeByte(mcb, 0, MCB_LAST);
    PokeWord(mcb, MCB_OWNER_OFFSET, PROGRAM_PSP_SEGMENT);
    PokeWord(mcb, MCB_SIZE_OFFSET, uint16_t(data_paragraphs));
    dos_memory.last_mcb_segment = mcb;
    dos_memory.next_segment = uint32_t(end);
    uint8_t* block = RealAddress(uint16_t(mcb + 1), 0);
    if (block == nullptr) MachineFault("DOS memory: no host memory behind segment %04Xh", mcb + 1);
    ClearRealMemory(block, size_t(data_paragraphs * PARAGRAPH_BYTES));
    return block;
}

void* DosAllocNear(uint16_t size_bytes) {
    uint32_t rounded = (uint32_t(size_bytes) + NEAR_ALIGN_BYTES - 1) / NEAR_ALIGN_BYTES * NEAR_ALIGN_BYTES;
    if (dos_memory.near_used_bytes + rounded > NEAR_HEAP_BYTES) return nullptr;
    uint8_t* block = RealAddress(NEAR_HEAP_SEGMENT, 0) + dos_memory.near_used_bytes;
    dos_memory.near_used_bytes += rounded;
    std::memset(block, 0, rounded);
    return block;
}

void FarPointerOf(const void* address, uint16_t& segment, uint16_t& offset) {
    EnsureMachineStarted();
    const uint8_t* place = static_cast<const uint8_t*>(address);
    if (place < first_megabyte.base || place >= first_megabyte.base + REAL_MEMORY_BYTES)
        MachineFault("a far pointer to host memory outside the first megabyte");
    uint32_t linear = static_cast<uint32_t>(place - first_megabyte.base);
    constexpr uint32_t TOP_SEGMENT = 0xFFFF;  // the 64 KB above the megabyte are FFFF:0010 and up
    segment = static_cast<uint16_t>(std::min(linear >> 4, TOP_SEGMENT));
    offset = static_cast<uint16_t>(linear - (uint32_t(segment) << 4));
}
