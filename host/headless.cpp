// SPDX-License-Identifier: MIT
// The headless front end: the screen lives in display memory only (the
// script's snapshots and cells dumps read it there) and nothing is shown.
// Time is virtual: every reading of the program's clock and every poll
// moves it on by 1 ms, so busy waits end and a scripted run is the same
// every time; an idle poll never sleeps. Only the machine's own waits
// (HostWait) pass in real time. The script is all the input there is, so
// the run ends with it.
#include <time.h>

#include <cstdio>
#include <span>
#include <string>

#include "host/host.h"
#include "platform/host_seam.h"

namespace {

// Nothing of the program runs meanwhile: the virtual clock stands still.
void SleepFor(uint32_t wait_ms) {
    timespec pause = {static_cast<time_t>(wait_ms / 1000), static_cast<long>(wait_ms % 1000) * 1000000L};
    nanosleep(&pause, nullptr);
}

void EndWithTheScript() {
    std::fputs("yomitoria: input script ended\n", stderr);
    MachineStop(3);
}

}  // namespace

const FrontEnd HEADLESS_FRONT_END = {
    .open_start = [] {},
    .open_done = [] { return true; },
    .open_done_within = [](long) { return true; },
    .open_finish = [](std::string&) { return true; },
    .pump = [] { return false; },
    .mouse_before_read = [] {},
    .mouse_read = [] {},
    .present_if_due = [] {},
    .idle = [](uint32_t) {},
    .wait = SleepFor,
    .text_input = [](uint8_t) {},
    .show_title = [] {},
    .set_clipboard = [](const std::string&) {},
    .print_job = [](int, std::span<const uint8_t>) -> const char* { return nullptr; },
    .now_ms = [] { return host_state.virtual_ms; },
    .clock_ms = [] { return host_state.virtual_ms++; },
    .script_over = EndWithTheScript,
    .close = [] { return true; },
};
