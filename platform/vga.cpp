// SPDX-License-Identifier: MIT
// The EGA/VGA graphics controller and sequencer registers behind ports
// 3CEh/3CFh and 3C4h/3C5h, and display memory's one instance. The data path
// through them is inline in platform/vga.h; this file holds the register
// file, its index/data port pair and the BIOS defaults a mode set restores.
// Only the map mask of the sequencer is modelled: the program never writes
// the sequencer, and a store to any other of its registers is our fault.
// Ref: IBM VGA Technical Reference, "Graphics Controller Registers", "Sequencer Registers".
#include "platform/machine_internal.h"
#include "platform/platform.h"

GraphicsController graphics_controller;
Sequencer sequencer;
VgaMemory vga_memory;
uint8_t vga_memory_used = 0;

namespace {

constexpr uint8_t GC_REGISTERS = 9;  // indices 0 to 8
constexpr uint8_t SEQUENCER_MAP_MASK = 2;

uint8_t* GraphicsControllerRegister(uint8_t index) {
    if (index >= GC_REGISTERS)
        MachineFault("graphics controller register %u (3CFh) does not exist (0 to %u)", index,
                     GC_REGISTERS - 1);
    return &GcRegister(index);
}

uint8_t* SequencerRegister(uint8_t index) {
    if (index != SEQUENCER_MAP_MASK)
        MachineFault("sequencer register %u (3C5h) is not modelled (only 2, map mask)", index);
    return &sequencer.map_mask;
}

}  // namespace

uint8_t ReadGraphicsControllerPort(uint16_t port) {
    switch (port) {
        case 0x3C4: return sequencer.index;
        case 0x3C5: return *SequencerRegister(sequencer.index);
        case 0x3CE: return graphics_controller.index;
        default: return *GraphicsControllerRegister(graphics_controller.index);  // 3CFh
    }
}

void WriteGraphicsControllerPort(uint16_t port, uint8_t value) {
    switch (port) {
        case 0x3C4: sequencer.index = value; break;
        case 0x3C5: *SequencerRegister(sequencer.index) = static_cast<uint8_t>(value & 0x0F); break;
        case 0x3CE: graphics_controller.index = value; break;
        default: *GraphicsControllerRegister(graphics_controller.index) = value; break;  // 3CFh
    }
}
