// SPDX-License-Identifier: MIT
// The web page's front end (PAGE_FRONT_END; the page build's,
// host/web/index.html): the screen drawn into the page's canvas when it
// changed; keys by their position (KeyboardEvent.code) as the SDL2 window's
// PC scan codes; the mouse in screen pixels and its wheel; the browser's
// input method as the window's composition and committed text; the title,
// the clipboard and each print job handed to the page. An idle poll yields
// to the browser until an input event or its time (Asyncify), so that a key
// is answered at once and an idle page stays idle. The page's script
// (host/web/page.js) keeps the canvas and the queue of events; this file
// asks it through EM_JS. Under node there is no page: opening fails, and
// the run is headless as on a desktop without a display.
#include <emscripten.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "host/host.h"
#include "platform/host_seam.h"
#include "platform/settings.h"
#include "tools/printout/printout.h"

// clang-format off
EM_JS(int, PageThere, (), { return Module['ytPage'] ? 1 : 0; });
EM_JS(void, PageOpen, (int mouse), { Module['ytPage'].open(mouse); });
EM_JS(int, PageTakeEvent, (int* fields, char* text, int text_size), {
    return Module['ytPage'].takeEvent(fields, text, text_size);
});
EM_JS(void, PageShow, (const uint8_t* rgba, int width, int height), {
    Module['ytPage'].show(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
EM_JS(void, PageShowScaled, (const uint8_t* rgba, int width, int height), {
    Module['ytPage'].showScaled(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
EM_ASYNC_JS(void, PageWait, (int wait_ms), { await Module['ytPage'].wait(wait_ms); });
EM_JS(void, PageTextInput, (int on), { Module['ytPage'].textInput(on); });
EM_JS(void, PageCaret, (int x, int y, int width, int height), { Module['ytPage'].caret(x, y, width, height); });
EM_JS(void, PageTitle, (const char* utf8), { Module['ytPage'].title(UTF8ToString(utf8)); });
EM_JS(void, PageClipboard, (const char* utf8), { Module['ytPage'].clipboard(UTF8ToString(utf8)); });
EM_JS(void, PageJob, (int port, const uint8_t* data, int size), {
    Module['ytPage'].job(port, HEAPU8.slice(data, data + size));
});
EM_JS(void, PageSheet, (int port, const uint8_t* grey, int width, int height, double width_in, double height_in), {
    Module['ytPage'].sheet(port, HEAPU8.subarray(grey, grey + width * height), width, height, width_in, height_in);
});
EM_JS(void, PageClose, (), { Module['ytPage'].close(); });
// clang-format on

namespace {

// What page.js queues, in order (host/web/page.js has the same numbers).
constexpr int EVENT_NONE = 0;
constexpr int EVENT_KEY = 1;          // scan code, shift flags
constexpr int EVENT_MOVE = 2;         // screen x, y
constexpr int EVENT_BUTTON_DOWN = 3;  // button bit
constexpr int EVENT_BUTTON_UP = 4;    // button bit
constexpr int EVENT_WHEEL = 5;        // notches, + towards the user
constexpr int EVENT_COMMIT = 6;       // text
constexpr int EVENT_COMPOSE = 7;      // text, start, length (characters)
constexpr int EVENT_CLOSE = 8;        // the page asks the program to end (another document)
constexpr int EVENT_EXPOSE = 9;       // the screen is shown at a new size: width, height in pixels

constexpr int EVENT_TEXT_BYTES = 4096;  // a commit or composition longer than this is cut
// Work between polls longer than this gives the browser a turn (paint, input).
constexpr double YIELD_AFTER_MS = 100;

// An idle page looks at the clock this often; input ends its wait at once.
constexpr uint32_t IDLE_WAIT_MS = 250;

// A sheet is shown at about this many dots an inch, a whole fraction of the
// printer's own pitch.
constexpr int SHEET_DPI = 100;

struct PageScreen {
    std::vector<uint32_t> pixels;  // RenderScreen's output, 0xRRGGBB
    std::vector<uint8_t> rgba;     // the same as the canvas takes them
    int width = 0;                 // size of the screen last shown
    int height = 0;
    uint8_t shown = 0;           // 1 once a frame is on the canvas
    uint8_t dirty = 1;           // 1 when the screen changed since it was shown
    MouseButtons mouse;          // the buttons, as the machine is told them
    WindowRect caret = {};       // the caret's cell last told to the page
    uint8_t caret_told = 0;      // 1 once told since text input started
    double opened_ms = 0;        // emscripten_get_now at the open
    double yielded_ms = 0;       // emscripten_get_now when the browser last had a turn
    std::vector<char> text;      // an event's text
    // The screen as the page shows it, when that is not a whole multiple
    // of its size (EGA and Hercules at 4:3): scaled as the window scales it.
    int shown_width = 0;             // the page's size of the screen, 0 before it is told
    int shown_height = 0;
    std::vector<ScaleStep> columns;  // the scaling of each axis, for the sizes below
    std::vector<ScaleStep> rows;
    int steps_from_width = 0;        // native size the steps were made for
    int steps_from_height = 0;
    std::vector<uint32_t> scaled;    // ScaleScreen's picture
    std::vector<uint32_t> line;      // its scratch line
    std::vector<uint8_t> scaled_rgba;
};
PageScreen page_screen;

void ToRgba(const uint32_t* pixels, size_t count, std::vector<uint8_t>& rgba) {
    if (rgba.size() < count * 4) rgba.resize(count * 4);
    for (size_t i = 0; i < count; i++) {
        uint32_t p = pixels[i];
        rgba[4 * i] = static_cast<uint8_t>(p >> 16);
        rgba[4 * i + 1] = static_cast<uint8_t>(p >> 8);
        rgba[4 * i + 2] = static_cast<uint8_t>(p);
        rgba[4 * i + 3] = 0xFF;
    }
}

// A screen stretched by no whole factor is shown scaled sharp bilinear, as
// the window shows it: each stroke keeps its width.
void PresentScaled(int width, int height) {
    int shown_width = page_screen.shown_width, shown_height = page_screen.shown_height;
    if (shown_width <= 0 || shown_height <= 0) return;
    if (shown_width % width == 0 && shown_height % height == 0) return;  // the canvas's own pixels, enlarged
    if (width != page_screen.steps_from_width || height != page_screen.steps_from_height ||
        shown_width != static_cast<int>(page_screen.columns.size()) ||
        shown_height != static_cast<int>(page_screen.rows.size())) {
        BuildScaleSteps(width, shown_width, page_screen.columns);
        BuildScaleSteps(height, shown_height, page_screen.rows);
        page_screen.steps_from_width = width;
        page_screen.steps_from_height = height;
    }
    size_t count = static_cast<size_t>(shown_width) * static_cast<size_t>(shown_height);
    page_screen.scaled.resize(count);
    ScaleScreen(page_screen.pixels.data(), width, page_screen.columns, page_screen.rows, page_screen.scaled.data(),
                shown_width, page_screen.line);
    ToRgba(page_screen.scaled.data(), count, page_screen.scaled_rgba);
    PageShowScaled(page_screen.scaled_rgba.data(), shown_width, shown_height);
}

void Present() {
    int width = 0, height = 0;
    RenderScreen(page_screen.pixels.data(), width, height);
    if (width <= 0 || height <= 0) return;
    ToRgba(page_screen.pixels.data(), static_cast<size_t>(width) * static_cast<size_t>(height), page_screen.rgba);
    PageShow(page_screen.rgba.data(), width, height);
    PresentScaled(width, height);
    page_screen.width = width;
    page_screen.height = height;
    page_screen.shown = 1;
    page_screen.dirty = 0;
}

void MoveMouseTo(int screen_x, int screen_y) {
    int width = page_screen.width, height = page_screen.height;
    if (width <= 0 || height <= 0) return;
    screen_x = std::clamp(screen_x, 0, width - 1);
    screen_y = std::clamp(screen_y, 0, height - 1);
    int mouse_x = 0, mouse_y = 0;
    MachineScreenToMouse(screen_x, screen_y, mouse_x, mouse_y);
    MachineMouseMoveTo(mouse_x, mouse_y);
}

void TakeEvent(int type, const int* fields, const std::string& text) {
    switch (type) {
        case EVENT_KEY:
            MachineKeyEvent(static_cast<uint8_t>(fields[0]), static_cast<uint8_t>(fields[1]));
            break;
        case EVENT_MOVE: MoveMouseTo(fields[0], fields[1]); break;
        case EVENT_BUTTON_DOWN: MouseButtonDown(page_screen.mouse, static_cast<uint16_t>(fields[0])); break;
        case EVENT_BUTTON_UP: MouseButtonUp(page_screen.mouse, static_cast<uint16_t>(fields[0])); break;
        case EVENT_WHEEL:
            if (fields[0] != 0) MachineMouseWheel(fields[0]);
            break;
        case EVENT_COMMIT:
            if (MachineTextInputOn()) {
                TextInputCommit(text);
                TextInputFeed();
            }
            break;
        case EVENT_COMPOSE:
            if (MachineTextInputOn()) TextInputCompose(text, fields[0], fields[1]);
            break;
        case EVENT_CLOSE: HostAskToClose(); break;
        case EVENT_EXPOSE:
            page_screen.shown_width = fields[0];
            page_screen.shown_height = fields[1];
            page_screen.dirty = 1;
            break;
        default: break;
    }
}

// Moves the page's hidden input field over the caret's cell, so that the
// input method's candidate list opens under it.
void FollowCaret() {
    if (!MachineTextInputOn()) return;
    WindowRect cell;
    int screen_width = 0, screen_height = 0;
    if (!MachineTextCursorRect(cell.x, cell.y, cell.width, cell.height, screen_width, screen_height)) return;
    const WindowRect& told = page_screen.caret;
    if (page_screen.caret_told && cell.x == told.x && cell.y == told.y && cell.width == told.width &&
        cell.height == told.height)
        return;
    PageCaret(cell.x, cell.y, cell.width, cell.height);
    page_screen.caret = cell;
    page_screen.caret_told = 1;
}

// One sheet as grey levels (0 ink to 255 paper) at a whole fraction of the
// printer's pitch near SHEET_DPI on each axis.
void ShowSheet(int port, const printout::Page& page, int dpi_x, int dpi_y) {
    int step_x = std::max(1, dpi_x / SHEET_DPI), step_y = std::max(1, dpi_y / SHEET_DPI);
    int width = (page.width_dots + step_x - 1) / step_x, height = (page.height_dots + step_y - 1) / step_y;
    if (width <= 0 || height <= 0) return;
    std::vector<uint8_t> grey(static_cast<size_t>(width) * static_cast<size_t>(height), 255);
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            int ink = 0, dots = 0;
            for (int dy = 0; dy < step_y && y * step_y + dy < page.height_dots; dy++)
                for (int dx = 0; dx < step_x && x * step_x + dx < page.width_dots; dx++, dots++)
                    ink += printout::PageDot(page, x * step_x + dx, y * step_y + dy);
            grey[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(255 - 255 * ink / std::max(1, dots));
        }
    }
    PageSheet(port, grey.data(), width, height, static_cast<double>(page.width_dots) / dpi_x,
              static_cast<double>(page.height_dots) / dpi_y);
}

bool PageOpenFinish(std::string& error) {
    if (!PageThere()) {
        error = "no display could be reached (no page to show the screen in)";
        return false;
    }
    page_screen = PageScreen{};
    page_screen.pixels.assign(SCREEN_MAX_PIXELS, 0);
    page_screen.rgba.assign(static_cast<size_t>(SCREEN_MAX_PIXELS) * 4, 0);
    page_screen.text.assign(EVENT_TEXT_BYTES, 0);
    page_screen.opened_ms = emscripten_get_now();
    page_screen.yielded_ms = page_screen.opened_ms;
    PageOpen(machine_settings.mouse);
    return true;
}

// The events the page took since the last pump. Long work between polls
// (a large document's layout, a print job) lets the browser have a turn
// here now and then, so that the page paints and takes input meanwhile.
bool PagePump() {
    bool any = false;
    int fields[4] = {};
    for (int type = PageTakeEvent(fields, page_screen.text.data(), EVENT_TEXT_BYTES); type != EVENT_NONE;
         type = PageTakeEvent(fields, page_screen.text.data(), EVENT_TEXT_BYTES)) {
        TakeEvent(type, fields, std::string(page_screen.text.data()));
        any = true;
    }
    FollowCaret();
    if (emscripten_get_now() - page_screen.yielded_ms >= YIELD_AFTER_MS) {
        if (MachineTakeScreenChanged()) page_screen.dirty = 1;
        if (page_screen.dirty) Present();
        PageWait(0);
        page_screen.yielded_ms = emscripten_get_now();
    }
    return any;
}

void PageMouseRead() { MouseButtonsRead(page_screen.mouse); }

void PageReleaseReadButtons() { MouseReleaseReadButtons(page_screen.mouse); }

// The browser puts the canvas on the screen at its next frame: a changed
// screen is drawn into it at once.
void PagePresentIfDue() {
    if (MachineTakeScreenChanged()) page_screen.dirty = 1;
    if (page_screen.dirty || !page_screen.shown) Present();
}

// The browser runs meanwhile; an input event ends the wait at once.
void PageIdle(uint32_t wait_ms) {
    PagePresentIfDue();
    // Without a script nothing but input (which ends the wait) or the
    // title's notice running out waits on the clock: the page wakes seldom.
    if (machine_settings.script.empty()) wait_ms = std::max(wait_ms, IDLE_WAIT_MS);
    PageWait(static_cast<int>(wait_ms));
    page_screen.yielded_ms = emscripten_get_now();
    PagePump();
    PagePresentIfDue();
}

void PageTextInputOn(uint8_t on) {
    PageTextInput(on);
    page_screen.caret_told = 0;
    if (on) FollowCaret();
}

bool PageCloseNow() {
    if (MachineTakeScreenChanged()) Present();
    PageClose();
    return true;
}

uint64_t PageTimeMs() { return static_cast<uint64_t>(emscripten_get_now() - page_screen.opened_ms); }

void PageShowTitle() {
    std::string title = host_state.notice.empty() ? WindowTitleText(host_state.title) : host_state.notice;
    PageTitle(title.c_str());
}

void PageSetClipboard(const std::string& utf8) { PageClipboard(utf8.c_str()); }

// A print job kept in its port file: its bytes become a download of the
// page, and its sheets, as the printout viewer lays them out, are shown.
// The job is offered as a download and its sheets are drawn beside the
// screen, so the notice points there rather than at the desktop's viewer.
const char* PagePrintJob(int port, std::span<const uint8_t> bytes) {
    PageJob(port, bytes.data(), static_cast<int>(bytes.size()));
    printout::Printout printed = printout::RenderCapture(bytes);
    for (const printout::Page& page : printed.pages) ShowSheet(port, page, printed.dpi_x, printed.dpi_y);
    return "the page";
}

}  // namespace

const FrontEnd PAGE_FRONT_END = {
    .open_start = [] {},
    .open_done = [] { return true; },
    .open_done_within = [](long) { return true; },
    .open_finish = PageOpenFinish,
    .pump = PagePump,
    .mouse_before_read = PageReleaseReadButtons,
    .mouse_read = PageMouseRead,
    .present_if_due = PagePresentIfDue,
    .idle = PageIdle,
    .wait = PageIdle,
    .text_input = PageTextInputOn,
    .show_title = PageShowTitle,
    .set_clipboard = PageSetClipboard,
    .print_job = PagePrintJob,
    .now_ms = PageTimeMs,
    .clock_ms = PageTimeMs,
    .script_over = [] {},  // the user goes on
    .close = PageCloseNow,
};
