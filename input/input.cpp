// SPDX-License-Identifier: MIT
// All input of the program: keystrokes from the keyboard BIOS (interrupt
// 16h), the mouse from the mouse driver (interrupt 33h) in text cells of 8 x
// 19 driver pixels on every adapter, keystrokes stored straight into the
// BIOS keyboard buffer at 0040:001Eh so that a click takes the path of its
// key, busy waits on the run-time clock, and the wait for any key or click
// that message windows use.
// Ref: Ralf Brown's Interrupt List, INT 16h/AH=00h,01h; INT 33h/AX=0000h,
//      0003h, 0007h, 0008h, 000Fh; WheelAPI 1.0 (INT 33h AX=0011h, BH of
//      0003h); BIOS data area 0040:001Ah to 0040:003Dh;
//      INT 16h/AH=13h (DOS/V DBCS shift control of the front-end processor).
#include "input/input.h"

#include "display/display.h"
#include "platform/platform.h"

namespace {

// The BIOS keyboard buffer in the BIOS data area.
constexpr uint16_t BIOS_DATA_SEGMENT = 0x0040;
constexpr uint16_t KEYBOARD_HEAD = 0x001A;    // offset of the next keystroke to read
constexpr uint16_t KEYBOARD_TAIL = 0x001C;    // offset of the next free slot
constexpr uint16_t KEYBOARD_SLOT_0 = 0x001E;  // ASCII byte, then scan code
constexpr uint8_t KEYBOARD_SLOT_1 = 0x20;

// Mouse cells: 8 pixels wide, 19 high, limits at the cells' pixel 4.
constexpr uint16_t MOUSE_CELL_WIDTH = 8;
constexpr uint16_t MOUSE_CELL_HEIGHT = 19;
constexpr uint16_t MOUSE_CELL_INSET = 4;
constexpr uint16_t FIRST_POINTER_ROW = 2;

constexpr uint16_t INJECT_DELAY_MS = 2;
constexpr uint16_t RELEASE_DELAY_MS = 36;

constexpr uint32_t NO_CLOCK = 0xFFFFFFFF;

constexpr uint16_t DBCS_CONVERSION_ON = 0x0080;  // shift status bit 7: kana-kanji conversion

}  // namespace

uint16_t PeekKey(uint16_t& word) {
    Registers r;
    r.ax = 0x0100;  // keystroke status: ZF set when none waits, else AX = the word
    Int16(r);
    if (r.flags & FLAG_ZERO) {
        word = 0;
        return 0;
    }
    word = r.ax;
    return 1;
}

uint16_t ReadKey() {
    Registers r;
    r.ax = 0x0000;  // read keystroke: waits, AX = scan code and ASCII byte
    Int16(r);
    return r.ax;
}

uint16_t MouseReset() {
    Registers r;
    r.ax = 0x0000;  // reset driver: AX = FFFFh when installed
    Int33(r);
    if (r.ax != 0xFFFF) return 0;
    r = {};
    r.ax = 0x000F;  // mickeys per 8 pixels
    r.cx = 8;
    r.dx = 16;
    Int33(r);
    // A driver with the WheelAPI reports the wheel from now on in BH of
    // function 0003h; one without it leaves AX as it was.
    r = {};
    r.ax = 0x0011;
    Int33(r);
    return 1;
}

void SetMouseLimits(uint16_t left, uint16_t top, uint16_t right, uint16_t bottom) {
    Registers r;
    r.ax = 0x0007;  // horizontal range in pixels
    r.cx = static_cast<uint16_t>(left * MOUSE_CELL_WIDTH + MOUSE_CELL_INSET);
    r.dx = static_cast<uint16_t>(right * MOUSE_CELL_WIDTH + MOUSE_CELL_INSET);
    Int33(r);
    r = {};
    r.ax = 0x0008;  // vertical range in pixels
    r.cx = static_cast<uint16_t>(top * MOUSE_CELL_HEIGHT + MOUSE_CELL_INSET);
    r.dx = static_cast<uint16_t>(bottom * MOUSE_CELL_HEIGHT + MOUSE_CELL_INSET);
    Int33(r);
}

void ReadMouse(uint16_t& column, uint16_t& row, uint16_t& buttons) {
    Registers r;
    r.ax = 0x0003;  // position and buttons: BX buttons, CX x, DX y
    Int33(r);
    uint16_t cell_row = r.dx / MOUSE_CELL_HEIGHT;
    mouse_state.pointed_row = cell_row;
    // The status line and the ruler are never the pointer's; a driver that
    // lets the pointer past its limits still gives a row of the screen.
    if (cell_row > display_info.last_row) cell_row = display_info.last_row;
    if (cell_row < FIRST_POINTER_ROW) cell_row = FIRST_POINTER_ROW;
    column = r.cx / MOUSE_CELL_WIDTH;
    row = cell_row;
    // BL the buttons; BH the wheel's notches since the last reading, a
    // signed byte (0 from a driver without the WheelAPI).
    buttons = LowByte(r.bx);
    mouse_state.wheel = static_cast<int8_t>(HighByte(r.bx));
}

