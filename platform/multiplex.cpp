// SPDX-License-Identifier: MIT
// Interrupt 2Fh, the multiplex interrupt, with the services of Windows a
// DOS program in a window used: naming its window, closing cleanly, the
// critical section it opens while it works between its keyboard polls (the
// host's input script does not take such a program for idle), and the
// desktop's clipboard through WinOldAp.
// The title is read from the program's memory at ES:DI and handed to the
// host, which shows it beside the machine's own name; the machine keeps no
// copy. The window's close button does not end the program; it raises a
// flag that a program which enabled the close command reads at its polls
// and acknowledges before it leaves by its own way out. A program that has
// not enabled the command, or does not look, is ended by the host after a
// moment (host/seam.cpp). The clipboard takes text (formats 01h text and 07h
// OEM text, both code page 932 as on a Japanese Windows) from the program's
// memory at ES:BX, SI:CX bytes up to the first NUL, hands it to the host,
// which converts it for the desktop, and keeps it, so that the program can
// read back what it set. Every other function is unmodelled.
// Ref: Ralf Brown's Interrupt List, INT 2Fh AX=168Eh ("Windows95 - TITLE"),
// AX=168Fh (close-awareness), AX=1681h/1682h (begin/end critical section)
// and AX=1700h to 1708h ("WINOLDAP" clipboard).
#include <cstring>

#include "platform/host_seam.h"
#include "platform/machine_internal.h"
#include "platform/platform.h"

CloseCommand close_command;
CriticalSection critical_section;
WinOldApClipboard winoldap_clipboard;

void ResetMultiplex() {
    close_command = {};
    critical_section = {};
    winoldap_clipboard = {};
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

constexpr uint16_t CLIPBOARD_TEXT = 0x01;
constexpr uint16_t CLIPBOARD_OEM_TEXT = 0x07;
constexpr uint16_t WINOLDAP_VERSION = 0x0A03;  // AL major 3, AH minor 10: Windows 3.1's WinOldAp

bool TextFormat(uint16_t format) { return format == CLIPBOARD_TEXT || format == CLIPBOARD_OEM_TEXT; }

// The linear address of ES:BX and whether size bytes from there lie in the
// memory real mode reaches.
bool InRealMemory(uint16_t segment, uint16_t offset, uint32_t size) {
    uint64_t linear = (uint64_t{segment} << 4) + offset;
    return linear + size <= REAL_MEMORY_BYTES;
}

// AX=17xxh: AX nonzero for success, 0 for failure, unless said otherwise.
void Clipboard(Registers& r) {
    WinOldApClipboard& clipboard = winoldap_clipboard;
    switch (r.ax) {
        case 0x1700:  // identify WinOldAp: AX = 1700h without clipboard, else AL major, AH minor
            r.ax = WINOLDAP_VERSION;
            break;
        case 0x1701:  // open clipboard: AX = 0 when it is open already
            r.ax = clipboard.open ? 0x0000 : 0x0001;
            clipboard.open = 1;
            break;
        case 0x1702:  // empty clipboard
            if (clipboard.open) clipboard.text.clear();
            r.ax = clipboard.open ? 0x0001 : 0x0000;
            break;
        case 0x1703: {  // set data: DX format, ES:BX the data, SI:CX its size in bytes
            uint32_t size = (uint32_t{r.si} << 16) | r.cx;
            if (!clipboard.open || !TextFormat(r.dx) || !InRealMemory(r.es, r.bx, size)) {
                r.ax = 0x0000;
                break;
            }
            const uint8_t* data = RealAddress(r.es, 0) + r.bx;
            uint32_t length = 0;
            while (length < size && data[length] != 0) ++length;  // text ends at its NUL
            clipboard.text.assign(reinterpret_cast<const char*>(data), length);
            HostSetClipboard(clipboard.text);
            r.ax = 0x0001;
            break;
        }
        case 0x1704: {  // data size: DX format; DX:AX bytes with the NUL, 0 when none
            uint32_t size = clipboard.open && TextFormat(r.dx) && !clipboard.text.empty()
                                ? static_cast<uint32_t>(clipboard.text.size() + 1)
                                : 0;
            r.ax = static_cast<uint16_t>(size & 0xFFFF);
            r.dx = static_cast<uint16_t>(size >> 16);
            break;
        }
        case 0x1705: {  // get data: DX format, ES:BX the buffer for the size 1704h gave
            uint32_t size = static_cast<uint32_t>(clipboard.text.size() + 1);
            if (!clipboard.open || !TextFormat(r.dx) || clipboard.text.empty() ||
                !InRealMemory(r.es, r.bx, size)) {
                r.ax = 0x0000;
                break;
            }
            uint8_t* buffer = RealAddress(r.es, 0) + r.bx;
            std::memcpy(buffer, clipboard.text.data(), clipboard.text.size());
            buffer[clipboard.text.size()] = 0;
            r.ax = 0x0001;
            break;
        }
        case 0x1708:  // close clipboard
            r.ax = clipboard.open ? 0x0001 : 0x0000;
            clipboard.open = 0;
            break;
        default: MachineFault("INT 2Fh AX=%04Xh is not modelled", r.ax);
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
        case 0x1700:  // WinOldAp: the clipboard of Windows' DOS box
        case 0x1701:
        case 0x1702:
        case 0x1703:
        case 0x1704:
        case 0x1705:
        case 0x1708: Clipboard(r); break;
        default: MachineFault("INT 2Fh AX=%04Xh is not modelled", r.ax);
    }
}

void MachineRequestClose() { close_command.requested = 1; }

bool MachineBusy() { return critical_section.depth > 0; }

bool MachineCloseEnabled() { return close_command.enabled != 0; }

bool MachineCloseAcknowledged() { return close_command.acknowledged != 0; }
