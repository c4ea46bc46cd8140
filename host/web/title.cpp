// SPDX-License-Identifier: MIT
// The window's title for the program's application title, in the web
// build, where host/window.cpp (which has it for the SDL2 window) is not
// built: "NAME - Yomitoria 3.0" in UTF-8, or the machine's name alone; a
// print job to CUPS is named by it too. The same text as the window's: the
// two are to become one when the front ends share one table of operations.
#include "host/host.h"
#include "platform/encodings/utf8.h"

std::string WindowTitleText(const std::string& shift_jis_title) {
    constexpr const char* MACHINE_NAME = "Yomitoria 3.0";
    if (shift_jis_title.empty()) return MACHINE_NAME;
    // A byte that starts no character of code page 932 shows as U+FFFD.
    return Cp932ToUtf8(shift_jis_title) + " - " + MACHINE_NAME;
}
