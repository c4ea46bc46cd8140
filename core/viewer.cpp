// SPDX-License-Identifier: MIT
// One run of the viewer for one document: mouse reset, loading, the first
// screen, then the poll loop that moves the mouse pointer while no key
// waits and dispatches every keystroke on its scan code alone. A click on a
// key-bar word becomes that command's keystroke in the BIOS keyboard buffer
// (InjectKey), so every command has one path; only a click in the text area
// moves the cursor directly. The run ends when the file dialog has chosen
// another document (view_state.reload_requested); main then starts the next.
#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "core/texts.h"
#include "dialogs/dialogs.h"
#include "display/display.h"
#include "document/document.h"
#include "fonts/fonts.h"
#include "input/input.h"
#include "platform/platform.h"
#include "printing/printing.h"

namespace {

constexpr uint16_t DICT_ZONE_DELAY_MS = 36;
constexpr uint16_t MESSAGE_DELAY_MS = 16;
constexpr int16_t WHEEL_ROWS = 3;  // rows a notch of the wheel scrolls

// End and PgDn act only on a document longer than the text area and one
// row more; otherwise their keystrokes are read and ignored.
bool LongerThanTheScreen() { return document_info.final_row + 2u > display_info.last_row; }

// Over the first screen, a document that was not read whole says so: the
// user would otherwise take an empty or shortened text for the whole file.
// The pointer is not drawn yet; the first idle mouse step draws it.
void TellHowTheDocumentLoaded(uint16_t loaded) {
    switch (loaded) {
        case LOAD_NOT_OPENED: ShowMessage(DOCUMENT_NOT_OPENED); break;
        case LOAD_BROKEN_OFF: ShowMessage(DOCUMENT_BROKEN_OFF_1, DOCUMENT_BROKEN_OFF_2); break;
        case LOAD_CUT: {
            char line[MESSAGE_LINE_BYTES + 1];
            std::snprintf(line, sizeof line, "%s%u%s", DOCUMENT_CUT_BEFORE, unsigned{page_table.row_capacity},
                          DOCUMENT_CUT_AFTER);
            ShowMessage(line, DOCUMENT_CUT_2);
            break;
        }
        default: break;
    }
}

// The rest of a long document is laid out while the viewer waits for keys,
// inside a critical section (interrupt 2Fh AX=1681h to 1682h): the program
// is at work between its polls, which the machine's host must not take for
// idle.
void CriticalSection(bool begin) {
    Registers r;
    r.ax = begin ? 0x1681 : 0x1682;
    Int2F(r);
}

// One step of the layout, or all the rest of it; at its end the document
// says how it loaded, over the screen as it is, as it would have at the
// start. The pointer is not drawn while the layout goes on.
void LayoutStep(bool to_the_end) {
    uint16_t loaded = LOAD_PENDING;
    do loaded = ContinueLoadDocument(LAYOUT_SLICE_ROWS);
    while (to_the_end && loaded == LOAD_PENDING);
    if (loaded == LOAD_PENDING) return;
    CriticalSection(false);
    TellHowTheDocumentLoaded(loaded);
}

}  // namespace

void FinishDocumentLayout() {
    if (LayoutPending()) LayoutStep(true);
}

void StartViewerRun() {
    mouse_state.present = MouseReset();
    if (mouse_state.present) {
        SetMouseLimits(0, FIRST_TEXT_ROW, 79, display_info.last_row);
        mouse_state.pointer_state = POINTER_HIDDEN;
        mouse_state.drawn_column = 0;
        mouse_state.drawn_row = 0;
        mouse_state.column = 1;
        mouse_state.row = 1;
        mouse_state.buttons = BUTTONS_HANDLED;
    }
    // A document that cannot be opened leaves an empty text area.
    // A long document shows its first screen before the rest is laid out.
    uint16_t loaded = StartLoadDocument(view_state.doc_column, view_state.doc_row);
    view_state.reload_requested = 0;
    view_state.doc_column = 0;
    view_state.doc_row = 0;
    view_state.screen_column = 0;
    view_state.screen_row = FIRST_TEXT_ROW;
    selection_state = SelectionState{};  // a selection was of the document before
    ClearTextArea();
    DrawTextArea(0);
    DrawStatusLine();
    DrawRuler();
    ToggleTextCursor();
    // Both fields differ from the cursor (column 0, row 0), so the first
    // pair draws the marker and both counters; the second pair draws nothing.
    view_state.ruler_marker = 1;
    view_state.shown_line = 1;
    UpdateColumnCounter();
    UpdateLineCounter();
    view_state.ruler_marker = 0;
    view_state.shown_line = 0;
    UpdateColumnCounter();
    UpdateLineCounter();
    DrawKeyBar();
    if (loaded == LOAD_PENDING)
        CriticalSection(true);
    else
        TellHowTheDocumentLoaded(loaded);
}

