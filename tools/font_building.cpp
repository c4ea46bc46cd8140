// SPDX-License-Identifier: MIT
// Assembles the glyph sets: every half-width and full-width glyph taken
// from its source font and placed into its cell by the font's baseline, or
// drawn by rule for the line-drawing glyphs. A glyph a source must have and
// lacks stops the build with a message, so that no glyph is left blank by
// accident.
#include "tools/font_building.h"

#include <cstdio>

#include "tools/line_drawing.h"

namespace {

// The control codes that get a picture, as the PC's code page 437 draws
// them; the other control codes are line drawing (08h-1Dh) or blank (00h).
struct ControlPicture {
    uint8_t code = 0;
    uint32_t unicode = 0;
};

// The loop in BuildHalfWidth searches this by byte value, so the entries need no order. 7Fh has to
// be listed here, or its glyph would be taken from the half-width font instead.
constexpr ControlPicture CONTROL_PICTURES[] = {
    {0x01, 0x263A}, {0x02, 0x263B}, {0x03, 0x2665}, {0x04, 0x2666}, {0x05, 0x2663},
    {0x06, 0x2660}, {0x07, 0x2022}, {0x1E, 0x25B2}, {0x1F, 0x25BC}, {0x7F, 0x2302},
};

// Pads to at least four digits, so byte 41h reads "0041h" in a message.
std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%04Xh", value);
    return text;
}

// Glyphs are appended in number order, so a cell's index is its glyph number. On failure the cells
// built so far stay in glyphs.
bool BuildHalfWidth(FontSet set, FontSources& sources, GlyphSet& glyphs, std::string& error) {
    const FontSetShape& shape = ShapeOf(set);
    // Centres a narrower source in the cell: (16 - 12) / 2 = 2 dots for the printer set, 0 for the
    // screen set.
    const int left_dots = (shape.half_width_dots - shape.half_source_dots) / 2;
    const LineGeometry& lines = set == SCREEN_FONT_SET ? SCREEN_LINES : PRINTER_LINES;
    glyphs.half_width.clear();
    for (int number = 0; number < HALF_WIDTH_GLYPHS; ++number) {
        DotCell cell = MakeDotCell(shape.half_width_dots, shape.half_height_dots);
        // Numbers above 127 skip the gap before the katakana: 128 gives A1h, and the last, 190,
        // gives DFh.
        uint8_t byte = HalfWidthByte(number);
        const ControlPicture* picture = nullptr;
        for (const ControlPicture& candidate : CONTROL_PICTURES)
            if (candidate.code == byte) picture = &candidate;
        // A byte that needs no source counts as a success; 00h keeps the empty cell from
        // MakeDotCell.
        bool ok = true;
        if (byte == 0x00) {
            // blank
        } else if (IsLineGlyph(byte)) {
            DrawLineGlyph(byte, lines, cell);
        } else if (picture != nullptr) {
            // Passing the font's own ascent as the baseline row puts its glyphs at the height its
            // designer meant, whichever font they come from.
            ok = RenderGlyph(sources.pictures, picture->unicode, left_dots, sources.pictures.ascent_dots,
                             cell, error);
        } else {
            ok = RenderGlyph(sources.half, byte, left_dots, sources.half.ascent_dots, cell, error);
        }
        if (!ok) {
            error = "half-width glyph " + Hex(byte) + ": " + error;
            return false;
        }
        // The blank is stored too; leaving it out would shift every later glyph by one.
        glyphs.half_width.push_back(std::move(cell));
    }
    return true;
}

// The characters of row 13: a repeat of a row-2 character from the JIS
// font, else the special-character font, else (on paper) the outline font;
// the screen's special-character font holds them all.
bool RenderRowThirteen(FontSources& sources, const GlyphCode& code, DotCell& cell, std::string& error) {
    if (uint16_t jis = JisOfUnicode(code.unicode); jis != 0 && HasGlyph(sources.jis, jis))
        return RenderGlyph(sources.jis, jis, 0, sources.jis.ascent_dots, cell, error);
    if (HasGlyph(sources.specials, code.unicode) || sources.outline.face == nullptr)
        return RenderGlyph(sources.specials, code.unicode, 0, sources.specials.ascent_dots, cell, error);
    return RenderGlyph(sources.outline, code.unicode, 0, sources.outline.ascent_dots, cell, error);
}

