// SPDX-License-Identifier: MIT
// The file dialog: a window at the top right that lists the current
// directory ten at a time (two columns of five): the parent entry "[..]"
// and the folders "[NAME]" first, then the files, each under its long name
// (interrupt 21h AX=714Eh, as Windows 95 gave DOS programs long names),
// cut with a "…" where the slot is too narrow. Pages hold the ordinals 10k
// to 10k + 9, up to the 65535 entries a directory search gives; turning
// forward continues the listing, turning back restarts it and skips ahead.
// Enter on a folder makes it the current directory and lists it; Enter on
// a file stores its short name in document_info.path and asks the viewer to
// reload; Esc, the return button, or Enter with nothing highlighted leaves
// all as it was, the directory the dialog opened in current again. Clicks
// become injected keystrokes, so every action takes the key's path; a notch
// of the mouse wheel is three presses of the arrow key its way.
#include <cstring>

#include "dialogs/dialogs.h"
#include "dialogs/texts.h"
#include "display/display.h"
#include "document/document.h"
#include "fonts/fonts.h"
#include "input/input.h"
#include "platform/platform.h"

FileList file_list;
FileDialogState file_dialog;
DosBlock dos_block;

char* DosBlockMemory() {
    if (dos_block.block == nullptr) dos_block.block = static_cast<char*>(DosAllocNear(DOS_BLOCK_BYTES));
    return dos_block.block;
}

// The first `bytes` bytes of a Shift-JIS string that end on a character.
static size_t HeadBytes(const char* name, size_t bytes) {
    size_t i = 0;
    while (name[i] != 0) {
        size_t step = IsLeadByte(static_cast<uint8_t>(name[i])) && name[i + 1] != 0 ? 2 : 1;
        if (i + step > bytes) break;
        i += step;
    }
    return i;
}

// Where the last `bytes` bytes of a Shift-JIS string of `length` bytes
// start, on a character.
static size_t TailStart(const char* name, size_t length, size_t bytes) {
    size_t i = 0;
    while (i < length && length - i > bytes) {
        i += IsLeadByte(static_cast<uint8_t>(name[i])) && i + 1 < length ? 2 : 1;
    }
    return i;
}

void CutToColumns(const char* name, uint16_t columns, char* out) {
    size_t length = std::strlen(name);
    if (length <= columns) {
        std::memcpy(out, name, length + 1);
        return;
    }
    // Head and tail share what the mark leaves; the tail keeps the
    // extension and the end of the stem, which tell kokoro_part1.txt from
    // kokoro_part2.txt.
    constexpr size_t MARK_BYTES = sizeof ELLIPSIS - 1;
    size_t room = columns > MARK_BYTES ? columns - MARK_BYTES : 0;
    size_t head = HeadBytes(name, room / 2);
    size_t tail = TailStart(name, length, room - head);
    size_t at = 0;
    std::memcpy(out, name, head);
    at += head;
    std::memcpy(out + at, ELLIPSIS, MARK_BYTES);
    at += MARK_BYTES;
    std::memcpy(out + at, name + tail, length - tail);
    at += length - tail;
    out[at] = 0;
}

bool LongNameOfPath(const char* dos_path, char* long_name, uint16_t size) {
    char* block = DosBlockMemory();
    if (block == nullptr || size == 0) return false;
    std::memset(block + DOS_BLOCK_IN, 0, 80);
    std::strncpy(block + DOS_BLOCK_IN, dos_path, 79);
    Registers r;
    r.ax = 0x7160;
    r.cx = 0x0002;  // the long form
    FarPointerOf(block + DOS_BLOCK_IN, r.ds, r.si);
    FarPointerOf(block + DOS_BLOCK_OUT, r.es, r.di);
    Int21(r);
    if ((r.flags & FLAG_CARRY) != 0) return false;
    // The last part, after the last '\' that is no second byte.
    const char* path = block + DOS_BLOCK_OUT;
    size_t start = 0;
    for (size_t i = 0; path[i] != 0; ++i) {
        if (IsLeadByte(static_cast<uint8_t>(path[i])) && path[i + 1] != 0) {
            ++i;
        } else if (path[i] == '\\') {
            start = i + 1;
        }
    }
    std::strncpy(long_name, path + start, size - 1);
    long_name[size - 1] = 0;
    return true;
}

