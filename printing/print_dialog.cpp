// SPDX-License-Identifier: MIT
// The print command: makes sure valid printer settings exist (the settings
// dialog first, the first time), then the print dialog with the printer and
// port and three buttons: start, settings, cancel. After the settings
// dialog the command re-triggers itself through the keyboard buffer (a P
// keystroke the viewer's loop reads next), so the print dialog reopens
// with the settings as stored. Printing runs under a progress box and
// cannot be stopped; a printer error ends it with a message.
#include "display/display.h"
#include "input/input.h"
#include "printing/printing.h"
#include "printing/texts.h"

namespace {

constexpr const char* KEY_WORD_PRINTER = " Printer ";
constexpr uint16_t KEY_WORD_COLUMN = 62;

constexpr uint16_t WINDOW_LEFT = 29;
constexpr uint16_t WINDOW_TOP = 1;
constexpr uint16_t WINDOW_RIGHT = 64;
constexpr uint16_t WINDOW_BOTTOM = 13;

constexpr uint16_t PROGRESS_LEFT = 29;
constexpr uint16_t PROGRESS_TOP = 7;
constexpr uint16_t PROGRESS_RIGHT = 46;
constexpr uint16_t PROGRESS_BOTTOM = 13;

constexpr uint16_t BUTTON_START = 1;
constexpr uint16_t BUTTON_SETTINGS = 2;
constexpr uint16_t BUTTON_CANCEL = 3;
constexpr uint16_t BUTTON_COLUMN = 39;
constexpr uint16_t BUTTON_LAST_COLUMN = 54;  // 16 bytes wide
constexpr uint16_t BUTTON_ROWS[4] = {0, 7, 9, 11};
constexpr const char* BUTTON_TEXTS[4] = {nullptr, PRINT_BUTTON_START, PRINT_BUTTON_SETTINGS,
                                         PRINT_BUTTON_CANCEL};

constexpr uint8_t SCAN_P_KEY = 0x19;

// The window as the pointer sees it (one cell wide inside).
constexpr DialogWindow POINTER_WINDOW = {30, 2, 63, 13};

// Pointer calls while the dialog's window is up: with the cell's in_dialog.
void ErasePointerInDialog() { EraseDrawnPointerOver(POINTER_WINDOW); }
void DrawPointerInDialog() { DrawDrawnPointerOver(POINTER_WINDOW); }

// After the window is gone: the pointer where the mouse is now.
void ReadAndDrawPointer() {
    ReadMouseIntoDrawn();
    DrawDrawnPointer();
}

void SetPen(uint16_t column, uint16_t row, uint8_t ink, uint8_t paper) {
    text_pen.column = column;
    text_pen.row = row;
    text_pen.ink = ink;
    text_pen.paper = paper;
}

const char* ModelName(int16_t model) {
    switch (model) {
        case EPSON9PIN: return " Epson 9-pin";
        case EPSON24PIN: return " Epson 24-pin";
        case LASERJET: return " Laserjet II";
        default: return "";
    }
}

const char* PortName(int16_t port) {
    constexpr const char* NAMES[4] = {" LPT1", " LPT2", " LPT3", " LPT4"};
    return port >= 0 && port <= 3 ? NAMES[port] : "";
}

void DrawDialogText() {
    SetPen(30, 2, COLOUR_BLACK, COLOUR_RED);
    DrawString(PRINT_TITLE);
    // Each name follows its label where the pen stopped.
    SetPen(31, 3, COLOUR_BLACK, COLOUR_LIGHT_GREY);
    DrawString(PRINT_MODEL_LABEL);
    DrawString(ModelName(print_settings.model));
    SetPen(31, 4, COLOUR_BLACK, COLOUR_LIGHT_GREY);
    DrawString(PRINT_PORT_LABEL);
    DrawString(PortName(print_settings.port));
    SetPen(30, 5, COLOUR_BLACK, COLOUR_LIGHT_GREY);
    DrawString(PRINT_RULE);
}

void DrawButtons(uint16_t selection) {
    for (uint16_t button = BUTTON_START; button <= BUTTON_CANCEL; ++button) {
        bool highlighted = button == selection;
        SetPen(BUTTON_COLUMN, BUTTON_ROWS[button], highlighted ? COLOUR_LIGHT_GREY : COLOUR_BLACK,
               highlighted ? COLOUR_BLUE : COLOUR_LIGHT_GREY);
        DrawString(BUTTON_TEXTS[button]);
    }
}

// The settings are valid when they came from the file, or when the file
// could not be written and the last choice lives in memory.
bool SettingsReady() {
    if (printer_status.settings_in_memory) return true;
    DosFile* probe = DosOpen("YT3.CFG", "r");
    if (!probe) return false;
    DosClose(probe);
    return ReadPrinterConfig() == 1;
}

uint16_t RunPrintDialog() {
    EraseDrawnPointer();
    SaveRect(WINDOW_LEFT, WINDOW_TOP, WINDOW_RIGHT, WINDOW_BOTTOM);
    DrawFramedWindow(WINDOW_LEFT, WINDOW_TOP, WINDOW_RIGHT, WINDOW_BOTTOM);
    DrawDialogText();
    uint16_t selection = BUTTON_START;
    uint16_t drawn = 0;  // the buttons are not drawn yet
    bool done = false;
    // The buttons are drawn only in a pass that read a keystroke: this Up
    // makes the first pass draw them, and changes nothing on button 1.
    InjectKey(SCAN_UP, 0x00);
    DrawPointerInDialog();

    while (!done) {
        if (mouse_state.present) {
            ReadMouse(mouse_state.column, mouse_state.row, mouse_state.buttons);
            if (mouse_state.column != mouse_state.drawn_column || mouse_state.row != mouse_state.drawn_row) {
                ErasePointerInDialog();
                mouse_state.drawn_column = mouse_state.column;
                mouse_state.drawn_row = mouse_state.row;
                DrawPointerInDialog();
            }
            if (mouse_state.buttons == BUTTONS_CLICK && mouse_state.column >= BUTTON_COLUMN &&
                mouse_state.column <= BUTTON_LAST_COLUMN) {
                for (uint16_t button = BUTTON_START; button <= BUTTON_CANCEL; ++button) {
                    if (mouse_state.row == BUTTON_ROWS[button]) {
                        selection = button;
                        InjectKey(SCAN_ENTER, 0x0D);
                    }
                }
            }
        }
        uint16_t word = 0;
        if (!PeekKey(word)) continue;
        word = ReadKey();
        switch (HighByte(word)) {
            case SCAN_ESC:
                done = true;
                selection = BUTTON_CANCEL;
                break;
            case SCAN_ENTER: done = true; break;
            case SCAN_UP:
                if (selection > BUTTON_START) --selection;
                break;
            case SCAN_DOWN:
                if (selection < BUTTON_CANCEL) ++selection;
                break;
            default: break;
        }
        if (selection != drawn) {
            ErasePointerInDialog();
            DrawButtons(selection);
            drawn = selection;
            DrawPointerInDialog();
        }
    }
    return selection;
}

// The printer error over the progress box's message, until a key or a click.
void ShowPrinterError() {
    SetPen(30, 9, COLOUR_RED, COLOUR_LIGHT_GREY);
    DrawString(PRINTER_ERROR_MESSAGE);
    uint16_t word = 0;
    WaitKeyOrClick(word);
}

void PrintWithProgressBox() {
    SaveRect(PROGRESS_LEFT, PROGRESS_TOP, PROGRESS_RIGHT, PROGRESS_BOTTOM);
    DrawFramedWindow(PROGRESS_LEFT, PROGRESS_TOP, PROGRESS_RIGHT, PROGRESS_BOTTOM);
    SetPen(30, 9, COLOUR_BLACK, COLOUR_LIGHT_GREY);
    DrawString(PRINTING_MESSAGE);
    PrintDocument();
    ResetPrinter();
    // A job is told as failed whether a byte came back refused or only its
    // last bytes could not be written out.
    CheckPrinterStatus();
    if (printer_status.failed) ShowPrinterError();
    RestoreRect(PROGRESS_LEFT, PROGRESS_TOP, PROGRESS_RIGHT, PROGRESS_BOTTOM);
}

}  // namespace

