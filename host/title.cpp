// SPDX-License-Identifier: MIT
// The title every front end shows for the program's application title:
// "NAME - Yomitoria 3.0" in UTF-8, or the machine's name alone for an empty
// one; a print job to CUPS is named by it too. The application title comes
// in Shift-JIS, as interrupt 2Fh handed it over, and is converted through
// the platform's code page 932 table.
#include <string>

#include "host/host.h"
#include "platform/encodings/utf8.h"

namespace {

constexpr const char* MACHINE_NAME = "Yomitoria 3.0";  // the window's name before and beside the program's

}  // namespace

std::string WindowTitleText(const std::string& shift_jis_title) {
    if (shift_jis_title.empty()) return MACHINE_NAME;
    // A byte that starts no character of code page 932 shows as U+FFFD.
    std::string text = Cp932ToUtf8(shift_jis_title);
    return text + " - " + MACHINE_NAME;
}
