// SPDX-License-Identifier: MIT
// The SDL2 window: the emulated screen (RenderScreen) scaled into the
// window's own surface, sharp bilinear (host/window_scale.cpp), EGA and
// Hercules stretched to 4:3 as their monitors showed them, presented only
// when display memory changed and at most once a display frame. No renderer:
// on X11 the surface is the server's shared memory, so the first frame needs
// no OpenGL driver loaded, no shader compiled, no thread started. Host keys become PC scan codes (set 1) with
// the shift state for the BIOS keyboard interrupt; the pointer's position in
// the window becomes the driver's pixels. Alt+Enter toggles full screen;
// closing the window ends the program as its Quit does. While the program
// has kana-kanji conversion on, SDL text input is on: committed text (from
// the input method) arrives as typed text, and a key that produces text
// arrives only that way, not also as a key press; the composition goes to
// the machine's front-end processor for the program to draw, and SDL is
// told where the program's caret stands (the BIOS cursor's cell).
// Ref: SDL2 wiki (SDL_Scancode, SDL_WaitEventTimeout); USB HID Usage Tables.
#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "host/host.h"
#include "host/sdl_library.h"
#include "platform/encodings/utf8.h"
#include "platform/host_seam.h"
#include "platform/settings.h"

namespace {

struct HostWindow {
    SDL_Window* window = nullptr;
    int screen_width = 0;  // native size of the screen last presented
    int screen_height = 0;
    std::vector<uint32_t> pixels;    // RenderScreen's output, 0xRRGGBB
    std::vector<uint32_t> scaled;    // the scaled screen, for a surface of another pixel format
    std::vector<uint32_t> line;      // ScaleScreen's scratch line
    std::vector<ScaleStep> columns;  // the scaling of each axis, for the sizes below
    std::vector<ScaleStep> rows;
    int steps_from_width = 0;  // native size and target rectangle the steps were made for
    int steps_from_height = 0;
    uint8_t dirty = 1;          // 1 when the screen changed since the last present
    uint8_t fullscreen = 0;     // 1 in full screen, either way
    uint8_t covering = 0;       // 1 when full screen is our borderless window over the display
    SDL_Rect windowed = {};     // where the window was before a covering full screen
    uint16_t buttons = 0;       // bit 0 left, bit 1 right, bit 2 middle, as the machine has them
    uint16_t unseen = 0;        // buttons pressed since the program last read the mouse
    uint16_t held_up = 0;       // buttons let go before their press was read: still down
    uint32_t frame_ms = 16;     // one frame of the display's refresh rate
    uint64_t presented_ms = 0;  // WindowTimeMs of the last present
    WindowRect caret = {};      // the text input rectangle SDL was told last
    uint8_t caret_told = 0;     // 1 once it was told since text input started
    std::chrono::steady_clock::time_point opened = {};
};
HostWindow host_window;

// All of SDL runs on a thread of its own for the whole run: the thread opens
// the window beside the program's start (loading SDL, starting its video,
// the X connection, the input method, making the window and its surface
// take longer than loading the fonts and laying out a long document) and
// then makes every SDL call of the run, so that SDL's video is initialised
// and its events pumped on one thread, as SDL documents it for every video
// driver. The main thread hands it one call at a time and waits for it
// (OnWindowThread): the machine's records, which the calls read and the
// events change, are only ever used by one thread at a time.
constexpr uint8_t WINDOW_OPENING = 0;  // the thread is opening the window
constexpr uint8_t WINDOW_OPEN = 1;     // open: the thread takes calls
constexpr uint8_t WINDOW_FAILED = 2;   // it could not open; the thread has ended
constexpr uint8_t WINDOW_LOST = 3;     // the display went away; the thread is held for good
constexpr uint8_t WINDOW_CLOSED = 4;   // closed; the thread has ended

// A wait for the thread looks at the stop signals this often, once it has
// waited longer than any call that answers takes (an idle wait is 40 ms).
constexpr long WINDOW_WAIT_TICK_MS = 20;
constexpr long WINDOW_STOP_AFTER_MS = 100;

struct WindowThread {
    pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t changed = PTHREAD_COND_INITIALIZER;  // signalled when stage, call or calls_made change
    pthread_t thread = {};
    uint8_t running = 0;             // 1 while the thread exists; 0: the calls are made on the main thread
    uint8_t stage = WINDOW_OPENING;  // WINDOW_...
    uint8_t closing = 0;             // 1 once the close call was handed over
    void (*call)(void*) = nullptr;   // the call handed over, until the thread has made it
    void* call_data = nullptr;
    uint64_t calls_made = 0;  // calls the thread has made
};
WindowThread window_thread;

void WaitForWindowThread(long wait_ms) {
    timespec until{};
    clock_gettime(CLOCK_REALTIME, &until);
    until.tv_nsec += wait_ms * 1000000L;
    until.tv_sec += until.tv_nsec / 1000000000L;
    until.tv_nsec %= 1000000000L;
    pthread_cond_timedwait(&window_thread.changed, &window_thread.lock, &until);
}

// The display was lost (the X server gone, the connection killed, the
// window destroyed by another client): one line, and the run ends through
// the machine's stop, as for a stop signal, with status 1. Once.
[[noreturn]] void EndForLostDisplay() {
    host_state.window = 0;  // nothing of it can be closed any more
    std::fputs("yomitoria: the display was lost\n", stderr);
    MachineStopLost(1);
}

// Hands the call to the window's thread and waits until it has been made;
// without the thread, makes it here. A stop signal that comes meanwhile is
// carried out. False when the call could not be made: the window is not
// open, or, given a limit, it did not answer within it. A lost display
// ends the run here.
// Takes the thread's lock; with a limit (the way out, which may find it
// held by a main thread held where it waited), gives up after it.
bool LockWindowThread(long limit_ms) {
    if (limit_ms < 0) return pthread_mutex_lock(&window_thread.lock) == 0;
    timespec until{};
    clock_gettime(CLOCK_REALTIME, &until);
    until.tv_nsec += limit_ms * 1000000L;
    until.tv_sec += until.tv_nsec / 1000000000L;
    until.tv_nsec %= 1000000000L;
    return pthread_mutex_timedlock(&window_thread.lock, &until) == 0;
}

bool CallWindowThread(void (*call)(void*), void* data, long limit_ms = -1) {
    // The thread's own calls (a call that makes another) are made at once.
    if (!window_thread.running || pthread_equal(pthread_self(), window_thread.thread)) {
        call(data);
        return true;
    }
    if (!LockWindowThread(limit_ms)) return false;
    bool made = false;
    if (window_thread.stage == WINDOW_OPEN && window_thread.call == nullptr) {
        window_thread.call = call;
        window_thread.call_data = data;
        uint64_t ticket = window_thread.calls_made + 1;
        pthread_cond_broadcast(&window_thread.changed);
        for (long waited_ms = 0; window_thread.calls_made < ticket && window_thread.stage == WINDOW_OPEN;) {
            if (limit_ms >= 0 && waited_ms >= limit_ms) break;
            WaitForWindowThread(WINDOW_WAIT_TICK_MS);
            waited_ms += WINDOW_WAIT_TICK_MS;
            if (waited_ms < WINDOW_STOP_AFTER_MS) continue;  // a call that ends soon is let end
            pthread_mutex_unlock(&window_thread.lock);
            MachineCheckStop();
            pthread_mutex_lock(&window_thread.lock);
        }
        made = window_thread.calls_made >= ticket;
    }
    bool lost = window_thread.stage == WINDOW_LOST;
    pthread_mutex_unlock(&window_thread.lock);
    if (lost && host_state.window) EndForLostDisplay();
    return made;
}

template <typename Call>
bool OnWindowThread(Call&& call) {
    using CallType = std::remove_reference_t<Call>;
    return CallWindowThread([](void* data) { (*static_cast<CallType*>(data))(); }, &call);
}

constexpr const char* MACHINE_NAME = "Yomitoria 3.0";  // the window's name before and beside the program's
constexpr int DEFAULT_REFRESH_HZ = 60;
constexpr uint8_t SHIFT_CAPSLOCK = 0x40;  // 0040:0017h bit 6: Caps Lock on
constexpr int DECORATION_PIXELS = 64;     // room left on the desktop for the title bar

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

// The screen's place in a window (or output) of the given size: the
// largest 4:3 rectangle, centred, with black bars beside or below it.
SDL_Rect ScreenRect(int width, int height) {
    SDL_Rect rect{};
    rect.w = std::min(width, height * 4 / 3);
    rect.h = rect.w * 3 / 4;
    rect.x = (width - rect.w) / 2;
    rect.y = (height - rect.h) / 2;
    return rect;
}

void Present() {
    int width = 0, height = 0;
    RenderScreen(host_window.pixels.data(), width, height);
    host_window.screen_width = width;
    host_window.screen_height = height;
    // The surface follows the window's size (full screen, a resize): asked
    // for at every present, it is made anew only after a change.
    SDL_Surface* surface = sdl.GetWindowSurface(host_window.window);
    if (surface == nullptr) return;
    SDL_Rect rect = ScreenRect(surface->w, surface->h);
    if (rect.w <= 0 || rect.h <= 0) return;
    if (width != host_window.steps_from_width || height != host_window.steps_from_height ||
        rect.w != static_cast<int>(host_window.columns.size()) ||
        rect.h != static_cast<int>(host_window.rows.size())) {
        BuildScaleSteps(width, rect.w, host_window.columns);
        BuildScaleSteps(height, rect.h, host_window.rows);
        host_window.steps_from_width = width;
        host_window.steps_from_height = height;
    }
    if (SDL_MUSTLOCK(surface) && sdl.LockSurface(surface) != 0) return;
    // The bars beside or below the 4:3 picture are black.
    if (rect.w != surface->w || rect.h != surface->h) sdl.FillRect(surface, nullptr, 0);
    auto* target = static_cast<uint8_t*>(surface->pixels) + rect.y * surface->pitch + rect.x * 4;
    if (surface->format->format == SDL_PIXELFORMAT_RGB888) {  // 0x00RRGGBB words, as RenderScreen's
        ScaleScreen(host_window.pixels.data(), width, host_window.columns, host_window.rows,
                    reinterpret_cast<uint32_t*>(target), surface->pitch / 4, host_window.line);
    } else {
        host_window.scaled.resize(static_cast<size_t>(rect.w) * rect.h);
        ScaleScreen(host_window.pixels.data(), width, host_window.columns, host_window.rows,
                    host_window.scaled.data(), rect.w, host_window.line);
        target = static_cast<uint8_t*>(surface->pixels) + rect.y * surface->pitch +
                 rect.x * surface->format->BytesPerPixel;
        sdl.ConvertPixels(rect.w, rect.h, SDL_PIXELFORMAT_RGB888, host_window.scaled.data(), rect.w * 4,
                          surface->format->format, target, surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) sdl.UnlockSurface(surface);
    sdl.UpdateWindowSurface(host_window.window);
    host_window.presented_ms = WindowTimeMs();
    host_window.dirty = 0;
}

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

// Whether a window manager runs that puts a window into full screen when
// asked (on X11: the root window's _NET_SUPPORTED lists
// _NET_WM_STATE_FULLSCREEN). Without one, SDL's request goes unanswered:
// SDL then takes the window for as large as the display while the X window
// keeps its size, and shows a corner of the enlarged screen. Other video
// drivers (Wayland, the console) always do it themselves.
// Ref: Extended Window Manager Hints 1.5, _NET_SUPPORTED and _NET_WM_STATE.
bool WindowManagerDoesFullscreen() {
    SDL_SysWMinfo info{};
    SDL_VERSION(&info.version);
    if (!sdl.GetWindowWMInfo(host_window.window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    // libX11 is loaded already (SDL opened it); its functions are looked up
    // there rather than linked, as SDL itself is.
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (x11 == nullptr) return true;
    auto intern_atom = reinterpret_cast<decltype(&XInternAtom)>(dlsym(x11, "XInternAtom"));
    auto get_property = reinterpret_cast<decltype(&XGetWindowProperty)>(dlsym(x11, "XGetWindowProperty"));
    auto default_root = reinterpret_cast<decltype(&XDefaultRootWindow)>(dlsym(x11, "XDefaultRootWindow"));
    auto free_data = reinterpret_cast<decltype(&XFree)>(dlsym(x11, "XFree"));
    bool does = false;
    if (intern_atom && get_property && default_root && free_data) {
        Display* display = info.info.x11.display;
        Atom supported = intern_atom(display, "_NET_SUPPORTED", False);
        Atom fullscreen = intern_atom(display, "_NET_WM_STATE_FULLSCREEN", False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        constexpr Atom ATOM_TYPE = 4;  // XA_ATOM
        if (get_property(display, default_root(display), supported, 0, 4096, False, ATOM_TYPE, &type, &format,
                         &count, &after, &data) == Success &&
            data != nullptr) {
            const Atom* atoms = reinterpret_cast<const Atom*>(data);
            for (unsigned long i = 0; i < count && format == 32; i++) does |= atoms[i] == fullscreen;
        }
        if (data) free_data(data);
    }
    dlclose(x11);
    return does;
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
}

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
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                host_window.buttons |= ButtonBit(event.button.button);
                host_window.unseen |= ButtonBit(event.button.button);
                host_window.held_up &= static_cast<uint16_t>(~ButtonBit(event.button.button));
            } else if (host_window.unseen & ButtonBit(event.button.button)) {
                // A quick click whose press and release both come between two
                // readings of the mouse: the program polls the button state, so
                // the button stays down until it has been read once.
                host_window.held_up |= ButtonBit(event.button.button);
            } else {
                host_window.buttons &= static_cast<uint16_t>(~ButtonBit(event.button.button));
            }
            MachineMouseButtons(host_window.buttons);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                host_window.dirty = 1;
            break;
        default: break;
    }
}

}  // namespace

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

std::string WindowTitleText(const std::string& shift_jis_title) {
    if (shift_jis_title.empty()) return MACHINE_NAME;
    // A byte that starts no character of code page 932 shows as U+FFFD.
    std::string text = Cp932ToUtf8(shift_jis_title);
    return text + " - " + MACHINE_NAME;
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

// What the window's thread is given to open the window, and its result. The
// main thread fills in the first part before the thread starts and reads
// the rest once the thread has left WINDOW_OPENING.
struct WindowOpening {
    // Given to the thread.
    int width = 0;  // the screen's native width and its 4:3 height
    int shown_height = 0;
    int scale = 0;        // YT_SCALE, 0 to fit the desktop
    uint8_t mouse = 0;    // 1 when the program draws a mouse pointer
    std::string drivers;  // SDL_HINT_VIDEODRIVER
    std::string title;    // the window's first title, UTF-8
    // Its result.
    bool opened = false;
    std::string error;   // why not, when not
    std::string notice;  // a line for standard error, printed once the opening is finished
    SDL_Window* window = nullptr;
    uint32_t frame_ms = 16;
};
WindowOpening window_opening;

// The display lost while the window's thread talks to it: Xlib calls its
// error handlers on that thread (a broken connection; a request on a window
// another client destroyed). Xlib's own handlers would exit the process on
// the spot, without the machine's stop; these mark the window lost, for the
// main thread to end the run through the stop, and hold the thread, which
// never returns into Xlib.
[[noreturn]] void HoldLostWindowThread() {
    if (!window_thread.running) EndForLostDisplay();  // no thread of its own: the calls are the main thread's
    pthread_mutex_lock(&window_thread.lock);
    window_thread.stage = WINDOW_LOST;
    pthread_cond_broadcast(&window_thread.changed);
    pthread_mutex_unlock(&window_thread.lock);
    for (;;) pause();
}
extern "C" int OnDisplayConnectionLost(Display*) { HoldLostWindowThread(); }
extern "C" int OnDisplayError(Display*, XErrorEvent*) { HoldLostWindowThread(); }

// On X11, the handlers above replace Xlib's (looked up in the libX11 SDL
// has loaded, as SDL itself binds it). Set once SDL's video runs: SDL sets
// its own while it starts, and puts back the one it found around the
// requests it lets fail.
void CatchDisplayLoss() {
    if (std::strcmp(sdl.GetCurrentVideoDriver(), "x11") != 0) return;
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (x11 == nullptr) return;
    auto set_io_handler = reinterpret_cast<decltype(&XSetIOErrorHandler)>(dlsym(x11, "XSetIOErrorHandler"));
    auto set_handler = reinterpret_cast<decltype(&XSetErrorHandler)>(dlsym(x11, "XSetErrorHandler"));
    if (set_io_handler) set_io_handler(OnDisplayConnectionLost);
    if (set_handler) set_handler(OnDisplayError);
    dlclose(x11);
}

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

// The thread's calls, one at a time, until the window is closed.
void ServeWindowCalls() {
    pthread_mutex_lock(&window_thread.lock);
    for (;;) {
        while (window_thread.call == nullptr && window_thread.stage == WINDOW_OPEN)
            pthread_cond_wait(&window_thread.changed, &window_thread.lock);
        if (window_thread.stage != WINDOW_OPEN) break;
        void (*call)(void*) = window_thread.call;
        void* data = window_thread.call_data;
        pthread_mutex_unlock(&window_thread.lock);
        call(data);
        pthread_mutex_lock(&window_thread.lock);
        window_thread.call = nullptr;
        window_thread.calls_made++;
        if (window_thread.closing) window_thread.stage = WINDOW_CLOSED;
        pthread_cond_broadcast(&window_thread.changed);
    }
    pthread_mutex_unlock(&window_thread.lock);
}

extern "C" void* WindowThreadMain(void* opening) {
    WindowOpening& it = *static_cast<WindowOpening*>(opening);
    OpenWindowNow(it);
    pthread_mutex_lock(&window_thread.lock);
    window_thread.stage = it.opened ? WINDOW_OPEN : WINDOW_FAILED;
    pthread_cond_broadcast(&window_thread.changed);
    pthread_mutex_unlock(&window_thread.lock);
    if (it.opened) ServeWindowCalls();
    // What SDL keeps for this thread alone (its error message) goes with it.
    if (sdl.handle != nullptr) sdl.TLSCleanup();
    return nullptr;
}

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

void WindowOpenStart() {
    host_window = HostWindow{};
    host_window.opened = std::chrono::steady_clock::now();
    host_window.pixels.assign(SCREEN_MAX_PIXELS, 0);
    window_opening = WindowOpening{};
    int width = 0, height = 0;
    RenderScreen(host_window.pixels.data(), width, height);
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
    // The stop signals (and every other one sent to the process) stay with
    // the main thread, which acts on them at the program's next poll: the
    // thread starts with them blocked. Faults stay its own.
    sigset_t blocked, before;
    sigfillset(&blocked);
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT, SIGPIPE})
        sigdelset(&blocked, fault);
    window_thread.stage = WINDOW_OPENING;
    window_thread.closing = 0;
    window_thread.call = nullptr;
    pthread_sigmask(SIG_BLOCK, &blocked, &before);
    bool started = pthread_create(&window_thread.thread, nullptr, WindowThreadMain, &window_opening) == 0;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (started) {
        window_thread.running = 1;
    } else {
        // No thread to be had: opened here, before the program goes on, and
        // every call made here.
        OpenWindowNow(window_opening);
        window_thread.stage = window_opening.opened ? WINDOW_OPEN : WINDOW_FAILED;
    }
}

