// EGA/VGA display memory at A000h and the graphics controller in front of
// it: four planes of 64 KB, kept together as one 32-bit word per offset
// (plane p in byte p), so that one store in write mode 2 or one latched copy
// works on all four planes at once. The data path follows the hardware's
// stages in order: rotate, set/reset, function with the latches, bit mask,
// map mask. Every read loads the four latches.
// Ref: IBM VGA Technical Reference, "Graphics Controller Registers";
//      Abrash, "Graphics Programming Black Book", chapters 23 to 27.
#pragma once

#include <cstdint>

// Graphics controller, 3CEh index / 3CFh data.
struct GraphicsController {
    uint8_t index            = 0;
    uint8_t set_reset        = 0;     // index 0: bits 0-3, one per plane
    uint8_t enable_set_reset = 0;     // index 1: bits 0-3
    uint8_t color_compare    = 0;     // index 2: bits 0-3
    uint8_t data_rotate      = 0;     // index 3: bits 3-4 function, bits 0-2 rotate count
    uint8_t read_map_select  = 0;     // index 4: bits 0-1
    uint8_t mode             = 0;     // index 5: bits 0-1 write mode, bit 3 read mode
    uint8_t miscellaneous    = 0x05;  // index 6: graphics mode, A000h 64 KB
    uint8_t color_dont_care  = 0x0F;  // index 7: bits 0-3
    uint8_t bit_mask         = 0xFF;  // index 8
};

// Sequencer, 3C4h index / 3C5h data. The program never writes it; the mode
// set leaves the map mask at all four planes.
struct Sequencer {
    uint8_t index    = 0;
    uint8_t map_mask = 0x0F;  // index 2: bits 0-3, planes written
};

struct VgaMemory {
    uint32_t planes[65536] = {};  // offset -> plane 0 in bits 0-7 ... plane 3 in bits 24-31
    uint32_t latch         = 0;   // the four latches, same layout
    uint8_t changed        = 0;   // 1 after any store since the host last presented
};

extern GraphicsController graphics_controller;
extern Sequencer sequencer;
extern VgaMemory vga_memory;

constexpr uint8_t GC_FUNCTION_REPLACE = 0;
constexpr uint8_t GC_FUNCTION_AND     = 1;
constexpr uint8_t GC_FUNCTION_OR      = 2;
constexpr uint8_t GC_FUNCTION_XOR     = 3;

inline uint8_t GcWriteMode() { return graphics_controller.mode & 0x03; }
inline uint8_t GcReadMode() { return (graphics_controller.mode >> 3) & 0x01; }
inline uint8_t GcFunction() { return (graphics_controller.data_rotate >> 3) & 0x03; }
inline uint8_t GcRotateCount() { return graphics_controller.data_rotate & 0x07; }

// A 4-bit plane set turned into a 32-bit word with FFh in the byte of each plane.
inline uint32_t ExpandPlanes(uint8_t nibble) {
    uint32_t w = 0;
    if (nibble & 1) w |= 0x000000FFu;
    if (nibble & 2) w |= 0x0000FF00u;
    if (nibble & 4) w |= 0x00FF0000u;
    if (nibble & 8) w |= 0xFF000000u;
    return w;
}
inline uint32_t ReplicateByte(uint8_t value) { return value * 0x01010101u; }

inline uint32_t GcApplyFunction(uint32_t data) {
    switch (GcFunction()) {
    case GC_FUNCTION_AND: return data & vga_memory.latch;
    case GC_FUNCTION_OR:  return data | vga_memory.latch;
    case GC_FUNCTION_XOR: return data ^ vga_memory.latch;
    default:              return data;
    }
}

inline uint32_t GcApplyBitMask(uint32_t data, uint8_t mask) {
    uint32_t m = ReplicateByte(mask);
    return (data & m) | (vga_memory.latch & ~m);
}

inline uint8_t GcRotate(uint8_t value) {
    uint8_t n = GcRotateCount();
    return n ? static_cast<uint8_t>(value >> n | value << (8 - n)) : value;
}

inline void VgaStore(uint16_t offset, uint8_t value) {
    uint32_t result;
    switch (GcWriteMode()) {
    case 0: {  // rotate, set/reset per plane, function, bit mask
        uint32_t enabled = ExpandPlanes(graphics_controller.enable_set_reset);
        uint32_t data = (ReplicateByte(GcRotate(value)) & ~enabled) |
                        (ExpandPlanes(graphics_controller.set_reset) & enabled);
        result = GcApplyBitMask(GcApplyFunction(data), graphics_controller.bit_mask);
        break;
    }
    case 1:  // the latches as they are
        result = vga_memory.latch;
        break;
    case 2:  // the low 4 bits of the value are the colour of every dot
        result = GcApplyBitMask(GcApplyFunction(ExpandPlanes(value & 0x0F)),
                                graphics_controller.bit_mask);
        break;
    default: {  // VGA write mode 3: rotated value ANDed with the bit mask, set/reset colour
        uint8_t mask = GcRotate(value) & graphics_controller.bit_mask;
        result = GcApplyBitMask(GcApplyFunction(ExpandPlanes(graphics_controller.set_reset)), mask);
        break;
    }
    }
    uint32_t planes = ExpandPlanes(sequencer.map_mask);
    uint32_t& cell = vga_memory.planes[offset];
    cell = (cell & ~planes) | (result & planes);
    vga_memory.changed = 1;
}

inline uint8_t VgaLoad(uint16_t offset) {
    uint32_t cell = vga_memory.planes[offset];
    vga_memory.latch = cell;
    if (GcReadMode() == 0) return static_cast<uint8_t>(cell >> (8 * (graphics_controller.read_map_select & 3)));
    // Read mode 1: a 1 bit for each dot whose colour matches the colour compare
    // register in the planes that colour don't care selects.
    uint32_t care = ExpandPlanes(graphics_controller.color_dont_care);
    uint32_t differ = (cell ^ ExpandPlanes(graphics_controller.color_compare)) & care;
    uint8_t any = static_cast<uint8_t>(differ | differ >> 8 | differ >> 16 | differ >> 24);
    return static_cast<uint8_t>(~any);
}
