// Placeholder until this file is written: every operation does nothing.
#include "core/core.h"

void DrawTextArea(uint16_t) {}
void DrawCursorRow(uint16_t) {}
void MoveLeft() {}
void MoveRight() {}
void MoveUp() {}
void MoveDown() {}
void PageUp() {}
void PageDown() {}
void GoHome() {}
void GoEnd() {}
