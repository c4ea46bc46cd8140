// The application core: the program's entry and its one way out
// (Terminate), the viewer's run and command dispatch, the cursor and the
// view with the eight movement commands, the screen frame (status line,
// ruler, key bar, counters) and the Quit dialog. Declares the two records
// the whole program shares about the document and the view.
#pragma once

#include <cstdint>

constexpr uint16_t PATH_BYTES  = 80;  // 79 characters and the NUL
constexpr uint16_t TITLE_BYTES = 30;

struct DocumentInfo {
    char path[PATH_BYTES]   = {};  // the document's DOS path, NUL-terminated
    char title[TITLE_BYTES] = {};  // file name and extension for the status line
    uint16_t final_row      = 0;   // index of the last row holding text
    uint16_t row_count      = 0;   // final_row + 1
};
extern DocumentInfo document_info;

struct ViewState {
    uint16_t screen_column   = 0;  // text cursor on the screen, 0 to 79
    uint16_t screen_row      = 2;  // 2 to display_info.last_row - 1
    uint16_t doc_column      = 0;  // the same cursor in the document (= screen_column)
    uint16_t doc_row         = 0;
    uint16_t ruler_marker    = 0;  // column whose ruler cell shows the marker
    uint16_t shown_line      = 0;  // document row the line counter shows
    uint8_t reload_requested = 0;  // 1 ends the viewer's run
};
extern ViewState view_state;

// Exit reasons: only the low 8 bits are looked at; above 7 nothing is printed.
constexpr uint16_t EXIT_NO_ADAPTER        = 0;
constexpr uint16_t EXIT_CANNOT_OPEN       = 1;
constexpr uint16_t EXIT_ARGUMENT_COUNT    = 2;
constexpr uint16_t EXIT_QUIT              = 3;
constexpr uint16_t EXIT_NO_MEMORY         = 4;
constexpr uint16_t EXIT_NO_24_DOT_FONT    = 5;
constexpr uint16_t EXIT_NO_FONT           = 6;
constexpr uint16_t EXIT_ARGUMENT_TOO_LONG = 7;  // a path DocumentInfo.path cannot hold

// ---------------------------------------------------------------------------
// Start-up and shutdown (terminate.cpp; main in main.cpp).

[[noreturn]] void Terminate(uint16_t reason);
void RestoreTextMode();
void PrintClosingBox();
void BuildTitle();  // from document_info.path

// ---------------------------------------------------------------------------
// The viewer (viewer.cpp).

void RunViewer();

// ---------------------------------------------------------------------------
// Cursor movement and scrolling (movement.cpp).

void DrawTextArea(uint16_t first_row);
void DrawCursorRow(uint16_t row);
void MoveLeft();
void MoveRight();
void MoveUp();
void MoveDown();
void PageUp();
void PageDown();
void GoHome();
void GoEnd();

// ---------------------------------------------------------------------------
// The screen frame (frame.cpp).

void DrawStatusLine();
void DrawRuler();
void DrawKeyBar();
void UpdateColumnCounter();
void UpdateLineCounter();

// The key-bar words with their first columns, in the order they are drawn.
struct KeyWord {
    uint16_t column;
    const char* text;
};
constexpr int KEY_WORDS = 12;
extern const KeyWord KEY_BAR[KEY_WORDS];

// ---------------------------------------------------------------------------
// The Quit dialog (quit_dialog.cpp).

void QuitDialog();
