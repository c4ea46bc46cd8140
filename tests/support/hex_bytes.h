// SPDX-License-Identifier: MIT
// Bytes written as hexadecimal pairs, "93 FA 96 7B", the way the encoding
// tests give Shift-JIS and other byte sequences: readable beside the text
// they stand for, with no bare non-ASCII bytes in the source.
#pragma once

#include <string>

namespace yt_test {

// "93 FA 96 7B" as bytes; spaces between pairs are skipped.
inline std::string Hex(const char* text) {
    std::string bytes;
    for (const char* p = text; *p != 0;) {
        if (*p == ' ') {
            p++;
            continue;
        }
        bytes.push_back(char(std::stoi(std::string(p, 2), nullptr, 16)));
        p += 2;
    }
    return bytes;
}

}  // namespace yt_test
