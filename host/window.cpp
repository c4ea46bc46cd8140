// SPDX-License-Identifier: MIT
// The SDL2 window: opening it (loading SDL, the largest scale that fits
// the desktop, the window and its surface, on the window's thread beside
// the program's start: host/window_thread.cpp), text input on and off and
// the input method's place at the program's caret, the title, the
// clipboard, the clock and the close. No renderer: on X11 the surface is
// the server's shared memory, so the first frame needs no OpenGL driver
// loaded, no shader compiled, no thread started. The other parts:
// presenting (host/window_present.cpp, host/window_scale.cpp), events
// (host/window_events.cpp), keys (host/window_keys.cpp), Xlib
// (host/window_x11.cpp), the title's text (host/title.cpp).
// Ref: SDL2 wiki (SDL_CreateWindow, SDL_StartTextInput, SDL_SetTextInputRect).
#include <pthread.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/window.h"
#include "platform/host_seam.h"
#include "platform/settings.h"

HostWindow host_window;
WindowOpening window_opening;

namespace {

constexpr int DEFAULT_REFRESH_HZ = 60;
constexpr int DECORATION_PIXELS = 64;  // room left on the desktop for the title bar

// Where the session bus is, for the libraries SDL loads (the input method's
// D-Bus, the screensaver's): without DBUS_SESSION_BUS_ADDRESS, and with no
// bus at the place the session's manager puts it, libdbus would start a
// bus of its own through dbus-launch, which stays behind after the run (a
// dbus-launch and a dbus-daemon each run) and waits on the display while
// it starts. Such a bus serves nobody: no input method is registered on
// it. Told that there is none, libdbus gives up at once.
void NameTheSessionBus() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && *address != 0) return;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime != 0) {
        std::string bus = std::string(runtime) + "/bus";
        struct stat info {};
        if (stat(bus.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) {
            setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + bus).c_str(), 1);
            return;
        }
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

}  // namespace

// The thread's work: everything SDL does before the window can show a
// frame. On failure nothing is left open.
void OpenWindowNow(WindowOpening& opening) {
    if (!LoadSdlLibrary(opening.error)) return;
    // Ctrl+C keeps ending the process as for any console program.
    sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl.SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    sdl.SetHint(SDL_HINT_VIDEODRIVER, opening.drivers.c_str());
    // The program draws the input method's composition: SDL hands it over
    // whole, with its caret or the segment being converted, rather than in
    // pieces of 32 bytes that say neither.
    sdl.SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    CatchDisplayErrorsFromTheStart();
    if (sdl.Init(SDL_INIT_VIDEO) != 0) {
        opening.error = std::string("no display could be reached (") + sdl.GetError() + ")";
        return;
    }
    // On X11 the window's surface is drawn into shared memory and put on
    // the screen by the server. Without this hint SDL would first open an
    // OpenGL context to see whether a texture would be quicker (Mesa's
    // software OpenGL: a shader compiler and a thread a core), which costs
    // the first frame more than all of the program's own start-up. Other
    // drivers have no such surface and keep SDL's own choice.
    if (std::strcmp(sdl.GetCurrentVideoDriver(), "x11") == 0)
        sdl.SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    CatchDisplayLoss();
    int width = opening.width, shown_height = opening.shown_height;

    // The largest scale whose window fits the usable desktop (less room
    // for a title bar); YT_SCALE above it is lowered to it, with a line
    // saying so, rather than open a window whose key bar is off the screen.
    SDL_Rect desktop{};
    if (sdl.GetDisplayUsableBounds(0, &desktop) != 0) desktop = SDL_Rect{0, 0, width, shown_height};
    int fitting = std::max(1, std::min(desktop.w / width, (desktop.h - DECORATION_PIXELS) / shown_height));
    int scale = opening.scale;
    if (scale == 0) {
        scale = fitting;
    } else if (scale > fitting) {
        char line[160];
        std::snprintf(
            line, sizeof line,
            "yomitoria: YT_SCALE=%d does not fit the desktop (%d x %d); the window is at scale %d\n", scale,
            desktop.w, desktop.h, fitting);
        opening.notice = line;
        scale = fitting;
    }
    SDL_DisplayMode mode{};
    int refresh_hz = sdl.GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate
                                                                                       : DEFAULT_REFRESH_HZ;
    opening.frame_ms = static_cast<uint32_t>(std::max(1, 1000 / refresh_hz));

    SDL_Window* window =
        sdl.CreateWindow(opening.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * scale,
                         shown_height * scale, SDL_WINDOW_RESIZABLE);
    SDL_Surface* surface = window ? sdl.GetWindowSurface(window) : nullptr;
    if (surface == nullptr) {
        opening.error = sdl.GetError();
        IgnoreDisplayErrorsFromNowOn();
        if (window) sdl.DestroyWindow(window);
        sdl.Quit();
        return;
    }
    sdl.StopTextInput();
    // The program draws its own mouse pointer.
    if (opening.mouse) sdl.ShowCursor(SDL_DISABLE);
    // The surface's memory is new: the first touch of each of its pages,
    // here and in the X server, would otherwise fall on the first frame.
    // Presented black once, as the window shows until the program's first
    // screen, it is paid here, beside the program's start.
    if (!SDL_MUSTLOCK(surface) || sdl.LockSurface(surface) == 0) {
        sdl.FillRect(surface, nullptr, 0);
        if (SDL_MUSTLOCK(surface)) sdl.UnlockSurface(surface);
        sdl.UpdateWindowSurface(window);
    }
    opening.window = window;
    opening.opened = true;
}

