// SPDX-License-Identifier: MIT
// The SDL2 window (host/window*.cpp): its operations, which fill its table
// of front-end operations (WINDOW_FRONT_END, host/window.cpp), and what its
// files share and no other front end sees: the window's record, the thread
// every SDL call is made on and how a call is handed to it, the opening's
// record, and the parts one file makes for another (presenting, events,
// Xlib).
#pragma once

#include <pthread.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "host/host.h"
#include "host/sdl_library.h"

// Starts opening the window on a thread of its own, so that the program's
// start (its fonts, the document's layout) runs beside it; no thread that
// can be had, it opens here. WindowOpenDone says, without waiting, whether
// it has finished; WindowOpenFinish waits for it: false (nothing left open)
// when SDL cannot show a window. Only after the finish may the window be used.
// WindowOpenDoneWithin waits at most wait_ms for the opening to end.
void WindowOpenStart();
bool WindowOpenDone();
bool WindowOpenDoneWithin(long wait_ms);
bool WindowOpenFinish(std::string& error);
// Takes the host's pending events into the machine; true when there were any.
bool WindowPump();
// A mouse reading: WindowReleaseReadButtons before it lets go the buttons
// whose press the last reading reported but whose release came earlier;
// WindowMouseRead after the host's events are in marks the presses as read.
void WindowReleaseReadButtons();
void WindowMouseRead();
// Presents the screen if it changed and a frame is due.
void WindowPresentIfDue();
// Waits up to wait_ms for a host event and takes it in (idle polling).
void WindowIdle(uint32_t wait_ms);
// Starts (1) or stops (0) SDL's text input, the desktop's input method.
// Starting drops what the input method sent while text input was off (ibus
// commits a composition left over when text input stops, and SDL delivers
// that only once text input is on again): it belongs to no field.
void WindowTextInput(uint8_t on);
// The input method's place (SDL's text input rectangle, in window pixels):
// the cell of the BIOS cursor, where the program keeps its caret, as a
// rectangle of the screen (x, y, width, height in screen pixels of a
// screen_width x screen_height screen) shown in a window of window_width x
// window_height, at its 4:3 place.
WindowRect WindowTextInputRect(const WindowRect& cell, int screen_width, int screen_height, int window_width,
                               int window_height);
// Tells SDL that rectangle whenever it moved (or text input started again),
// while the program has kana-kanji conversion on, so that the input
// method's candidate list opens under the field's caret.
void WindowFollowCaret();
// Closes the window and ends SDL; false when the display did not answer
// within FRONT_END_CLOSE_WAIT_MS (the window is then left to the process's end).
bool WindowClose();
// Milliseconds of real time since the window opened (steady clock).
uint64_t WindowTimeMs();
// Shows the title WindowTitleText makes of host_state.title, or the notice
// of a print job while it lasts.
void WindowShowTitle();
// Puts UTF-8 text on the desktop's clipboard: CLIPBOARD, and PRIMARY where
// the SDL library has it.
void WindowSetClipboard(const std::string& utf8);
// The window's key mapping: an SDL scancode as a PC scan code (set 1) and
// whether it is a grey key of the enhanced keyboard (E0h prefix); 0 when
// the key has no scan code the BIOS takes (modifiers, lock keys).
uint8_t WindowScanCode(int sdl_scancode, bool& grey);
// The shift flags (SHIFT_...) for SDL's modifier state, for a key.
uint8_t WindowShiftFlags(uint16_t sdl_mod, bool grey);
struct HostWindow {
    SDL_Window* window = nullptr;
    int screen_width = 0;  // native size of the screen last presented
    int screen_height = 0;
    ScaledScreen screen;           // the screen rendered and scaled, as the surface last got it
    std::vector<uint32_t> scaled;  // the scaled screen, for a surface of another pixel format
    std::vector<RowBand> bands;    // the rows a present drew
    std::vector<SDL_Rect> shown;   // and their rectangles in the window
    SDL_Surface* drawn = nullptr;  // the surface last drawn into, and its size
    int drawn_width = 0;
    int drawn_height = 0;
    uint8_t dirty = 1;          // 1 when the screen changed since the last present
    uint8_t whole = 1;          // 1 when the next present draws and shows the whole window
    uint8_t fullscreen = 0;     // 1 in full screen, either way
    uint8_t covering = 0;       // 1 when full screen is our borderless window over the display
    SDL_Rect windowed = {};     // where the window was before a covering full screen
    MouseButtons mouse;         // the buttons, as the machine is told them
    uint32_t frame_ms = 16;     // one frame of the display's refresh rate
    uint64_t presented_ms = 0;  // WindowTimeMs of the last present
    WindowRect caret = {};      // the text input rectangle SDL was told last
    uint8_t caret_told = 0;     // 1 once it was told since text input started
    uint8_t in_use = 0;         // 1 from a finished opening until the close starts or the display is lost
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
// error handlers that end the run through the machine's stop, and that
// let the last messages of a window being closed fail quietly.
bool WindowManagerDoesFullscreen();
void CatchDisplayLoss();
void CatchDisplayErrorsFromTheStart();
void IgnoreDisplayErrorsFromNowOn();
