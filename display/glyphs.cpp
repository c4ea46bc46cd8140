// SPDX-License-Identifier: MIT
// Draws 8 x 16 and 16 x 16 glyphs at the text pen's cell, straight into
// display memory, and walks Shift-JIS strings across a row. On EGA/VGA each
// glyph programs write mode 2 and the replace function, paints the cell in
// the paper colour, latches that paper with one read, then lets one bit-mask
// write and one store per dot row put the ink in; it trusts no register left
// by an earlier call. On Hercules each scanline is one plain store, the dots
// complemented for inverse video. The sequences are unrolled at compile time
// (index sequences): this is the inner loop of every screen update.
#include <utility>

#include "display/display.h"
#include "fonts/fonts.h"
#include "platform/platform.h"

TextPen text_pen;

namespace {

constexpr uint16_t FIRST_LINE_DRAWING_GLYPH = 8;  // 08h to 1Dh continue into the row gap
constexpr uint16_t LAST_LINE_DRAWING_GLYPH = 29;
constexpr uint16_t FIRST_BOX_DRAWING_CODE = 0x849F;
constexpr uint16_t LAST_BOX_DRAWING_CODE = 0x84BE;
constexpr uint16_t LAST_COLUMN = 79;

// Half-width glyph numbers above 190 are not in the font: they draw as a
// blank cell rather than reading beyond the 3056 bytes of the font.
constexpr uint8_t BLANK_GLYPH[16] = {};

// Hercules scanline k of a cell, relative to its scanline 0.
constexpr uint16_t HerculesScanline(uint16_t k) {
    return static_cast<uint16_t>(HERCULES_BANK_BYTES * (k & 3) + HERCULES_LINE_BYTES * (k >> 2));
}

inline uint16_t BitMaskWord(uint8_t mask) { return static_cast<uint16_t>(mask << 8 | 0x08); }

[[gnu::always_inline]] inline void EgaProgramReplace() {
    WritePortWord(GC_PORT, GC_WRITE_MODE_2);  // mode: write mode 2
    WritePortWord(GC_PORT, GC_REPLACE);       // function select: replace, no rotation
    WritePortWord(GC_PORT, GC_ALL_DOTS);      // bit mask: all 8 dots
}

// Stores `colour` into scanlines K... of the cell at base.
template <size_t... K>
[[gnu::always_inline]] inline void EgaFill(size_t base, uint8_t colour, std::index_sequence<K...>) {
    (VgaStore(base + EGA_LINE_BYTES * K, colour), ...);
}

template <size_t... K>
[[gnu::always_inline]] inline void EgaHalfDots(size_t base, const uint8_t* glyph, uint8_t ink,
                                               std::index_sequence<K...>) {
    ((WritePortWord(0x3CE, BitMaskWord(glyph[K])), VgaStore(base + EGA_LINE_BYTES * K, ink)), ...);
}

template <size_t... K>
[[gnu::always_inline]] inline void EgaFullDots(size_t base, const uint8_t* glyph, uint8_t ink,
                                               std::index_sequence<K...>) {
    ((WritePortWord(0x3CE, BitMaskWord(glyph[2 * K + 1])), VgaStore(base + EGA_LINE_BYTES * K, ink),
      WritePortWord(0x3CE, BitMaskWord(glyph[2 * K])), VgaStore(base + 1 + EGA_LINE_BYTES * K, ink)),
     ...);
}

// Scanlines 16 to 18, the gap below the dot rows.
constexpr auto EGA_GAP = std::index_sequence<16, 17, 18>{};
constexpr auto HERCULES_GAP = std::index_sequence<16, 17, 18, 19>{};

template <size_t... K>
[[gnu::always_inline]] inline void HerculesHalfDots(uint16_t base, const uint8_t* glyph, uint8_t flip,
                                                    std::index_sequence<K...>) {
    (HerculesStore(static_cast<uint16_t>(base + HerculesScanline(K)), static_cast<uint8_t>(glyph[K] ^ flip)),
     ...);
}

template <size_t... K>
[[gnu::always_inline]] inline void HerculesFullDots(uint16_t base, const uint8_t* glyph, uint8_t flip,
                                                    std::index_sequence<K...>) {
    ((HerculesStore(static_cast<uint16_t>(base + HerculesScanline(K)),
                    static_cast<uint8_t>(glyph[2 * K + 1] ^ flip)),
      HerculesStore(static_cast<uint16_t>(base + 1 + HerculesScanline(K)),
                    static_cast<uint8_t>(glyph[2 * K] ^ flip))),
     ...);
}

template <size_t... K>
[[gnu::always_inline]] inline void HerculesStoreLines(uint16_t base, uint8_t value,
                                                      std::index_sequence<K...>) {
    (HerculesStore(static_cast<uint16_t>(base + HerculesScanline(K)), value), ...);
}

// Hercules inverse video: ink 0 complements every byte of the cell.
inline uint8_t HerculesFlip() { return text_pen.ink == 0 ? 0xFF : 0x00; }

// The last base whose cell of two bytes by 19 scanlines ends below 64 KB,
// as every cell of the screen does. Drawn under that test, the glyph's
// offsets are known not to wrap, and the compiler addresses the scanlines
// from the base directly; a cell past it is drawn the same way, wrapping.
constexpr uint16_t LAST_UNWRAPPED_BASE = 0xFFFF - (EGA_LINE_BYTES * (EGA_ROW_SCANLINES - 1) + 1);

[[gnu::always_inline]] inline void EgaFullGlyph(size_t base, const uint8_t* glyph) {
    uint8_t paper = text_pen.paper;
    EgaProgramReplace();
    EgaFill(base, paper, std::make_index_sequence<EGA_ROW_SCANLINES>{});
    EgaFill(base + 1, paper, std::make_index_sequence<EGA_ROW_SCANLINES>{});
    VgaLoad(base + 1 + EGA_LINE_BYTES * 18);  // latch the paper
    EgaFullDots(base, glyph, text_pen.ink, std::make_index_sequence<GLYPH_DOT_ROWS>{});
}

inline const uint8_t* FullWidthGlyph(uint16_t glyph) {
    // GlyphIndex never gives more than 7334; anything else shows the white square.
    if (glyph >= FULL_WIDTH_GLYPHS) glyph = MISSING_GLYPH;
    return fonts.full_width + 32u * glyph;
}

}  // namespace

