// SPDX-License-Identifier: MIT
// Fuzz target of DrawString: any byte string at any pen position and in any
// colours, on each of the three adapters, over synthetic fonts of exactly
// the fonts' sizes (so a glyph number past the font is a heap overflow).
// Input: adapter, pen column and row (16 bits each), ink, paper, then the
// string. A pen on a row of the screen must leave every byte of display
// memory outside that row as it was.
#include <cstring>
#include <vector>

#include "display/display.h"
#include "fonts/fonts.h"
#include "fuzz/fuzz_common.h"
#include "platform/hercules.h"
#include "platform/platform.h"
#include "platform/settings.h"

namespace {

constexpr size_t HEADER_BYTES = 7;

std::vector<uint8_t>* half_font;
std::vector<uint8_t>* full_font;
uint8_t current_adapter = 0xFF;

void UseAdapter(uint8_t adapter) {
    if (adapter == current_adapter) return;
    machine_settings.adapter = adapter;
    ResetMachine();
    display_info = {};
    DetectDisplayAdapter();
    if (display_info.adapter != adapter) fuzz::Fail("the adapter asked for was not found");
    current_adapter = adapter;
}

// Display memory as bytes: the four planes of EGA/VGA, or Hercules' 64 KB.
void Screen(std::vector<uint32_t>& out) {
    out.resize(0x10000);
    if (display_info.adapter == HERCULES) {
        for (uint32_t i = 0; i < 0x10000; ++i) out[i] = hercules_card.memory[i];
    } else {
        std::memcpy(out.data(), vga_memory.planes, sizeof(uint32_t) * 0x10000);
    }
}

bool InsideRow(uint32_t offset, uint16_t row) {
    if (display_info.adapter == HERCULES) {
        uint32_t in_bank = offset % HERCULES_BANK_BYTES;
        return offset < 4u * HERCULES_BANK_BYTES && in_bank >= HERCULES_ROW_BYTES * row &&
               in_bank < HERCULES_ROW_BYTES * (row + 1u);
    }
    return offset >= EGA_ROW_BYTES * row && offset < EGA_ROW_BYTES * (row + 1u);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartMachine("vga", "0", "500");
    half_font = new std::vector<uint8_t>(HALF_WIDTH_FONT_BYTES);
    full_font = new std::vector<uint8_t>(FULL_WIDTH_FONT_BYTES);
    for (size_t i = 0; i < half_font->size(); ++i) (*half_font)[i] = static_cast<uint8_t>(i * 37 + 11);
    for (size_t i = 0; i < full_font->size(); ++i) (*full_font)[i] = static_cast<uint8_t>(i * 13 + 5);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < HEADER_BYTES) return 0;
    static const uint8_t ADAPTERS[3] = {ADAPTER_VGA, ADAPTER_EGA, ADAPTER_HERCULES};
    UseAdapter(ADAPTERS[data[0] % 3]);
    fonts.half_width = half_font->data();
    fonts.full_width = full_font->data();

    std::vector<char> text(data + HEADER_BYTES, data + size);
    text.push_back('\0');
    text_pen.column = static_cast<uint16_t>(data[1] | data[2] << 8);
    text_pen.row = static_cast<uint16_t>(data[3] | data[4] << 8);
    // Small positions are the ones that matter most; take them half the time.
    if (data[0] & 0x80) {
        text_pen.column %= 84;
        text_pen.row %= display_info.last_row + 1;
    }
    text_pen.ink = data[5];
    text_pen.paper = data[6];
    uint16_t row = text_pen.row;

    static std::vector<uint32_t> before, after;
    Screen(before);
    DrawString(text.data());
    Screen(after);
    if (row <= display_info.last_row && std::memcmp(before.data(), after.data(), 4 * before.size()) != 0) {
        for (uint32_t i = 0; i < 0x10000; ++i)
            if (before[i] != after[i] && !InsideRow(i, row))
                fuzz::Fail("DrawString wrote outside the pen's row");
    }
    return 0;
}
