// SPDX-License-Identifier: MIT
// Reads glyphs through FreeType. Bitmap fonts (PCF) come with one strike
// and one charmap: the font's own encoding (JIS X 0208 as row * 256 +
// cell, JIS X 0201 as the byte) or Unicode for ISO10646 fonts. Outline
// fonts are rendered in grey and cut into dots at a fixed threshold. One
// FreeType library serves all open fonts and goes when the last is closed.
#include "tools/fontsource.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint8_t OUTLINE_INK_THRESHOLD = 100;  // of 255 grey levels

struct FreeTypeLibrary {
    FT_Library library = nullptr;
    int open_faces = 0;
};
FreeTypeLibrary freetype_library;

FT_Face Face(const FontSource& font) { return static_cast<FT_Face>(font.face); }

std::string Where(const std::string& role, const std::string& path) { return "the " + role + " " + path; }

// FreeType is often built without its error strings; these are the errors
// a file that is not a font gives.
std::string FreeTypeReason(FT_Error status) {
    if (const char* reason = FT_Error_String(status); reason != nullptr) return reason;
    switch (status) {
        case FT_Err_Unknown_File_Format: return "unknown file format";
        case FT_Err_Invalid_File_Format: return "broken file";
        case FT_Err_Cannot_Open_Resource: return "cannot open it";
        default: return "FreeType error " + std::to_string(status);
    }
}

// Opens the face after checking the file can be read at all, so that a
// missing file is reported as such rather than as a FreeType error number.
bool OpenFace(FontSource& font, const std::string& path, const std::string& role, std::string& error) {
    font = {};
    font.path = path;
    font.role = role;
    std::FILE* probe = std::fopen(path.c_str(), "rb");
    if (probe == nullptr) {
        error = "cannot read " + Where(role, path) + ": " + std::strerror(errno) +
                " (data/README names the Debian package that installs it)";
        return false;
    }
    std::fclose(probe);
    if (freetype_library.library == nullptr && FT_Init_FreeType(&freetype_library.library) != 0) {
        freetype_library.library = nullptr;
        error = "FreeType cannot start";
        return false;
    }
    FT_Face face = nullptr;
    FT_Error status = FT_New_Face(freetype_library.library, path.c_str(), 0, &face);
    if (status != 0) {
        error = Where(role, path) + " is not a font FreeType can read (" + FreeTypeReason(status) + ")";
        if (freetype_library.open_faces == 0) {
            FT_Done_FreeType(freetype_library.library);
            freetype_library.library = nullptr;
        }
        return false;
    }
    ++freetype_library.open_faces;
    font.face = face;
    // A PCF font has one charmap; FreeType leaves it unselected when it is
    // not Unicode (JIS X 0208, JIS X 0201), so select it by hand.
    if (face->charmap == nullptr && face->num_charmaps > 0) FT_Set_Charmap(face, face->charmaps[0]);
    if (face->charmap == nullptr) {
        error = Where(role, path) + " has no character map";
        CloseFont(font);
        return false;
    }
    font.unicode = face->charmap->encoding == FT_ENCODING_UNICODE;
    return true;
}

}  // namespace

DotCell MakeDotCell(int width_dots, int height_dots) {
    DotCell cell;
    cell.width_dots = width_dots;
    cell.height_dots = height_dots;
    cell.dots.assign(static_cast<size_t>(width_dots * height_dots), 0);
    return cell;
}

bool IsBlank(const DotCell& cell) {
    for (uint8_t dot : cell.dots)
        if (dot != 0) return false;
    return true;
}

uint8_t DotByte(const DotCell& cell, int x, int y) {
    uint8_t byte = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (x + bit < cell.width_dots && DotAt(cell, x + bit, y)) byte |= static_cast<uint8_t>(0x80 >> bit);
    return byte;
}

