// SPDX-License-Identifier: MIT
// Xlib for the SDL2 window, looked up in the libX11 that SDL has loaded
// (as SDL itself binds it) rather than linked: whether a window manager
// takes a request for full screen, and the display's error handlers, which
// end the run through the machine's stop when the display is lost rather
// than let Xlib exit the process on the spot.
// Ref: Xlib - C Language X Interface (XSetIOErrorHandler, XGetWindowProperty);
// Extended Window Manager Hints 1.5.
#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "host/window.h"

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

namespace {

// The display lost while the window's thread talks to it: Xlib calls its
// error handlers on that thread (a broken connection; a request on a window
// another client destroyed). Xlib's own handlers would exit the process on
// the spot, without the machine's stop; these mark the window lost, for the
// main thread to end the run through the stop, and hold the thread, which
// never returns into Xlib.
// Once the window is being closed, an error is no loss: SDL wakes a
// waiting thread by sending a message to the window over a second
// connection of its own, and one sent as the close request came in may
// reach the server after the window is gone. Its error then waits on that
// connection until SDL closes it, at its quit, under the handler it found
// at its start.
std::atomic<bool> display_closing{false};

extern "C" int OnDisplayConnectionLost(Display*) { HoldLostWindowThread(); }
extern "C" int OnDisplayError(Display*, XErrorEvent*) {
    if (display_closing.load()) return 0;
    HoldLostWindowThread();
}

}  // namespace

// Where an X display is named, the error handler is set before SDL opens
// its connections, so that the handler SDL finds, and puts back at its
// quit, is this one rather than Xlib's, which would exit the process with
// status 1 for an error of a closed window's last messages. libX11 stays
// loaded for SDL, which opens the same library.
void CatchDisplayErrorsFromTheStart() {
    display_closing = false;
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] == 0) return;
    static void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (x11 == nullptr) return;
    if (auto set_handler = reinterpret_cast<decltype(&XSetErrorHandler)>(dlsym(x11, "XSetErrorHandler")))
        set_handler(OnDisplayError);
}

void IgnoreDisplayErrorsFromNowOn() { display_closing = true; }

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