void PrintCommand() {
    EraseDrawnPointer();
    DrawKeyWordHighlighted(KEY_WORD_COLUMN, KEY_WORD_PRINTER);
    DrawDrawnPointer();

    if (!SettingsReady()) {
        // First use, or a file that says nothing valid: ask, store, and come
        // back through the keyboard buffer to the print dialog.
        print_settings.model = EPSON9PIN;
        print_settings.port = 0;
        PrinterSettingsDialog();
        WritePrinterConfig();
        EraseDrawnPointer();
        DrawKeyWord(KEY_WORD_COLUMN, KEY_WORD_PRINTER);
        InjectKey(SCAN_P_KEY, 'p');
        DrawDrawnPointer();
        return;
    }

    switch (RunPrintDialog()) {
        case BUTTON_CANCEL:
            ErasePointerInDialog();
            DrawKeyWord(KEY_WORD_COLUMN, KEY_WORD_PRINTER);
            RestoreRect(WINDOW_LEFT, WINDOW_TOP, WINDOW_RIGHT, WINDOW_BOTTOM);
            ReadAndDrawPointer();
            break;
        case BUTTON_SETTINGS:
            ErasePointerInDialog();
            RestoreRect(WINDOW_LEFT, WINDOW_TOP, WINDOW_RIGHT, WINDOW_BOTTOM);
            DrawKeyWord(KEY_WORD_COLUMN, KEY_WORD_PRINTER);
            ReadAndDrawPointer();
            PrinterSettingsDialog();
            WritePrinterConfig();
            InjectKey(SCAN_P_KEY, 'P');
            break;
        default:
            ErasePointerInDialog();
            DrawKeyWord(KEY_WORD_COLUMN, KEY_WORD_PRINTER);
            RestoreRect(WINDOW_LEFT, WINDOW_TOP, WINDOW_RIGHT, WINDOW_BOTTOM);
            PrintWithProgressBox();
            DrawKeyWord(KEY_WORD_COLUMN, KEY_WORD_PRINTER);
            DrawDrawnPointer();
            break;
    }
}
