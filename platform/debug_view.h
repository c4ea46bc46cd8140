// SPDX-License-Identifier: MIT
// The cells dump: the one sanctioned view from the host into the program.
// The machine cannot know what the program keeps in its memory, so the
// program tells it, as one tells a debugger: once at start-up it registers
// the function that writes its document rows as the dump's text, and the
// host's `cells` script command asks for that text. Nothing else runs from
// the host into the program; everything else the host asks the machine.
#pragma once

#include <string>

using CellsDumpHook = void (*)(std::string& text);

// Registers the program's dump (a later call replaces an earlier one).
void RegisterCellsDump(CellsDumpHook hook);

// For the host: the registered dump's text; false, and text untouched, when
// the program registered none.
bool MachineCellsDump(std::string& text);
