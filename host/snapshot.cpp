// What the host writes for scripts and tests: a PNG of the screen at the
// adapter's native resolution (one PNG pixel per screen pixel, 8-bit RGB,
// the same pixels the window shows before scaling), and the cells dump, the
// document's rows as the cell store holds them, read through ReadCell as a
// debugger would. Reading may map another expanded-memory page into the
// frame; the page the program had mapped is put back afterwards.
// Ref: libpng 1.6 manual, "simplified API".
#include <png.h>

#include <cstdio>
#include <vector>

#include "core/core.h"
#include "document/document.h"
#include "host/host.h"
#include "platform/host_seam.h"

bool WriteSnapshot(const std::string& path) {
    std::vector<uint32_t> pixels(SCREEN_MAX_PIXELS);
    int width = 0, height = 0;
    RenderScreen(pixels.data(), width, height);
    if (width <= 0 || height <= 0 || width * height > SCREEN_MAX_PIXELS) return false;

    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < static_cast<size_t>(width) * height; i++) {
        rgb[3 * i + 0] = static_cast<uint8_t>(pixels[i] >> 16);
        rgb[3 * i + 1] = static_cast<uint8_t>(pixels[i] >> 8);
        rgb[3 * i + 2] = static_cast<uint8_t>(pixels[i]);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    image.flags = PNG_IMAGE_FLAG_FAST;  // a snapshot is read back by scripts and tests: speed over size
    int ok = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), width * 3, nullptr);
    png_image_free(&image);
    return ok != 0;
}

// Row layout, one line a row, "\n" line ends:
//   "0041 0042 ... 0000\n"   80 words of 4 upper-case hex digits, 79 blanks
bool WriteCellsDump(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    uint16_t mapped_before = page_table.mapped_page;
    bool ok = true;
    for (uint32_t row = 0; row <= document_info.final_row && ok; row++) {
        char line[ROW_CELLS * 5 + 1];
        char* p = line;
        for (uint16_t column = 0; column < ROW_CELLS; column++) {
            std::snprintf(p, 6, "%04X ", static_cast<unsigned>(ReadCell(column, static_cast<uint16_t>(row))));
            p += 5;
        }
        p[-1] = '\n';
        ok = std::fwrite(line, 1, ROW_CELLS * 5, file) == ROW_CELLS * 5;
    }
    if (mapped_before != NO_MAPPED_PAGE) MapEmsPage(mapped_before);
    if (std::fclose(file) != 0) ok = false;
    return ok;
}
