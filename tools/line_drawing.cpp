// SPDX-License-Identifier: MIT
// Line-drawing glyphs from their arms. Each glyph has up to four arms (up,
// down, left, right) that reach the cell's edges, so that neighbouring
// pieces meet; a double glyph draws every arm as two strokes. Around the
// centre, a side without an arm is closed by a straight wall and a corner
// between two arms by an inner bend, which gives the usual joins of ╠ ╦ ╬.
// A single glyph is the same drawing with both strokes on one line.
#include "tools/line_drawing.h"

#include <algorithm>

namespace {

struct LineGlyph {
    uint8_t code = 0;
    bool up = false;
    bool down = false;
    bool left = false;
    bool right = false;
    bool double_lines = false;
};

// clang-format off
constexpr LineGlyph LINE_GLYPHS[] = {
    // code  up     down   left   right  double
    // clang-format off
    {0x13, false, false, true,  true,  false},  // ─
    {0x14, true,  true,  false, false, false},  // │
    {0x15, false, true,  false, true,  false},  // ┌
    {0x16, false, true,  true,  false, false},  // ┐
    {0x17, true,  false, true,  false, false},  // ┘
    {0x18, true,  false, false, true,  false},  // └
    {0x19, true,  true,  false, true,  false},  // ├
    {0x1A, true,  true,  true,  false, false},  // ┤
    {0x1B, false, true,  true,  true,  false},  // ┬
    {0x1C, true,  false, true,  true,  false},  // ┴
    {0x1D, true,  true,  true,  true,  false},  // ┼
    {0x08, false, false, true,  true,  true},   // ═
    {0x09, true,  true,  false, false, true},   // ║
    {0x0A, false, true,  false, true,  true},   // ╔
    {0x0B, false, true,  true,  false, true},   // ╗
    {0x0C, true,  false, true,  false, true},   // ╝
    {0x0D, true,  false, false, true,  true},   // ╚
    {0x0E, true,  true,  false, true,  true},   // ╠
    {0x0F, true,  true,  true,  false, true},   // ╣
    {0x10, false, true,  true,  true,  true},   // ╦
    {0x11, true,  false, true,  true,  true},   // ╩
    {0x12, true,  true,  true,  true,  true},   // ╬
    // clang-format on
};
// clang-format on

void VerticalStroke(DotCell& cell, int x, int from_y, int to_y) {
    for (int y = std::min(from_y, to_y); y <= std::max(from_y, to_y); ++y) SetDot(cell, x, y);
}

void HorizontalStroke(DotCell& cell, int y, int from_x, int to_x) {
    for (int x = std::min(from_x, to_x); x <= std::max(from_x, to_x); ++x) SetDot(cell, x, y);
}

}  // namespace

void DrawLineGlyph(uint8_t code, const LineGeometry& geometry, DotCell& cell) {
    const LineGlyph* glyph = nullptr;
    for (const LineGlyph& candidate : LINE_GLYPHS)
        if (candidate.code == code) glyph = &candidate;
    if (glyph == nullptr) return;

    const int d = glyph->double_lines ? geometry.double_offset_dots : 0;
    const int left_x = geometry.vertical_x - d;  // the vertical strokes
    const int right_x = geometry.vertical_x + d;
    const int top_y = geometry.horizontal_y - d;  // the horizontal strokes
    const int bottom_y = geometry.horizontal_y + d;
    const int last_x = cell.width_dots - 1;
    const int last_y = cell.height_dots - 1;

    // Walls on the sides that have no arm, as long as the arms they join.
    if (!glyph->left && (glyph->up || glyph->down))
        VerticalStroke(cell, left_x, glyph->up ? 0 : top_y, glyph->down ? last_y : bottom_y);
    if (!glyph->right && (glyph->up || glyph->down))
        VerticalStroke(cell, right_x, glyph->up ? 0 : top_y, glyph->down ? last_y : bottom_y);
    if (!glyph->up && (glyph->left || glyph->right))
        HorizontalStroke(cell, top_y, glyph->left ? 0 : left_x, glyph->right ? last_x : right_x);
    if (!glyph->down && (glyph->left || glyph->right))
        HorizontalStroke(cell, bottom_y, glyph->left ? 0 : left_x, glyph->right ? last_x : right_x);

    // Inner bends between two neighbouring arms.
    if (glyph->up && glyph->left) {
        VerticalStroke(cell, left_x, 0, top_y);
        HorizontalStroke(cell, top_y, 0, left_x);
    }
    if (glyph->up && glyph->right) {
        VerticalStroke(cell, right_x, 0, top_y);
        HorizontalStroke(cell, top_y, right_x, last_x);
    }
    if (glyph->down && glyph->left) {
        VerticalStroke(cell, left_x, bottom_y, last_y);
        HorizontalStroke(cell, bottom_y, 0, left_x);
    }
    if (glyph->down && glyph->right) {
        VerticalStroke(cell, right_x, bottom_y, last_y);
        HorizontalStroke(cell, bottom_y, right_x, last_x);
    }
}
