// SPDX-License-Identifier: MIT
// The I/O port space of the virtual PC: each port goes to the block that
// decodes it. A word write is two byte writes, low byte to the port and high
// byte to the next, as OUT DX, AX does on an 8-bit bus (so 3CEh gets the
// index and 3CFh the value). A port that nothing here decodes is our fault
// and stops the machine loudly.
// Ref: IBM PC/AT Technical Reference, "System I/O Address Map".
#include "platform/machine_internal.h"
#include "platform/platform.h"
#include "platform/settings.h"

namespace {

// The blocks behind the ports the virtual PC decodes.
enum class PortBlock { NONE, GRAPHICS_CONTROLLER, HERCULES };

PortBlock BlockOf(uint16_t port) {
    switch (port) {
        case 0x3C4:  // sequencer index, data
        case 0x3C5:
        case 0x3CE:  // graphics controller index, data
        case 0x3CF: return PortBlock::GRAPHICS_CONTROLLER;
        case 0x3B4:  // 6845 index, data
        case 0x3B5:
        case 0x3B8:  // mode control
        case 0x3BA:  // status
        case 0x3BF:  // configuration switch
            return PortBlock::HERCULES;
        default: return PortBlock::NONE;
    }
}

}  // namespace

uint8_t ReadPortByte(uint16_t port) {
    EnsureMachineStarted();
    switch (BlockOf(port)) {
        case PortBlock::GRAPHICS_CONTROLLER: return ReadGraphicsControllerPort(port);
        case PortBlock::HERCULES: return ReadHerculesPort(port);
        case PortBlock::NONE: break;
    }
    MachineFault("read of port %03Xh, which the virtual PC does not decode", port);
}

void WritePortByte(uint16_t port, uint8_t value) {
    EnsureMachineStarted();
    switch (BlockOf(port)) {
        case PortBlock::GRAPHICS_CONTROLLER: WriteGraphicsControllerPort(port, value); return;
        case PortBlock::HERCULES: WriteHerculesPort(port, value); return;
        case PortBlock::NONE: break;
    }
    MachineFault("write of %02Xh to port %03Xh, which the virtual PC does not decode", value, port);
}

// Every word write but the graphics controller's register writes, which
// the inline WritePortWord of platform/platform.h does itself.
void WritePortWordOutOfLine(uint16_t port, uint16_t value) {
    WritePortByte(port, LowByte(value));
    WritePortByte(static_cast<uint16_t>(port + 1), HighByte(value));
}
