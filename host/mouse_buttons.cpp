// SPDX-License-Identifier: MIT
// A front end's mouse buttons as the machine is told them. The program
// polls the button state rather than taking events, so a quick click whose
// press and release both come between two readings of the mouse keeps its
// button down until a reading has seen it; the window and the web page
// both keep their buttons through these operations.
#include "host/host.h"
#include "platform/host_seam.h"

void MouseButtonDown(MouseButtons& mouse, uint16_t bit) {
    mouse.down |= bit;
    mouse.unseen |= bit;
    mouse.held_up &= static_cast<uint16_t>(~bit);
    MachineMouseButtons(mouse.down);
}

void MouseButtonUp(MouseButtons& mouse, uint16_t bit) {
    if (mouse.unseen & bit)
        mouse.held_up |= bit;
    else
        mouse.down &= static_cast<uint16_t>(~bit);
    MachineMouseButtons(mouse.down);
}

void MouseButtonsRead(MouseButtons& mouse) { mouse.unseen = 0; }

// Only the releases whose press a reading has reported: a click taken in
// while the program looked at the keyboard is still to be read.
void MouseReleaseReadButtons(MouseButtons& mouse) {
    uint16_t release = mouse.held_up & static_cast<uint16_t>(~mouse.unseen);
    if (release == 0) return;
    mouse.down &= static_cast<uint16_t>(~release);
    mouse.held_up &= static_cast<uint16_t>(~release);
    MachineMouseButtons(mouse.down);
}
