// SPDX-License-Identifier: MIT
// The screen as a test reads it back: RGB pixels of the adapter's native
// resolution, live from display memory (RenderScreen, as the window and the
// snapshots see it) or from a snapshot PNG written by an input script.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "display/display.h"
#include "platform/host_seam.h"
#include "support/png_file.h"

namespace yt_test {

struct Screen {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB, row by row
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool operator==(const Screen&) const = default;
};

inline Screen TakeScreen() {
    Screen s;
    s.pixels.assign(SCREEN_MAX_PIXELS, 0);
    RenderScreen(s.pixels.data(), s.width, s.height);
    s.pixels.resize(static_cast<size_t>(s.width) * s.height);
    return s;
}

// An empty Screen when the file cannot be read as a PNG.
inline Screen ReadPng(const std::string& path) {
    Screen s;
    Picture picture;
    if (!ReadPicture(path, picture)) return s;
    s.width = static_cast<int>(picture.width);
    s.height = static_cast<int>(picture.height);
    s.pixels.resize(static_cast<size_t>(s.width) * s.height);
    const std::vector<uint8_t>& rgb = picture.rgb;
    for (size_t i = 0; i < s.pixels.size(); ++i)
        s.pixels[i] = static_cast<uint32_t>(rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2]);
    return s;
}

// Scanlines per text row in the screen's pixels.
inline int RowHeight() { return display_info.adapter == HERCULES ? 20 : 19; }

// The pixels of the text cells left..right, top..bottom are the same on both
// screens (false when the screens differ in size or are empty).
inline bool CellsEqual(const Screen& a, const Screen& b, int left, int top, int right, int bottom) {
    if (a.width != b.width || a.height != b.height || a.pixels.empty()) return false;
    int h = RowHeight();
    for (int y = top * h; y < (bottom + 1) * h && y < a.height; ++y)
        for (int x = left * 8; x < (right + 1) * 8; ++x)
            if (a.At(x, y) != b.At(x, y)) return false;
    return true;
}

// Every pixel of the cell is the given colour.
inline bool CellIs(const Screen& s, int column, int row, uint32_t colour) {
    int h = RowHeight();
    for (int y = row * h; y < (row + 1) * h; ++y)
        for (int x = column * 8; x < column * 8 + 8; ++x)
            if (s.At(x, y) != colour) return false;
    return true;
}

// The colour of the bottom (gap) scanline of a cell, which holds only paper.
inline uint32_t PaperOf(const Screen& s, int column, int row) {
    return s.At(column * 8 + 1, row * RowHeight() + RowHeight() - 1);
}

}  // namespace yt_test
