// SPDX-License-Identifier: MIT
// What the SDL2 window's files share (host/window*.cpp, never the other
// front ends): the window's record, the thread every SDL call is made on
// and how a call is handed to it, the opening's record, and the parts one
// file makes for another (presenting, events, Xlib). The window's
// operations themselves, as the seam calls them, are in host/host.h.
#pragma once

#include <pthread.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "host/host.h"
#include "host/sdl_library.h"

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
extern HostWindow host_window;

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
extern WindowThread window_thread;

// Waits on the thread's condition at most wait_ms, the thread's lock held.
void WaitForWindowThread(long wait_ms);
// The display was lost (the X server gone, the connection killed, the
// window destroyed by another client): one line, and the run ends through
// the machine's stop, as for a stop signal, with status 1. Once.
[[noreturn]] void EndForLostDisplay();
// Takes the thread's lock; with a limit (the way out, which may find it
// held by a main thread held where it waited), gives up after it.
bool LockWindowThread(long limit_ms);
// Hands the call to the window's thread and waits until it has been made;
// without the thread, makes it here. A stop signal that comes meanwhile is
// carried out. False when the call could not be made: the window is not
// open, or, given a limit, it did not answer within it. A lost display
// ends the run here.
bool CallWindowThread(void (*call)(void*), void* data, long limit_ms = -1);
// The same for a lambda, without a limit.
template <typename Call>
bool OnWindowThread(Call&& call) {
    using CallType = std::remove_reference_t<Call>;
    return CallWindowThread([](void* data) { (*static_cast<CallType*>(data))(); }, &call);
}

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
extern WindowOpening window_opening;

// Starts the window's thread, which opens the window (OpenWindowNow) and
// then makes the run's SDL calls; no thread that can be had, opens it here.
void StartWindowThread();
// Waits for the opening to end (a stop meanwhile is carried out) and
// returns the thread's stage then (WINDOW_OPEN, WINDOW_FAILED or
// WINDOW_LOST); a failed thread is joined.
uint8_t WaitForWindowOpened();
// The window's thread made to hold for good, the window marked lost (the
// display's error handlers call it on that thread).
[[noreturn]] void HoldLostWindowThread();

// The thread's work: everything SDL does before the window can show a
// frame. On failure nothing is left open (host/window.cpp).
void OpenWindowNow(WindowOpening& opening);

// The screen's place in a window (or output) of the given size: the
// largest 4:3 rectangle, centred, with black bars beside or below it
// (host/window_present.cpp).
SDL_Rect ScreenRect(int width, int height);
// Renders the screen, scales it into the window's surface and shows it.
void Present();

// One SDL event taken into the machine (host/window_events.cpp).
void HandleEvent(const SDL_Event& event);
// Whether SDL also sends this key press as text while text input is on
// (host/window_keys.cpp).
bool KeyGivesText(const SDL_Keysym& key);

// Xlib, looked up in the libX11 SDL has loaded (host/window_x11.cpp):
// whether a window manager takes a full-screen request, and the display's
// error handlers that end the run through the machine's stop.
bool WindowManagerDoesFullscreen();
void CatchDisplayLoss();
