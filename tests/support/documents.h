// SPDX-License-Identifier: MIT
// The cell store set up as start-up sets it up (conventional pages, then
// expanded memory when a manager answers, then the capacity), and the large
// Shift-JIS document the tests and benchmarks of loading share.
#pragma once

#include <string>

#include "document/document.h"

namespace yt_test {

inline void StartCellStore() {
    AllocateConventionalPages();
    if (DetectEms() == 1) AllocateEmsPages();
    ComputeRowCapacity();
}

// About 4 MB of Shift-JIS text: lines of 39 kanji and CR LF, one row each;
// more rows than a store of 51200 holds.
inline std::string FourMegabytesOfKanji() {
    std::string line;
    for (int i = 0; i < 39; ++i) {
        line += static_cast<char>(0x88 + i % 16);
        line += static_cast<char>(0x9F + i);
    }
    line += "\r\n";
    std::string text;
    text.reserve(4u << 20);
    while (text.size() + line.size() <= (4u << 20)) text += line;
    return text;
}

}  // namespace yt_test
