// SPDX-License-Identifier: MIT
// EGA/VGA display memory at A000h and the graphics controller in front of
// it: four planes of 64 KB as one 32-bit word per offset (plane p in byte
// p), so one store or latched copy works on all four planes at once. The
// data path follows the hardware's stages in order: rotate, set/reset,
// function with the latches, bit mask, map mask; every read loads the
// latches. It is forced inline, so that where a glyph has just programmed
// write mode 2 and replace the compiler folds the idle stages away.
// Ref: IBM VGA Technical Reference, "Graphics Controller Registers";
//      Abrash, "Graphics Programming Black Book", chapters 23 to 27.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

// Graphics controller, 3CEh index / 3CFh data.
struct GraphicsController {
    uint8_t index = 0;
    uint8_t set_reset = 0;           // index 0: bits 0-3, one per plane
    uint8_t enable_set_reset = 0;    // index 1: bits 0-3
    uint8_t color_compare = 0;       // index 2: bits 0-3
    uint8_t data_rotate = 0;         // index 3: bits 3-4 function, bits 0-2 rotate count
    uint8_t read_map_select = 0;     // index 4: bits 0-1
    uint8_t mode = 0;                // index 5: bits 0-1 write mode, bit 3 read mode
    uint8_t miscellaneous = 0x05;    // index 6: graphics mode, A000h 64 KB
    uint8_t color_dont_care = 0x0F;  // index 7: bits 0-3
    uint8_t bit_mask = 0xFF;         // index 8
};

// Sequencer, 3C4h index / 3C5h data. The program never writes it; the mode
// set leaves the map mask at all four planes.
struct Sequencer {
    uint8_t index = 0;
    uint8_t map_mask = 0x0F;  // index 2: bits 0-3, planes written
};

struct VgaMemory {
    uint32_t planes[65536] = {};  // offset -> plane 0 in bits 0-7 ... plane 3 in bits 24-31
    uint32_t latch = 0;           // the four latches, same layout
    uint8_t changed = 0;          // 1 after any store since the host last presented
};

extern GraphicsController graphics_controller;
extern Sequencer sequencer;
extern VgaMemory vga_memory;
// 1 once display memory has been reset, or stored to before the host last
// took vga_memory.changed, since the process started. While neither this
// nor vga_memory.changed is set, display memory is all zero, as the program
// image holds it, and a mode set has nothing to clear: clearing it would
// only make the host touch all 256 KB of it.
extern uint8_t vga_memory_used;
inline bool VgaMemoryUsed() { return vga_memory_used || vga_memory.changed; }

// The register behind 3CFh for a graphics controller index of 0 to 8.
[[gnu::always_inline]] inline uint8_t& GcRegister(uint8_t index) {
    switch (index) {
        case 0: return graphics_controller.set_reset;
        case 1: return graphics_controller.enable_set_reset;
        case 2: return graphics_controller.color_compare;
        case 3: return graphics_controller.data_rotate;
        case 4: return graphics_controller.read_map_select;
        case 5: return graphics_controller.mode;
        case 6: return graphics_controller.miscellaneous;
        case 7: return graphics_controller.color_dont_care;
        default: return graphics_controller.bit_mask;  // 8; callers pass 0 to 8 only
    }
}

constexpr uint8_t GC_FUNCTION_REPLACE = 0;
constexpr uint8_t GC_FUNCTION_AND = 1;
constexpr uint8_t GC_FUNCTION_OR = 2;
constexpr uint8_t GC_FUNCTION_XOR = 3;

[[gnu::always_inline]] inline uint8_t GcWriteMode() { return graphics_controller.mode & 0x03; }
[[gnu::always_inline]] inline uint8_t GcReadMode() { return (graphics_controller.mode >> 3) & 0x01; }
[[gnu::always_inline]] inline uint8_t GcFunction() { return (graphics_controller.data_rotate >> 3) & 0x03; }
[[gnu::always_inline]] inline uint8_t GcRotateCount() { return graphics_controller.data_rotate & 0x07; }

// A 4-bit plane set turned into a 32-bit word with FFh in the byte of each
// plane: the multiply puts bit p at bit 8p (the four shifted copies do not
// overlap), without a branch per bit for the compiler to thread through.
[[gnu::always_inline]] inline uint32_t ExpandPlanes(uint8_t nibble) {
    return ((nibble & 0x0Fu) * 0x00204081u & 0x01010101u) * 0xFFu;
}
[[gnu::always_inline]] inline uint32_t ReplicateByte(uint8_t value) { return value * 0x01010101u; }

[[gnu::always_inline]] inline uint32_t GcApplyFunction(uint32_t data) {
    switch (GcFunction()) {
        case GC_FUNCTION_AND: return data & vga_memory.latch;
        case GC_FUNCTION_OR: return data | vga_memory.latch;
        case GC_FUNCTION_XOR: return data ^ vga_memory.latch;
        default: return data;
    }
}

[[gnu::always_inline]] inline uint32_t GcApplyBitMask(uint32_t data, uint8_t mask) {
    uint32_t m = ReplicateByte(mask);
    return (data & m) | (vga_memory.latch & ~m);
}

[[gnu::always_inline]] inline uint8_t GcRotate(uint8_t value) {
    uint8_t n = GcRotateCount();
    return n ? static_cast<uint8_t>(value >> n | value << (8 - n)) : value;
}

