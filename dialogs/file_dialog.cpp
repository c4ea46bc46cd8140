// SPDX-License-Identifier: MIT
// The file dialog: a window at the top right that lists the ordinary files
// of the current directory ten at a time (two columns of five), as the DOS
// directory search (find-first/find-next, "*.*", attribute 0) returns them.
// Pages hold the ordinals 10k to 10k + 9; turning forward continues the
// search, turning back restarts it and skips ahead. Enter on a name stores
// the bare name in document_info.path and asks the viewer to reload; Esc,
// the return button, or Enter with nothing highlighted leaves all as it was.
// Clicks become injected keystrokes, so every action takes the key's path;
// a notch of the mouse wheel is three presses of the arrow key its way.
#include <cstring>

#include "dialogs/dialogs.h"
#include "dialogs/texts.h"
#include "display/display.h"
#include "document/document.h"
#include "input/input.h"
#include "platform/platform.h"

FileList file_list;
FileDialogState file_dialog;

namespace {

constexpr uint16_t FILE_LEFT = 49;
constexpr uint16_t FILE_TOP = 1;
constexpr uint16_t FILE_RIGHT = 78;
constexpr uint16_t FILE_BOTTOM = 12;

constexpr char SEARCH_PATTERN[] = "*.*";
constexpr uint8_t SEARCH_ATTRIBUTE = 0;  // ordinary files only
constexpr uint16_t SLOTS_PER_COLUMN = 5;
constexpr uint16_t SLOT_FIRST_COLUMN = 52;
constexpr uint16_t SLOT_COLUMN_STEP = 13;
constexpr uint16_t SLOT_FIRST_ROW = 4;
constexpr uint16_t BUTTON_ROW = 10;
constexpr uint16_t TITLE_COLUMN = 50;
constexpr uint16_t TITLE_ROW = 2;
constexpr int16_t WHEEL_STEPS = 3;  // names a notch of the wheel moves the highlight

constexpr uint8_t NAME_INK = COLOUR_BLACK;  // black on light grey
constexpr uint8_t NAME_PAPER = COLOUR_LIGHT_GREY;
constexpr uint8_t HIGHLIGHT_INK = COLOUR_LIGHT_GREY;  // light grey on blue
constexpr uint8_t HIGHLIGHT_PAPER = COLOUR_BLUE;
constexpr uint8_t TITLE_PAPER = COLOUR_RED;     // black on red
constexpr uint8_t BUTTON_PAPER = COLOUR_BROWN;  // black on brown

uint16_t InFileWindow(uint16_t column, uint16_t row) {
    return row >= 2 && row <= FILE_BOTTOM && column >= FILE_LEFT && column <= FILE_RIGHT;
}

bool SlotEmpty(int s) { return file_list.slots[s].ordinal == EMPTY_ORDINAL; }

void EmptySlots() { file_list = FileList(); }

// A found name into slot s; the search's name is NUL-terminated within 13 bytes.
void FillSlot(int s, uint16_t ordinal) {
    std::memcpy(file_list.slots[s].name, file_dialog.search.name, sizeof file_list.slots[s].name);
    file_list.slots[s].name[sizeof file_list.slots[s].name - 1] = 0;
    file_list.slots[s].ordinal = ordinal;
}

void DrawSlot(int s, bool highlighted) {
    if (SlotEmpty(s)) return;
    text_pen.ink = highlighted ? HIGHLIGHT_INK : NAME_INK;
    text_pen.paper = highlighted ? HIGHLIGHT_PAPER : NAME_PAPER;
    text_pen.column = SLOT_FIRST_COLUMN + SLOT_COLUMN_STEP * (s / SLOTS_PER_COLUMN);
    text_pen.row = SLOT_FIRST_ROW + s % SLOTS_PER_COLUMN;
    DrawString(file_list.slots[s].name);
}

void DrawNames() {
    for (int s = 0; s < FILE_SLOTS; ++s) DrawSlot(s, false);
}

void DrawButton(uint16_t column, const char* text) {
    text_pen.ink = COLOUR_BLACK;
    text_pen.paper = BUTTON_PAPER;
    text_pen.column = column;
    text_pen.row = BUTTON_ROW;
    DrawString(text);
}

void HidePointer() {
    if (mouse_state.present == 1) {
        EraseMousePointer(file_dialog.drawn_column, file_dialog.drawn_row,
                          InFileWindow(file_dialog.drawn_column, file_dialog.drawn_row));
    }
}

void ShowPointer() {
    if (mouse_state.present == 1) {
        DrawMousePointer(file_dialog.drawn_column, file_dialog.drawn_row,
                         InFileWindow(file_dialog.drawn_column, file_dialog.drawn_row));
    }
}

void CountFiles() {
    file_dialog.file_count = 0;
    if (DosFindFirst(SEARCH_PATTERN, SEARCH_ATTRIBUTE, file_dialog.search) != 0) return;
    file_dialog.file_count = 1;
    while (DosFindNext(file_dialog.search) == 0) ++file_dialog.file_count;
}

void ClearNameArea() {
    text_pen.paper = NAME_PAPER;
    BlankRect(51, 3, 77, 9);
}

// Slots 0 to 9 from a fresh search: the first page.
void LoadFirstPage() {
    EmptySlots();
    if (DosFindFirst(SEARCH_PATTERN, SEARCH_ATTRIBUTE, file_dialog.search) != 0) return;
    FillSlot(0, 0);
    for (int s = 1; s < FILE_SLOTS; ++s) {
        if (DosFindNext(file_dialog.search) != 0) break;
        FillSlot(s, static_cast<uint16_t>(s));
    }
}

// The next ten files, continuing the search where slot 9 left it.
void TurnForward() {
    ClearNameArea();
    uint16_t last = file_list.slots[FILE_SLOTS - 1].ordinal;
    EmptySlots();
    for (int s = 0; s < FILE_SLOTS; ++s) {
        if (DosFindNext(file_dialog.search) != 0) break;
        FillSlot(s, static_cast<uint16_t>(last + s + 1));
    }
    DrawNames();
}

// The previous ten files: the search is restarted and skips ahead, since
// find-next only goes forward.
void TurnBack() {
    ClearNameArea();
    uint16_t first = static_cast<uint16_t>(file_list.slots[0].ordinal - FILE_SLOTS);
    EmptySlots();
    if (DosFindFirst(SEARCH_PATTERN, SEARCH_ATTRIBUTE, file_dialog.search) == 0) {
        bool found = true;
        for (uint16_t i = 0; i < first && found; ++i) found = DosFindNext(file_dialog.search) == 0;
        // A directory that shrank while the dialog was open leaves the page empty.
        if (found) {
            FillSlot(0, first);
            for (int s = 1; s < FILE_SLOTS; ++s) {
                if (DosFindNext(file_dialog.search) != 0) break;
                FillSlot(s, static_cast<uint16_t>(first + s));
            }
        }
    }
    DrawNames();
}

void KeyEnter() {
    // Nothing highlighted (the return state), or a slot that lost its file
    // when the directory changed under the dialog: close as Esc does rather
    // than ask the viewer to load an empty name.
    if (file_dialog.selection == NO_SELECTION || SlotEmpty(file_dialog.selection)) {
        InjectKey(SCAN_ESC, 0x00);
        return;
    }
    std::memset(document_info.path, 0, sizeof document_info.path);
    std::memcpy(document_info.path, file_list.slots[file_dialog.selection].name,
                sizeof file_list.slots[0].name);
    file_dialog.chosen = 1;
    HidePointer();
    file_dialog.done = true;
}

void KeyUp() {
    int16_t& selection = file_dialog.selection;
    if (selection == NO_SELECTION) return;
    HidePointer();
    // Slot 0 of any page but the first turns back; an empty slot 0 (an empty
    // directory) has no page before it.
    uint16_t first = file_list.slots[0].ordinal;
    if (selection == 0 && first != 0 && first != EMPTY_ORDINAL) {
        TurnBack();
        selection = FILE_SLOTS - 1;
        DrawSlot(selection, true);
    } else {
        DrawSlot(selection, false);
        --selection;
        if (selection != NO_SELECTION) DrawSlot(selection, true);
    }
    ShowPointer();
}

void KeyDown() {
    int16_t& selection = file_dialog.selection;
    if (selection == FILE_SLOTS - 1) {
        if (file_list.slots[FILE_SLOTS - 1].ordinal == file_dialog.file_count - 1) return;
        HidePointer();
        TurnForward();
        selection = 0;
        DrawSlot(selection, true);
        ShowPointer();
        return;
    }
    if (SlotEmpty(selection + 1)) return;
    HidePointer();
    if (selection != NO_SELECTION) DrawSlot(selection, false);
    ++selection;
    DrawSlot(selection, true);
    ShowPointer();
}

void HandleKey(uint8_t scan) {
    switch (scan) {
        case SCAN_ESC:
            HidePointer();
            file_dialog.done = true;
            break;
        case SCAN_ENTER: KeyEnter(); break;
        case SCAN_UP: KeyUp(); break;
        case SCAN_DOWN: KeyDown(); break;
        default: break;  // every other key is read and ignored
    }
}

// The mouse zones; a held button repeats its action on every pass.
void ApplyClick(uint16_t column, uint16_t row) {
    if (row == BUTTON_ROW) {
        if (column >= 51 && column <= 56)
            InjectKey(SCAN_UP, 0x00);
        else if (column >= 57 && column <= 62)
            InjectKey(SCAN_DOWN, 0x00);
        else if (column >= 63 && column <= 75)
            InjectKey(SCAN_ESC, 0x00);
        return;
    }
    if (row >= SLOT_FIRST_ROW && row <= SLOT_FIRST_ROW + SLOTS_PER_COLUMN - 1 && column >= 51 &&
        column <= 76) {
        int s = (column > 63 ? SLOTS_PER_COLUMN : 0) + row - SLOT_FIRST_ROW;
        if (SlotEmpty(s)) return;
        // No redraw: the injected Enter, read in this same pass, picks it.
        file_dialog.selection = static_cast<int16_t>(s);
        InjectKey(SCAN_ENTER, 0x00);
    }
}

// A notch towards the user moves the highlight three names on, away from
// the user three back, turning the page where Down and Up turn it. Up stops
// on the first name rather than go on into the return state, where a wheel
// would leave nothing highlighted.
void TurnWheel(int16_t notches) {
    int32_t steps = int32_t{notches} * WHEEL_STEPS;
    for (; steps > 0; --steps) KeyDown();
    for (; steps < 0; ++steps) {
        if (file_dialog.selection == 0 && file_list.slots[0].ordinal == 0) break;
        KeyUp();
    }
}

void TrackMouse() {
    ReadMouse(mouse_state.column, mouse_state.row, mouse_state.buttons);
    if (mouse_state.column != file_dialog.drawn_column || mouse_state.row != file_dialog.drawn_row) {
        EraseMousePointer(file_dialog.drawn_column, file_dialog.drawn_row,
                          InFileWindow(file_dialog.drawn_column, file_dialog.drawn_row));
        DrawMousePointer(mouse_state.column, mouse_state.row,
                         InFileWindow(mouse_state.column, mouse_state.row));
        file_dialog.drawn_column = mouse_state.column;
        file_dialog.drawn_row = mouse_state.row;
    }
    if (mouse_state.wheel != 0) TurnWheel(mouse_state.wheel);
    if (mouse_state.buttons == BUTTONS_CLICK) ApplyClick(mouse_state.column, mouse_state.row);
}

}  // namespace

