// SPDX-License-Identifier: MIT
// The window's keyboard: host keys (SDL scancodes, by position) as PC scan
// codes of set 1, and SDL's modifier state as the BIOS shift flags. The grey
// keys of the enhanced keyboard drop NumLock and Shift, as the BIOS ignores
// both for them; the keypad keeps them, so NumLock gives its digits.
#include <SDL.h>
#include <gtest/gtest.h>

#include "host/window.h"
#include "platform/host_seam.h"

namespace {

struct WindowKeyCase {
    const char* name;
    SDL_Scancode sdl;
    uint16_t mod;
    uint8_t scan_code;
    uint8_t shift_flags;
};
constexpr WindowKeyCase WINDOW_KEY_CASES[] = {
    {"letter_q", SDL_SCANCODE_Q, KMOD_NONE, 0x10, 0},
    {"left_shift", SDL_SCANCODE_Q, KMOD_LSHIFT, 0x10, SHIFT_LEFT},
    {"right_shift", SDL_SCANCODE_Q, KMOD_RSHIFT, 0x10, SHIFT_RIGHT},
    {"ctrl", SDL_SCANCODE_Q, KMOD_RCTRL, 0x10, SHIFT_CTRL},
    {"alt", SDL_SCANCODE_Q, KMOD_LALT, 0x10, SHIFT_ALT},
    {"caps_lock", SDL_SCANCODE_A, KMOD_CAPS, 0x1E, 0x40},
    {"escape", SDL_SCANCODE_ESCAPE, KMOD_NONE, 0x01, 0},
    {"enter", SDL_SCANCODE_RETURN, KMOD_NONE, 0x1C, 0},
    {"digit_0", SDL_SCANCODE_0, KMOD_NONE, 0x0B, 0},
    {"keypad_8_numlock", SDL_SCANCODE_KP_8, KMOD_NUM, 0x48, SHIFT_NUMLOCK},
    {"keypad_8_numlock_shift", SDL_SCANCODE_KP_8, KMOD_NUM | KMOD_LSHIFT, 0x48, SHIFT_NUMLOCK | SHIFT_LEFT},
    {"grey_up_drops_numlock", SDL_SCANCODE_UP, KMOD_NUM, 0x48, 0},
    {"grey_home_drops_shift", SDL_SCANCODE_HOME, KMOD_LSHIFT, 0x47, 0},
    {"grey_left_keeps_ctrl", SDL_SCANCODE_LEFT, KMOD_LCTRL | KMOD_NUM, 0x4B, SHIFT_CTRL},
    {"page_down", SDL_SCANCODE_PAGEDOWN, KMOD_NONE, 0x51, 0},
    {"keypad_enter", SDL_SCANCODE_KP_ENTER, KMOD_NUM, 0x1C, 0},
    {"function_10", SDL_SCANCODE_F10, KMOD_NONE, 0x44, 0},
    {"yen", SDL_SCANCODE_INTERNATIONAL3, KMOD_NONE, 0x7D, 0},
};

class WindowKeyTest : public ::testing::TestWithParam<WindowKeyCase> {};

TEST_P(WindowKeyTest, ScanCodeAndShiftFlags) {
    const WindowKeyCase& c = GetParam();
    bool grey = false;
    EXPECT_EQ(WindowScanCode(c.sdl, grey), c.scan_code);
    EXPECT_EQ(WindowShiftFlags(c.mod, grey), c.shift_flags);
}

INSTANTIATE_TEST_SUITE_P(Keys, WindowKeyTest, ::testing::ValuesIn(WINDOW_KEY_CASES),
                         [](const ::testing::TestParamInfo<WindowKeyCase>& info) { return info.param.name; });

TEST(WindowKeys, ModifiersAndLocksQueueNoKeystroke) {
    for (SDL_Scancode sdl : {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RCTRL, SDL_SCANCODE_LALT,
                             SDL_SCANCODE_CAPSLOCK, SDL_SCANCODE_NUMLOCKCLEAR, SDL_SCANCODE_LGUI}) {
        bool grey = true;
        EXPECT_EQ(WindowScanCode(sdl, grey), 0) << "SDL scancode " << static_cast<int>(sdl);
    }
}

}  // namespace
