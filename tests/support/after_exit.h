// SPDX-License-Identifier: MIT
// The state a process ends in, for death tests: every way out of the
// program ends in std::exit (Terminate, DosExit, MachineStop), so the child
// of EXPECT_EXIT never returns to the test. ReportAtExit has the child write
// a line on standard error as it exits, after all of the program's and the
// machine's exit path has run; EXPECT_EXIT matches that line.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace yt_test {

inline void ReportAtExit(std::string (*report)()) {
    static std::string (*registered)() = nullptr;
    registered = report;
    std::atexit([] { std::fputs(registered().c_str(), stderr); });
}

}  // namespace yt_test
