// SPDX-License-Identifier: MIT
// The SDL2 window's events taken into the machine: keys as PC scan codes
// with the shift state (host/window_keys.cpp), the pointer's position in
// the window as the driver's pixels and its buttons as the program reads
// them, the wheel, the input method's commits and composition while the
// program has kana-kanji conversion on, Alt+Enter for full screen, and the
// window's close button as the user's Quit.
// Ref: SDL2 wiki (SDL_Event, SDL_SetWindowFullscreen).
#include <algorithm>
#include <cstdint>

#include "host/window.h"
#include "platform/host_seam.h"

namespace {

// A window position as the driver's pixels, through the screen pixel under it.
void MoveMouseTo(int window_x, int window_y) {
    int width = 0, height = 0;
    sdl.GetWindowSize(host_window.window, &width, &height);
    SDL_Rect rect = ScreenRect(width, height);
    if (rect.w <= 0 || rect.h <= 0 || host_window.screen_width <= 0) return;
    int screen_x = (window_x - rect.x) * host_window.screen_width / rect.w;
    int screen_y = (window_y - rect.y) * host_window.screen_height / rect.h;
    screen_x = std::clamp(screen_x, 0, host_window.screen_width - 1);
    screen_y = std::clamp(screen_y, 0, host_window.screen_height - 1);
    int mouse_x = 0, mouse_y = 0;
    MachineScreenToMouse(screen_x, screen_y, mouse_x, mouse_y);
    MachineMouseMoveTo(mouse_x, mouse_y);
}

uint16_t ButtonBit(uint8_t sdl_button) {
    switch (sdl_button) {
        case SDL_BUTTON_LEFT: return 0x0001;
        case SDL_BUTTON_RIGHT: return 0x0002;
        case SDL_BUTTON_MIDDLE: return 0x0004;
        default: return 0;
    }
}

// Alt+Enter. Where a window manager takes the request, SDL's full screen of
// the desktop's size; where none does, the window itself becomes
// borderless and covers the display, which the X server does at once. The
// surface follows the new size at the next present either way, so the
// whole screen shows scaled at once, and back again.
void ToggleFullscreen() {
    host_window.fullscreen ^= 1;
    if (host_window.fullscreen) {
        if (WindowManagerDoesFullscreen()) {
            sdl.SetWindowFullscreen(host_window.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        } else {
            SDL_Rect bounds{};
            int display = sdl.GetWindowDisplayIndex(host_window.window);
            if (display < 0 || sdl.GetDisplayBounds(display, &bounds) != 0) {
                host_window.fullscreen = 0;
                return;
            }
            host_window.covering = 1;
            sdl.GetWindowPosition(host_window.window, &host_window.windowed.x, &host_window.windowed.y);
            sdl.GetWindowSize(host_window.window, &host_window.windowed.w, &host_window.windowed.h);
            sdl.SetWindowBordered(host_window.window, SDL_FALSE);
            sdl.SetWindowPosition(host_window.window, bounds.x, bounds.y);
            sdl.SetWindowSize(host_window.window, bounds.w, bounds.h);
            sdl.RaiseWindow(host_window.window);
        }
    } else if (host_window.covering) {
        host_window.covering = 0;
        sdl.SetWindowBordered(host_window.window, SDL_TRUE);
        sdl.SetWindowSize(host_window.window, host_window.windowed.w, host_window.windowed.h);
        sdl.SetWindowPosition(host_window.window, host_window.windowed.x, host_window.windowed.y);
    } else {
        sdl.SetWindowFullscreen(host_window.window, 0);
    }
    host_window.dirty = 1;
    host_window.whole = 1;
}

}  // namespace

void HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            // Closing the window is the user's Quit: the machine tells the
            // program at its next look at the close command (interrupt 2Fh),
            // and the program leaves as after its Quit dialog.
            HostAskToClose();
            break;
        case SDL_KEYDOWN: {
            const SDL_Keysym& key = event.key.keysym;
            if (key.scancode == SDL_SCANCODE_RETURN && (key.mod & KMOD_ALT)) {
                if (!event.key.repeat) ToggleFullscreen();
                break;
            }
            if (MachineTextInputOn() && KeyGivesText(key)) break;  // it comes as SDL_TEXTINPUT
            bool grey = false;
            uint8_t scan_code = WindowScanCode(key.scancode, grey);
            if (scan_code) MachineKeyEvent(scan_code, WindowShiftFlags(key.mod, grey));
            break;
        }
        case SDL_TEXTINPUT:
            if (MachineTextInputOn()) {
                TextInputCommit(event.text.text);
                TextInputFeed();
            }
            break;
        case SDL_TEXTEDITING:
            if (MachineTextInputOn()) TextInputCompose(event.edit.text, event.edit.start, event.edit.length);
            break;
        case SDL_TEXTEDITING_EXT:  // a composition longer than SDL_TEXTEDITING holds; SDL's copy is ours to
                                   // free
            if (MachineTextInputOn())
                TextInputCompose(event.editExt.text, event.editExt.start, event.editExt.length);
            sdl.free(event.editExt.text);
            break;
        case SDL_MOUSEMOTION: MoveMouseTo(event.motion.x, event.motion.y); break;
        case SDL_MOUSEWHEEL: {
            // SDL counts away from the user as positive, the driver towards
            // the user; a "natural scrolling" device says it is flipped.
            int away = event.wheel.y;
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) away = -away;
            if (away != 0) MachineMouseWheel(-away);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            MoveMouseTo(event.button.x, event.button.y);
            if (event.type == SDL_MOUSEBUTTONDOWN)
                MouseButtonDown(host_window.mouse, ButtonBit(event.button.button));
            else
                MouseButtonUp(host_window.mouse, ButtonBit(event.button.button));
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // What the display showed of the window may be gone: all of it is shown again.
                host_window.dirty = 1;
                host_window.whole = 1;
            }
            break;
        default: break;
    }
}

void WindowMouseRead() { MouseButtonsRead(host_window.mouse); }

void WindowReleaseReadButtons() { MouseReleaseReadButtons(host_window.mouse); }

bool WindowPump() {
    bool any = false;
    OnWindowThread([&] {
        SDL_Event event;
        while (sdl.PollEvent(&event)) {
            any = true;
            HandleEvent(event);
        }
        WindowFollowCaret();  // the field's caret as the program drew it before this poll
    });
    return any;
}
