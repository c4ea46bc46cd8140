// SPDX-License-Identifier: MIT
// Display memory turned into the picture the monitor shows, for the window
// and the snapshots alike. EGA/VGA graphics: a pixel's colour is the 4-bit
// value of its bits in the four planes, through the default palette.
// Hercules graphics: one bit a pixel, lines interleaved over four banks of
// 2000h bytes, page 0 or 1 by mode control bit 7, shown only while mode
// control and configuration switch have graphics on and video is enabled.
// A text mode shows black at the adapter's graphics size. One table
// look-up turns a byte of a plane into the bits of 8 pixels. The window's
// frames render only the lines whose display memory differs from a copy
// of what its last frame rendered (a key changes a few text rows).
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

// What the screen shows, apart from display memory's bytes: its size, and
// whether and from where a picture is shown.
struct ScreenLook {
    int width = 0;
    int height = 0;
    uint8_t adapter = 0;
    uint8_t shown = 0;  // 0: a dark screen (a text mode, Hercules video off)
    uint8_t page1 = 0;  // Hercules: page 1 shown
    bool operator==(const ScreenLook&) const = default;
};

ScreenLook LookOfScreen() {
    ScreenLook look;
    look.adapter = machine_settings.adapter;
    uint8_t mode = BiosVideoMode();
    switch (machine_settings.adapter) {
        case ADAPTER_HERCULES:
            look.width = 720;
            look.height = 348;
            look.shown = HerculesInGraphics() && (hercules_card.mode_control & HERCULES_MODE_VIDEO_ON);
            look.page1 = HerculesShowsPage1() ? 1 : 0;
            break;
        case ADAPTER_EGA:
        case ADAPTER_VGA:
            look.width = 640;
            look.height = mode == 0x12                              ? 480
                          : mode == 0x10                            ? 350
                          : machine_settings.adapter == ADAPTER_VGA ? 480
                                                                    : 350;
            look.shown = mode == 0x10 || mode == 0x12;
            break;
        default:  // no adapter: a dark 640 x 480 screen
            look.width = 640;
            look.height = 480;
            break;
    }
    return look;
}

void RenderLooking(const ScreenLook& look, uint32_t* pixels, int first, int count) {
    if (!look.shown)
        std::memset(pixels, 0, sizeof(uint32_t) * look.width * count);
    else if (look.adapter == ADAPTER_HERCULES)
        RenderHercules(pixels, look.width, first, count);
    else
        RenderPlanar(pixels, first, count);
}

// A line's display memory, as the picture reads it: 80 cells of four
// planes on EGA/VGA, 90 bytes of the shown page's bank on Hercules (never
// past the end of its 64 KB).
constexpr size_t LINE_BYTES_MAX = 80 * sizeof(uint32_t);
const uint8_t* LineMemory(const ScreenLook& look, int y, size_t& bytes) {
    if (look.adapter == ADAPTER_HERCULES) {
        bytes = 90;
        uint16_t page = look.page1 ? HERCULES_PAGE_1_OFFSET : 0;
        return hercules_card.memory + page + 0x2000 * (y % 4) + 90 * (y / 4);
    }
    bytes = LINE_BYTES_MAX;
    return reinterpret_cast<const uint8_t*>(vga_memory.planes + 80 * y);
}

// What RenderScreenChanges last rendered: the look, and each line's display
// memory as it was then.
struct ShownScreen {
    uint8_t valid = 0;
    ScreenLook look;
    uint8_t lines[SCREEN_MAX_LINES][LINE_BYTES_MAX] = {};
};
ShownScreen shown_screen;

}  // namespace

void RenderScreenLines(uint32_t* pixels, int first, int count, int& width, int& height) {
    EnsureMachineStarted();
    ScreenLook look = LookOfScreen();
    width = look.width;
    height = look.height;
    if (first < 0 || first >= height || count <= 0) return;
    if (count > height - first) count = height - first;
    RenderLooking(look, pixels, first, count);
}

int RenderScreenChanges(uint32_t* pixels, uint8_t* changed, bool everything, int& width, int& height) {
    EnsureMachineStarted();
    ScreenLook look = LookOfScreen();
    width = look.width;
    height = look.height;
    std::memset(changed, 0, SCREEN_MAX_LINES);
    bool all = everything || !shown_screen.valid || !(look == shown_screen.look);
    shown_screen.valid = 1;
    shown_screen.look = look;
    if (!look.shown && !all) return 0;  // dark before and dark still
    int rendered = 0;
    for (int y = 0; y < height; y++) {
        if (look.shown) {
            size_t bytes = 0;
            const uint8_t* memory = LineMemory(look, y, bytes);
            if (!all && std::memcmp(shown_screen.lines[y], memory, bytes) == 0) continue;
            std::memcpy(shown_screen.lines[y], memory, bytes);
        }
        RenderLooking(look, pixels + static_cast<size_t>(y) * width, y, 1);
        changed[y] = 1;
        rendered++;
    }
    return rendered;
}

void RenderScreen(uint32_t* pixels, int& width, int& height) {
    RenderScreenLines(pixels, 0, SCREEN_MAX_LINES, width, height);
}

bool MachineTakeScreenChanged() {
    EnsureMachineStarted();
    bool changed = vga_memory.changed || hercules_card.changed || video_state.screen_changed;
    if (vga_memory.changed) vga_memory_used = 1;
    vga_memory.changed = 0;
    hercules_card.changed = 0;
    video_state.screen_changed = 0;
    return changed;
}
