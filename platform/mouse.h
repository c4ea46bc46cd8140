// SPDX-License-Identifier: MIT
// The mouse driver behind interrupt 33h: the pointer position in the
// driver's pixels of the current mode, the buttons, the limits the program
// set and the mickey ratio, and the wheel of a wheel mouse as the WheelAPI
// of DOS mouse drivers (CuteMouse) reports it. Installed when YT_MOUSE=on.
// Ref: Microsoft Mouse Programmer's Reference; Ralf Brown's Interrupt List (INT 33h);
//      "Wheel support in DOS real-mode mouse drivers", WheelAPI 1.0.
#pragma once

#include <cstdint>

struct MouseDriver {
    int32_t x = 0;         // driver pixels, within min_x..max_x
    int32_t y = 0;         // driver pixels, within min_y..max_y
    uint16_t buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
    int32_t min_x = 0;     // function 0007h
    int32_t max_x = 639;
    int32_t min_y = 0;  // function 0008h
    int32_t max_y = 199;
    uint16_t mickeys_x = 8;  // function 000Fh: mickeys per 8 pixels
    uint16_t mickeys_y = 16;
    int32_t wheel = 0;          // wheel notches since the last reading; + towards the user (down)
    uint8_t wheel_enabled = 0;  // 1 once the program asked for the wheel (function 0011h)
};
extern MouseDriver mouse_driver;
