// SPDX-License-Identifier: MIT
// The printer ports LPT1 to LPT4 behind the printer BIOS (interrupt 17h).
// Each port's bytes are appended to the host file of YT_LPTn: the file is
// opened at the first byte of a job and closed when the job has ended,
// which the machine takes to be the program's next poll of the keyboard or
// the mouse. A port file holds whole jobs only: a job that cannot be
// written whole, or is stopped (a signal, the program's exit in the middle
// of it), is cut back to the file's length before it; a pipe or a device
// cannot be cut back, and there the job is reported as failed. A port that
// takes no bytes (a pipe nobody reads) times out, never hangs. A job holds
// its file for itself from its first byte to its end (an advisory flock),
// so that runs sharing a port file never mix their jobs: a job that finds
// the file held waits for it, as long as it takes; a cut-back removes only
// the job's own bytes, and one that cannot be made is reported with the sizes.
// A port on a CUPS destination keeps its job in a temporary file of its own and hands
// it to the host when it is whole, at the program's question after its
// last byte (AH = 02h) or at the next poll; a job stopped or failed before
// then is dropped with the file, and nothing is sent.
// Ref: IBM PC/AT Technical Reference, "INT 17h Printer I/O".
#pragma once

#include <cstdint>

constexpr int PRINTER_PORTS = 4;
constexpr uint16_t PRINTER_BUFFER_BYTES = 4096;  // bytes a port holds before it writes them out
constexpr uint32_t PRINTER_TIMEOUT_MS = 3000;    // a port that takes nothing this long times out
constexpr uint8_t PRINTER_READY = 0x90;          // status: bit 7 not busy, bit 4 selected
constexpr uint32_t PRINTER_BYTES_PER_HOST_SERVICE = 4096;  // printed bytes between two turns of the host

struct PrinterPorts {
    int fd[PRINTER_PORTS] = {-1, -1, -1, -1};  // the port's file while a job runs, else -1
    uint8_t failed[PRINTER_PORTS] = {};        // 1 after the job could not be written; it sends no more
    uint8_t status[PRINTER_PORTS] = {};        // the error status a failed job answers with
    uint8_t held[PRINTER_PORTS] = {};          // 1 once the job holds the file for itself (its lock, or none to take)
    uint8_t can_cut[PRINTER_PORTS] = {};       // 1 when the file is a regular file, which can be cut back
    uint8_t kind[PRINTER_PORTS] = {};          // where the job goes: PORT_FILE, PORT_CUPS, PORT_CUPS_RAW
    int64_t job_start[PRINTER_PORTS] = {};     // the file's length once held, before the job (can_cut only)
    uint64_t job_bytes[PRINTER_PORTS] = {};    // bytes of the job written out so far
    uint16_t pending[PRINTER_PORTS] = {};      // bytes in buffer[port] not yet written
    uint8_t buffer[PRINTER_PORTS][PRINTER_BUFFER_BYTES] = {};
    uint32_t timeout_ms = PRINTER_TIMEOUT_MS;  // tests shorten it
    uint32_t bytes_since_service = 0;          // bytes since the host last had a turn
    // The lane of the inline byte (platform/platform.h): one port whose job
    // takes its next lane_room bytes with no more than a store, each going
    // to lane_end[-lane_room] in the port's buffer. The full path opens it
    // after a byte it printed, and settles it (pending and
    // bytes_since_service brought up to date, the lane closed) before it
    // does anything else. Whole 32-bit counts: a 16-bit one stored and
    // loaded back byte after byte cost this machine's processor twice as long.
    uint32_t lane_port = PRINTER_PORTS;  // PRINTER_PORTS: no lane open
    uint32_t lane_room = 0;
    uint32_t lane_granted = 0;   // lane_room when the lane was opened
    uint8_t* lane_end = nullptr;  // one past the lane's last byte
};
extern PrinterPorts printer_ports;

// Ends every job in progress: writes its bytes out and closes its file.
// Called at every keyboard and mouse poll. A job whose bytes cannot be
// written even now is cut back.
void FlushPrinters();
// Stops every job in progress without finishing it: a regular port file is
// cut back to its length before the job; a pipe or device keeps what it
// has taken, and standard error says so. Called when the run is stopped.
void StopPrinters();
