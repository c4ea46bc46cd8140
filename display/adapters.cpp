// SPDX-License-Identifier: MIT
// Finds the display adapter (VGA, then EGA, then a Hercules card by its
// retrace bit) and enters its graphics mode, and keeps the three small
// services beside it: resetting the EGA/VGA graphics controller, clearing
// the document rows and placing the BIOS cursor. The BIOS is reached through
// interrupt 10h, the Hercules card through its ports 3B4h to 3BFh.
// Ref: IBM VGA Technical Reference; Ralf Brown's Interrupt List (INT 10h
//      AH=00h, 02h, 0Fh, 12h/BL=10h, 1Ah); Hercules Graphics Card manual.
#include "display/display.h"
#include "platform/platform.h"

DisplayInfo display_info;

namespace {

constexpr uint16_t HERCULES_RETRACE_READS = 30000;  // a count, not a duration
constexpr uint8_t HERCULES_RETRACE_BIT = 0x80;      // 3BAh bit 7: vertical retrace
constexpr uint16_t HERCULES_PAGE_BYTES = 7830;      // 87 lines of 90 bytes per bank

// 6845 registers 0 to 11 for 720 x 348: 45 character clocks of 16 pixels,
// 87 character rows of 4 scanlines (one per bank).
constexpr uint8_t HERCULES_CRTC[12] = {
    0x35, 0x2D, 0x2E, 0x07,  // horizontal total, displayed, sync position, sync width
    0x5B, 0x02, 0x57, 0x57,  // vertical total, adjust, displayed, sync position
    0x02, 0x03, 0x00, 0x00,  // interlace mode, maximum scan line, cursor start, end
};

uint16_t SetBiosGraphicsMode(uint8_t mode) {
    Registers r;
    r.ax = mode;  // AH=00h set mode; the BIOS clears display memory
    Int10(r);
    r = {};
    r.ax = 0x0F00;  // get current mode: AL
    Int10(r);
    return LowByte(r.ax) == mode ? 1 : 0;
}

}  // namespace

void DetectDisplayAdapter() {
    display_info.adapter = NONE;

    Registers r;
    r.ax = 0x1A00;  // read display combination code: AL = 1Ah when supported
    Int10(r);
    if (LowByte(r.ax) == 0x1A) {
        SetVgaGraphicsMode();
        display_info.adapter = VGA;
        display_info.last_row = 24;
        return;
    }

    r = {};
    r.ax = 0x1200;  // return EGA configuration: BL stays 10h without an EGA BIOS
    r.bx = 0x0010;
    Int10(r);
    if (LowByte(r.bx) != 0x10) {
        SetEgaGraphicsMode();
        display_info.adapter = EGA;
        display_info.last_row = 17;
        return;
    }

    // A Hercules card toggles its retrace bit; an MDA's status port does not.
    uint8_t kept = ReadPortByte(0x3BA) & HERCULES_RETRACE_BIT;
    for (uint16_t i = 0; i < HERCULES_RETRACE_READS; ++i) {
        if ((ReadPortByte(0x3BA) & HERCULES_RETRACE_BIT) != kept) {
            SetHerculesGraphicsMode();
            display_info.last_row = 16;
            display_info.adapter = HERCULES;
            return;
        }
    }
}

uint16_t SetVgaGraphicsMode() { return SetBiosGraphicsMode(0x12); }

uint16_t SetEgaGraphicsMode() { return SetBiosGraphicsMode(0x10); }

uint16_t SetHerculesGraphicsMode() {
    Registers r;
    r.ax = 0x0F00;  // get current mode: only from monochrome text mode 7
    Int10(r);
    if (LowByte(r.ax) != 7) return 0;

    WritePortByte(0x3BF, 0x03);  // configuration switch: graphics allowed, page 1 enabled
    WritePortByte(0x3B8, 0x03);  // mode control: graphics, display off
    for (uint8_t reg = 0; reg < 12; ++reg) {
        WritePortByte(0x3B4, reg);
        WritePortByte(0x3B5, HERCULES_CRTC[reg]);
    }
    WritePortByte(0x3B8, 0x0B);  // graphics, display on, page 0 shown

    for (uint16_t bank = 0; bank < 4; ++bank) {
        uint16_t base = static_cast<uint16_t>(bank * HERCULES_BANK_BYTES);
        for (uint16_t i = 0; i < HERCULES_PAGE_BYTES; ++i) HerculesStore(static_cast<uint16_t>(base + i), 0);
    }
    return 1;
}

void ResetGraphicsController() {
    WritePortByte(0x3CE, 8);  // bit mask: all dots
    WritePortByte(0x3CF, 0xFF);
    WritePortByte(0x3CE, 5);  // mode: write mode 0, read mode 0
    WritePortByte(0x3CF, 0x00);
    WritePortByte(0x3CE, 3);  // data rotate / function select: replace, no rotation
    WritePortByte(0x3CF, 0x00);
    WritePortByte(0x3CE, 1);  // enable set/reset: off for all planes
    WritePortByte(0x3CF, 0x00);
}

void ClearTextArea() {
    if (display_info.adapter == HERCULES) {
        // Bank lines 10 to 79 are text rows 2 to 15, all 720 pixels wide.
        for (uint16_t line = 900; line <= 7110; line += HERCULES_LINE_BYTES) {
            for (uint16_t bank = 0; bank < 4; ++bank) {
                uint16_t base = static_cast<uint16_t>(bank * HERCULES_BANK_BYTES + line);
                for (uint16_t c = 0; c < HERCULES_LINE_BYTES; ++c)
                    HerculesStore(static_cast<uint16_t>(base + c), 0);
            }
        }
        return;
    }
    if (display_info.last_row < 2) return;    // no adapter: no document rows
    WritePortWord(GC_PORT, GC_WRITE_MODE_2);  // write mode 2
    WritePortWord(GC_PORT, GC_REPLACE);       // replace, no rotation
    WritePortWord(GC_PORT, GC_ALL_DOTS);      // bit mask: all dots
    uint16_t bytes = static_cast<uint16_t>((display_info.last_row - 2) * EGA_ROW_BYTES);
    uint16_t first = 2 * EGA_ROW_BYTES;
    VgaFillBytes(first, 0, bytes);  // as REP STOSB: one store a byte
}

void SetBiosCursor(uint16_t column, uint16_t row) {
    Registers r;
    r.ax = 0x0200;  // set cursor position: BH page, DH row, DL column
    r.bx = 0;
    r.dx = MakeWord(static_cast<uint8_t>(row), static_cast<uint8_t>(column));
    Int10(r);
}
