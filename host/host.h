// The host front ends: the SDL2 window and the headless machine, the input
// script that feeds either, PNG snapshots and the cells dump. Answers the
// platform's seam (platform/host_seam.h). Only this folder knows SDL.
#pragma once

#include <cstdint>
#include <string>

// Replaces the input script with the given text (the script file's format),
// as if YT_SCRIPT had named a file holding it. For tests driving the machine
// in-process.
void ScriptLoadText(const std::string& text);

// Puts the host's records back to their start state (script, virtual clock,
// pending mouse release); the window, if any, stays open.
void HostReset();

// Writes the screen as a PNG of the adapter's native resolution; false on failure.
bool WriteSnapshot(const std::string& path);

// Writes rows 0 to document_info.final_row of the cell store, one line a
// row of 80 four-digit upper-case hex words; false on failure.
bool WriteCellsDump(const std::string& path);
