// What the host writes for scripts and tests: a PNG of the screen at the
// adapter's native resolution (one PNG pixel per screen pixel, 8-bit RGB,
// the same pixels the window shows before scaling), and the cells dump, the
// document's rows as the cell store holds them, read through ReadCell as a
// debugger would. Reading may map another expanded-memory page into the
// frame; the page the program had mapped is put back afterwards.
// Ref: libpng 1.6 manual (writing, png_set_compression_strategy); zlib manual (Z_RLE).
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <vector>

#include "core/core.h"
#include "document/document.h"
#include "host/host.h"
#include "platform/host_seam.h"

namespace {

// libpng reports a failed write through longjmp; the file is closed by the caller.
struct PngFile {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
};

bool WritePng(PngFile& out, int width, int height, const std::vector<uint8_t>& rgb) {
    if (setjmp(png_jmpbuf(out.png))) return false;
    png_init_io(out.png, out.file);
    png_set_IHDR(out.png, out.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A screen is long runs of one colour: run-length deflate without
    // filters writes it several times faster than the default settings,
    // at about the same size.
    png_set_filter(out.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_strategy(out.png, Z_RLE);
    png_set_compression_level(out.png, 1);
    png_write_info(out.png, out.info);
    for (int y = 0; y < height; y++)
        png_write_row(out.png, rgb.data() + static_cast<size_t>(y) * width * 3);
    png_write_end(out.png, out.info);
    return true;
}

}  // namespace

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
    PngFile out;
    out.file = std::fopen(path.c_str(), "wb");
    if (out.file == nullptr) return false;
    out.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (out.png != nullptr) out.info = png_create_info_struct(out.png);
    bool ok = out.info != nullptr && WritePng(out, width, height, rgb);
    png_destroy_write_struct(&out.png, &out.info);
    if (std::fclose(out.file) != 0) ok = false;
    return ok;
}

// Row layout, one line a row, "\n" line ends:
//   "0041 0042 ... 0000\n"   80 words of 4 upper-case hex digits, 79 blanks
bool WriteCellsDump(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    uint16_t mapped_before = page_table.mapped_page;
    bool ok = true;
    for (uint32_t row = 0; row <= document_info.final_row && ok; row++) {
        static constexpr char HEX[] = "0123456789ABCDEF";
        char line[ROW_CELLS * 5];
        char* p = line;
        for (uint16_t column = 0; column < ROW_CELLS; column++) {
            Cell cell = ReadCell(column, static_cast<uint16_t>(row));
            for (int shift = 12; shift >= 0; shift -= 4) *p++ = HEX[(cell >> shift) & 0xF];
            *p++ = ' ';
        }
        p[-1] = '\n';
        ok = std::fwrite(line, 1, ROW_CELLS * 5, file) == ROW_CELLS * 5;
    }
    if (mapped_before != NO_MAPPED_PAGE) MapEmsPage(mapped_before);
    if (std::fclose(file) != 0) ok = false;
    return ok;
}