void InjectKey(uint8_t scan, uint8_t ascii) {
    // Head and tail to the first slot and one past it: the buffer holds just
    // this keystroke. The high bytes of both pointers are 00h in the standard
    // buffer and are left alone. On this machine the keyboard interrupt is
    // delivered only while the program polls (interrupts 16h and 33h), so
    // the four stores cannot interleave with it.
    PokeByte(BIOS_DATA_SEGMENT, KEYBOARD_HEAD, static_cast<uint8_t>(KEYBOARD_SLOT_0));
    PokeByte(BIOS_DATA_SEGMENT, KEYBOARD_TAIL, KEYBOARD_SLOT_1);
    PokeByte(BIOS_DATA_SEGMENT, KEYBOARD_SLOT_0, ascii);
    PokeByte(BIOS_DATA_SEGMENT, KEYBOARD_SLOT_0 + 1, scan);
    Delay(INJECT_DELAY_MS);
}

void Delay(uint16_t ms) {
    uint32_t start = DosClockMs();
    if (start == NO_CLOCK) return;
    // Unsigned difference: a clock that wraps still gives the time passed.
    while (DosClockMs() - start < ms) {
    }
}

uint16_t WaitKeyOrClick(uint16_t& word) {
    if (mouse_state.present) {
        // Let the click that opened the message end before the wait starts.
        do {
            ReadMouse(mouse_state.column, mouse_state.row, mouse_state.buttons);
        } while (mouse_state.buttons != 0);
        Delay(RELEASE_DELAY_MS);
    }
    word = 0;
    for (;;) {
        uint16_t waiting = 0;
        if (PeekKey(waiting)) {
            word = ReadKey();
            if (HighByte(word) != 0) return HighByte(word);
            continue;  // an Alt+keypad character or Ctrl+Break: dropped
        }
        if (!mouse_state.present) continue;
        ReadMouse(mouse_state.column, mouse_state.row, mouse_state.buttons);
        if (mouse_state.buttons == BUTTONS_CLICK) {
            // A click becomes a down-arrow keystroke, read in the next pass
            // once the button has been let go.
            InjectKey(SCAN_DOWN, 0x00);
            do {
                ReadMouse(mouse_state.column, mouse_state.row, mouse_state.buttons);
            } while (mouse_state.buttons != 0);
            Delay(RELEASE_DELAY_MS);
        }
    }
}

namespace {

uint16_t InWindow(const DialogWindow& window, uint16_t column, uint16_t row) {
    return column >= window.left && column <= window.right && row >= window.top && row <= window.bottom ? 1
                                                                                                        : 0;
}

}  // namespace

void EraseDrawnPointer() {
    if (!mouse_state.present) return;
    EraseMousePointer(mouse_state.drawn_column, mouse_state.drawn_row, 0);
}

void DrawDrawnPointer() {
    if (!mouse_state.present) return;
    DrawMousePointer(mouse_state.drawn_column, mouse_state.drawn_row, 0);
}

void ReadMouseIntoDrawn() {
    if (mouse_state.present) ReadMouse(mouse_state.drawn_column, mouse_state.drawn_row, mouse_state.buttons);
}

void EraseDrawnPointerOver(const DialogWindow& window) {
    if (!mouse_state.present) return;
    EraseMousePointer(mouse_state.drawn_column, mouse_state.drawn_row,
                      InWindow(window, mouse_state.drawn_column, mouse_state.drawn_row));
}

void DrawDrawnPointerOver(const DialogWindow& window) {
    if (!mouse_state.present) return;
    DrawMousePointer(mouse_state.drawn_column, mouse_state.drawn_row,
                     InWindow(window, mouse_state.drawn_column, mouse_state.drawn_row));
}

void SetKanjiInput(bool on) {
    Registers r;
    r.ax = 0x1301;  // DBCS shift control, get: DX = the shift status
    Int16(r);
    // The other bits are the front-end processor's own and are kept.
    uint16_t status = on ? static_cast<uint16_t>(r.dx | DBCS_CONVERSION_ON)
                         : static_cast<uint16_t>(r.dx & ~DBCS_CONVERSION_ON);
    r = {};
    r.ax = 0x1300;  // DBCS shift control, set from DX
    r.dx = status;
    Int16(r);
}

CompositionBuffer composition_buffer;

uint16_t ReadComposition(Composition& composition) {
    Registers r;
    r.ax = 0x1302;  // the front-end processor's composition; CX 0: its serial alone
    Int16(r);
    if (r.si == composition.serial) return 0;
    if (r.cx > 0) {
        if (composition_buffer.block == nullptr)
            composition_buffer.block = static_cast<char*>(DosAllocNear(COMPOSITION_TEXT_BYTES));
        if (composition_buffer.block == nullptr) return 0;  // no near memory left: none is shown
        r = {};
        r.ax = 0x1302;
        r.cx = COMPOSITION_TEXT_BYTES;
        FarPointerOf(composition_buffer.block, r.es, r.di);
        Int16(r);
    }
    Composition read;
    read.bytes = static_cast<uint8_t>(r.cx < COMPOSITION_TEXT_BYTES ? r.cx : COMPOSITION_TEXT_BYTES);
    for (uint16_t i = 0; i < read.bytes; ++i) read.text[i] = composition_buffer.block[i];
    read.caret = LowByte(r.bx);
    read.segment_start = HighByte(r.bx);
    read.segment_bytes = LowByte(r.dx);
    read.serial = r.si;
    composition = read;
    return 1;
}
