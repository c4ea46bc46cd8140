// SPDX-License-Identifier: MIT
// The video BIOS, interrupt 10h, answering as the BIOS of the adapter that
// YT_ADAPTER names: a VGA BIOS knows function 1Ah and modes 12h and 10h; an
// EGA BIOS knows 12h/BL=10h and mode 10h but not 1Ah; a Hercules machine has
// a monochrome BIOS that knows neither and starts in mode 7. The mode byte,
// the column count and the cursor positions live in the BIOS data area.
// A mode the adapter lacks is ignored, as a BIOS does: the next 0Fh reports
// the old mode, which is how a program notices.
// Ref: IBM VGA Technical Reference, "Video BIOS"; Ralf Brown's Interrupt List (INT 10h).
#include <cstring>

#include "platform/hercules.h"
#include "platform/machine_internal.h"
#include "platform/platform.h"
#include "platform/settings.h"

VideoState video_state;

namespace {

bool AdapterHasMode(uint8_t mode) {
    switch (mode) {
        case 0x03: return true;  // every machine has its 80 x 25 text mode
        case 0x07: return machine_settings.adapter == ADAPTER_HERCULES;
        case 0x10: return machine_settings.adapter == ADAPTER_VGA || machine_settings.adapter == ADAPTER_EGA;
        case 0x12: return machine_settings.adapter == ADAPTER_VGA;
        default: MachineFault("INT 10h AH=00h: BIOS video mode %02Xh is not modelled", mode);
    }
}

bool AdapterIsEgaOrVga() {
    return machine_settings.adapter == ADAPTER_VGA || machine_settings.adapter == ADAPTER_EGA;
}

// AH=00h. Bit 7 of AL asks the EGA/VGA BIOS to keep display memory.
void SetVideoMode(uint8_t al) {
    uint8_t mode = al & 0x7F;
    if (!AdapterHasMode(mode)) return;
    *BdaAddress(BDA_VIDEO_MODE) = mode;
    for (int page = 0; page < 8; page++)
        SetBdaWord(static_cast<uint16_t>(BDA_CURSOR_POSITIONS + 2 * page), 0);
    *BdaAddress(BDA_ACTIVE_PAGE) = 0;
    graphics_controller = {};
    sequencer = {};
    if ((mode == 0x10 || mode == 0x12) && !(al & 0x80)) {
        if (VgaMemoryUsed()) std::memset(vga_memory.planes, 0, sizeof(vga_memory.planes));
        vga_memory.changed = 1;
    }
    if (machine_settings.adapter == ADAPTER_HERCULES) SetHerculesTextMode();
    MarkScreenChanged();
}

}  // namespace

void ResetVideo() {
    graphics_controller = {};
    sequencer = {};
    ResetInPlace(vga_memory);
    vga_memory_used = 1;
    video_state = {};
}

void Int10(Registers& r) {
    EnsureMachineStarted();
    switch (HighByte(r.ax)) {
        case 0x00:  // set video mode AL
            SetVideoMode(LowByte(r.ax));
            break;
        case 0x02: {  // set cursor position: BH page, DH row, DL column
            uint8_t page = HighByte(r.bx);
            if (page < 8) SetBdaWord(static_cast<uint16_t>(BDA_CURSOR_POSITIONS + 2 * page), r.dx);
            break;
        }
        case 0x0F:  // get video mode: AL mode, AH columns, BH active page
            r.ax = MakeWord(static_cast<uint8_t>(BdaWord(BDA_VIDEO_COLUMNS)), BiosVideoMode());
            r.bx = MakeWord(*BdaAddress(BDA_ACTIVE_PAGE), LowByte(r.bx));
            break;
        case 0x12:  // alternate select; BL=10h: EGA configuration
            if (LowByte(r.bx) != 0x10)
                MachineFault("INT 10h AH=12h with BL=%02Xh is not modelled", LowByte(r.bx));
            if (!AdapterIsEgaOrVga()) break;  // a monochrome BIOS leaves BL at 10h
            r.bx = 0x0003;                    // BH 0 colour display, BL 3 = 256 KB of display memory
            r.cx = 0x0009;                    // CH feature bits 0, CL switches 1001b: enhanced colour display
            break;
        case 0x1A:  // display combination code; AL=00h read
            if (LowByte(r.ax) != 0x00)
                MachineFault("INT 10h AH=1Ah with AL=%02Xh is not modelled", LowByte(r.ax));
            if (machine_settings.adapter != ADAPTER_VGA) break;  // only a VGA BIOS knows 1Ah
            r.ax = MakeWord(HighByte(r.ax), 0x1A);
            r.bx = 0x0008;  // BL 08h VGA with analogue colour display active, BH 00h no other
            break;
        default: MachineFault("INT 10h AH=%02Xh is not modelled", HighByte(r.ax));
    }
}

bool MachineTextCursorRect(int& x, int& y, int& width, int& height, int& screen_width, int& screen_height) {
    EnsureMachineStarted();
    RenderScreenLines(nullptr, 0, 0, screen_width, screen_height);  // the size alone
    bool hercules = machine_settings.adapter == ADAPTER_HERCULES;
    bool graphics = hercules ? HerculesInGraphics() : BiosVideoMode() == 0x10 || BiosVideoMode() == 0x12;
    if (!graphics) return false;
    uint16_t position = BdaWord(BDA_CURSOR_POSITIONS);  // page 0: column low, row high
    constexpr int CELL_WIDTH_PIXELS = 8;
    width = CELL_WIDTH_PIXELS;
    height = hercules ? 20 : 19;  // scanlines a text row: 20 on Hercules, 19 on EGA and VGA
    x = LowByte(position) * width;
    y = HighByte(position) * height;
    return true;
}
