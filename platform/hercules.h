// SPDX-License-Identifier: MIT
// The Hercules Graphics Card: a 6845 CRT controller, the display mode
// control and configuration switch, the status port whose bit 7 follows the
// vertical retrace, and 64 KB of display memory at B000h (page 0 at B000h,
// page 1 at B800h). Offsets into the memory are 16 bits, so no store can
// leave it. Graphics lines are interleaved over four banks of 2000h bytes.
// Ref: Hercules Graphics Card Owner's Manual; Motorola MC6845 data sheet.
#pragma once

#include <cstdint>

// Hercules registers: 6845 at 3B4h index / 3B5h data, 3B8h mode control,
// 3BAh status (read), 3BFh configuration switch (write).
struct HerculesCard {
    uint8_t crtc_index = 0;  // 3B4h
    uint8_t crtc[18] = {0x61, 0x50, 0x52, 0x0F, 0x19, 0x06, 0x19, 0x19, 0x02, 0x0D, 0x0B, 0x0C};
    // 3B5h, registers 0-17; power-on: the BIOS's 80 x 25 text values
    uint8_t mode_control = 0x28;  // 3B8h: bit 1 graphics, bit 3 video enable, bit 5 blink, bit 7 page 1 shown
    uint8_t config = 0x00;        // 3BFh: bit 0 graphics allowed, bit 1 page 1 memory enabled
    uint32_t status_reads = 0;    // reads of 3BAh so far; bit 7 follows from it
    uint8_t memory[65536] = {};   // B000:0000 to B000:FFFF
    uint8_t changed = 0;          // 1 after any store since the host last presented
};
extern HerculesCard hercules_card;

// Inline, as the EGA/VGA path is: a glyph is 20 stores, a scroll thousands.
[[gnu::always_inline]] inline uint8_t HerculesLoad(uint16_t offset) { return hercules_card.memory[offset]; }
[[gnu::always_inline]] inline void HerculesStore(uint16_t offset, uint8_t value) {
    hercules_card.memory[offset] = value;
    hercules_card.changed = 1;
}

constexpr uint8_t HERCULES_MODE_GRAPHICS = 0x02;
constexpr uint8_t HERCULES_MODE_VIDEO_ON = 0x08;
constexpr uint8_t HERCULES_MODE_PAGE_1 = 0x80;
constexpr uint16_t HERCULES_PAGE_1_OFFSET = 0x8000;

constexpr uint8_t HERCULES_CONFIG_GRAPHICS = 0x01;  // 3BFh bit 0: graphics mode allowed
constexpr uint8_t HERCULES_CONFIG_PAGE_1 = 0x02;    // 3BFh bit 1: page 1 enabled

// The card takes mode control bit 1 (graphics) only while the configuration
// switch allows graphics, and bit 7 (show page 1) only while it enables
// page 1: a program that forgets 3BFh sees text mode and page 0.
inline bool HerculesInGraphics() {
    return (hercules_card.mode_control & HERCULES_MODE_GRAPHICS) &&
           (hercules_card.config & HERCULES_CONFIG_GRAPHICS);
}
inline bool HerculesShowsPage1() {
    return (hercules_card.mode_control & HERCULES_MODE_PAGE_1) &&
           (hercules_card.config & HERCULES_CONFIG_PAGE_1);
}

// The card's text mode, as the BIOS's mode 7 leaves it.
void SetHerculesTextMode();
