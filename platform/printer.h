// The printer ports LPT1 to LPT4 behind the printer BIOS (interrupt 17h).
// Each port's bytes are appended to the host file of YT_LPTn: the file is
// opened at the first byte of a job and closed (so flushed) when the job has
// ended, which the machine takes to be the program's next poll of the
// keyboard or the mouse, or its exit.
// Ref: IBM PC/AT Technical Reference, "INT 17h Printer I/O".
#pragma once

#include <cstdint>
#include <cstdio>

constexpr int PRINTER_PORTS = 4;

struct PrinterPorts {
    std::FILE* file[PRINTER_PORTS] = {};  // open during a job, else nullptr
    uint8_t failed[PRINTER_PORTS] = {};   // 1 after the job's file could not be opened or written
    uint32_t bytes_since_service = 0;     // bytes since the host last had a turn
};
extern PrinterPorts printer_ports;

// Ends every job in progress: closes its file, which writes its bytes out.
// Called at every keyboard and mouse poll and by the DOS exit.
void FlushPrinters();
