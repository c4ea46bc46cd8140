// SPDX-License-Identifier: MIT
// The window's operations in a web page (the page build, host/web/page.html):
// the screen drawn into the page's canvas when it changed, keys taken by
// their position (KeyboardEvent.code) as the same PC scan codes the SDL2
// window gives, and an idle poll that yields to the browser for its wait
// (emscripten_sleep, through Asyncify), so that a key is answered at once
// and an idle page stays idle. The page's script (host/web/page.js) keeps
// the canvas and the queue of keys; this file asks it through EM_JS.
#include <emscripten.h>

#include <vector>

#include "host/host.h"
#include "platform/host_seam.h"

// clang-format off
EM_JS(void, PageOpen, (), { Module['ytPage'].open(); });
EM_JS(int, PageTakeKey, (), { return Module['ytPage'].takeKey(); });
EM_JS(void, PageShow, (const uint8_t* rgba, int width, int height), {
    Module['ytPage'].show(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
EM_JS(void, PageClose, (), { Module['ytPage'].close(); });
// clang-format on

namespace {

struct PageScreen {
    std::vector<uint32_t> pixels;  // RenderScreen's output, 0xRRGGBB
    std::vector<uint8_t> rgba;     // the same as the canvas takes them
    uint8_t shown = 0;             // 1 once a frame is on the canvas
    double opened_ms = 0;          // emscripten_get_now at the open
};
PageScreen page_screen;

void Present() {
    int width = 0, height = 0;
    RenderScreen(page_screen.pixels.data(), width, height);
    if (width <= 0 || height <= 0) return;
    size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < count; i++) {
        uint32_t p = page_screen.pixels[i];
        page_screen.rgba[4 * i] = static_cast<uint8_t>(p >> 16);
        page_screen.rgba[4 * i + 1] = static_cast<uint8_t>(p >> 8);
        page_screen.rgba[4 * i + 2] = static_cast<uint8_t>(p);
        page_screen.rgba[4 * i + 3] = 0xFF;
    }
    PageShow(page_screen.rgba.data(), width, height);
    page_screen.shown = 1;
}

}  // namespace

void WindowOpenStart() {}
bool WindowOpenDone() { return true; }
bool WindowOpenDoneWithin(long) { return true; }
bool WindowOpenFinish(std::string&) {
    page_screen.pixels.assign(SCREEN_MAX_PIXELS, 0);
    page_screen.rgba.assign(static_cast<size_t>(SCREEN_MAX_PIXELS) * 4, 0);
    page_screen.opened_ms = emscripten_get_now();
    PageOpen();
    return true;
}

// Keys the page took since the last pump: scan code in the low byte, the
// shift flags in the next.
bool WindowPump() {
    bool any = false;
    for (int key = PageTakeKey(); key >= 0; key = PageTakeKey()) {
        MachineKeyEvent(static_cast<uint8_t>(key & 0xFF), static_cast<uint8_t>(key >> 8));
        any = true;
    }
    return any;
}

void WindowReleaseReadButtons() {}
void WindowMouseRead() {}

void WindowPresentIfDue() {
    if (MachineTakeScreenChanged() || !page_screen.shown) Present();
}

// The browser runs meanwhile: its key events are in the page's queue when
// the program comes back.
void WindowIdle(uint32_t wait_ms) {
    emscripten_sleep(wait_ms);
    WindowPump();
}

void WindowTextInput(uint8_t) {}
void WindowFollowCaret() {}
bool WindowClose() {
    if (MachineTakeScreenChanged()) Present();
    PageClose();
    return true;
}
uint64_t WindowTimeMs() { return static_cast<uint64_t>(emscripten_get_now() - page_screen.opened_ms); }
void WindowShowTitle() {}
// The page has no clipboard of the desktop's yet: a selection stays the
// program's (the script's clipboard command still writes it).
void WindowSetClipboard(const std::string&) {}
