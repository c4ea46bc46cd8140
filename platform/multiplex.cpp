// SPDX-License-Identifier: MIT
// Interrupt 2Fh, the multiplex interrupt, with the two services of Windows
// a DOS program in a window used: naming its window, closing cleanly, and
// the critical section it opens while it works between its keyboard polls
// (the host's input script does not take such a program for idle).
// The title is read from the program's memory at ES:DI and handed to the
// host, which shows it beside the machine's own name; the machine keeps no
// copy. The window's close button does not end the program; it raises a
// flag that a program which enabled the close command reads at its polls
// and acknowledges before it leaves by its own way out. A program that has
// not enabled the command, or does not look, is ended by the host after a
// moment (host/seam.cpp). Every other function is unmodelled.
// Ref: Ralf Brown's Interrupt List, INT 2Fh AX=168Eh ("Windows95 - TITLE")
// AX=168Fh (close-awareness), AX=1681h/1682h (begin/end critical section).
#include "platform/host_seam.h"
#include "platform/machine_internal.h"
#include "platform/platform.h"

CloseCommand close_command;
CriticalSection critical_section;

void ResetMultiplex() {
    close_command = {};
    critical_section = {};
}

namespace {

// AX=168Fh, DH selects the function; DL is 0 except where said.
void CloseAwareness(Registers& r) {
    switch (HighByte(r.dx)) {
        case 0x00:  // enable (DL bit 0 set) or disable the close command: AX = 0
            close_command.enabled = LowByte(r.dx) & 0x01;
            r.ax = 0x0000;
            break;
        case 0x01:  // query close: AX = 0 asked, 1 asked and acknowledged, 168Fh not asked
            if (!close_command.requested)
                r.ax = 0x168F;
            else
                r.ax = close_command.acknowledged ? 0x0001 : 0x0000;
            break;
        case 0x02:  // acknowledge close: AX = 0, or 1 when nobody asked
            if (close_command.requested) close_command.acknowledged = 1;
            r.ax = close_command.requested ? 0x0000 : 0x0001;
            break;
        default: MachineFault("INT 2Fh AX=168Fh DH=%02Xh is not modelled", HighByte(r.dx));
    }
}

// AX=168Eh, DX selects the function.
void Title(Registers& r) {
    switch (r.dx) {
        case 0x0000: {  // set application title, ES:DI the ASCIZ title: AX = 1
            // At most 79 bytes and the NUL; a longer string is cut there, as
            // Windows cuts it, rather than read past its end. 0000:0000
            // removes the title.
            char title[APPLICATION_TITLE_BYTES] = {};
            if (r.es != 0 || r.di != 0) {
                for (size_t i = 0; i + 1 < sizeof title; i++) {
                    title[i] = static_cast<char>(PeekByte(r.es, static_cast<uint16_t>(r.di + i)));
                    if (title[i] == 0) break;
                }
            }
            HostSetTitle(title);
            r.ax = 0x0001;
            break;
        }
        default: MachineFault("INT 2Fh AX=168Eh DX=%04Xh is not modelled", r.dx);
    }
}

}  // namespace

void Int2F(Registers& r) {
    EnsureMachineStarted();
    switch (r.ax) {
        case 0x168E:  // Windows: the title of a DOS program's window
            Title(r);
            break;
        case 0x168F:  // Windows: close-awareness of a DOS program in a window
            CloseAwareness(r);
            break;
        case 0x1681:  // Windows: begin critical section; nothing returned
            critical_section.depth++;
            break;
        case 0x1682:  // Windows: end critical section; nothing returned
            if (critical_section.depth > 0) critical_section.depth--;
            break;
        default: MachineFault("INT 2Fh AX=%04Xh is not modelled", r.ax);
    }
}

void MachineRequestClose() { close_command.requested = 1; }

bool MachineBusy() { return critical_section.depth > 0; }

bool MachineCloseEnabled() { return close_command.enabled != 0; }

bool MachineCloseAcknowledged() { return close_command.acknowledged != 0; }
