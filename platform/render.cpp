// SPDX-License-Identifier: MIT
// Display memory turned into the picture the monitor shows, for the window
// and the snapshots alike. EGA/VGA graphics: a pixel's colour is the 4-bit
// value of its bits in the four planes, through the default palette.
// Hercules graphics: one bit a pixel, lines interleaved over four banks of
// 2000h bytes, page 0 or 1 by mode control bit 7, shown only while mode
// control and configuration switch have graphics on and video is enabled.
// A text mode shows black at the adapter's graphics size. Runs every frame:
// one table look-up turns a byte of a plane into the bits of 8 pixels.
// Ref: IBM VGA Technical Reference, "Attribute Controller" default palette;
//      Hercules Graphics Card Owner's Manual, "Graphics Mode Memory Map".
#include <cstring>

#include "platform/hercules.h"
#include "platform/host_seam.h"
#include "platform/machine_internal.h"
#include "platform/platform.h"
#include "platform/settings.h"

namespace {

// The 16 colours the mode set's palette gives (0xRRGGBB).
constexpr uint32_t DEFAULT_PALETTE[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};
constexpr uint32_t HERCULES_LIT = 0xFFFFFF;
constexpr uint32_t HERCULES_DARK = 0x000000;

// SPREAD[b] holds bit 7 of b in byte 0 (the leftmost pixel), bit 6 in
// byte 1, ..., bit 0 in byte 7; each byte is 0 or 1.
struct SpreadTable {
    uint64_t bits[256] = {};
    constexpr SpreadTable() {
        for (int b = 0; b < 256; b++)
            for (int i = 0; i < 8; i++)
                if (b & (0x80 >> i)) bits[b] |= uint64_t{1} << (8 * i);
    }
};
constexpr SpreadTable SPREAD;

void RenderPlanar(uint32_t* pixels, int first, int count) {
    constexpr int BYTES_PER_LINE = 80;
    const uint32_t* cell = vga_memory.planes;
    uint32_t* out = pixels;
    for (int i = BYTES_PER_LINE * first; i < BYTES_PER_LINE * (first + count); i++, out += 8) {
        uint32_t c = cell[i];
        uint64_t colours = SPREAD.bits[c & 0xFF] | SPREAD.bits[(c >> 8) & 0xFF] << 1 |
                           SPREAD.bits[(c >> 16) & 0xFF] << 2 | SPREAD.bits[c >> 24] << 3;
        for (int p = 0; p < 8; p++) out[p] = DEFAULT_PALETTE[(colours >> (8 * p)) & 0x0F];
    }
}

void RenderHercules(uint32_t* pixels, int width, int first, int count) {
    constexpr int BYTES_PER_LINE = 90;
    uint16_t page = HerculesShowsPage1() ? HERCULES_PAGE_1_OFFSET : 0;
    uint32_t* out = pixels;
    for (int y = first; y < first + count; y++) {
        uint16_t line = static_cast<uint16_t>(page + 0x2000 * (y % 4) + BYTES_PER_LINE * (y / 4));
        for (int x = 0; x < width / 8; x++, out += 8) {
            uint8_t b = hercules_card.memory[static_cast<uint16_t>(line + x)];
            for (int p = 0; p < 8; p++) out[p] = (b & (0x80 >> p)) ? HERCULES_LIT : HERCULES_DARK;
        }
    }
}

}  // namespace

void RenderScreenLines(uint32_t* pixels, int first, int count, int& width, int& height) {
    EnsureMachineStarted();
    uint8_t mode = BiosVideoMode();
    bool shown = false;
    switch (machine_settings.adapter) {
        case ADAPTER_HERCULES:
            width = 720;
            height = 348;
            shown = HerculesInGraphics() && (hercules_card.mode_control & HERCULES_MODE_VIDEO_ON);
            break;
        case ADAPTER_EGA:
        case ADAPTER_VGA:
            width = 640;
            height = mode == 0x12                              ? 480
                     : mode == 0x10                            ? 350
                     : machine_settings.adapter == ADAPTER_VGA ? 480
                                                               : 350;
            shown = mode == 0x10 || mode == 0x12;
            break;
        default:  // no adapter: a dark 640 x 480 screen
            width = 640;
            height = 480;
            break;
    }
    if (first < 0 || first >= height || count <= 0) return;
    if (count > height - first) count = height - first;
    if (!shown)
        std::memset(pixels, 0, sizeof(uint32_t) * width * count);
    else if (machine_settings.adapter == ADAPTER_HERCULES)
        RenderHercules(pixels, width, first, count);
    else
        RenderPlanar(pixels, first, count);
}

void RenderScreen(uint32_t* pixels, int& width, int& height) {
    RenderScreenLines(pixels, 0, SCREEN_MAX_LINES, width, height);
}

bool MachineTakeScreenChanged() {
    EnsureMachineStarted();
    bool changed = vga_memory.changed || hercules_card.changed || video_state.screen_changed;
    vga_memory.changed = 0;
    hercules_card.changed = 0;
    video_state.screen_changed = 0;
    return changed;
}
