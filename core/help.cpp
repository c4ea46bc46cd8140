// SPDX-License-Identifier: MIT
// The help window, opened by F1 or by the character "?": every key and click
// of the viewer in two columns, each key in a field of the key bar's colours
// beside its meaning, under a red title bar, until any key or click. It spans
// rows 1 to 15, so it fits the 14 text rows of Hercules and the 15 of EGA,
// and the screen under it is saved first and put back exactly.
#include "core/core.h"
#include "core/texts.h"
#include "display/display.h"
#include "input/input.h"

namespace {

constexpr uint16_t HELP_LEFT = 1;
constexpr uint16_t HELP_TOP = 1;
constexpr uint16_t HELP_RIGHT = 78;
constexpr uint16_t HELP_BOTTOM = 15;
constexpr uint16_t TITLE_COLUMN = 2;
constexpr uint16_t TITLE_ROW = 2;
constexpr uint16_t FIRST_ENTRY_ROW = 4;
constexpr uint16_t ENTRIES_PER_COLUMN = 10;
constexpr uint16_t KEY_COLUMNS[] = {3, 41};  // each column's key field; its meaning 12 columns on
constexpr uint16_t TEXT_OFFSET = 12;
constexpr uint16_t CLOSE_COLUMN = 19;  // the closing line, centred under the entries
constexpr uint16_t CLOSE_ROW = 14;

struct HelpEntry {
    const char* key;
    const char* text;
};
constexpr HelpEntry HELP_ENTRIES[] = {
    {HELP_KEY_1, HELP_TEXT_1},   {HELP_KEY_2, HELP_TEXT_2},   {HELP_KEY_3, HELP_TEXT_3},
    {HELP_KEY_4, HELP_TEXT_4},   {HELP_KEY_5, HELP_TEXT_5},   {HELP_KEY_6, HELP_TEXT_6},
    {HELP_KEY_7, HELP_TEXT_7},   {HELP_KEY_8, HELP_TEXT_8},   {HELP_KEY_9, HELP_TEXT_9},
    {HELP_KEY_10, HELP_TEXT_10}, {HELP_KEY_11, HELP_TEXT_11}, {HELP_KEY_12, HELP_TEXT_12},
    {HELP_KEY_13, HELP_TEXT_13}, {HELP_KEY_14, HELP_TEXT_14}, {HELP_KEY_15, HELP_TEXT_15},
    {HELP_KEY_16, HELP_TEXT_16}, {HELP_KEY_17, HELP_TEXT_17}, {HELP_KEY_18, HELP_TEXT_18},
    {HELP_KEY_19, HELP_TEXT_19},
};

void DrawAt(uint16_t column, uint16_t row, const char* text) {
    text_pen.column = column;
    text_pen.row = row;
    DrawString(text);
}

void DrawHelpWindow() {
    DrawFramedWindow(HELP_LEFT, HELP_TOP, HELP_RIGHT, HELP_BOTTOM);
    text_pen.ink = COLOUR_BLACK;
    text_pen.paper = COLOUR_RED;
    DrawAt(TITLE_COLUMN, TITLE_ROW, HELP_TITLE);
    uint16_t i = 0;
    for (const HelpEntry& entry : HELP_ENTRIES) {
        uint16_t column = KEY_COLUMNS[i / ENTRIES_PER_COLUMN];
        uint16_t row = static_cast<uint16_t>(FIRST_ENTRY_ROW + i % ENTRIES_PER_COLUMN);
        // The keys as the key bar shows its words, black on brown; on
        // Hercules, where that is the window's own lit paper, lit on dark.
        text_pen.ink = display_info.adapter == HERCULES ? COLOUR_LIGHT_GREY : COLOUR_BLACK;
        text_pen.paper = COLOUR_BROWN;
        DrawAt(column, row, entry.key);
        text_pen.ink = COLOUR_BLACK;
        text_pen.paper = COLOUR_LIGHT_GREY;
        DrawAt(static_cast<uint16_t>(column + TEXT_OFFSET), row, entry.text);
        ++i;
    }
    DrawAt(CLOSE_COLUMN, CLOSE_ROW, HELP_CLOSE);
}

}  // namespace

void HelpCommand() {
    EraseDrawnPointer();
    SaveRect(HELP_LEFT, HELP_TOP, HELP_RIGHT, HELP_BOTTOM);
    DrawHelpWindow();
    uint16_t key = 0;
    WaitKeyOrClick(key);  // the key or click that closes the window is consumed
    RestoreRect(HELP_LEFT, HELP_TOP, HELP_RIGHT, HELP_BOTTOM);
    ReadMouseIntoDrawn();
    DrawDrawnPointer();
}
