// The screen as a test reads it back: RGB pixels of the adapter's native
// resolution, live from display memory (RenderScreen, as the window and the
// snapshots see it) or from a snapshot PNG written by an input script.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host_seam.h"

namespace yt_test {

struct Screen {
    int width  = 0;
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
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return s;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return s;
    s.width = static_cast<int>(image.width);
    s.height = static_cast<int>(image.height);
    s.pixels.resize(static_cast<size_t>(s.width) * s.height);
    for (size_t i = 0; i < s.pixels.size(); ++i)
        s.pixels[i] = static_cast<uint32_t>(rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2]);
    return s;
}

}  // namespace yt_test
