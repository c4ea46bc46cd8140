// SPDX-License-Identifier: MIT
// The SDL2 window's keys: SDL scancodes (by key position) as PC scan codes
// of set 1 and SDL's modifier state as the BIOS shift flags, for the
// keyboard interrupt; and which key presses SDL also sends as text while
// text input is on.
// Ref: SDL2 wiki (SDL_Scancode, SDL_Keymod); USB HID Usage Tables.
#include <cstdint>

#include "host/window.h"
#include "platform/host_seam.h"

namespace {

constexpr uint8_t SHIFT_CAPSLOCK = 0x40;  // 0040:0017h bit 6: Caps Lock on

// SDL scancodes (the USB HID keyboard page, by key position) against PC scan
// codes of set 1. Grey keys are the enhanced keyboard's duplicates, sent
// with an E0h prefix; the BIOS gives them the plain keys' words whatever
// NumLock or Shift say, so their flags drop both.
// Ref: USB HID Usage Tables 1.12, section 10 (keyboard page), against the
// IBM PC/AT Technical Reference's scan code set 1 table.
struct ScanKey {
    SDL_Scancode sdl;
    uint8_t scan_code;
    uint8_t grey;
};
// clang-format off
constexpr ScanKey SCAN_KEYS[] = {
    // clang-format off
    {SDL_SCANCODE_ESCAPE, 0x01, 0},       {SDL_SCANCODE_1, 0x02, 0},
    {SDL_SCANCODE_2, 0x03, 0},            {SDL_SCANCODE_3, 0x04, 0},
    {SDL_SCANCODE_4, 0x05, 0},            {SDL_SCANCODE_5, 0x06, 0},
    {SDL_SCANCODE_6, 0x07, 0},            {SDL_SCANCODE_7, 0x08, 0},
    {SDL_SCANCODE_8, 0x09, 0},            {SDL_SCANCODE_9, 0x0A, 0},
    {SDL_SCANCODE_0, 0x0B, 0},            {SDL_SCANCODE_MINUS, 0x0C, 0},
    {SDL_SCANCODE_EQUALS, 0x0D, 0},       {SDL_SCANCODE_BACKSPACE, 0x0E, 0},
    {SDL_SCANCODE_TAB, 0x0F, 0},          {SDL_SCANCODE_Q, 0x10, 0},
    {SDL_SCANCODE_W, 0x11, 0},            {SDL_SCANCODE_E, 0x12, 0},
    {SDL_SCANCODE_R, 0x13, 0},            {SDL_SCANCODE_T, 0x14, 0},
    {SDL_SCANCODE_Y, 0x15, 0},            {SDL_SCANCODE_U, 0x16, 0},
    {SDL_SCANCODE_I, 0x17, 0},            {SDL_SCANCODE_O, 0x18, 0},
    {SDL_SCANCODE_P, 0x19, 0},            {SDL_SCANCODE_LEFTBRACKET, 0x1A, 0},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B, 0}, {SDL_SCANCODE_RETURN, 0x1C, 0},
    {SDL_SCANCODE_A, 0x1E, 0},            {SDL_SCANCODE_S, 0x1F, 0},
    {SDL_SCANCODE_D, 0x20, 0},            {SDL_SCANCODE_F, 0x21, 0},
    {SDL_SCANCODE_G, 0x22, 0},            {SDL_SCANCODE_H, 0x23, 0},
    {SDL_SCANCODE_J, 0x24, 0},            {SDL_SCANCODE_K, 0x25, 0},
    {SDL_SCANCODE_L, 0x26, 0},            {SDL_SCANCODE_SEMICOLON, 0x27, 0},
    {SDL_SCANCODE_APOSTROPHE, 0x28, 0},   {SDL_SCANCODE_GRAVE, 0x29, 0},
    {SDL_SCANCODE_BACKSLASH, 0x2B, 0},    {SDL_SCANCODE_NONUSHASH, 0x2B, 0},
    {SDL_SCANCODE_Z, 0x2C, 0},            {SDL_SCANCODE_X, 0x2D, 0},
    {SDL_SCANCODE_C, 0x2E, 0},            {SDL_SCANCODE_V, 0x2F, 0},
    {SDL_SCANCODE_B, 0x30, 0},            {SDL_SCANCODE_N, 0x31, 0},
    {SDL_SCANCODE_M, 0x32, 0},            {SDL_SCANCODE_COMMA, 0x33, 0},
    {SDL_SCANCODE_PERIOD, 0x34, 0},       {SDL_SCANCODE_SLASH, 0x35, 0},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37, 0},  {SDL_SCANCODE_SPACE, 0x39, 0},
    {SDL_SCANCODE_F1, 0x3B, 0},           {SDL_SCANCODE_F2, 0x3C, 0},
    {SDL_SCANCODE_F3, 0x3D, 0},           {SDL_SCANCODE_F4, 0x3E, 0},
    {SDL_SCANCODE_F5, 0x3F, 0},           {SDL_SCANCODE_F6, 0x40, 0},
    {SDL_SCANCODE_F7, 0x41, 0},           {SDL_SCANCODE_F8, 0x42, 0},
    {SDL_SCANCODE_F9, 0x43, 0},           {SDL_SCANCODE_F10, 0x44, 0},
    {SDL_SCANCODE_KP_7, 0x47, 0},         {SDL_SCANCODE_KP_8, 0x48, 0},
    {SDL_SCANCODE_KP_9, 0x49, 0},         {SDL_SCANCODE_KP_MINUS, 0x4A, 0},
    {SDL_SCANCODE_KP_4, 0x4B, 0},         {SDL_SCANCODE_KP_5, 0x4C, 0},
    {SDL_SCANCODE_KP_6, 0x4D, 0},         {SDL_SCANCODE_KP_PLUS, 0x4E, 0},
    {SDL_SCANCODE_KP_1, 0x4F, 0},         {SDL_SCANCODE_KP_2, 0x50, 0},
    {SDL_SCANCODE_KP_3, 0x51, 0},         {SDL_SCANCODE_KP_0, 0x52, 0},
    {SDL_SCANCODE_KP_PERIOD, 0x53, 0},    {SDL_SCANCODE_NONUSBACKSLASH, 0x56, 0},
    {SDL_SCANCODE_F11, 0x57, 0},          {SDL_SCANCODE_F12, 0x58, 0},
    {SDL_SCANCODE_INTERNATIONAL2, 0x70, 0},  // katakana/hiragana
    {SDL_SCANCODE_INTERNATIONAL1, 0x73, 0},  // ro (backslash and underscore)
    {SDL_SCANCODE_INTERNATIONAL4, 0x79, 0},  // henkan
    {SDL_SCANCODE_INTERNATIONAL5, 0x7B, 0},  // muhenkan
    {SDL_SCANCODE_INTERNATIONAL3, 0x7D, 0},  // yen
    {SDL_SCANCODE_KP_ENTER, 0x1C, 1},     {SDL_SCANCODE_KP_DIVIDE, 0x35, 1},
    {SDL_SCANCODE_HOME, 0x47, 1},         {SDL_SCANCODE_UP, 0x48, 1},
    {SDL_SCANCODE_PAGEUP, 0x49, 1},       {SDL_SCANCODE_LEFT, 0x4B, 1},
    {SDL_SCANCODE_RIGHT, 0x4D, 1},        {SDL_SCANCODE_END, 0x4F, 1},
    {SDL_SCANCODE_DOWN, 0x50, 1},         {SDL_SCANCODE_PAGEDOWN, 0x51, 1},
    {SDL_SCANCODE_INSERT, 0x52, 1},       {SDL_SCANCODE_DELETE, 0x53, 1},
    // clang-format on
};
// clang-format on

}  // namespace