// What a store of `value` puts on the four planes before the map mask: the
// same at every offset, since a store reads nothing but the latches.
[[gnu::always_inline]] inline uint32_t VgaStoreResult(uint8_t value) {
    switch (GcWriteMode()) {
        case 0: {  // rotate, set/reset per plane, function, bit mask
            uint32_t enabled = ExpandPlanes(graphics_controller.enable_set_reset);
            uint32_t data = (ReplicateByte(GcRotate(value)) & ~enabled) |
                            (ExpandPlanes(graphics_controller.set_reset) & enabled);
            return GcApplyBitMask(GcApplyFunction(data), graphics_controller.bit_mask);
        }
        case 1:  // the latches as they are
            return vga_memory.latch;
        case 2:  // the low 4 bits of the value are the colour of every dot
            return GcApplyBitMask(GcApplyFunction(ExpandPlanes(value & 0x0F)), graphics_controller.bit_mask);
        default: {  // VGA write mode 3: rotated value ANDed with the bit mask, set/reset colour
            uint8_t mask = GcRotate(value) & graphics_controller.bit_mask;
            return GcApplyBitMask(GcApplyFunction(ExpandPlanes(graphics_controller.set_reset)), mask);
        }
    }
}

// The map mask stage: only the enabled planes take the result.
[[gnu::always_inline]] inline void VgaWritePlanes(uint32_t& cell, uint32_t result) {
    if ((sequencer.map_mask & 0x0F) == 0x0F) [[likely]] {
        cell = result;  // all four planes written: nothing of the old byte stays
    } else {
        uint32_t planes = ExpandPlanes(sequencer.map_mask);
        cell = (cell & ~planes) | (result & planes);
    }
}

// The offset wraps at 64 KB, as the CPU's 16-bit offsets do. It is taken
// wide so that where a caller's offsets cannot wrap the compiler addresses
// display memory straight from their base, with no 16-bit step between.
[[gnu::always_inline]] inline void VgaStore(size_t offset, uint8_t value) {
    VgaWritePlanes(vga_memory.planes[offset & 0xFFFF], VgaStoreResult(value));
    vga_memory.changed = 1;
}

[[gnu::always_inline]] inline uint8_t VgaLoad(size_t offset) {
    uint32_t cell = vga_memory.planes[offset & 0xFFFF];
    vga_memory.latch = cell;
    if (GcReadMode() == 0)
        return static_cast<uint8_t>(cell >> (8 * (graphics_controller.read_map_select & 3)));
    // Read mode 1: a 1 bit for each dot whose colour matches the colour compare
    // register in the planes that colour don't care selects.
    uint32_t care = ExpandPlanes(graphics_controller.color_dont_care);
    uint32_t differ = (cell ^ ExpandPlanes(graphics_controller.color_compare)) & care;
    uint8_t any = static_cast<uint8_t>(differ | differ >> 8 | differ >> 16 | differ >> 24);
    return static_cast<uint8_t>(~any);
}

// REP MOVSB within display memory, ascending: byte i is read at from + i
// (loading the latches) and the byte read is stored at to + i, both offsets
// wrapping at 64 KB. In write mode 1 with all four planes enabled, with the
// areas apart or the target below the source, this is a plain move of the
// four planes, done as one: the scrolls and the dialog save area move whole
// rows this way.
[[gnu::always_inline]] inline void VgaMoveBytes(uint16_t to, uint16_t from, uint16_t count) {
    if (count == 0) return;
    bool plain = GcWriteMode() == 1 && (sequencer.map_mask & 0x0F) == 0x0F;
    bool in_range = uint32_t{from} + count <= 65536 && uint32_t{to} + count <= 65536;
    bool order_safe = to <= from || to >= uint32_t{from} + count;
    if (plain && in_range && order_safe) {
        vga_memory.latch = vga_memory.planes[from + count - 1];
        std::memmove(&vga_memory.planes[to], &vga_memory.planes[from], count * sizeof(uint32_t));
        vga_memory.changed = 1;
        return;
    }
    for (uint16_t i = 0; i < count; ++i)
        VgaStore(static_cast<uint16_t>(to + i), VgaLoad(static_cast<uint16_t>(from + i)));
}

// REP STOSB into display memory: `value` stored at count offsets from
// `offset` upward, wrapping at 64 KB. Every store gives the same result
// (nothing is read in between), so it is worked out once.
[[gnu::always_inline]] inline void VgaFillBytes(uint16_t offset, uint8_t value, uint16_t count) {
    if (count == 0) return;
    uint32_t result = VgaStoreResult(value);
    uint32_t first_run = 65536 - uint32_t{offset};
    if (first_run > count) first_run = count;
    uint32_t* cells = vga_memory.planes;
    if ((sequencer.map_mask & 0x0F) == 0x0F) {
        std::fill(cells + offset, cells + offset + first_run, result);
        std::fill(cells, cells + (count - first_run), result);
    } else {
        uint32_t planes = ExpandPlanes(sequencer.map_mask);
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t& cell = cells[static_cast<uint16_t>(offset + i)];
            cell = (cell & ~planes) | (result & planes);
        }
    }
    vga_memory.changed = 1;
}