namespace {

constexpr uint16_t FILE_LEFT = 49;
constexpr uint16_t FILE_TOP = 1;
constexpr uint16_t FILE_RIGHT = 78;
constexpr uint16_t FILE_BOTTOM = 12;

constexpr char SEARCH_PATTERN[] = "*.*";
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

// WIN32_FIND_DATA fields, at DOS_BLOCK_FIND.
constexpr uint16_t FIND_ATTRIBUTES = 0;
constexpr uint16_t FIND_LONG_NAME = 44;
constexpr uint16_t FIND_SHORT_NAME = 304;
constexpr uint8_t ATTRIBUTE_DIRECTORY = 0x10;
constexpr char FOLDER_OPEN[] = "[";
constexpr char FOLDER_CLOSE[] = "]";

// Interrupt 21h with DS:DX and DS:SI at the block's path in, ES:DI at its find data.
Registers CallDos(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t di_offset = DOS_BLOCK_FIND) {
    char* block = DosBlockMemory();
    Registers r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    FarPointerOf(block + DOS_BLOCK_IN, r.ds, r.dx);
    r.si = r.dx;
    FarPointerOf(block + di_offset, r.es, r.di);
    Int21(r);
    return r;
}

bool Failed(const Registers& r) { return (r.flags & FLAG_CARRY) != 0; }

void CloseSearch() {
    if (file_dialog.search_handle != 0) CallDos(0x71A1, file_dialog.search_handle);
    file_dialog.search_handle = 0;
}

// Find-first of the phase's search: folders only (CH = CL = 10h), then
// ordinary files (CL = 0); a phase that finds nothing moves on.
void FirstOfPhase() {
    char* block = DosBlockMemory();
    for (; file_dialog.phase != PHASE_DONE; ++file_dialog.phase) {
        std::strcpy(block + DOS_BLOCK_IN, SEARCH_PATTERN);
        uint16_t attributes = file_dialog.phase == PHASE_FOLDERS ? 0x1010 : 0x0000;
        Registers r = CallDos(0x714E, 0, attributes);
        if (!Failed(r)) {
            file_dialog.search_handle = r.ax;
            file_dialog.pending = 1;
            return;
        }
    }
}

// The listing from its first entry: the parent entry and the folders, then the files.
void StartListing() {
    CloseSearch();
    file_dialog.phase = DosBlockMemory() != nullptr ? PHASE_FOLDERS : PHASE_DONE;
    FirstOfPhase();
}

// The next entry into the find data; false at the end of the listing. "."
// is no entry of its own.
bool NextEntry() {
    char* block = DosBlockMemory();
    while (file_dialog.phase != PHASE_DONE) {
        if (!file_dialog.pending) {
            Registers r = CallDos(0x714F, file_dialog.search_handle);
            if (Failed(r)) {
                CloseSearch();
                ++file_dialog.phase;
                FirstOfPhase();
                continue;
            }
        }
        file_dialog.pending = 0;
        if (std::strcmp(block + DOS_BLOCK_FIND + FIND_LONG_NAME, ".") == 0) continue;
        return true;
    }
    return false;
}

// The entry in the find data into slot s: its short name to open it by,
// its long name to show, a folder between brackets.
void FillSlot(int s, uint16_t ordinal) {
    const char* data = DosBlockMemory() + DOS_BLOCK_FIND;
    const char* long_name = data + FIND_LONG_NAME;
    const char* short_name = data[FIND_SHORT_NAME] != 0 ? data + FIND_SHORT_NAME : long_name;
    FileSlot& slot = file_list.slots[s];
    std::memset(slot.name, 0, sizeof slot.name);
    std::strncpy(slot.name, short_name, sizeof slot.name - 1);
    slot.folder = (uint8_t(data[FIND_ATTRIBUTES]) & ATTRIBUTE_DIRECTORY) != 0 ? 1 : 0;
    std::memset(slot.label, 0, sizeof slot.label);
    if (slot.folder) {
        char cut[SLOT_COLUMNS + 1] = {};
        CutToColumns(long_name, SLOT_COLUMNS - 2, cut);
        std::strcat(slot.label, FOLDER_OPEN);
        std::strcat(slot.label, cut);
        std::strcat(slot.label, FOLDER_CLOSE);
    } else {
        CutToColumns(long_name, SLOT_COLUMNS, slot.label);
    }
    slot.ordinal = ordinal;
}

void DrawSlot(int s, bool highlighted) {
    if (SlotEmpty(s)) return;
    text_pen.ink = highlighted ? HIGHLIGHT_INK : NAME_INK;
    text_pen.paper = highlighted ? HIGHLIGHT_PAPER : NAME_PAPER;
    text_pen.column = SLOT_FIRST_COLUMN + SLOT_COLUMN_STEP * (s / SLOTS_PER_COLUMN);
    text_pen.row = SLOT_FIRST_ROW + s % SLOTS_PER_COLUMN;
    DrawString(file_list.slots[s].label);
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

// Counted once a listing: every entry up to the directory search's limit.
void CountFiles() {
    file_dialog.file_count = 0;
    StartListing();
    while (file_dialog.file_count < MAX_ENTRIES && NextEntry()) ++file_dialog.file_count;
}

void ClearNameArea() {
    text_pen.paper = NAME_PAPER;
    BlankRect(51, 3, 77, 9);
}

// Slots 0 to 9 from a fresh listing: the first page.
void LoadFirstPage() {
    EmptySlots();
    StartListing();
    for (int s = 0; s < FILE_SLOTS && uint32_t(s) < file_dialog.file_count; ++s) {
        if (!NextEntry()) break;
        FillSlot(s, static_cast<uint16_t>(s));
    }
}

// The next ten entries, continuing the listing where slot 9 left it.
void TurnForward() {
    ClearNameArea();
    uint16_t last = file_list.slots[FILE_SLOTS - 1].ordinal;
    EmptySlots();
    for (int s = 0; s < FILE_SLOTS && last + s + 1u < file_dialog.file_count; ++s) {
        if (!NextEntry()) break;
        FillSlot(s, static_cast<uint16_t>(last + s + 1));
    }
    DrawNames();
}

// The previous ten entries: the listing is restarted and skips ahead, since
// find-next only goes forward.
void TurnBack() {
    ClearNameArea();
    uint16_t first = static_cast<uint16_t>(file_list.slots[0].ordinal - FILE_SLOTS);
    EmptySlots();
    StartListing();
    bool found = true;
    for (uint16_t i = 0; i < first && found; ++i) found = NextEntry();
    // A directory that shrank while the dialog was open leaves the page empty.
    for (int s = 0; s < FILE_SLOTS && found; ++s) {
        if (!NextEntry()) break;
        FillSlot(s, static_cast<uint16_t>(first + s));
    }
    DrawNames();
}

// The listing of the current directory from its top, drawn.
void ShowListing() {
    ClearNameArea();
    CountFiles();
    LoadFirstPage();
    DrawNames();
    file_dialog.selection = SlotEmpty(0) ? NO_SELECTION : 0;
    if (file_dialog.selection == 0) DrawSlot(0, true);
}

// The current directory as "X:\PATH", for going back to it on Esc.
void SaveDirectory() {
    char* block = DosBlockMemory();
    if (block == nullptr) return;
    char* saved = block + DOS_BLOCK_SAVED;
    Registers drive = CallDos(0x1900);
    Registers r;
    r.ax = 0x4700;
    r.dx = 0x0000;  // the current drive
    FarPointerOf(saved + 3, r.ds, r.si);
    Int21(r);
    if (Failed(r)) {
        saved[0] = 0;
        return;
    }
    saved[0] = static_cast<char>('A' + LowByte(drive.ax));
    saved[1] = ':';
    saved[2] = '\\';
}

void RestoreDirectory() {
    char* block = DosBlockMemory();
    if (block == nullptr || block[DOS_BLOCK_SAVED] == 0) return;
    std::memcpy(block + DOS_BLOCK_IN, block + DOS_BLOCK_SAVED, 68);
    CallDos(0x713B);
}

// Into the folder of the selected slot (the parent entry leads up), listed
// from its top.
void EnterFolder() {
    char* block = DosBlockMemory();
    std::memset(block + DOS_BLOCK_IN, 0, 80);
    std::strcpy(block + DOS_BLOCK_IN, file_list.slots[file_dialog.selection].name);
    HidePointer();
    if (!Failed(CallDos(0x713B))) ShowListing();
    ShowPointer();
}

void KeyEnter() {
    // Nothing highlighted (the return state), or a slot that lost its file
    // when the directory changed under the dialog: close as Esc does rather
    // than ask the viewer to load an empty name.
    if (file_dialog.selection == NO_SELECTION || SlotEmpty(file_dialog.selection)) {
        InjectKey(SCAN_ESC, 0x00);
        return;
    }
    if (file_list.slots[file_dialog.selection].folder) {
        EnterFolder();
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
            RestoreDirectory();  // the folder the dialog opened in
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
    SaveDirectory();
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
    CloseSearch();
    RestoreRect(FILE_LEFT, FILE_TOP, FILE_RIGHT, FILE_BOTTOM);
    return file_dialog.chosen;
}
