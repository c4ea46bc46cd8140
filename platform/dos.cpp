// SPDX-License-Identifier: MIT
// The rest of DOS for the program: interrupt 21h (the vector query here;
// the drive, directory and long-name services in platform/dos_drives.cpp),
// the run-time library's clock in timer ticks, console output and process
// exit, and the reset that empties every DOS record. The
// console gets code page 437 bytes, as the DOS screen would show them, and
// hands them on to the host's standard output as UTF-8.
// Ref: Ralf Brown's Interrupt List (INT 21h AH=35h); IBM PC/AT Technical
// Reference (8253 timer at 1193182 Hz, 65536 counts a tick).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dos_internal.h"
#include "platform/encodings/cp437.h"
#include "platform/host_seam.h"
#include "platform/machine_internal.h"
#include "platform/platform.h"
#include "platform/printer.h"

void ResetDos() {
    dos_console = {};
    ResetDosFiles();
    ResetDosMemory();
    ResetDosNames();
    ResetDosSettings();
    ResetDosDrives();
}

void Int21(Registers& r) {
    switch (HighByte(r.ax)) {
        case 0x35: {  // get interrupt vector AL: ES:BX from the vector table at 0000:0000
            uint16_t vector_offset = uint16_t(LowByte(r.ax) * 4);
            r.bx = PeekWord(0, vector_offset);
            r.es = PeekWord(0, uint16_t(vector_offset + 2));
            break;
        }
        case 0x0E:  // select drive
        case 0x19:  // current drive
        case 0x3B:  // change directory
        case 0x47:  // current directory
            DosDirectoryService(r);
            break;
        case 0x71:  // the long-name services of Windows 95
            DosLongNameService(r);
            break;
        default: MachineFault("INT 21h function %02Xh is not modelled", HighByte(r.ax));
    }
}

// The time of day advances by whole timer ticks: 65536 counts of the
// 1193182 Hz timer, 54.9254 ms.
constexpr uint64_t TIMER_HZ = 1193182;
constexpr uint64_t COUNTS_PER_TICK = 65536;

uint32_t DosClockMs() {
    uint64_t now_ms = HostTimeMs();
    uint64_t ticks = now_ms * TIMER_HZ / (COUNTS_PER_TICK * 1000);
    return uint32_t(ticks * COUNTS_PER_TICK * 1000 / TIMER_HZ);
}

DosConsole dos_console;

void DosConsoleWrite(const char* text) {
    HostFinishStart();  // a display that cannot be reached is told before the program's messages
    for (const char* c = text; *c != 0; c++) {
        uint8_t b = uint8_t(*c);
        if (b == 0x0D) continue;  // DOS line ends are CR LF; the host's are LF
        if (b == 0x0A) {
            std::fputc('\n', stdout);
            dos_console.line_open = 0;
            continue;
        }
        std::fputs(Cp437CharacterUtf8(b), stdout);
        dos_console.line_open = 1;
    }
    std::fflush(stdout);
}

bool MachineConsoleLineOpen() { return dos_console.line_open != 0; }

// The program's exit goes through the machine's clean stop: a job still in
// progress there never ended (the program polls between a job and its
// exit), so it is cut back rather than kept half.
void DosExit(uint8_t status) { MachineStop(status); }
