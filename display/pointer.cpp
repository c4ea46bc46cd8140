// Placeholder until this file is written: every operation does nothing.
#include "display/display.h"

void DrawMousePointer(uint16_t, uint16_t, uint16_t) {}
void EraseMousePointer(uint16_t, uint16_t, uint16_t) {}
