// SPDX-License-Identifier: MIT
// Which front end runs. The settings (YT_VIDEO, and whether a display is
// named) ask for a window or not; the build has one front end that shows
// the screen: the SDL2 window natively, the web page's canvas in the web
// build (which under node, outside a page, cannot open). Without a window
// the run is headless, and by default only with an input script: without
// one nothing could ever be typed. Adding a front end is writing its table
// (host/host.h) and naming it here.
#include <cstdio>
#include <string>

#include "host/host.h"
#include "platform/host_seam.h"
#include "platform/settings.h"

namespace {

// The front end of this build that shows the screen.
const FrontEnd& ShownFrontEnd() {
#ifdef __EMSCRIPTEN__
    return PAGE_FRONT_END;
#else
    return WINDOW_FRONT_END;
#endif
}

// The run has no window after all: refused, or headless with a script.
void GoWithoutWindow(std::string error) {
    // Headless by default only with a script: without one nothing could
    // ever be typed, and the run would end at its first poll, telling a
    // user over SSH nothing about why.
    if (!machine_settings.video_explicit && machine_settings.script.empty()) {
        const std::string NO_DISPLAY = "no display could be reached";
        if (error.rfind(NO_DISPLAY, 0) != 0) error = NO_DISPLAY + " (" + error + ")";
        std::fprintf(stderr,
                     "yomitoria: %s; to run without a window, give an input script: "
                     "YT_VIDEO=headless YT_SCRIPT=FILE yomitoria PATH\n",
                     error.c_str());
        MachineStop(2);
    }
}

}  // namespace

const FrontEnd* FrontEndToOpen() {
    if (machine_settings.video == VIDEO_WINDOW) return &ShownFrontEnd();
    GoWithoutWindow("no display could be reached (DISPLAY and WAYLAND_DISPLAY are not set)");
    return nullptr;
}

void FrontEndNotOpened(const std::string& error) {
    if (machine_settings.video_explicit) {
        std::fprintf(stderr, "yomitoria: YT_VIDEO=window cannot open a window: %s\n", error.c_str());
        MachineStop(2);
    }
    machine_settings.video = VIDEO_HEADLESS;  // no display after all
    GoWithoutWindow(error);
}

void FrontEndDropped() { host_state.front_end = &HEADLESS_FRONT_END; }
