// SPDX-License-Identifier: MIT
// The program's message window: a small framed window at the top of the
// screen, its red title bar saying "error message" (or "message", for a
// notice) and up to three lines of Shift-JIS text, shown until any key or
// click. The Dict command shows it
// over a half-width character; the viewer shows it when a document cannot
// be opened, cannot be read to its end or does not fit the store. The
// window is modal and leaves the screen under it as it was.
#include <cstring>

#include "core/core.h"
#include "core/texts.h"
#include "display/display.h"
#include "fonts/fonts.h"
#include "input/input.h"

namespace {

constexpr uint16_t MESSAGE_LEFT = 29;
constexpr uint16_t MESSAGE_TOP = 1;
constexpr uint16_t MESSAGE_RIGHT = 57;
constexpr uint16_t MESSAGE_BOTTOM = 8;
constexpr uint16_t TITLE_COLUMN = 30;
constexpr uint16_t TITLE_ROW = 2;
constexpr uint16_t TITLE_BAR_COLUMNS = 27;  // columns 30 to 56, inside the frame
constexpr uint16_t LINE_COLUMN = 32;
constexpr uint16_t FIRST_LINE_ROW = 4;
constexpr uint16_t MESSAGE_DELAY_MS = 16;

// Copies at most MESSAGE_LINE_BYTES bytes of a line, never half of a
// double-byte character, so that a long line stays inside the frame.
void CutLine(const char* line, char (&cut)[MESSAGE_LINE_BYTES + 1]) {
    size_t length = 0;
    while (line[length] != 0) {
        bool pair = IsLeadByte(static_cast<uint8_t>(line[length])) && line[length + 1] != 0;
        size_t width = pair ? 2 : 1;
        if (length + width > MESSAGE_LINE_BYTES) break;
        length += width;
    }
    std::memcpy(cut, line, length);
    cut[length] = 0;
}

}  // namespace

namespace {

// The window with its red title bar, the title centred on it, and the
// lines; until a key or click.
void ShowMessageTitled(const char* title, const char* line_1, const char* line_2, const char* line_3) {
    SaveRect(MESSAGE_LEFT, MESSAGE_TOP, MESSAGE_RIGHT, MESSAGE_BOTTOM);
    DrawFramedWindow(MESSAGE_LEFT, MESSAGE_TOP, MESSAGE_RIGHT, MESSAGE_BOTTOM);
    text_pen.ink = COLOUR_BLACK;
    text_pen.paper = COLOUR_RED;  // title bar
    char bar[TITLE_BAR_COLUMNS + 1] = {};
    std::memset(bar, ' ', TITLE_BAR_COLUMNS);
    text_pen.column = TITLE_COLUMN;
    text_pen.row = TITLE_ROW;
    DrawString(bar);
    text_pen.column = static_cast<uint16_t>(TITLE_COLUMN + (TITLE_BAR_COLUMNS - std::strlen(title)) / 2);
    DrawString(title);
    text_pen.paper = COLOUR_LIGHT_GREY;
    const char* lines[] = {line_1, line_2, line_3};
    for (uint16_t i = 0; i < 3; ++i) {
        if (lines[i] == nullptr) continue;
        char cut[MESSAGE_LINE_BYTES + 1];
        CutLine(lines[i], cut);
        text_pen.column = LINE_COLUMN;
        text_pen.row = static_cast<uint16_t>(FIRST_LINE_ROW + i);
        DrawString(cut);
    }
    uint16_t key = 0;
    WaitKeyOrClick(key);  // the key or click that ends the wait is consumed
    RestoreRect(MESSAGE_LEFT, MESSAGE_TOP, MESSAGE_RIGHT, MESSAGE_BOTTOM);
}

}  // namespace

void ShowMessage(const char* line_1, const char* line_2, const char* line_3) {
    ShowMessageTitled(MESSAGE_TITLE, line_1, line_2, line_3);
}

void ShowMessageLine(const char* line, uint8_t kind) {
    EraseDrawnPointer();
    ShowMessageTitled(kind == MESSAGE_NOTICE ? NOTICE_TITLE : MESSAGE_TITLE, nullptr, line, nullptr);
    if (mouse_state.present) {
        ReadMouse(mouse_state.drawn_column, mouse_state.drawn_row, mouse_state.buttons);
        DrawDrawnPointer();
        Delay(MESSAGE_DELAY_MS);
    }
}
