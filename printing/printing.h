// SPDX-License-Identifier: MIT
// Printing: the printer settings and "YT3.CFG", the settings and print
// dialogs, the page loop, the glyph rasterisers into the band buffer (from
// the screen fonts or from "YT32.FNT") and the ESC/P and PCL drivers that
// send every byte through the BIOS printer service.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// PrinterModel (16-bit signed) and PrinterPort (0 to 3 = LPT1 to LPT4).
constexpr int16_t NO_PRINTER = 0;
constexpr int16_t EPSON9PIN = 5;
constexpr int16_t EPSON24PIN = 6;
constexpr int16_t LASERJET = 7;

struct PrintSettings {
    int16_t model = NO_PRINTER;  // 0 until the file was read or the settings dialog ran
    int16_t port = 0;            // 0 = LPT1
};
extern PrintSettings print_settings;

// Buffers allocated at start-up by LoadFontsAndStore.
constexpr uint16_t BAND_BUFFER_BYTES = 6667;
constexpr uint16_t BAND_SCRATCH_OFFSET = 6400;  // the LaserJet's 267-byte scaled line
constexpr uint16_t PRINTER_LINE_BUFFER_BYTES = 3840;
constexpr uint32_t PRINTER_FONT_RECORD_BYTES = 72;    // "YT32.FNT": 24 rows of 3 bytes
constexpr uint32_t PRINTER_FONT_FILE_BYTES = 541872;  // 72 x (191 + 7335)

struct PrintBuffers {
    uint8_t* band_buffer = nullptr;          // BandBuffer, 6667 bytes, far
    uint8_t* printer_line_buffer = nullptr;  // PrinterLineBuffer, 3840 bytes, far
    DosFile* printer_font = nullptr;         // "YT32.FNT" while a 24-dot job runs
};
extern PrintBuffers print_buffers;

// What the program learnt from the machine while printing: whether
// "YT3.CFG" could be written, and whether the printer service reported an
// error. Both are ours, not the DOS program's, which looked at neither.
constexpr uint8_t PRINTER_ERROR_BITS = 0x29;  // Int17h AH: 20h out of paper, 08h I/O error, 01h time-out

struct PrinterStatus {
    uint8_t settings_in_memory = 0;  // 1 after "YT3.CFG" could not be written: print_settings is the truth
    uint8_t failed = 0;  // 1 after a byte or the status after the job had an error bit; no more is sent
    uint8_t status = 0;  // AH of the call that failed
};
extern PrinterStatus printer_status;

// Configuration file (config.cpp): ReadPrinterConfig 1 valid, 2 missing or invalid.
uint16_t ReadPrinterConfig();
void WritePrinterConfig();

// Dialogs (settings_dialog.cpp, print_dialog.cpp).
void PrinterSettingsDialog();
void PrintCommand();

// Page loop (print_engine.cpp).
void PrintDocument();
void ResetPrinter();
void ShowPrintProgress(uint16_t line_on_page);

// Drivers (drivers.cpp).
void SendEpson9PinBand();
void SendEpson24PinBand();
void SendLaserJetBand(uint16_t line_on_page);
void PrinterSendByte(uint8_t byte);
// Reads the port's status after a job (interrupt 17h AH = 02h) and marks
// the job failed when it answers with an error bit.
void CheckPrinterStatus();

// Rasterisers (rasterize.cpp).
void RasterizeHalfWidth(uint16_t number, int16_t column);
void RasterizeFullWidth(uint16_t glyph, int16_t column);
