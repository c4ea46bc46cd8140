// SPDX-License-Identifier: MIT
// Moves, saves and paints whole groups of text cells: one-row scrolls of the
// document area, the save and restore of the screen under a dialog window,
// the framed light-grey window every dialog starts from, and blanking inside
// it. On EGA/VGA every copy is a latched copy in write mode 1 (one read loads
// all four planes into the latches, one store writes them back elsewhere);
// on Hercules a plain byte move in each of the four banks. The save area is
// off-screen display memory: offset + 36928 (9040h) on EGA/VGA, page 1
// (B800h) on Hercules, so a saved cell lives at its screen cell's place.
#include "display/display.h"
#include "platform/platform.h"

namespace {

// Copies text row `from` onto text row `to`, all scanlines.
void CopyRow(uint16_t from, uint16_t to) {
    if (display_info.adapter == HERCULES) {
        for (uint16_t bank = 0; bank < 4; ++bank) {
            uint16_t src = static_cast<uint16_t>(HERCULES_BANK_BYTES * bank + HERCULES_ROW_BYTES * from);
            uint16_t dst = static_cast<uint16_t>(HERCULES_BANK_BYTES * bank + HERCULES_ROW_BYTES * to);
            for (uint16_t i = 0; i < HERCULES_ROW_BYTES; ++i)
                HerculesStore(static_cast<uint16_t>(dst + i), HerculesLoad(static_cast<uint16_t>(src + i)));
        }
        return;
    }
    // A text row is 19 whole scanlines of 80 bytes: one run of 1520 bytes.
    // Moved as REP MOVSB would, a read and a store a byte, in write mode 1.
    VgaMoveBytes(static_cast<uint16_t>(EGA_ROW_BYTES * to), static_cast<uint16_t>(EGA_ROW_BYTES * from),
                 EGA_ROW_BYTES);
}

inline void EgaLatchedCopyMode() { WritePortWord(GC_PORT, GC_WRITE_MODE_1); }  // mode: write mode 1

// Copies the cells of a rectangle between the screen and the save area.
void CopyRect(uint16_t left, uint16_t top, uint16_t right, uint16_t bottom, bool to_save_area) {
    if (static_cast<uint16_t>(bottom - top + 1) == 0) return;
    if (right < left) return;
    if (display_info.adapter == HERCULES) {
        for (uint32_t r = top; r <= bottom; ++r) {
            for (uint16_t k = 0; k < HERCULES_ROW_SCANLINES; ++k) {
                uint16_t line = HerculesCellOffset(0, static_cast<uint16_t>(r), k);
                for (uint16_t c = left; c <= right; ++c) {
                    uint16_t screen = static_cast<uint16_t>(line + c);
                    uint16_t saved = static_cast<uint16_t>(screen + HERCULES_PAGE1);
                    if (to_save_area)
                        HerculesStore(saved, HerculesLoad(screen));
                    else
                        HerculesStore(screen, HerculesLoad(saved));
                }
            }
        }
        return;
    }
    EgaLatchedCopyMode();
    for (uint32_t r = top; r <= bottom; ++r) {
        for (uint16_t k = 0; k < EGA_ROW_SCANLINES; ++k) {
            uint16_t screen = static_cast<uint16_t>(EgaCellOffset(0, static_cast<uint16_t>(r), k) + left);
            uint16_t saved = static_cast<uint16_t>(screen + EGA_SAVE_OFFSET);
            uint16_t bytes = static_cast<uint16_t>(right - left + 1);
            if (to_save_area)
                VgaMoveBytes(saved, screen, bytes);
            else
                VgaMoveBytes(screen, saved, bytes);
        }
    }
}

}  // namespace

void ScrollRowsUp(uint16_t top, uint16_t bottom) {
    if (bottom == top) return;
    if (display_info.adapter != HERCULES) EgaLatchedCopyMode();
    for (uint16_t r = top; r < bottom; ++r) CopyRow(static_cast<uint16_t>(r + 1), r);
}

void ScrollRowsDown(uint16_t top, uint16_t bottom) {
    if (bottom == top) return;
    if (display_info.adapter != HERCULES) EgaLatchedCopyMode();
    // From the far end, so that every source row is intact until it is copied.
    for (uint16_t r = bottom; r > top; --r) CopyRow(static_cast<uint16_t>(r - 1), r);
}

void ScrollTextAreaDown() { ScrollRowsDown(2, static_cast<uint16_t>(display_info.last_row - 1)); }

void ScrollRectUp(uint16_t top, uint16_t bottom) { ScrollRowsUp(top, bottom); }

void SaveRect(uint16_t left, uint16_t top, uint16_t right, uint16_t bottom) {
    CopyRect(left, top, right, bottom, true);
}

void RestoreRect(uint16_t left, uint16_t top, uint16_t right, uint16_t bottom) {
    CopyRect(left, top, right, bottom, false);
}

void DrawFramedWindow(uint16_t left, uint16_t top, uint16_t right, uint16_t bottom) {
    // The edge lines are built in a buffer of one screen row and its
    // terminator; a right edge past column 79 is cut there instead of
    // running past the buffer.
    if (right > 79) right = 79;
    if (right < left) return;

    text_pen.ink = COLOUR_LIGHT_GREY;
    text_pen.paper = COLOUR_BLACK;
    char line[82] = {};
    line[left] = 0x15;                                                                  // top-left corner
    for (uint16_t c = static_cast<uint16_t>(left + 1); c < right; ++c) line[c] = 0x13;  // horizontal line
    line[right] = 0x16;                                                                 // top-right corner
    line[right + 1] = 0;
    text_pen.column = left;
    text_pen.row = top;
    DrawString(line + left);

    line[left] = 0x18;   // bottom-left corner
    line[right] = 0x17;  // bottom-right corner
    text_pen.column = left;
    text_pen.row = bottom;
    DrawString(line + left);

    for (uint32_t r = top + 1u; r < bottom; ++r) {
        DrawHalfWidthGlyphAt(left, static_cast<uint16_t>(r), 0x14);  // vertical line
        DrawHalfWidthGlyphAt(right, static_cast<uint16_t>(r), 0x14);
    }

    text_pen.ink =
        display_info.adapter == HERCULES ? 0 : COLOUR_LIGHT_GREY;  // Hercules: lit, by inverse video
    text_pen.paper = COLOUR_LIGHT_GREY;
    for (uint32_t c = left + 1u; c < right; ++c)
        for (uint32_t r = top + 1u; r < bottom; ++r)
            DrawHalfWidthGlyphAt(static_cast<uint16_t>(c), static_cast<uint16_t>(r), 0x20);
}

void BlankRect(uint16_t first_column, uint16_t row_above, uint16_t column_after, uint16_t row_below) {
    for (uint32_t c = first_column; c < column_after; ++c) {
        text_pen.ink = COLOUR_BLACK;
        for (uint32_t r = row_above + 1u; r < row_below; ++r)
            DrawHalfWidthGlyphAt(static_cast<uint16_t>(c), static_cast<uint16_t>(r), 0x20);
    }
}