void WindowOpenStart() {
    host_window = HostWindow{};
    host_window.opened = std::chrono::steady_clock::now();
    host_window.screen.pixels.assign(SCREEN_MAX_PIXELS, 0);
    window_opening = WindowOpening{};
    int width = 0, height = 0;
    RenderScreenLines(nullptr, 0, 0, width, height);  // the size alone
    host_window.screen_width = width;
    host_window.screen_height = height;
    window_opening.width = width;
    window_opening.shown_height = width * 3 / 4;  // EGA and Hercules shown at 4:3
    window_opening.scale = static_cast<int>(machine_settings.scale);
    window_opening.mouse = machine_settings.mouse;
    // Only drivers that show a real screen: the display the environment
    // names (Wayland, X11), else the console's DRM. Without this SDL would
    // fall back to its offscreen driver and "show" a window nobody sees.
    // SDL_VIDEODRIVER in the environment still takes precedence.
    if (std::getenv("WAYLAND_DISPLAY")) window_opening.drivers += "wayland,";
    if (std::getenv("DISPLAY")) window_opening.drivers += "x11,";
    window_opening.drivers += "kmsdrm";
    window_opening.title = WindowTitleText(host_state.title);
    NameTheSessionBus();  // before the thread starts: the environment is not changed beside it
    StartWindowThread();
}

bool WindowOpenFinish(std::string& error) {
    uint8_t stage = WaitForWindowOpened();
    if (!window_opening.notice.empty()) std::fputs(window_opening.notice.c_str(), stderr);
    if (stage == WINDOW_LOST) EndForLostDisplay();
    if (!window_opening.opened) {
        error = window_opening.error;
        return false;
    }
    host_window.window = window_opening.window;
    host_window.frame_ms = window_opening.frame_ms;
    // Nothing of the program's is presented yet: its first screen shows at
    // its first poll that finds the screen changed.
    host_window.dirty = 1;
    host_window.in_use = 1;
    return true;
}

void WindowTextInput(uint8_t on) {
    if (sdl.handle == nullptr) return;
    OnWindowThread([on] {
        if (!on) {
            sdl.StopTextInput();
            return;
        }
        sdl.StartTextInput();
        // Stopping text input makes ibus commit the composition left over (a
        // click on a button in the middle of one); its commit waits in the input
        // method's connection, which SDL reads only while text input is on, and
        // would arrive now as typed text in the field just opened. It was sent
        // while no field was open: taken in and dropped here, with any text
        // event from before.
        sdl.PumpEvents();
        SDL_Event events[16];
        int count = 0;
        while ((count = sdl.PeepEvents(events, 16, SDL_GETEVENT, SDL_TEXTEDITING, SDL_TEXTINPUT)) > 0) {
        }
        while ((count = sdl.PeepEvents(events, 16, SDL_GETEVENT, SDL_TEXTEDITING_EXT, SDL_TEXTEDITING_EXT)) > 0)
            for (int i = 0; i < count; ++i) sdl.free(events[i].editExt.text);
        host_window.caret_told = 0;
        WindowFollowCaret();
    });
}

