// SPDX-License-Identifier: MIT
// The desktop's clipboard as the machine's WinOldAp hands the program's text
// over (platform/multiplex.cpp): code page 932 with CR LF line ends, turned
// into UTF-8 with "\n" line ends, kept for the script's `clipboard` command
// and, in a window, put on the desktop's CLIPBOARD (and PRIMARY) by SDL.
// The code page 932 conversion is the platform's table (a byte that starts
// no character becomes U+FFFD), as for the window's title.
// Ref: code page 932.
#include <cstdio>
#include <string>

#include "host/host.h"
#include "platform/encodings/utf8.h"
#include "platform/host_seam.h"

void HostSetClipboard(const std::string& cp932_text) {
    // A DOS text's line ends are CR LF; the desktop's are "\n". A CR alone
    // stays as it is.
    std::string lines;
    for (size_t i = 0; i < cp932_text.size(); ++i) {
        if (cp932_text[i] == '\r' && i + 1 < cp932_text.size() && cp932_text[i + 1] == '\n') continue;
        lines += cp932_text[i];
    }
    host_state.clipboard = Cp932ToUtf8(lines);
    host_state.front_end->set_clipboard(host_state.clipboard);
}

bool WriteClipboardFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool written = std::fwrite(host_state.clipboard.data(), 1, host_state.clipboard.size(), file) ==
                   host_state.clipboard.size();
    return std::fclose(file) == 0 && written;
}