bool WindowOpenDone() {
    pthread_mutex_lock(&window_thread.lock);
    bool done = window_thread.stage != WINDOW_OPENING;
    pthread_mutex_unlock(&window_thread.lock);
    return done;
}

bool WindowOpenDoneWithin(long wait_ms) {
    pthread_mutex_lock(&window_thread.lock);
    for (long waited_ms = 0; window_thread.stage == WINDOW_OPENING && waited_ms < wait_ms;
         waited_ms += WINDOW_WAIT_TICK_MS)
        WaitForWindowThread(WINDOW_WAIT_TICK_MS);
    bool done = window_thread.stage != WINDOW_OPENING;
    pthread_mutex_unlock(&window_thread.lock);
    return done;
}

bool WindowOpenFinish(std::string& error) {
    pthread_mutex_lock(&window_thread.lock);
    while (window_thread.stage == WINDOW_OPENING) {
        WaitForWindowThread(WINDOW_WAIT_TICK_MS);
        pthread_mutex_unlock(&window_thread.lock);
        MachineCheckStop();  // a display that never answers does not hold a stop back
        pthread_mutex_lock(&window_thread.lock);
    }
    uint8_t stage = window_thread.stage;
    pthread_mutex_unlock(&window_thread.lock);
    if (stage == WINDOW_FAILED && window_thread.running) {
        pthread_join(window_thread.thread, nullptr);
        window_thread.running = 0;
    }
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
    return true;
}