// The further characters of code page 932: ㍻ as row 13 is drawn, a JIS
// X 0208 kanji of 1990 from the JIS font where it holds it, every other
// from the extension font.
bool RenderFurtherCharacter(FontSources& sources, const GlyphCode& code, DotCell& cell, std::string& error) {
    if (code.row == 13) return RenderRowThirteen(sources, code, cell, error);
    if (code.row <= 84 && HasGlyph(sources.jis, code.jis))
        return RenderGlyph(sources.jis, code.jis, 0, sources.jis.ascent_dots, cell, error);
    return RenderGlyph(sources.extension, code.unicode, 0, sources.extension.ascent_dots, cell, error);
}

bool BuildFullWidth(FontSet set, FontSources& sources, const GlyphCodeTable& codes, GlyphSet& glyphs,
                    std::string& error) {
    const int dots = ShapeOf(set).full_dots;
    glyphs.full_width.clear();
    for (uint32_t index = 0; index < codes.size(); ++index) {
        const GlyphCode& code = codes[index];
        DotCell cell = MakeDotCell(dots, dots);
        bool ok = false;
        if (index >= FIRST_CP932_GLYPH)
            ok = RenderFurtherCharacter(sources, code, cell, error);
        else if (code.row != 13)
            ok = RenderGlyph(sources.jis, code.jis, 0, sources.jis.ascent_dots, cell, error);
        else
            ok = RenderRowThirteen(sources, code, cell, error);
        if (!ok) {
            error = "Shift-JIS " + Hex(code.shift_jis) + ": " + error;
            return false;
        }
        glyphs.full_width.push_back(std::move(cell));
    }
    return true;
}

}  // namespace

bool OpenFontSources(FontSet set, const FontSourcePaths& paths, FontSources& sources, std::string& error) {
    const FontSetShape& shape = ShapeOf(set);
    const std::string size = set == SCREEN_FONT_SET ? "16-dot " : "24-dot ";
    bool ok = OpenBitmapFont(sources.jis, paths.jis, size + "JIS X 0208 font", shape.full_dots,
                             shape.full_dots, error) &&
              OpenBitmapFont(sources.half, paths.half, size + "half-width font", shape.half_source_dots,
                             shape.half_height_dots, error) &&
              OpenBitmapFont(sources.specials, paths.specials, size + "special-character font",
                             shape.full_dots, shape.full_dots, error) &&
              OpenBitmapFont(sources.pictures, paths.pictures, size + "picture font", shape.half_source_dots,
                             shape.half_height_dots, error);
    if (ok && set == PRINTER_FONT_SET)
        ok = OpenOutlineFont(sources.outline, paths.outline, "outline font", shape.full_dots, error);
    // On screen a dual-width bitmap font: cells of half the full width, a
    // full-width character drawn two cells wide. On paper an outline font.
    if (ok && set == SCREEN_FONT_SET)
        ok = OpenBitmapFont(sources.extension, paths.extension, size + "extension font", shape.full_dots / 2,
                            shape.full_dots, error);
    if (ok && set == PRINTER_FONT_SET) {
        ok = OpenOutlineFont(sources.extension, paths.extension, "24-dot extension font", shape.full_dots,
                             error);
        if (ok) sources.extension.ascent_dots = EmBoxBaseline(sources.extension);
    }
    if (ok && (sources.jis.unicode || sources.half.unicode)) {
        error =
            "the JIS fonts " + paths.jis + " and " + paths.half + " must be indexed by JIS code, not Unicode";
        ok = false;
    }
    if (ok && (!sources.specials.unicode || !sources.pictures.unicode || !sources.extension.unicode ||
               (set == PRINTER_FONT_SET && !sources.outline.unicode))) {
        error = "the fonts " + paths.specials + ", " + paths.pictures + ", " + paths.extension +
                " and the outline font must be indexed by Unicode";
        ok = false;
    }
    if (!ok) CloseFontSources(sources);
    return ok;
}

void CloseFontSources(FontSources& sources) {
    CloseFont(sources.jis);
    CloseFont(sources.half);
    CloseFont(sources.specials);
    CloseFont(sources.pictures);
    CloseFont(sources.outline);
    CloseFont(sources.extension);
}

// Use glyphs only after true: a half-width failure leaves full_width as it was before the call.
bool BuildGlyphSet(FontSet set, FontSources& sources, const GlyphCodeTable& codes, GlyphSet& glyphs,
                   std::string& error) {
    return BuildHalfWidth(set, sources, glyphs, error) && BuildFullWidth(set, sources, codes, glyphs, error);
}
