// SPDX-License-Identifier: MIT
// The window's operations in a build that has no SDL2 window (the web
// build, headless for now): opening one always fails, with a reason the
// seam reports as for a desktop without a display, so the run is headless
// (with a script) or ends saying why. The other operations are never
// reached without an open window and do nothing.
#include "host/host.h"

void WindowOpenStart() {}
bool WindowOpenDone() { return true; }
bool WindowOpenDoneWithin(long) { return true; }
bool WindowOpenFinish(std::string& error) {
    error = "no display could be reached (this build has no window)";
    return false;
}
bool WindowPump() { return false; }
void WindowReleaseReadButtons() {}
void WindowMouseRead() {}
void WindowPresentIfDue() {}
void WindowIdle(uint32_t) {}
void WindowTextInput(uint8_t) {}
void WindowFollowCaret() {}
bool WindowClose() { return true; }
uint64_t WindowTimeMs() { return 0; }
void WindowShowTitle() {}
void WindowSetClipboard(const std::string&) {}
void WindowPrintJob(int, std::span<const uint8_t>) {}
