// SPDX-License-Identifier: MIT
// The fixture of the display tests: a machine reset to power-on with the
// chosen adapter detected and in its graphics mode, two synthetic fonts in
// place of "YT31.FNT" (every glyph byte different, so a wrong glyph, row or
// half shows), and readers of display memory by cell and scanline.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "core/core.h"
#include "display/display.h"
#include "document/document.h"
#include "fonts/fonts.h"
#include "host/host.h"
#include "input/input.h"
#include "platform/platform.h"
#include "platform/settings.h"
#include "support/host_records.h"

namespace display_test {

// Half-width glyph n, dot row k; full-width glyph i, byte j.
inline uint8_t HalfDots(uint16_t n, uint16_t k) {
    return static_cast<uint8_t>((n * 0x35 + k * 0x1D + 0x5A) ^ (k << 4));
}
inline uint8_t FullByte(uint32_t i, uint32_t j) { return static_cast<uint8_t>(i * 7 + j * 13 + 0x21); }

inline std::vector<uint8_t>& HalfFont() {
    static std::vector<uint8_t> font = [] {
        std::vector<uint8_t> f(HALF_WIDTH_FONT_BYTES);
        for (uint16_t n = 0; n < HALF_WIDTH_GLYPHS; ++n)
            for (uint16_t k = 0; k < 16; ++k) f[16 * n + k] = HalfDots(n, k);
        return f;
    }();
    return font;
}

inline std::vector<uint8_t>& FullFont() {
    static std::vector<uint8_t> font = [] {
        std::vector<uint8_t> f(FULL_WIDTH_FONT_BYTES);
        for (uint32_t i = 0; i < FULL_WIDTH_GLYPHS; ++i)
            for (uint32_t j = 0; j < 32; ++j) f[32 * i + j] = FullByte(i, j);
        return f;
    }();
    return font;
}

// The dot bytes a cell should show, scanline by scanline (20 for Hercules).
using CellDots = std::array<uint8_t, 20>;

inline CellDots HalfCell(uint16_t n, bool extends) {
    CellDots d{};
    for (uint16_t k = 0; k < 16; ++k) d[k] = HalfDots(n, k);
    for (uint16_t k = 16; k < 20; ++k) d[k] = extends ? d[15] : 0;
    return d;
}

// Glyph n of a loaded half-width font.
inline CellDots HalfCellOf(const uint8_t* font, uint16_t n) {
    CellDots d{};
    for (uint16_t k = 0; k < 16; ++k) d[k] = font[16 * n + k];
    return d;
}

// Left (half 0) or right (half 1) cell of full-width glyph i.
inline CellDots FullCell(uint16_t i, int half, bool extends) {
    CellDots d{};
    for (uint16_t k = 0; k < 16; ++k) d[k] = FullByte(i, 2 * k + (half == 0 ? 1 : 0));
    for (uint16_t k = 16; k < 20; ++k) d[k] = extends ? d[15] : 0;
    return d;
}

inline CellDots SolidCell(uint8_t dots) {
    CellDots d{};
    d.fill(dots);
    return d;
}

// The four planes of a byte of dots in ink on paper, as VgaMemory keeps them.
inline uint32_t EgaWord(uint8_t dots, uint8_t ink, uint8_t paper) {
    uint32_t w = 0;
    for (int p = 0; p < 4; ++p) {
        uint8_t plane = static_cast<uint8_t>(((ink >> p) & 1 ? dots : 0) | ((paper >> p) & 1 ? ~dots : 0));
        w |= uint32_t{plane} << (8 * p);
    }
    return w;
}

inline uint16_t Scanlines() { return display_info.adapter == HERCULES ? 20 : 19; }

// The cell as raw display bytes, one word per scanline (Hercules: the byte).
inline std::vector<uint32_t> CellBytes(uint16_t column, uint16_t row) {
    std::vector<uint32_t> bytes;
    for (uint16_t k = 0; k < Scanlines(); ++k) {
        if (display_info.adapter == HERCULES)
            bytes.push_back(HerculesLoad(HerculesCellOffset(column, row, k)));
        else
            bytes.push_back(vga_memory.planes[EgaCellOffset(column, row, k)]);
    }
    return bytes;
}

// What the cell must hold when it shows `dots` in the pen colours.
inline std::vector<uint32_t> ExpectedBytes(const CellDots& dots, uint8_t ink, uint8_t paper) {
    std::vector<uint32_t> bytes;
    for (uint16_t k = 0; k < Scanlines(); ++k) {
        if (display_info.adapter == HERCULES)
            bytes.push_back(ink != 0 ? dots[k] : static_cast<uint8_t>(~dots[k]));
        else
            bytes.push_back(EgaWord(dots[k], ink, paper));
    }
    return bytes;
}

// The whole of display memory, to compare before and after.
inline std::vector<uint32_t> ScreenBytes() {
    std::vector<uint32_t> all;
    if (display_info.adapter == HERCULES) {
        for (uint32_t i = 0; i < 0x10000; ++i) all.push_back(HerculesLoad(static_cast<uint16_t>(i)));
    } else {
        all.assign(std::begin(vga_memory.planes), std::end(vga_memory.planes));
    }
    return all;
}

// Fills every byte of the screen with a pattern that differs from byte to byte.
inline void PaintNoise() {
    if (display_info.adapter == HERCULES) {
        for (uint32_t i = 0; i < 0x8000; ++i)
            HerculesStore(static_cast<uint16_t>(i), static_cast<uint8_t>(i * 31 + (i >> 8) * 7 + 3));
    } else {
        for (uint32_t i = 0; i < 0x10000; ++i) vga_memory.planes[i] = i * 0x9E3779B1u;
    }
}

class DisplayTest : public ::testing::Test {
protected:
    MachineSettings saved_settings;  // as the environment set them

    void StartAdapter(uint8_t adapter) {
        machine_settings.adapter = adapter;
        ResetMachine();
        HostReset();
        DetectDisplayAdapter();
        fonts.half_width = HalfFont().data();
        fonts.full_width = FullFont().data();
        view_state = {};
        mouse_state = {};
    }
    void SetUp() override {
        EnsureMachineStarted();
        saved_settings = machine_settings;
        StartAdapter(ADAPTER_VGA);
    }
    void TearDown() override {
        fonts = {};
        page_table = {};
        machine_settings = saved_settings;
        ResetMachine();
    }
    // A store of slot 0 alone, empty: 102 rows.
    static void SmallCellStore() {
        AllocateConventionalPages();
        for (uint16_t i = 1; i < PAGE_SLOTS; ++i) page_table.kind[i] = PAGE_NONE;
        page_table.conventional_pages = 1;
        ComputeRowCapacity();
    }
};

constexpr uint8_t ADAPTERS[] = {ADAPTER_VGA, ADAPTER_EGA, ADAPTER_HERCULES};
inline const char* AdapterName(uint8_t a) {
    return a == ADAPTER_VGA ? "VGA" : a == ADAPTER_EGA ? "EGA" : "Hercules";
}

}  // namespace display_test