uint16_t FileDialog() {
    SaveRect(FILE_LEFT, FILE_TOP, FILE_RIGHT, FILE_BOTTOM);
    DrawFramedWindow(FILE_LEFT, FILE_TOP, FILE_RIGHT, FILE_BOTTOM);
    file_dialog = {};
    CountFiles();

    text_pen.ink = COLOUR_BLACK;
    text_pen.paper = TITLE_PAPER;
    text_pen.column = TITLE_COLUMN;
    text_pen.row = TITLE_ROW;
    DrawString(FILE_TITLE);

    LoadFirstPage();
    DrawNames();
    DrawSlot(0, true);
    DrawButton(52, FILE_BUTTON_UP);
    DrawButton(58, FILE_BUTTON_DOWN);
    DrawButton(64, FILE_BUTTON_RETURN);

    if (mouse_state.present == 1) {
        file_dialog.drawn_column = mouse_state.drawn_column;
        file_dialog.drawn_row = mouse_state.drawn_row;
        ShowPointer();
    }
    // An empty directory shows no names: start in the return state, where
    // Enter closes the dialog as Esc does.
    file_dialog.selection = SlotEmpty(0) ? NO_SELECTION : 0;

    while (!file_dialog.done) {
        if (mouse_state.present == 1) TrackMouse();
        uint16_t word = 0;
        if (PeekKey(word)) HandleKey(HighByte(ReadKey()));
    }
    RestoreRect(FILE_LEFT, FILE_TOP, FILE_RIGHT, FILE_BOTTOM);
    return file_dialog.chosen;
}
