// SPDX-License-Identifier: MIT
// The mouse driver, interrupt 33h (record in platform/mouse.h), and the
// mouse hardware the host moves. The reset puts the pointer at the centre
// of the mode's virtual screen (640 x 480 in mode 12h, 640 x 350 in 10h,
// 720 x 348 on a Hercules card in graphics, 640 x 200 in text modes) with
// limits to its edges. Without a driver the vector leads to an IRET, so
// every register comes back unchanged and the reset does not answer FFFFh.
// The wheel is reported as the WheelAPI does: once the program has asked
// for it (function 0011h), function 0003h gives the notches turned since the
// last reading in BH, a signed byte, positive towards the user; a program
// that never asks gets BH = 0, as from a driver without a wheel, so the
// button word stays what older programs expect.
// Ref: Microsoft Mouse Programmer's Reference; Ralf Brown's Interrupt List (INT 33h);
//      "Wheel support in DOS real-mode mouse drivers", WheelAPI 1.0.
#include "platform/mouse.h"

#include <algorithm>

#include "platform/hercules.h"
#include "platform/host_seam.h"
#include "platform/machine_internal.h"
#include "platform/platform.h"
#include "platform/printer.h"
#include "platform/settings.h"

MouseDriver mouse_driver;

namespace {

void ModePixels(int32_t& width, int32_t& height) {
    width = 640;
    height = 200;
    if (machine_settings.adapter == ADAPTER_HERCULES) {
        if (HerculesInGraphics()) {
            width = 720;
            height = 348;
        }
        return;
    }
    if (BiosVideoMode() == 0x12) height = 480;
    if (BiosVideoMode() == 0x10) height = 350;
}

void ClampPosition() {
    mouse_driver.x = std::clamp(mouse_driver.x, mouse_driver.min_x, mouse_driver.max_x);
    mouse_driver.y = std::clamp(mouse_driver.y, mouse_driver.min_y, mouse_driver.max_y);
}

// Functions 0007h and 0008h: CX and DX are signed; a driver swaps them
// when the minimum is the larger.
void SetRange(const Registers& r, int32_t& min, int32_t& max) {
    int32_t a = static_cast<int16_t>(r.cx);
    int32_t b = static_cast<int16_t>(r.dx);
    min = std::min(a, b);
    max = std::max(a, b);
    ClampPosition();
}

void ResetDriver() {
    int32_t width = 0;
    int32_t height = 0;
    ModePixels(width, height);
    mouse_driver = {};
    mouse_driver.max_x = width - 1;
    mouse_driver.max_y = height - 1;
    mouse_driver.x = width / 2;
    mouse_driver.y = height / 2;
}

}  // namespace

void ResetMouse() { mouse_driver = {}; }

void Int33(Registers& r) {
    EnsureMachineStarted();
    if (!machine_settings.mouse) return;
    switch (r.ax) {
        case 0x0000:  // reset driver: AX = FFFFh when installed, BX = buttons
            ResetDriver();
            r.ax = 0xFFFF;
            r.bx = 2;
            break;
        case 0x0003: {  // position and buttons: BL buttons, BH wheel notches, CX x, DX y
            FlushPrinters();
            HostPoll(POLL_MOUSE);
            CheckMachineStop();
            // The counter is a signed byte: more notches than it holds
            // between two readings are kept for the next.
            int32_t notches = 0;
            if (mouse_driver.wheel_enabled) {
                notches = std::clamp(mouse_driver.wheel, int32_t{-128}, int32_t{127});
                mouse_driver.wheel -= notches;
            }
            r.bx = static_cast<uint16_t>((static_cast<uint8_t>(notches) << 8) | (mouse_driver.buttons & 0xFF));
            r.cx = static_cast<uint16_t>(mouse_driver.x);
            r.dx = static_cast<uint16_t>(mouse_driver.y);
            break;
        }
        case 0x0007:  // horizontal limits CX..DX
            SetRange(r, mouse_driver.min_x, mouse_driver.max_x);
            break;
        case 0x0008:  // vertical limits CX..DX
            SetRange(r, mouse_driver.min_y, mouse_driver.max_y);
            break;
        case 0x000F:  // mickeys per 8 pixels: CX horizontal, DX vertical
            mouse_driver.mickeys_x = r.cx;
            mouse_driver.mickeys_y = r.dx;
            break;
        case 0x0011:  // WheelAPI: AX = 574Dh ("WM"), BX = 0, CX bit 0 = the device has a wheel
            mouse_driver.wheel_enabled = 1;
            mouse_driver.wheel = 0;
            r.ax = 0x574D;
            r.bx = 0x0000;
            r.cx = 0x0001;
            break;
        default: MachineFault("INT 33h AX=%04Xh is not modelled", r.ax);
    }
}

void MachineMouseMoveTo(int x, int y) {
    EnsureMachineStarted();
    mouse_driver.x = x;
    mouse_driver.y = y;
    ClampPosition();
}

void MachineMouseWheel(int notches) {
    EnsureMachineStarted();
    // Only a program that asked for the wheel is told of it; for any other
    // the notches are lost, as on a driver without a wheel.
    if (mouse_driver.wheel_enabled) mouse_driver.wheel += notches;
}

void MachineMouseButtons(uint16_t buttons) {
    EnsureMachineStarted();
    mouse_driver.buttons = buttons;
}

// Hercules text rows are 20 scanlines, while the driver counts 19 pixels a
// row on every adapter: scale y so a screen row lands on the same cell.
void MachineScreenToMouse(int screen_x, int screen_y, int& mouse_x, int& mouse_y) {
    EnsureMachineStarted();
    mouse_x = screen_x;
    mouse_y = machine_settings.adapter == ADAPTER_HERCULES ? screen_y * 19 / 20 : screen_y;
}
