// The I/O port space of the virtual PC: each port goes to the block that
// decodes it. A word write is two byte writes, low byte to the port and high
// byte to the next, as OUT DX, AX does on an 8-bit bus (so 3CEh gets the
// index and 3CFh the value). A port that nothing here decodes is our fault
// and stops the machine loudly.
// Ref: IBM PC/AT Technical Reference, "System I/O Address Map".
#include "platform/machine_internal.h"
#include "platform/platform.h"
#include "platform/settings.h"

uint8_t ReadPortByte(uint16_t port) {
    EnsureMachineStarted();
    switch (port) {
        case 0x3C4:
        case 0x3C5:
        case 0x3CE:
        case 0x3CF:
            return ReadGraphicsControllerPort(port);
        case 0x3B4:
        case 0x3B5:
        case 0x3B8:
        case 0x3BA:
        case 0x3BF:
            return ReadHerculesPort(port);
        default:
            MachineFault("read of port %03Xh, which the virtual PC does not decode", port);
    }
}

void WritePortByte(uint16_t port, uint8_t value) {
    EnsureMachineStarted();
    switch (port) {
        case 0x3C4:
        case 0x3C5:
        case 0x3CE:
        case 0x3CF:
            WriteGraphicsControllerPort(port, value);
            break;
        case 0x3B4:
        case 0x3B5:
        case 0x3B8:
        case 0x3BA:
        case 0x3BF:
            WriteHerculesPort(port, value);
            break;
        default:
            MachineFault("write of %02Xh to port %03Xh, which the virtual PC does not decode", value, port);
    }
}

// Every word write but the graphics controller's register writes, which
// the inline WritePortWord of platform/platform.h does itself.
void WritePortWordOutOfLine(uint16_t port, uint16_t value) {
    WritePortByte(port, LowByte(value));
    WritePortByte(static_cast<uint16_t>(port + 1), HighByte(value));
}
