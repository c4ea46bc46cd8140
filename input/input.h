// SPDX-License-Identifier: MIT
// Input: keystrokes from the BIOS keyboard service, the mouse from the
// mouse driver in text cells, keystrokes written into the BIOS keyboard
// buffer by the program itself (so a click takes the path of its key), the
// busy-wait delays that pace that injection, and the wait for a key or click.
#pragma once

#include <cstdint>

#include "display/display.h"  // MouseState, the record the readings go to

// Scan codes the program acts on (high byte of the keystroke word).
constexpr uint8_t SCAN_ESC = 0x01;
constexpr uint8_t SCAN_ENTER = 0x1C;
constexpr uint8_t SCAN_UP = 0x48;
constexpr uint8_t SCAN_DOWN = 0x50;
constexpr uint8_t SCAN_LEFT = 0x4B;
constexpr uint8_t SCAN_RIGHT = 0x4D;
constexpr uint8_t SCAN_HOME = 0x47;
constexpr uint8_t SCAN_END = 0x4F;
constexpr uint8_t SCAN_PGUP = 0x49;
constexpr uint8_t SCAN_PGDN = 0x51;
constexpr uint8_t SCAN_Q = 0x10;
constexpr uint8_t SCAN_P = 0x19;
constexpr uint8_t SCAN_D = 0x20;
constexpr uint8_t SCAN_F = 0x21;
constexpr uint8_t SCAN_G = 0x22;
constexpr uint8_t SCAN_S = 0x1F;
constexpr uint8_t SCAN_B = 0x30;
constexpr uint8_t SCAN_N = 0x31;
constexpr uint8_t SCAN_BACKSPACE = 0x0E;
constexpr uint8_t SCAN_F1 = 0x3B;
constexpr uint8_t SCAN_C = 0x2E;
constexpr uint8_t SCAN_DELETE = 0x53;

constexpr uint16_t BUTTONS_CLICK = 1;     // left button alone: the only click
constexpr uint16_t BUTTONS_HANDLED = 16;  // stored by callers; the driver never reports it

// 1 when a keystroke waits, its word in word (it stays in the buffer).
uint16_t PeekKey(uint16_t& word);
uint16_t ReadKey();
uint16_t MouseReset();
void SetMouseLimits(uint16_t left, uint16_t top, uint16_t right, uint16_t bottom);
void ReadMouse(uint16_t& column, uint16_t& row, uint16_t& buttons);
void InjectKey(uint8_t scan, uint8_t ascii);
void Delay(uint16_t ms);
uint16_t WaitKeyOrClick(uint16_t& word);

// The pointer at the cell where it was last drawn (mouse_state.drawn_column,
// drawn_row) with no window over it (in_dialog 0), and the mouse read into
// that cell, as every command does when its window opens or closes. Nothing
// without a mouse.
void EraseDrawnPointer();
void DrawDrawnPointer();
void ReadMouseIntoDrawn();

// The pointer at the cell where it was last drawn, erased or drawn while a
// dialog's window spans left to right
// and top to bottom: one cell wide inside the window (in_dialog 1), as the
// document decides outside. Nothing without a mouse.
struct DialogWindow {
    uint16_t left = 0, top = 0, right = 0, bottom = 0;
};
void EraseDrawnPointerOver(const DialogWindow& window);
void DrawDrawnPointerOver(const DialogWindow& window);

// Kana-kanji conversion of the front-end processor on or off (interrupt
// 16h AH=13h): while on, typed Japanese arrives as keystrokes of scan code
// 0 holding its Shift-JIS bytes.
void SetKanjiInput(bool on);

// The front-end processor's composition (interrupt 16h AX=1302h): what the
// input method is converting and has not committed yet, drawn by whoever
// takes the typed text. Shift-JIS, whole characters; the caret and the
// segment being converted as byte offsets into it.
constexpr uint16_t COMPOSITION_TEXT_BYTES = 80;
struct Composition {
    char text[COMPOSITION_TEXT_BYTES + 1] = {};  // NUL-terminated
    uint8_t bytes = 0;                           // 0: nothing is being composed
    uint8_t caret = 0;                           // where the input method's caret stands
    uint8_t segment_start = 0;                   // the segment being converted
    uint8_t segment_bytes = 0;                   // 0: none
    uint16_t serial = 0;                         // the front-end processor's count of changes
};
// The near block the front-end processor copies the composition into,
// taken from the data segment at the first reading and kept.
struct CompositionBuffer {
    char* block = nullptr;
};
extern CompositionBuffer composition_buffer;
// Reads the composition into `composition` when it changed since it was
// read there last (its serial): 1 then, else 0 and `composition` as it was.
uint16_t ReadComposition(Composition& composition);