void DrawHalfWidthGlyph(uint16_t number) {
    const uint8_t* glyph = number < HALF_WIDTH_GLYPHS ? fonts.half_width + 16u * number : BLANK_GLYPH;
    bool extends = number >= FIRST_LINE_DRAWING_GLYPH && number <= LAST_LINE_DRAWING_GLYPH;
    uint16_t column = text_pen.column;
    uint16_t row = text_pen.row;

    if (display_info.adapter == HERCULES) {
        uint16_t base = static_cast<uint16_t>(HERCULES_ROW_BYTES * row + column);
        uint8_t flip = HerculesFlip();
        HerculesHalfDots(base, glyph, flip, std::make_index_sequence<GLYPH_DOT_ROWS>{});
        HerculesStoreLines(base, extends ? static_cast<uint8_t>(glyph[15] ^ flip) : flip, HERCULES_GAP);
        return;
    }

    uint16_t base = static_cast<uint16_t>(EGA_ROW_BYTES * row + column);
    uint8_t ink = text_pen.ink;
    EgaProgramReplace();
    EgaFill(base, text_pen.paper, std::make_index_sequence<EGA_ROW_SCANLINES>{});
    VgaLoad(static_cast<uint16_t>(base + EGA_LINE_BYTES * 18));  // latch the paper for all 8 dots
    EgaHalfDots(base, glyph, ink, std::make_index_sequence<GLYPH_DOT_ROWS>{});
    if (extends) EgaFill(base, ink, EGA_GAP);  // the bit mask still holds dot row 15
}