bool OpenBitmapFont(FontSource& font, const std::string& path, const std::string& role, int width_dots,
                    int height_dots, std::string& error) {
    if (!OpenFace(font, path, role, error)) return false;
    FT_Face face = Face(font);
    if (face->num_fixed_sizes < 1 || FT_Select_Size(face, 0) != 0) {
        error = Where(role, path) + " is not a bitmap font";
        CloseFont(font);
        return false;
    }
    font.width_dots = face->available_sizes[0].width;
    font.height_dots = face->available_sizes[0].height;
    font.ascent_dots = static_cast<int>(face->size->metrics.ascender >> 6);
    if (font.width_dots != width_dots || font.height_dots != height_dots) {
        error = Where(role, path) + " has cells of " + std::to_string(font.width_dots) + " x " +
                std::to_string(font.height_dots) + " dots, not " + std::to_string(width_dots) + " x " +
                std::to_string(height_dots);
        CloseFont(font);
        return false;
    }
    return true;
}

bool OpenOutlineFont(FontSource& font, const std::string& path, const std::string& role, int pixel_size,
                     std::string& error) {
    if (!OpenFace(font, path, role, error)) return false;
    FT_Face face = Face(font);
    if (!FT_IS_SCALABLE(face) || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixel_size)) != 0) {
        error = Where(role, path) + " is not an outline font";
        CloseFont(font);
        return false;
    }
    font.outline = true;
    font.height_dots = pixel_size;
    font.ascent_dots = static_cast<int>(face->size->metrics.ascender >> 6);
    return true;
}

int EmBoxBaseline(const FontSource& font) {
    FT_Face face = Face(font);
    long em_box = static_cast<long>(face->ascender) - face->descender;
    if (em_box <= 0) return font.ascent_dots;
    return static_cast<int>((2L * font.height_dots * face->ascender + em_box) / (2 * em_box));
}

void CloseFont(FontSource& font) {
    if (font.face != nullptr) {
        FT_Done_Face(Face(font));
        font.face = nullptr;
        if (--freetype_library.open_faces == 0) {
            FT_Done_FreeType(freetype_library.library);
            freetype_library.library = nullptr;
        }
    }
}

bool HasGlyph(const FontSource& font, uint32_t code) {
    return font.face != nullptr && FT_Get_Char_Index(Face(font), code) != 0;
}

bool RenderGlyph(const FontSource& font, uint32_t code, int left_dots, int baseline_row, DotCell& cell,
                 std::string& error) {
    char code_text[16];
    std::snprintf(code_text, sizeof code_text, font.unicode ? "U+%04X" : "%04Xh", code);
    FT_Face face = Face(font);
    FT_UInt glyph_index = FT_Get_Char_Index(face, code);
    if (glyph_index == 0) {
        error = Where(font.role, font.path) + " has no glyph for " + code_text;
        return false;
    }
    // A bitmap strike comes as it is drawn. An outline is rendered in grey
    // with light hinting and cut at OUTLINE_INK_THRESHOLD: at 24 dots that
    // keeps the thin strokes of the small squared words whole and gives
    // strokes about as heavy as the bitmap fonts' beside them, where
    // FreeType's monochrome renderer breaks them up.
    // An outline font's own bitmap strikes (IPA's fonts have some) are left
    // out: every glyph of it comes from its outline, at the same weight.
    FT_Int32 flags = font.outline ? FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP
                                  : FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO;
    FT_Pixel_Mode want = font.outline ? FT_PIXEL_MODE_GRAY : FT_PIXEL_MODE_MONO;
    if (FT_Load_Glyph(face, glyph_index, flags) != 0 || face->glyph->bitmap.pixel_mode != want) {
        error = Where(font.role, font.path) + " cannot render " + code_text;
        return false;
    }
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    int top = baseline_row - face->glyph->bitmap_top;
    int left = left_dots + face->glyph->bitmap_left;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const uint8_t* bits = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
        for (unsigned column = 0; column < bitmap.width; ++column) {
            bool ink = font.outline ? bits[column] >= OUTLINE_INK_THRESHOLD
                                    : (bits[column / 8] & (0x80 >> (column % 8))) != 0;
            if (!ink) continue;
            int x = left + static_cast<int>(column);
            int y = top + static_cast<int>(row);
            if (x < 0 || y < 0 || x >= cell.width_dots || y >= cell.height_dots) {
                if (font.outline) continue;
                error =
                    Where(font.role, font.path) + ": the glyph of " + code_text + " does not fit its cell";
                return false;
            }
            SetDot(cell, x, y);
        }
    }
    return true;
}
