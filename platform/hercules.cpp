// SPDX-License-Identifier: MIT
// The Hercules card's ports and memory (record in platform/hercules.h). The
// status port's bit 7 toggles every few reads, the way a program polling a
// real card sees the vertical retrace come and go; with YT_ADAPTER=none the
// port reads a constant FFh (nothing drives the bus), and on EGA/VGA too,
// whose cards do not decode it. The 6845 registers are stored as written;
// only the mode control and the memory decide what the screen shows.
// Ref: Hercules Graphics Card Owner's Manual; Motorola MC6845 data sheet.
#include "platform/hercules.h"

#include <cstring>

#include "platform/machine_internal.h"
#include "platform/platform.h"
#include "platform/settings.h"

HerculesCard hercules_card;

namespace {

constexpr uint8_t CRTC_REGISTERS = 18;
// Reads of 3BAh per half period of bit 7. A program that waits for one
// change sees it within this many reads; one that counts to 30000 sees
// thousands.
constexpr uint32_t STATUS_READS_PER_TOGGLE = 4;

uint8_t* CrtcRegister() {
    if (hercules_card.crtc_index >= CRTC_REGISTERS)
        MachineFault("6845 register %u (3B5h) does not exist (0 to %u)", hercules_card.crtc_index,
                     CRTC_REGISTERS - 1);
    return &hercules_card.crtc[hercules_card.crtc_index];
}

}  // namespace

void ResetHercules() { ResetInPlace(hercules_card); }

void SetHerculesTextMode() {
    // The power-on registers, from a record made once (not one of 64 KB on
    // the stack at every mode set).
    static const HerculesCard fresh;
    std::memcpy(hercules_card.crtc, fresh.crtc, sizeof(fresh.crtc));
    hercules_card.mode_control = fresh.mode_control;
    hercules_card.config = fresh.config;
    MarkScreenChanged();
}

uint8_t ReadHerculesPort(uint16_t port) {
    switch (port) {
        case 0x3B4: return hercules_card.crtc_index;
        case 0x3B5: return *CrtcRegister();
        case 0x3BA:  // status: bit 7 vertical retrace on a Hercules card
            if (machine_settings.adapter != ADAPTER_HERCULES) return 0xFF;
            hercules_card.status_reads++;
            return (hercules_card.status_reads / STATUS_READS_PER_TOGGLE) & 1 ? 0x80 : 0x00;
        default:  // 3B8h and 3BFh are write-only: the bus floats
            return 0xFF;
    }
}

void WriteHerculesPort(uint16_t port, uint8_t value) {
    switch (port) {
        case 0x3B4: hercules_card.crtc_index = value; break;
        case 0x3B5:
            *CrtcRegister() = value;
            MarkScreenChanged();
            break;
        case 0x3B8:
            hercules_card.mode_control = value;
            MarkScreenChanged();
            break;
        case 0x3BF: hercules_card.config = value; break;
        default:
            MachineFault("write of %02Xh to the Hercules status port %03Xh, which is read-only", value, port);
    }
}
