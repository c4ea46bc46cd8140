// SPDX-License-Identifier: MIT
// The program's one way out, as exit() is a C program's: every layer of the
// program may end the run here with an ExitReason, so this header names
// nothing of the program but the reasons (core/terminate.cpp restores the
// text mode, prints the message or the closing box, gives the expanded
// memory back and closes every file).
#pragma once

#include <cstdint>

// Exit reasons: only the low 8 bits are looked at; above 7 nothing is printed.
// Exit status 0 after EXIT_QUIT, 1 after every other reason.
constexpr uint16_t EXIT_NO_ADAPTER = 0;
constexpr uint16_t EXIT_CANNOT_OPEN = 1;
constexpr uint16_t EXIT_ARGUMENT_COUNT = 2;
constexpr uint16_t EXIT_QUIT = 3;
constexpr uint16_t EXIT_NO_MEMORY = 4;
constexpr uint16_t EXIT_NO_24_DOT_FONT = 5;
constexpr uint16_t EXIT_NO_FONT = 6;
constexpr uint16_t EXIT_ARGUMENT_TOO_LONG = 7;  // a path DocumentInfo.path cannot hold

[[noreturn]] void Terminate(uint16_t reason);