void WindowMouseRead() { host_window.unseen = 0; }

void WindowReleaseReadButtons() {
    // Only the releases whose press a reading has reported: a click taken in
    // while the program looked at the keyboard is still to be read.
    uint16_t release = host_window.held_up & static_cast<uint16_t>(~host_window.unseen);
    if (release == 0) return;
    host_window.buttons &= static_cast<uint16_t>(~release);
    host_window.held_up &= static_cast<uint16_t>(~release);
    MachineMouseButtons(host_window.buttons);
}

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

void WindowPresentIfDue() {
    OnWindowThread([] {
        if (MachineTakeScreenChanged()) host_window.dirty = 1;
        if (!host_window.dirty) return;
        if (WindowTimeMs() - host_window.presented_ms < host_window.frame_ms) return;
        Present();
    });
}

void WindowIdle(uint32_t wait_ms) {
    OnWindowThread([wait_ms]() mutable {
        // A changed screen still waiting for its frame shortens the wait.
        if (host_window.dirty) {
            uint64_t since_ms = WindowTimeMs() - host_window.presented_ms;
            wait_ms = since_ms >= host_window.frame_ms
                          ? 0
                          : std::min<uint32_t>(wait_ms, host_window.frame_ms - static_cast<uint32_t>(since_ms));
        }
        SDL_Event event;
        if (sdl.WaitEventTimeout(&event, static_cast<int>(wait_ms))) {
            HandleEvent(event);
            WindowPump();
        }
        WindowPresentIfDue();
    });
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

namespace {

void CloseNow(void*) {
    if (host_window.window) sdl.DestroyWindow(host_window.window);
    host_window.window = nullptr;
    sdl.Quit();
}

}  // namespace

bool WindowClose() {
    if (sdl.handle == nullptr) return true;
    if (!window_thread.running) {
        CloseNow(nullptr);
        return true;
    }
    // The last call: the thread ends after it.
    if (!LockWindowThread(WINDOW_CLOSE_WAIT_MS)) return false;
    window_thread.closing = 1;
    pthread_mutex_unlock(&window_thread.lock);
    if (!CallWindowThread(CloseNow, nullptr, WINDOW_CLOSE_WAIT_MS)) return false;
    pthread_join(window_thread.thread, nullptr);
    window_thread.running = 0;
    return true;
}
