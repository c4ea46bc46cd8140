// Placeholder until this file is written: every operation does nothing.
#include "input/input.h"

MouseState mouse_state;
uint16_t PeekKey(uint16_t&) { return 0; }
uint16_t ReadKey() { return 0; }
uint16_t MouseReset() { return 0; }
void SetMouseLimits(uint16_t, uint16_t, uint16_t, uint16_t) {}
void ReadMouse(uint16_t&, uint16_t&, uint16_t&) {}
void InjectKey(uint8_t, uint8_t) {}
void Delay(uint16_t) {}
uint16_t WaitKeyOrClick(uint16_t&) { return 0; }
