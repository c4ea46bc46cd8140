// SPDX-License-Identifier: MIT
// The application core: the program's entry and its one way out
// (Terminate), the viewer's run and command dispatch, the cursor and the
// view with the eight movement commands, the screen frame (status line,
// ruler, key bar, counters) and the Quit dialog. The records it works on,
// the view (ViewState) and the mouse (MouseState), are declared with the
// display, whose cursor and pointer read them; the document's own
// (DocumentInfo) is the document store's.
#pragma once

#include <cstdint>

#include "core/terminate.h"
#include "display/display.h"
#include "document/document.h"

// ---------------------------------------------------------------------------
// Start-up and shutdown (startup.cpp, terminate.cpp; main in main.cpp).

// Allocates the fonts and the printing buffers, reads the half-width font,
// shows the waiting message, sets up the cell store and reads the
// full-width font. 1 when all is in place, 0 on a failed allocation or open.
uint16_t LoadFontsAndStore();

// Puts every record of the program back to its start state, as a fresh
// process has it (records.cpp lists them all): for tests and benchmarks that
// start the program again in one process, after the machine's own reset.
void ResetProgramRecords();

void RestoreTextMode();
void PrintClosingBox();
// From document_info.path: the 8.3 name and extension, or for a file
// known by an alias its long name cut to TITLE_COLUMNS with a mark (and
// document_info.long_name for the window).
constexpr uint16_t TITLE_COLUMNS = 12;  // status line columns 2 to 13, before its first bar
constexpr uint16_t LONG_NAME_BYTES = 261;
void BuildTitle();
// Names the window after the document, as DOS programs named theirs under
// Windows (interrupt 2Fh, AX=168Eh, DX=0): document_info.title, copied into
// title_block, a near block of PATH_BYTES whose far address ES:DI hands over;
// the long name instead when the file has one (document_info.long_name).
void TellWindowTitle(char* title_block);

// ---------------------------------------------------------------------------
// The viewer (viewer.cpp).

void RunViewer();
// The two halves of a run, for RunViewer and for tests that drive the
// viewer a keystroke at a time: the start of a run (mouse, loading, the
// first screen), and one pass of the loop after the reload check (wait for
// a keystroke while the idle mouse step runs, read it, dispatch it;
// returns the keystroke word).
void StartViewerRun();
uint16_t ViewerPass();
// Lays out the rest of the document the run started, as a keystroke during
// the layout does (with the notice of a document not read whole); nothing
// when it is laid out already. For tests and benchmarks that look at the
// whole document right after StartViewerRun.
void FinishDocumentLayout();

// ---------------------------------------------------------------------------
// Cursor movement and scrolling (movement.cpp).

void DrawTextArea(uint16_t first_row);
void ToggleTextCursor();
void DrawCursorRow(uint16_t row);
// Document row `row` on screen row screen_row, plain, the rest of the
// screen row blanked (DrawCursorRow draws it on the cursor's screen row).
void DrawRowAt(uint16_t row, uint16_t screen_row);
void MoveLeft();
void MoveRight();
void MoveUp();
void MoveDown();
void PageUp();
void PageDown();
void GoHome();
void GoEnd();
// The view by up to `rows` rows (positive towards the end), the cursor kept
// on its screen row, as the mouse wheel scrolls: towards the end no further
// than PgDn goes, towards the start no further than the first row; nothing
// moves at either. Rows that stay on the screen are moved, not redrawn.
void ScrollView(int16_t rows);
// The cursor to (column, row) of the document, for a found match and the
// go-to-row window: where the row is on the screen the view stays; else
// the text area is redrawn with the row about its middle (top = row - text
// rows / 2, kept between 0 and the top End gives). Ends with SetBiosCursor
// and both counters, as every move does; the text cursor is the caller's.
void MoveCursorTo(uint16_t column, uint16_t row);

// ---------------------------------------------------------------------------
// The screen frame (frame.cpp).

void DrawStatusLine();
void DrawRuler();
void DrawKeyBar();
void UpdateColumnCounter();
void UpdateLineCounter();

// The key-bar words with their first columns, in the order they are drawn.
// A word's bytes are its columns (the arrows are one full-width character
// between two blanks), so its mouse zone runs from column to column +
// strlen(text) - 1. A click in the zone injects the keystroke (scan, ascii).
struct KeyWord {
    uint16_t column = 0;
    const char* text = nullptr;
    uint8_t scan = 0;   // scan code of the command's key
    uint8_t ascii = 0;  // ASCII byte of the injected keystroke
};
constexpr int KEY_WORDS = 12;
extern const KeyWord KEY_BAR[KEY_WORDS];

// Indices into KEY_BAR, in the order of the key bar from left to right.
constexpr int KEY_WORD_PGUP = 0;
constexpr int KEY_WORD_PGDN = 1;
constexpr int KEY_WORD_HOME = 2;
constexpr int KEY_WORD_END = 3;
constexpr int KEY_WORD_UP = 4;
constexpr int KEY_WORD_DOWN = 5;
constexpr int KEY_WORD_RIGHT = 6;
constexpr int KEY_WORD_LEFT = 7;
constexpr int KEY_WORD_FILE = 8;
constexpr int KEY_WORD_DICT = 9;
constexpr int KEY_WORD_PRINTER = 10;
constexpr int KEY_WORD_QUIT = 11;

