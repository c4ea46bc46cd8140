// SPDX-License-Identifier: MIT
// Fuzz target of the printer configuration reader: any "YT3.CFG". A file
// read as valid must give a known model and port, and what the writer then
// makes of them must read back as the same settings; a file read as invalid
// must not leave a port outside LPT1 to LPT4.
#include "fuzz/fuzz_common.h"
#include "platform/platform.h"
#include "printing/printing.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartMachine("vga", "0", "500");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteFile("YT3.CFG", data, size);
    print_settings = {};
    printer_status = {};
    uint16_t result = ReadPrinterConfig();
    if (result != 1 && result != 2) fuzz::Fail("ReadPrinterConfig gave neither 1 nor 2");
    if (print_settings.port < 0 || print_settings.port > 3) fuzz::Fail("a port outside LPT1 to LPT4");
    if (result == 1) {
        if (print_settings.model != EPSON9PIN && print_settings.model != EPSON24PIN &&
            print_settings.model != LASERJET)
            fuzz::Fail("a valid file gave an unknown model");
        PrintSettings read = print_settings;
        WritePrinterConfig();
        if (printer_status.settings_in_memory != 0) fuzz::Fail("YT3.CFG could not be written back");
        print_settings = {};
        if (ReadPrinterConfig() != 1 || print_settings.model != read.model ||
            print_settings.port != read.port)
            fuzz::Fail("the settings written back read differently");
    }
    DosCloseAll();
    return 0;
}
