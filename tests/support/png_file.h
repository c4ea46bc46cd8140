// SPDX-License-Identifier: MIT
// A PNG file read back as 8-bit RGB, for the tests and the test runners that
// compare snapshots: libpng's simplified reader, three bytes a pixel.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace yt_test {

struct Picture {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t format = 0;       // the PNG's own colour type, as libpng reads it
    std::vector<uint8_t> rgb;  // row by row
    uint32_t At(uint32_t x, uint32_t y) const {
        size_t i = (static_cast<size_t>(y) * width + x) * 3;
        return static_cast<uint32_t>(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
    }
};

// False when the file cannot be read as a PNG; then libpng's reason is in
// error, when one is asked for.
inline bool ReadPicture(const std::string& path, Picture& picture, std::string* error = nullptr) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        if (error) *error = image.message;
        return false;
    }
    picture.format = image.format;
    image.format = PNG_FORMAT_RGB;
    picture.width = image.width;
    picture.height = image.height;
    picture.rgb.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) {
        if (error) *error = image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

}  // namespace yt_test