void DrawHalfWidthGlyphAt(uint16_t column, uint16_t row, uint16_t number) {
    text_pen.column = column;
    text_pen.row = row;
    DrawHalfWidthGlyph(number & 0xFF);
}

void DrawFullWidthGlyph(uint16_t glyph_index) {
    const uint8_t* glyph = FullWidthGlyph(glyph_index);
    uint16_t column = text_pen.column;
    uint16_t row = text_pen.row;

    if (display_info.adapter == HERCULES) {
        uint16_t base = static_cast<uint16_t>(HERCULES_ROW_BYTES * row + column);
        uint8_t flip = HerculesFlip();
        HerculesFullDots(base, glyph, flip, std::make_index_sequence<GLYPH_DOT_ROWS>{});
        HerculesStoreLines(base, flip, HERCULES_GAP);
        HerculesStoreLines(static_cast<uint16_t>(base + 1), flip, HERCULES_GAP);
        return;
    }

    uint16_t base = static_cast<uint16_t>(EGA_ROW_BYTES * row + column);
    if (base <= LAST_UNWRAPPED_BASE) [[likely]]
        EgaFullGlyph(base, glyph);
    else
        EgaFullGlyph(base, glyph);
}

void DrawBoxDrawingGlyph(uint16_t glyph_index) {
    DrawFullWidthGlyph(glyph_index);
    const uint8_t* glyph = FullWidthGlyph(glyph_index);
    uint16_t base_column = text_pen.column;
    uint16_t row = text_pen.row;

    // Dot row 15 (bytes 30 and 31) runs on through the gap, so that box lines
    // join the row below.
    if (display_info.adapter == HERCULES) {
        uint16_t base = static_cast<uint16_t>(HERCULES_ROW_BYTES * row + base_column);
        uint8_t flip = HerculesFlip();
        HerculesStoreLines(base, static_cast<uint8_t>(glyph[31] ^ flip), HERCULES_GAP);
        HerculesStoreLines(static_cast<uint16_t>(base + 1), static_cast<uint8_t>(glyph[30] ^ flip),
                           HERCULES_GAP);
        return;
    }

    // DrawFullWidthGlyph left write mode 2, replace, and the paper in the latches.
    uint16_t base = static_cast<uint16_t>(EGA_ROW_BYTES * row + base_column);
    uint8_t ink = text_pen.ink;
    WritePortWord(0x3CE, BitMaskWord(glyph[31]));
    EgaFill(base, ink, EGA_GAP);
    WritePortWord(0x3CE, BitMaskWord(glyph[30]));
    EgaFill(static_cast<uint16_t>(base + 1), ink, EGA_GAP);
}

void DrawString(const char* text) {
    // A glyph that would lie past column 79 is not drawn (a full-width one
    // must start at column 78 or less), but the pen moves on all the same:
    // stores there would land at the start of the next scanline.
    const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
    for (;;) {
        uint8_t b = *p++;
        if (b == 0) return;
        if (b < 0x80) {
            if (text_pen.column <= LAST_COLUMN) DrawHalfWidthGlyph(b);
            text_pen.column++;
        } else if (IsSjisHalfWidthKana(b)) {  // half-width katakana: glyphs 80h to BEh
            if (text_pen.column <= LAST_COLUMN) DrawHalfWidthGlyph(static_cast<uint16_t>(b - 0x21));
            text_pen.column++;
        } else {  // 80h to A0h and E0h to FFh lead a double-byte character
            uint8_t t = *p++;
            if (t == 0) return;
            uint16_t code = MakeWord(b, t);
            if (text_pen.column < LAST_COLUMN) {
                uint16_t glyph = GlyphIndex(code);
                if (code >= FIRST_BOX_DRAWING_CODE && code <= LAST_BOX_DRAWING_CODE)
                    DrawBoxDrawingGlyph(glyph);  // the same two cells, extended into the gap
                else
                    DrawFullWidthGlyph(glyph);
            }
            text_pen.column = static_cast<uint16_t>(text_pen.column + 2);
        }
    }
}