// The ruler byte of a column: 84h (the half-width middle dot's glyph
// number), "+" at every fifth column and the digits 1 to 8 at every tenth.
uint8_t RulerByte(uint16_t column);

// ---------------------------------------------------------------------------
// The message window (message_window.cpp): the frame at columns 29 to 57,
// rows 1 to 8, a red title bar saying "error message" and one to three lines
// of Shift-JIS text at column 32, rows 4 to 6, until any key or click (which
// is consumed); then the screen under it is put back. A line is drawn up to
// MESSAGE_LINE_BYTES bytes, never half of a double-byte character; a null
// line is left blank. The caller takes the mouse pointer off first and puts
// it back afterwards, as around every window.

constexpr uint16_t MESSAGE_LINE_BYTES = 24;
void ShowMessage(const char* line_1, const char* line_2 = nullptr, const char* line_3 = nullptr);
// A one-line message on the window's middle line, from the viewer's frame:
// the pointer taken off before and put back where the mouse is after. An
// error keeps the error title; a notice (the search went round) has its
// own, " メッセージ ", centred on the bar as every title is.
constexpr uint8_t MESSAGE_ERROR = 0;
constexpr uint8_t MESSAGE_NOTICE = 1;
void ShowMessageLine(const char* line, uint8_t kind);

// ---------------------------------------------------------------------------
// Finding text and going to a row (search.cpp): the S, N, B and G commands.
// The matcher is the document store's (FindText), the windows the dialogs'.

struct SearchState {
    char text[SEARCH_TEXT_BYTES + 1] = {};  // the last text searched, for the whole run
    uint8_t highlighted = 0;                // 1 while `shown` is drawn highlighted
    TextMatch shown;                        // the match found last
};
extern SearchState search_state;

// The commands: S opens the search window (Enter searches forward from the
// cursor); N and B search forward and backward for the last text searched,
// or open the window when nothing was searched yet; G opens the go-to-row
// window. Each runs in the viewer's frame: the pointer and the text cursor
// shown when it starts and when it returns.
void SearchCommand();
void SearchNextCommand(bool forward);
void GoToRowCommand();
// Ends the highlight of the match shown, redrawing its cells plainly; the
// viewer calls it at the next keystroke or click. Nothing when none is shown.
void EndMatchHighlight();

// ---------------------------------------------------------------------------
// Selecting and copying (selection.cpp). A press of the left button on the
// text starts a drag at the character under it; while the button is held
// the cursor follows the pointer (the view scrolling a row a clock tick
// while the pointer is past the top or the bottom of the text area) and
// everything from the first character to the cursor's is shown selected,
// by whole characters. Letting go puts the selection on the clipboard
// (interrupt 2Fh, WinOldAp) as code page 932 text: rows that the wrap cut
// run on, rows that ended with a line end get CR LF. A press that is let go
// on the character it started on selects nothing and clears the selection
// shown. Ctrl+C copies the selection again.

struct SelectionState {
    uint8_t dragging = 0;               // 1 from a press on the text until the left button goes up
    uint8_t dragged = 0;                // 1 once that drag has left the character it started on
    uint8_t active = 0;                 // 1 while a finished drag's selection stands
    TextPosition anchor;                // the character the drag started on
    TextPosition end;                   // the character it has reached: the cursor's
    uint32_t scrolled_ms = 0xFFFFFFFF;  // the clock at the last scroll past an edge
};
extern SelectionState selection_state;

// The transfer buffer handed to the clipboard: a far block of what
// conventional memory the cell store left (it takes whole 16 KB pages), so
// that the store holds as many rows as it did without it.
constexpr uint16_t CLIPBOARD_BUFFER_MAX_BYTES = 16384;
struct ClipboardBuffer {
    char* bytes = nullptr;  // nullptr when no memory was left
    uint16_t size = 0;      // bytes, the NUL included
};
extern ClipboardBuffer clipboard_buffer;
void AllocateClipboardBuffer();

// The viewer's steps, each run with the text cursor and the pointer shown,
// as the viewer's idle mouse step runs (they take both off around what they
// draw). Press: the cursor already moved to the pressed character.
void StartSelection();
void DragSelection();
void EndSelection();
// Ctrl+C, known by the Ctrl key's shift state (or its control character),
// so that C alone stays a key the viewer ignores.
bool CopyKey(uint16_t word);
// Ctrl+C: the selection that stands onto the clipboard again; nothing without one.
void CopySelection();
// The selection's rows on the screen drawn selected again, after the view
// moved (the rows that came into view were drawn plain); with the text
// cursor and the pointer off, as in a movement command's frame.
void ShowSelection();
// The text of the selection from first to last (both inclusive, whole
// characters) as it goes onto the clipboard, cut to at most max_bytes; the
// rows it holds text of in rows. True when it is whole.
bool SelectionText(const TextPosition& first, const TextPosition& last, char* out, uint16_t max_bytes,
                   uint16_t& length, uint16_t& rows);

// ---------------------------------------------------------------------------
// The help window (help.cpp): every key and click, opened by F1 and by the
// character "?" whatever key gives it, closed by any key or click (which is
// consumed), the screen under it put back. The pointer is the command's to
// take off and put back, as the viewer's other commands do.

void HelpCommand();

// ---------------------------------------------------------------------------
// The Quit dialog (quit_dialog.cpp).

void QuitDialog();