WindowRect WindowTextInputRect(const WindowRect& cell, int screen_width, int screen_height, int window_width,
                               int window_height) {
    WindowRect rect;
    if (screen_width <= 0 || screen_height <= 0) return rect;
    SDL_Rect shown = ScreenRect(window_width, window_height);
    // Each edge at the window pixel of its screen pixel, so that the cell's
    // rectangle covers what the window shows of it at any scale.
    int left = shown.x + cell.x * shown.w / screen_width;
    int top = shown.y + cell.y * shown.h / screen_height;
    int right = shown.x + (cell.x + cell.width) * shown.w / screen_width;
    int bottom = shown.y + (cell.y + cell.height) * shown.h / screen_height;
    rect.x = left;
    rect.y = top;
    rect.width = right - left;
    rect.height = bottom - top;
    return rect;
}

void WindowFollowCaret() {
    if (sdl.handle == nullptr || !MachineTextInputOn()) return;
    OnWindowThread([] {
        WindowRect cell;
        int screen_width = 0, screen_height = 0, window_width = 0, window_height = 0;
        if (!MachineTextCursorRect(cell.x, cell.y, cell.width, cell.height, screen_width, screen_height)) return;
        sdl.GetWindowSize(host_window.window, &window_width, &window_height);
        WindowRect rect = WindowTextInputRect(cell, screen_width, screen_height, window_width, window_height);
        const WindowRect& told = host_window.caret;
        if (host_window.caret_told && rect.x == told.x && rect.y == told.y && rect.width == told.width &&
            rect.height == told.height)
            return;
        SDL_Rect sdl_rect{rect.x, rect.y, rect.width, rect.height};
        sdl.SetTextInputRect(&sdl_rect);
        host_window.caret = rect;
        host_window.caret_told = 1;
    });
}

void WindowShowTitle() {
    std::string title = host_state.notice.empty() ? WindowTitleText(host_state.title) : host_state.notice;
    OnWindowThread([&] {
        if (host_window.window) sdl.SetWindowTitle(host_window.window, title.c_str());
    });
}

// The window owns the selections from then on: the X server asks it for the
// text, and SDL answers as it takes in the window's events.
void WindowSetClipboard(const std::string& utf8) {
    OnWindowThread([&] {
        if (host_window.window == nullptr) return;
        sdl.SetClipboardText(utf8.c_str());
        if (sdl.SetPrimarySelectionText != nullptr) sdl.SetPrimarySelectionText(utf8.c_str());
    });
}

uint64_t WindowTimeMs() {
    auto elapsed = std::chrono::steady_clock::now() - host_window.opened;
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

namespace {

void CloseNow(void*) {
    IgnoreDisplayErrorsFromNowOn();
    if (host_window.window) sdl.DestroyWindow(host_window.window);
    host_window.window = nullptr;
    sdl.Quit();
}

}  // namespace

bool WindowClose() {
    if (!host_window.in_use) return true;  // never opened, or its display is lost
    host_window.in_use = 0;
    if (sdl.handle == nullptr) return true;
    if (!window_thread.running) {
        CloseNow(nullptr);
        return true;
    }
    // The last call: the thread ends after it.
    if (!LockWindowThread(FRONT_END_CLOSE_WAIT_MS)) return false;
    window_thread.closing = 1;
    pthread_mutex_unlock(&window_thread.lock);
    if (!CallWindowThread(CloseNow, nullptr, FRONT_END_CLOSE_WAIT_MS)) return false;
    pthread_join(window_thread.thread, nullptr);
    window_thread.running = 0;
    return true;
}

const FrontEnd WINDOW_FRONT_END = {
    .open_start = WindowOpenStart,
    .open_done = WindowOpenDone,
    .open_done_within = WindowOpenDoneWithin,
    .open_finish = WindowOpenFinish,
    .pump = WindowPump,
    .mouse_before_read = WindowReleaseReadButtons,
    .mouse_read = WindowMouseRead,
    .present_if_due = WindowPresentIfDue,
    .idle = WindowIdle,
    .wait = WindowIdle,
    .text_input = WindowTextInput,
    .show_title = WindowShowTitle,
    .set_clipboard = WindowSetClipboard,
    // The job stays in its port's file, where the desktop's printout viewer reads it.
    .print_job = [](int, std::span<const uint8_t>) -> const char* { return nullptr; },
    .now_ms = WindowTimeMs,
    .clock_ms = WindowTimeMs,
    .script_over = [] {},  // the user goes on
    .close = WindowClose,
};
