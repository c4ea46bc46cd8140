// SPDX-License-Identifier: MIT
// Fuzz target of the font loaders: "YT31.FNT" through LoadFontsAndStore and
// "YT32.FNT" through the 24-dot rasteriser, each short, exact, long or
// missing, their first 8 KB the input's bytes repeated. Then text is drawn from the
// loaded screen fonts and a row of glyphs rasterised into the band buffer
// for the model the input picks, reading the printer font record by record
// as the print engine does.
//
// Input: byte 0 the two files' lengths (bits 0-1 YT31, bits 2-3 YT32: 0 exact,
// 1 as bytes 1-2 say x 8 (0 to 512 KB), 2 exact + bytes 1-2, 3 missing), bits
// 4-5 the model; bytes 3.. the glyphs to print and the files' contents.
#include <unistd.h>

#include <cstring>
#include <vector>

#include "core/core.h"
#include "display/display.h"
#include "document/document.h"
#include "fonts/fonts.h"
#include "fuzz/fuzz_common.h"
#include "platform/platform.h"
#include "printing/printing.h"

namespace {

constexpr size_t HEADER_BYTES = 3;
constexpr uint32_t PATTERN_BYTES = 8192;

// Writes `name` with the length byte 0 picks, or removes it; the bytes run
// through `body` again and again (zeros when it is empty). False when missing.
bool MakeFile(const char* name, uint8_t choice, uint16_t length_word, uint32_t exact, const uint8_t* body,
              size_t body_size) {
    uint32_t length = exact;
    switch (choice & 3) {
        case 0: length = exact; break;
        case 1: length = uint32_t{length_word} * 8; break;
        case 2: length = exact + length_word; break;
        case 3: unlink(name); return false;
    }
    // The body repeated over the first 8 KB; the rest of the length a hole
    // of zeros, which costs no writing (only the lengths and the glyphs the
    // body names matter to the readers' bounds).
    static std::vector<uint8_t> bytes;
    bytes.assign(length < PATTERN_BYTES ? length : PATTERN_BYTES, 0);
    if (body_size > 0)
        for (uint32_t i = 0; i < bytes.size(); ++i) bytes[i] = body[i % body_size];
    fuzz::WriteFile(name, bytes.data(), bytes.size());
    if (truncate(name, length) != 0) fuzz::Fail("cannot set the font file's length");
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartMachine("vga", "0", "260");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < HEADER_BYTES) return 0;
    uint8_t choice = data[0];
    uint16_t length_word = static_cast<uint16_t>(data[1] | data[2] << 8);
    const uint8_t* body = data + HEADER_BYTES;
    size_t body_size = size - HEADER_BYTES;

    bool screen_font = MakeFile("YT31.FNT", choice, length_word, FONT_FILE_BYTES, body, body_size);
    bool printer_font =
        MakeFile("YT32.FNT", choice >> 2, length_word, PRINTER_FONT_FILE_BYTES, body, body_size);

    ResetMachine();
    fonts = {};
    print_buffers = {};
    page_table = {};
    display_info = {};
    DetectDisplayAdapter();
    uint16_t loaded = LoadFontsAndStore();
    if (loaded != (screen_font ? 1 : 0)) fuzz::Fail("LoadFontsAndStore's answer does not match the file");
    if (!loaded) {
        DosCloseAll();
        return 0;
    }
    if (page_table.row_capacity == 0) fuzz::Fail("no room for the document next to the fonts");

    // The glyphs of the body's start, as a string and as a printed row.
    std::vector<char> text(body, body + (body_size < 80 ? body_size : 80));
    text.push_back('\0');
    text_pen.column = 0;
    text_pen.row = 2;
    DrawString(text.data());

    static const int16_t MODELS[4] = {EPSON9PIN, EPSON24PIN, LASERJET, EPSON24PIN};
    print_settings.model = MODELS[(choice >> 4) & 3];
    if (print_settings.model != EPSON9PIN) {
        print_buffers.printer_font = DosOpen("YT32.FNT", "rb");
        if ((print_buffers.printer_font != nullptr) != printer_font)
            fuzz::Fail("YT32.FNT opened against the file");
    }
    std::memset(print_buffers.band_buffer, 0, BAND_BUFFER_BYTES);
    for (size_t i = 0; i + 1 < text.size() && i < 80; i += 2) {
        int16_t column = static_cast<int16_t>(i);
        uint16_t code =
            static_cast<uint16_t>(static_cast<uint8_t>(text[i]) << 8 | static_cast<uint8_t>(text[i + 1]));
        RasterizeFullWidth(GlyphIndex(code), column);
        RasterizeHalfWidth(static_cast<uint8_t>(text[i + 1]) % HALF_WIDTH_GLYPHS,
                           static_cast<int16_t>(column + 1));
    }
    if (print_buffers.printer_font) {
        DosClose(print_buffers.printer_font);
        print_buffers.printer_font = nullptr;
    }
    DosCloseAll();
    return 0;
}
