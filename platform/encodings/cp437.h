// SPDX-License-Identifier: MIT
// Code page 437, the PC's own character set, as the DOS console shows it:
// the UTF-8 of the glyph of every byte, the control range included (01h
// smiling face ... 1Fh down triangle), so that what the program writes to
// the console reads on the host's terminal as it would on the DOS screen.
// Ref: IBM code page 437 chart; Unicode's CP437 mapping.
#pragma once

#include <cstdint>

// The UTF-8 of the glyph byte b shows; 00h as a blank.
const char* Cp437CharacterUtf8(uint8_t b);
