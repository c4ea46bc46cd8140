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

namespace {

constexpr uint8_t GC_REGISTERS = 9;  // indices 0 to 8
constexpr uint8_t SEQUENCER_MAP_MASK = 2;

uint8_t* GraphicsControllerRegister(uint8_t index) {
    switch (index) {
        case 0:
            return &graphics_controller.set_reset;
        case 1:
            return &graphics_controller.enable_set_reset;
        case 2:
            return &graphics_controller.color_compare;
        case 3:
            return &graphics_controller.data_rotate;
        case 4:
            return &graphics_controller.read_map_select;
        case 5:
            return &graphics_controller.mode;
        case 6:
            return &graphics_controller.miscellaneous;
        case 7:
            return &graphics_controller.color_dont_care;
        case 8:
            return &graphics_controller.bit_mask;
        default:
            MachineFault("graphics controller register %u (3CFh) does not exist (0 to %u)", index,
                         GC_REGISTERS - 1);
    }
}

uint8_t* SequencerRegister(uint8_t index) {
    if (index != SEQUENCER_MAP_MASK)
        MachineFault("sequencer register %u (3C5h) is not modelled (only 2, map mask)", index);
    return &sequencer.map_mask;
}

}  // namespace

uint8_t ReadGraphicsControllerPort(uint16_t port) {
    switch (port) {
        case 0x3C4:
            return sequencer.index;
        case 0x3C5:
            return *SequencerRegister(sequencer.index);
        case 0x3CE:
            return graphics_controller.index;
        default:
            return *GraphicsControllerRegister(graphics_controller.index);  // 3CFh
    }
}

void WriteGraphicsControllerPort(uint16_t port, uint8_t value) {
    switch (port) {
        case 0x3C4:
            sequencer.index = value;
            break;
        case 0x3C5:
            *SequencerRegister(sequencer.index) = static_cast<uint8_t>(value & 0x0F);
            break;
        case 0x3CE:
            graphics_controller.index = value;
            break;
        default:
            *GraphicsControllerRegister(graphics_controller.index) = value;
            break;  // 3CFh
    }
}
