// Placeholder until this file is written: every operation does nothing.
#include "display/display.h"

void ScrollRowsUp(uint16_t, uint16_t) {}
void ScrollRowsDown(uint16_t, uint16_t) {}
void ScrollTextAreaDown() {}
void ScrollRectUp(uint16_t, uint16_t) {}
void SaveRect(uint16_t, uint16_t, uint16_t, uint16_t) {}
void RestoreRect(uint16_t, uint16_t, uint16_t, uint16_t) {}
void DrawFramedWindow(uint16_t, uint16_t, uint16_t, uint16_t) {}
void BlankRect(uint16_t, uint16_t, uint16_t, uint16_t) {}
