// SPDX-License-Identifier: MIT
// The printout's sheets as PNG files (libpng) and as a PDF (cairo), each
// printer page at its true size, centred on the paper it is printed on and
// never scaled: a US Letter page on A4 loses an eighth of an inch at each
// side (where no printer of ours inks) and gains a third of an inch of
// white above and below. The PDF goes to a file or to any writer, such as
// a print job that a spooler takes as it comes.
#include <cairo-pdf.h>
#include <cairo.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "tools/printout/printout.h"

namespace printout {

int SquarePixelDpi(int dpi_x, int dpi_y) { return std::lcm(dpi_x, dpi_y); }

namespace {

// A page as blocks of repeat_x by repeat_y pixels a dot, pixel_dpi_x by
// pixel_dpi_y pixels an inch, in the middle of a sheet of the paper.
bool WriteDotBlocks(const Page& page, int repeat_x, int repeat_y, int pixel_dpi_x, int pixel_dpi_y,
                    const Paper& paper, const std::string& path, std::string& error) {
    const int width = static_cast<int>(std::lround(paper.width_inches * pixel_dpi_x));
    const int height = static_cast<int>(std::lround(paper.height_inches * pixel_dpi_y));
    // Where the page's top left corner lies on the sheet; below 0 where the
    // page is larger than the paper (Letter's width on A4).
    const int left = (width - page.width_dots * repeat_x) / 2;
    const int top = (height - page.height_dots * repeat_y) / 2;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot create " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        error = "cannot write " + path;
        return false;
    }
    png_init_io(png, file);
    // 1-bit grey, 0 black: ink is written as 0, paper as 1.
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 1,
                 PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_pHYs(png, info, static_cast<png_uint_32>(std::lround(pixel_dpi_x / 0.0254)),
                 static_cast<png_uint_32>(std::lround(pixel_dpi_y / 0.0254)), PNG_RESOLUTION_METER);
    png_write_info(png, info);
    std::vector<uint8_t> row(static_cast<size_t>((width + 7) / 8));
    for (int sheet_y = 0; sheet_y < height; ++sheet_y) {
        std::fill(row.begin(), row.end(), 0xFF);
        int y = sheet_y - top;
        if (y >= 0 && y < page.height_dots * repeat_y) {
            y /= repeat_y;
            for (int x = 0; x < page.width_dots; ++x) {
                if (!PageDot(page, x, y)) continue;
                int from = std::max(left + x * repeat_x, 0);
                int to = std::min(left + (x + 1) * repeat_x, width);
                for (int i = from; i < to; ++i)
                    row[static_cast<size_t>(i / 8)] &= static_cast<uint8_t>(~(0x80 >> (i % 8)));
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(file) != 0) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// Draws the pages into a PDF surface of the paper's size.
bool DrawPdf(const Printout& printout, const Paper& paper, cairo_surface_t* pdf, const std::string& name,
             std::string& error) {
    constexpr double POINTS = 72.0;
    if (cairo_surface_status(pdf) != CAIRO_STATUS_SUCCESS) {
        error = "cannot create " + name + ": " + cairo_status_to_string(cairo_surface_status(pdf));
        cairo_surface_destroy(pdf);
        return false;
    }
    cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_CREATOR, "yomitoria-printout");
    cairo_t* cr = cairo_create(pdf);
    const double left = (paper.width_inches - PAPER_WIDTH_INCHES) / 2 * POINTS;
    const double top = (paper.height_inches - PAPER_HEIGHT_INCHES) / 2 * POINTS;
    for (const Page& page : printout.pages) {
        // Cairo's A1 pixels: 32-bit words in the machine's byte order, the
        // first pixel in the low bit on a little-endian machine.
        cairo_surface_t* mask =
            cairo_image_surface_create(CAIRO_FORMAT_A1, page.width_dots, page.height_dots);
        cairo_surface_flush(mask);
        uint8_t* data = cairo_image_surface_get_data(mask);
        int stride = cairo_image_surface_get_stride(mask);
        const bool little_endian = [] {
            uint16_t one = 1;
            return *reinterpret_cast<uint8_t*>(&one) == 1;
        }();
        for (int y = 0; y < page.height_dots; ++y) {
            uint32_t* words = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
            const uint8_t* bits = page.bits.data() + static_cast<size_t>(y) * page.row_bytes;
            for (int i = 0; i < page.row_bytes; ++i) {
                if (bits[i] == 0) continue;
                for (int k = 0; k < 8; ++k) {
                    int x = 8 * i + k;
                    if (!(bits[i] & (0x80 >> k)) || x >= page.width_dots) continue;
                    words[x / 32] |= little_endian ? 1u << (x % 32) : 0x80000000u >> (x % 32);
                }
            }
        }
        cairo_surface_mark_dirty(mask);
        cairo_save(cr);
        cairo_translate(cr, left, top);
        cairo_scale(cr, POINTS / printout.dpi_x, POINTS / printout.dpi_y);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(mask);
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
        cairo_mask(cr, pattern);
        cairo_pattern_destroy(pattern);
        cairo_restore(cr);
        cairo_surface_destroy(mask);
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(pdf);
    cairo_status_t status = cairo_surface_status(pdf);
    cairo_surface_destroy(pdf);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + name + ": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}

struct PdfWriter {
    PdfWrite write = nullptr;
    void* context = nullptr;
};

cairo_status_t WritePdfPiece(void* closure, const unsigned char* data, unsigned int length) {
    const PdfWriter* writer = static_cast<const PdfWriter*>(closure);
    return writer->write(writer->context, data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

constexpr double POINTS_PER_INCH = 72.0;

}  // namespace

bool WritePagePng(const Page& page, int dpi_x, int dpi_y, PngPixels pixels, const Paper& paper,
                  const std::string& path, std::string& error) {
    // Square pixels: each dot becomes a block of pixels on the grid both
    // pitches divide (a 9-pin dot, 1/90 by 1/72 inch, is 4 x 5 pixels at
    // 360 dpi), so that an image viewer shows the page in its proportions.
    if (pixels == PNG_DOT_PIXELS) return WriteDotBlocks(page, 1, 1, dpi_x, dpi_y, paper, path, error);
    int grid_dpi = SquarePixelDpi(dpi_x, dpi_y);
    return WriteDotBlocks(page, grid_dpi / dpi_x, grid_dpi / dpi_y, grid_dpi, grid_dpi, paper, path, error);
}

bool WritePdf(const Printout& printout, const Paper& paper, const std::string& path, std::string& error) {
    cairo_surface_t* pdf = cairo_pdf_surface_create(path.c_str(), paper.width_inches * POINTS_PER_INCH,
                                                    paper.height_inches * POINTS_PER_INCH);
    return DrawPdf(printout, paper, pdf, path, error);
}

bool WritePdfTo(const Printout& printout, const Paper& paper, PdfWrite write, void* context,
                const std::string& name, std::string& error) {
    PdfWriter writer{write, context};
    cairo_surface_t* pdf = cairo_pdf_surface_create_for_stream(WritePdfPiece, &writer,
                                                               paper.width_inches * POINTS_PER_INCH,
                                                               paper.height_inches * POINTS_PER_INCH);
    return DrawPdf(printout, paper, pdf, name, error);
}

}  // namespace printout