// Whether SDL also sends this key press as text while text input is on:
// printable keys without Ctrl or Alt, the keypad's operators, and its digits
// with NumLock on.
bool KeyGivesText(const SDL_Keysym& key) {
    if (key.mod & (KMOD_CTRL | KMOD_ALT)) return false;
    if (key.sym >= 0x20 && key.sym < 0x7F) return true;
    switch (key.sym) {
        case SDLK_KP_DIVIDE:
        case SDLK_KP_MULTIPLY:
        case SDLK_KP_MINUS:
        case SDLK_KP_PLUS: return true;
        case SDLK_KP_0:
        case SDLK_KP_1:
        case SDLK_KP_2:
        case SDLK_KP_3:
        case SDLK_KP_4:
        case SDLK_KP_5:
        case SDLK_KP_6:
        case SDLK_KP_7:
        case SDLK_KP_8:
        case SDLK_KP_9:
        case SDLK_KP_PERIOD: return (key.mod & KMOD_NUM) != 0;
        default: return false;
    }
}

uint8_t WindowScanCode(int sdl_scancode, bool& grey) {
    for (const ScanKey& key : SCAN_KEYS) {
        if (key.sdl == sdl_scancode) {
            grey = key.grey != 0;
            return key.scan_code;
        }
    }
    grey = false;
    return 0;
}

uint8_t WindowShiftFlags(uint16_t sdl_mod, bool grey) {
    uint8_t flags = 0;
    if (sdl_mod & KMOD_RSHIFT) flags |= SHIFT_RIGHT;
    if (sdl_mod & KMOD_LSHIFT) flags |= SHIFT_LEFT;
    if (sdl_mod & KMOD_CTRL) flags |= SHIFT_CTRL;
    if (sdl_mod & KMOD_ALT) flags |= SHIFT_ALT;
    if (sdl_mod & KMOD_NUM) flags |= SHIFT_NUMLOCK;
    if (sdl_mod & KMOD_CAPS) flags |= SHIFT_CAPSLOCK;
    if (grey) flags &= static_cast<uint8_t>(~(SHIFT_RIGHT | SHIFT_LEFT | SHIFT_NUMLOCK));
    return flags;
}
