// SPDX-License-Identifier: MIT
// The Quit dialog: a small framed window over the top of the screen with two
// buttons, " ＹＴを終了 " (leave) and " 文書に戻る " (back to the document),
// chosen with the arrow keys, Enter, Esc or the mouse. It draws its buttons
// only from the ↑ keystroke it injects on opening, so the first button is
// preselected and Q followed by Enter quits. Leaving ends in Terminate(3);
// going back restores the saved screen exactly and returns to the viewer.
// Clicks are turned into an injected Enter, so every choice has one path.
#include "core/core.h"
#include "core/texts.h"
#include "display/display.h"
#include "input/input.h"
#include "platform/platform.h"

namespace {

// The window (30, 1, 47, 7) and the cells that count as inside it for the
// pointer: rows 2 to 7, columns 30 to 47.
constexpr uint16_t QUIT_LEFT = 30;
constexpr uint16_t QUIT_TOP = 1;
constexpr uint16_t QUIT_RIGHT = 47;
constexpr uint16_t QUIT_BOTTOM = 7;
constexpr DialogWindow QUIT_POINTER_WINDOW = {QUIT_LEFT, 2, QUIT_RIGHT, QUIT_BOTTOM};

constexpr uint16_t BUTTON_COLUMN = 33;
constexpr uint16_t BUTTON_1_ROW = 3;
constexpr uint16_t BUTTON_2_ROW = 5;
constexpr uint16_t BUTTON_CLICK_LEFT = 31;  // a click on columns 31 to 45 of a button row
constexpr uint16_t BUTTON_CLICK_RIGHT = 45;

constexpr uint16_t QUIT_WORD_COLUMN = 72;
constexpr char QUIT_WORD[] = " Quit ";

constexpr uint8_t SELECTED_INK = COLOUR_LIGHT_GREY;  // light grey on blue
constexpr uint8_t SELECTED_PAPER = COLOUR_BLUE;
constexpr uint8_t PLAIN_INK = COLOUR_BLACK;  // black on light grey
constexpr uint8_t PLAIN_PAPER = COLOUR_LIGHT_GREY;

struct QuitDialogState {
    uint16_t selection = 2;  // 1 leave, 2 back: the button Enter confirms
    bool done = false;
};
QuitDialogState quit_dialog;

uint16_t InQuitWindow(uint16_t column, uint16_t row) {
    const DialogWindow& w = QUIT_POINTER_WINDOW;
    return row >= w.top && row <= w.bottom && column >= w.left && column <= w.right;
}

void DrawButton(uint16_t row, const char* text, bool selected) {
    text_pen.ink = selected ? SELECTED_INK : PLAIN_INK;
    text_pen.paper = selected ? SELECTED_PAPER : PLAIN_PAPER;
    text_pen.column = BUTTON_COLUMN;
    text_pen.row = row;
    DrawString(text);
}

// Button 1 is always drawn before button 2.
void DrawButtons(uint16_t selection) {
    DrawButton(BUTTON_1_ROW, QUIT_BUTTON_1, selection == 1);
    DrawButton(BUTTON_2_ROW, QUIT_BUTTON_2, selection == 2);
}

void TrackMouse() {
    ReadMouse(mouse_state.column, mouse_state.row, mouse_state.buttons);
    if (mouse_state.column != mouse_state.drawn_column || mouse_state.row != mouse_state.drawn_row) {
        EraseMousePointer(mouse_state.drawn_column, mouse_state.drawn_row,
                          InQuitWindow(mouse_state.drawn_column, mouse_state.drawn_row));
        DrawMousePointer(mouse_state.column, mouse_state.row,
                         InQuitWindow(mouse_state.column, mouse_state.row));
        mouse_state.drawn_column = mouse_state.column;
        mouse_state.drawn_row = mouse_state.row;
    }
    if (mouse_state.buttons != BUTTONS_CLICK) return;
    bool on_button_columns =
        mouse_state.column >= BUTTON_CLICK_LEFT && mouse_state.column <= BUTTON_CLICK_RIGHT;
    if (!on_button_columns) return;
    // The click does not redraw the buttons: the injected Enter ends the
    // dialog at the next keyboard poll of this same pass.
    if (mouse_state.row == BUTTON_1_ROW) {
        quit_dialog.selection = 1;
        InjectKey(SCAN_ENTER, 0x0D);
    } else if (mouse_state.row == BUTTON_2_ROW) {
        quit_dialog.selection = 2;
        InjectKey(SCAN_ENTER, 0x0D);
    }
}

void HandleKey(uint8_t scan) {
    switch (scan) {
        case SCAN_ESC:
            quit_dialog.selection = 2;
            quit_dialog.done = true;
            break;
        case SCAN_ENTER: quit_dialog.done = true; break;
        case SCAN_UP:
            if (quit_dialog.selection == 2) {
                DrawButtons(1);
                quit_dialog.selection = 1;
            }
            break;
        case SCAN_DOWN:
            if (quit_dialog.selection == 1) {
                DrawButtons(2);
                quit_dialog.selection = 2;
            }
            break;
        default:  // scan code 0 and every other key: read and thrown away
            break;
    }
}

}  // namespace

void QuitDialog() {
    EraseDrawnPointer();
    DrawKeyWordHighlighted(QUIT_WORD_COLUMN, QUIT_WORD);
    SaveRect(QUIT_LEFT, QUIT_TOP, QUIT_RIGHT, QUIT_BOTTOM);
    DrawFramedWindow(QUIT_LEFT, QUIT_TOP, QUIT_RIGHT, QUIT_BOTTOM);
    ReadMouseIntoDrawn();
    DrawDrawnPointerOver(QUIT_POINTER_WINDOW);
    // The injected ↑ replaces anything typed ahead; read first, it draws both
    // buttons with the first one selected.
    InjectKey(SCAN_UP, 0x00);
    quit_dialog = {};

    while (!quit_dialog.done) {
        if (mouse_state.present == 1) TrackMouse();
        uint16_t word = 0;
        if (PeekKey(word)) HandleKey(HighByte(ReadKey()));
    }

    // The window stays on the screen: the mode change of Terminate clears it.
    if (quit_dialog.selection == 1) Terminate(EXIT_QUIT);

    EraseDrawnPointerOver(QUIT_POINTER_WINDOW);
    DrawKeyWord(QUIT_WORD_COLUMN, QUIT_WORD);
    RestoreRect(QUIT_LEFT, QUIT_TOP, QUIT_RIGHT, QUIT_BOTTOM);
    ReadMouseIntoDrawn();
    DrawDrawnPointer();
}
