// The printer BIOS, interrupt 17h, over host files (record in
// platform/printer.h). A print job sends its bytes one call at a time and
// never polls, so every few thousand bytes the host gets a turn to keep its
// window alive. The status byte answers as a parallel port would: 90h (not
// busy, selected) when the byte went out, 29h (time-out, I/O error, out of
// paper) when the file cannot be opened or written; a failed job stays
// failed until it ends, so its bytes do not come out with holes.
// Ref: IBM PC/AT Technical Reference, "INT 17h Printer I/O"; Ralf Brown's Interrupt List.
#include "platform/printer.h"

#include "platform/host_seam.h"
#include "platform/machine_internal.h"
#include "platform/platform.h"
#include "platform/settings.h"

PrinterPorts printer_ports;

namespace {

constexpr uint8_t PRINTER_READY = 0x90;  // bit 7 not busy, bit 4 selected
constexpr uint8_t PRINTER_ERROR = 0x29;  // bit 5 out of paper, bit 3 I/O error, bit 0 time-out
constexpr uint32_t BYTES_PER_HOST_SERVICE = 4096;

uint8_t PrintByte(int port, uint8_t byte) {
    if (printer_ports.failed[port]) return PRINTER_ERROR;
    if (!printer_ports.file[port]) {
        printer_ports.file[port] = std::fopen(machine_settings.lpt[port].c_str(), "ab");
        if (!printer_ports.file[port]) {
            printer_ports.failed[port] = 1;
            return PRINTER_ERROR;
        }
    }
    if (std::fputc(byte, printer_ports.file[port]) == EOF) {
        printer_ports.failed[port] = 1;
        return PRINTER_ERROR;
    }
    return PRINTER_READY;
}

}  // namespace

void FlushPrinters() {
    for (int port = 0; port < PRINTER_PORTS; port++) {
        if (printer_ports.file[port]) std::fclose(printer_ports.file[port]);
        printer_ports.file[port] = nullptr;
        printer_ports.failed[port] = 0;
    }
}

void ResetPrinters() {
    FlushPrinters();
    printer_ports = {};
}

void Int17(Registers& r) {
    EnsureMachineStarted();
    if (r.dx >= PRINTER_PORTS) return;  // no such port: the BIOS returns at once
    int port = r.dx;
    switch (HighByte(r.ax)) {
        case 0x00:  // print character AL: AH = status
            r.ax = MakeWord(PrintByte(port, LowByte(r.ax)), LowByte(r.ax));
            if (++printer_ports.bytes_since_service >= BYTES_PER_HOST_SERVICE) {
                printer_ports.bytes_since_service = 0;
                HostService();
            }
            break;
        case 0x01:  // initialise port: AH = status
        case 0x02:  // read status: AH = status
            r.ax = MakeWord(printer_ports.failed[port] ? PRINTER_ERROR : PRINTER_READY, LowByte(r.ax));
            break;
        default:
            MachineFault("INT 17h AH=%02Xh is not modelled", HighByte(r.ax));
    }
}
