// SPDX-License-Identifier: MIT
// The host's records as the tests and benchmarks set them, for runs of the
// machine in-process: an input script given as text, and the host put back
// to its start state between runs.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/host.h"

// Replaces the input script with the given text (the script file's format),
// as if YT_SCRIPT had named a file holding it. A line it cannot read ends the
// process as at start (status 2).
inline void ScriptLoadText(const std::string& text) {
    input_script = InputScript{};
    input_script.file_name = "script";
    std::string error;
    if (!ScriptParse(text, input_script.file_name, input_script.commands, error)) {
        std::fprintf(stderr, "yomitoria: %s\n", error.c_str());
        std::exit(2);
    }
}

// Puts the host's records back to their start state (script, typed text
// waiting, virtual clock, pending mouse release); the window, if any, stays open.
inline void HostReset() {
    input_script = InputScript{};
    TextInputClear();
    uint8_t started = host_state.started;
    const FrontEnd* front_end = host_state.front_end;
    const FrontEnd* opening = host_state.opening;
    host_state = HostState{};
    host_state.started = started;
    host_state.front_end = front_end;
    host_state.opening = opening;
}
