// SPDX-License-Identifier: MIT
// The printer settings dialog: a modal window of eight items, three models,
// four ports and the exit, chosen with the arrow keys and Enter or with a
// click, which selects the item under the pointer and injects Enter so that
// the key's path does the rest. Enter on an item sets its field of
// print_settings at once ("◎" moves to it); closing undoes nothing. The
// caller writes "YT3.CFG" afterwards.
#include "display/display.h"
#include "input/input.h"
#include "printing/printing.h"
#include "printing/texts.h"

namespace {

constexpr uint16_t WINDOW_LEFT = 29;
constexpr uint16_t WINDOW_TOP = 1;
constexpr uint16_t WINDOW_RIGHT = 52;
constexpr uint16_t WINDOW_BOTTOM = 15;
constexpr uint16_t TITLE_COLUMN = 30;
constexpr uint16_t TITLE_ROW = 2;

constexpr uint16_t FIRST_ITEM = 1;
constexpr uint16_t EXIT_ITEM = 8;

struct SettingsItem {
    uint16_t column;
    uint16_t row;
    uint16_t zone_left;  // mouse zone on the item's row, inclusive
    uint16_t zone_right;
    const char* current;  // the text while print_settings holds the item's value
    const char* other;
};

// Items 1 to 8 at index 0 to 7.
constexpr SettingsItem ITEMS[EXIT_ITEM] = {
    // clang-format off
    {32, 4,  31, 48, SETTINGS_EPSON9_CURRENT,   SETTINGS_EPSON9_OTHER},
    {32, 5,  31, 48, SETTINGS_EPSON24_CURRENT,  SETTINGS_EPSON24_OTHER},
    {32, 6,  31, 48, SETTINGS_LASERJET_CURRENT, SETTINGS_LASERJET_OTHER},
    {32, 8,  31, 40, SETTINGS_LPT1_CURRENT,     SETTINGS_LPT1_OTHER},
    {32, 9,  31, 40, SETTINGS_LPT2_CURRENT,     SETTINGS_LPT2_OTHER},
    {32, 10, 31, 40, SETTINGS_LPT3_CURRENT,     SETTINGS_LPT3_OTHER},
    {32, 11, 31, 40, SETTINGS_LPT4_CURRENT,     SETTINGS_LPT4_OTHER},
    {34, 13, 36, 45, SETTINGS_EXIT,             SETTINGS_EXIT},
    // clang-format on
};
constexpr int16_t ITEM_MODELS[3] = {EPSON9PIN, EPSON24PIN, LASERJET};

// The window as the pointer sees it (one cell wide inside).
constexpr DialogWindow POINTER_WINDOW = {WINDOW_LEFT, 2, WINDOW_RIGHT, 14};

void ErasePointer() { EraseDrawnPointerOver(POINTER_WINDOW); }
void DrawPointer() { DrawDrawnPointerOver(POINTER_WINDOW); }

bool IsCurrent(uint16_t item) {
    if (item <= 3) return print_settings.model == ITEM_MODELS[item - 1];
    if (item <= 7) return print_settings.port == static_cast<int16_t>(item - 4);
    return false;
}

void DrawItems(uint16_t selection) {
    for (uint16_t item = FIRST_ITEM; item <= EXIT_ITEM; ++item) {
        const SettingsItem& entry = ITEMS[item - 1];
        bool highlighted = item == selection;
        text_pen.ink = highlighted ? COLOUR_LIGHT_GREY : COLOUR_BLACK;
        text_pen.paper = highlighted ? COLOUR_BLUE : COLOUR_LIGHT_GREY;
        text_pen.column = entry.column;
        text_pen.row = entry.row;
        DrawString(IsCurrent(item) ? entry.current : entry.other);
    }
}

// Enter on an item: items 1 to 7 set their field, item 8 closes.
bool CarryOut(uint16_t item) {
    if (item <= 3) {
        print_settings.model = ITEM_MODELS[item - 1];
    } else if (item <= 7) {
        print_settings.port = static_cast<int16_t>(item - 4);
    } else {
        return true;
    }
    return false;
}

// The item whose mouse zone holds the cell, or 0.
uint16_t ItemAt(uint16_t column, uint16_t row) {
    for (uint16_t item = FIRST_ITEM; item <= EXIT_ITEM; ++item) {
        const SettingsItem& entry = ITEMS[item - 1];
        if (row == entry.row && column >= entry.zone_left && column <= entry.zone_right) return item;
    }
    return 0;
}

}  // namespace

void PrinterSettingsDialog() {
    EraseDrawnPointer();
    SaveRect(WINDOW_LEFT, WINDOW_TOP, WINDOW_RIGHT, WINDOW_BOTTOM);
    DrawFramedWindow(WINDOW_LEFT, WINDOW_TOP, WINDOW_RIGHT, WINDOW_BOTTOM);
    text_pen.ink = COLOUR_BLACK;
    text_pen.paper = COLOUR_RED;
    text_pen.column = TITLE_COLUMN;
    text_pen.row = TITLE_ROW;
    DrawString(SETTINGS_TITLE);
    DrawPointer();

    uint16_t selection = FIRST_ITEM;
    uint16_t drawn = 2;  // differs from the selection: the first pass draws the items
    bool done = false;
    while (!done) {
        if (mouse_state.present) {
            ReadMouse(mouse_state.column, mouse_state.row, mouse_state.buttons);
            if (mouse_state.column != mouse_state.drawn_column || mouse_state.row != mouse_state.drawn_row) {
                ErasePointer();
                mouse_state.drawn_column = mouse_state.column;
                mouse_state.drawn_row = mouse_state.row;
                DrawPointer();
            }
            // Tested on every pass: a button held down places another Enter
            // each time.
            if (mouse_state.buttons == BUTTONS_CLICK) {
                uint16_t item = ItemAt(mouse_state.column, mouse_state.row);
                if (item != 0) {
                    selection = item;
                    InjectKey(SCAN_ENTER, 0x0D);
                }
            }
        }
        uint16_t word = 0;
        if (PeekKey(word)) {
            word = ReadKey();
            switch (HighByte(word)) {
                case SCAN_ESC: done = true; break;
                case SCAN_ENTER:
                    done = CarryOut(selection);
                    drawn = 0;  // "◎" moves to the new value
                    break;
                case SCAN_UP:
                    if (selection > FIRST_ITEM) --selection;
                    break;
                case SCAN_DOWN:
                    if (selection < EXIT_ITEM) ++selection;
                    break;
                default: break;  // read and ignored
            }
        }
        if (selection != drawn) {
            ErasePointer();
            DrawItems(selection);
            DrawPointer();
            drawn = selection;
        }
    }

    ErasePointer();
    RestoreRect(WINDOW_LEFT, WINDOW_TOP, WINDOW_RIGHT, WINDOW_BOTTOM);
    ReadMouseIntoDrawn();
    DrawDrawnPointer();
}