namespace {

// The wheel scrolls the view three rows a notch, the cursor kept on its
// screen row, in the frame of a movement command without a key-bar word.
void WheelStep(int16_t notches) {
    EndMatchHighlight();  // its cells are found by their place on the screen
    EraseDrawnPointer();
    ToggleTextCursor();
    uint16_t top = ViewTop();
    ScrollView(static_cast<int16_t>(notches * WHEEL_ROWS));
    if (ViewTop() != top) ShowSelection();  // the rows that came into view
    ToggleTextCursor();
    DrawDrawnPointer();
}

// A left click in the text area on a row that shows a document row moves
// the cursor there and starts a drag, which the button held extends and
// its release ends; on the key bar, within a word, it injects the word's
// keystroke. Holding the button there repeats at every poll.
void IdleMouseStep() {
    ReadMouse(mouse_state.column, mouse_state.row, mouse_state.buttons);
    if (mouse_state.column != mouse_state.drawn_column || mouse_state.row != mouse_state.drawn_row) {
        EraseDrawnPointer();
        DrawMousePointer(mouse_state.column, mouse_state.row, 0);
        mouse_state.drawn_column = mouse_state.column;
        mouse_state.drawn_row = mouse_state.row;
    }
    if (mouse_state.wheel != 0) WheelStep(mouse_state.wheel);
    // The left button let go ends a drag: what it selected is copied.
    if ((mouse_state.buttons & BUTTONS_CLICK) == 0 && selection_state.dragging) EndSelection();
    if (mouse_state.buttons != BUTTONS_CLICK) return;
    EndMatchHighlight();  // a click ends it, then does what it does
    if (selection_state.dragging) {
        DragSelection();
        mouse_state.buttons = BUTTONS_HANDLED;
        return;
    }
    uint16_t top = ViewTop();
    if (mouse_state.row < display_info.last_row) {
        uint16_t clicked = static_cast<uint16_t>(top + mouse_state.row - FIRST_TEXT_ROW);
        if (clicked > document_info.final_row) return;
        ToggleTextCursor();
        // The column is kept even on the second half of a full-width
        // character; the text cursor covers the whole character either way.
        view_state.screen_column = mouse_state.column;
        view_state.doc_column = mouse_state.column;
        view_state.doc_row = clicked;
        view_state.screen_row = mouse_state.row;
        ToggleTextCursor();
        UpdateColumnCounter();
        UpdateLineCounter();
        StartSelection();  // a drag from here selects; let go here, it clears
        mouse_state.buttons = BUTTONS_HANDLED;
        return;
    }
    for (const KeyWord& word : KEY_BAR) {
        uint16_t last = static_cast<uint16_t>(word.column + std::strlen(word.text) - 1);
        if (mouse_state.column < word.column || mouse_state.column > last) continue;
        InjectKey(word.scan, word.ascii);
        if (word.scan == SCAN_D) Delay(DICT_ZONE_DELAY_MS);
        mouse_state.buttons = BUTTONS_HANDLED;
        return;
    }
}

// The window's close button, as Windows offered it to a DOS program in a
// window (interrupt 2Fh AX=168Fh, DH=01h query, DH=02h acknowledge): once
// the user asked, the request is acknowledged and the viewer leaves as the
// Quit dialog does.
void CloseStep() {
    Registers r;
    r.ax = 0x168F;
    r.dx = 0x0100;
    Int2F(r);
    if (r.ax != 0x0000) return;
    r.ax = 0x168F;
    r.dx = 0x0200;
    Int2F(r);
    Terminate(EXIT_QUIT);
}

// Waits for a keystroke with a scan code, moving the pointer meanwhile.
void WaitForKeystroke() {
    for (;;) {
        CloseStep();  // before the keyboard: once the user asked, keys wait
        uint16_t word = 0;
        bool key = PeekKey(word);
        if (LayoutPending()) {
            // A key waiting makes the layout run to its end: every command
            // sees the document whole, as if it had been laid out before the
            // first screen, and a notice of how it loaded takes the key as
            // it would have then.
            LayoutStep(key);
            continue;
        }
        if (key) {
            // The next keystroke ends a found match's highlight, then is
            // carried out as usual.
            EndMatchHighlight();
            if (HighByte(word) != 0) return;
            ReadKey();  // an Alt+keypad character: dropped, the wait goes on
            continue;
        }
        if (mouse_state.present) IdleMouseStep();
    }
}

// The frame every movement command runs in: pointer off, word highlighted,
// text cursor off; the move; then all three back.
void RunMovement(int key_word) {
    const KeyWord& word = KEY_BAR[key_word];
    EraseDrawnPointer();
    DrawKeyWordHighlighted(word.column, word.text);
    ToggleTextCursor();
    uint16_t top = ViewTop();
    switch (key_word) {
        case KEY_WORD_PGUP: PageUp(); break;
        case KEY_WORD_PGDN: PageDown(); break;
        case KEY_WORD_HOME: GoHome(); break;
        case KEY_WORD_END: GoEnd(); break;
        case KEY_WORD_UP: MoveUp(); break;
        case KEY_WORD_DOWN: MoveDown(); break;
        case KEY_WORD_RIGHT: MoveRight(); break;
        case KEY_WORD_LEFT: MoveLeft(); break;
        default: break;
    }
    if (ViewTop() != top) ShowSelection();  // the rows drawn anew are plain
    DrawKeyWord(word.column, word.text);
    ToggleTextCursor();
    DrawDrawnPointer();
}

// The search and go-to windows may move the view: the selection's rows
// drawn anew come back selected.
void RunFinding(uint8_t scan) {
    uint16_t top = ViewTop();
    switch (scan) {
        case SCAN_S: SearchCommand(); break;
        case SCAN_N: SearchNextCommand(true); break;
        case SCAN_B: SearchNextCommand(false); break;
        default: GoToRowCommand(); break;
    }
    if (ViewTop() == top || !selection_state.active) return;
    EraseDrawnPointer();
    ToggleTextCursor();
    ShowSelection();
    ToggleTextCursor();
    DrawDrawnPointer();
}

void ShowHalfWidthMessage() {
    const KeyWord& word = KEY_BAR[KEY_WORD_DICT];
    ShowMessage(DICT_MESSAGE_1, DICT_MESSAGE_2, DICT_MESSAGE_3);
    DrawKeyWord(word.column, word.text);
    if (mouse_state.present) {
        ReadMouseIntoDrawn();
        DrawDrawnPointer();
        Delay(MESSAGE_DELAY_MS);
    }
}

void DictCommand() {
    const KeyWord& word = KEY_BAR[KEY_WORD_DICT];
    EraseDrawnPointer();
    DrawKeyWordHighlighted(word.column, word.text);
    uint8_t kind = CellKind(ReadCell(view_state.doc_column, view_state.doc_row));
    if (kind != KIND_FIRST && kind != KIND_SECOND) {  // a half-width character or an empty cell
        ShowHalfWidthMessage();
        return;
    }
    uint16_t code = ShiftJisAt(view_state.doc_column, view_state.doc_row);
    DictionaryWindow(GlyphIndex(code), code);
    DrawKeyWord(word.column, word.text);
    DrawDrawnPointer();
}

void FileCommand() {
    const KeyWord& word = KEY_BAR[KEY_WORD_FILE];
    EraseDrawnPointer();
    ReadMouseIntoDrawn();
    DrawKeyWordHighlighted(word.column, word.text);
    if (FileDialog()) view_state.reload_requested = 1;  // the chosen file is in document_info.path
    DrawKeyWord(word.column, word.text);
    ReadMouseIntoDrawn();
    DrawDrawnPointer();
}

void Dispatch(uint8_t scan) {
    switch (scan) {
        case SCAN_Q: QuitDialog(); break;
        case SCAN_P: PrintCommand(); break;
        case SCAN_D: DictCommand(); break;
        case SCAN_F: FileCommand(); break;
        case SCAN_S:
        case SCAN_N:
        case SCAN_B:
        case SCAN_G: RunFinding(scan); break;
        case SCAN_F1: HelpCommand(); break;
        case SCAN_HOME: RunMovement(KEY_WORD_HOME); break;
        case SCAN_UP: RunMovement(KEY_WORD_UP); break;
        case SCAN_PGUP: RunMovement(KEY_WORD_PGUP); break;
        case SCAN_LEFT: RunMovement(KEY_WORD_LEFT); break;
        case SCAN_RIGHT: RunMovement(KEY_WORD_RIGHT); break;
        case SCAN_END:
            if (LongerThanTheScreen()) RunMovement(KEY_WORD_END);
            break;
        case SCAN_DOWN: RunMovement(KEY_WORD_DOWN); break;
        case SCAN_PGDN:
            if (LongerThanTheScreen()) RunMovement(KEY_WORD_PGDN);
            break;
        default: break;  // any other key is read and ignored
    }
}

}  // namespace

uint16_t ViewerPass() {
    WaitForKeystroke();
    uint16_t word = ReadKey();
    // "?" opens the help by its character, on whichever key the keyboard's
    // layout puts it; every other command goes by its scan code.
    if (LowByte(word) == '?')
        HelpCommand();
    else if (CopyKey(word))
        CopySelection();
    else
        Dispatch(HighByte(word));
    return word;
}

void RunViewer() {
    StartViewerRun();
    for (;;) {
        SetBiosCursor(view_state.screen_column, view_state.screen_row);
        if (view_state.reload_requested) {
            // The next run redraws the screen but not the key bar's gaps, and
            // starts with the pointer taken as not drawn: take it off now, or
            // its image would stay behind wherever it rests.
            EraseDrawnPointer();
            return;
        }
        ViewerPass();
    }
}
