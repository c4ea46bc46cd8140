// Placeholder until this file is written: every operation does nothing.
#include "display/display.h"

void DrawKeyWord(uint16_t, const char*) {}
void DrawKeyWordHighlighted(uint16_t, const char*) {}
void ToggleNarrowCursor(uint16_t, uint16_t) {}
void ToggleWideCursor(uint16_t, uint16_t) {}
void ToggleTextCursor() {}
