// Placeholder until this file is written: every operation does nothing.
#include "platform/platform.h"
#include "platform/settings.h"
#include "platform/host_seam.h"

MachineSettings machine_settings;
GraphicsController graphics_controller;
Sequencer sequencer;
VgaMemory vga_memory;
void ReadMachineSettings() {}
void EnsureMachineStarted() {}
void ResetMachine() {}
void Int10(Registers&) {}
void Int16(Registers& r) { r.flags |= FLAG_ZERO; }
void Int17(Registers&) {}
void Int33(Registers&) {}
void Int67(Registers&) {}
uint8_t ReadPortByte(uint16_t) { return 0xFF; }
void WritePortByte(uint16_t, uint8_t) {}
void WritePortWord(uint16_t, uint16_t) {}
uint8_t* RealAddress(uint16_t, uint16_t) { return nullptr; }
uint8_t PeekByte(uint16_t, uint16_t) { return 0; }
void PokeByte(uint16_t, uint16_t, uint8_t) {}
uint16_t PeekWord(uint16_t, uint16_t) { return 0; }
void PokeWord(uint16_t, uint16_t, uint16_t) {}
uint8_t HerculesLoad(uint16_t) { return 0; }
void HerculesStore(uint16_t, uint8_t) {}
void MachineKeyEvent(uint8_t, uint8_t) {}
void MachineKeyStroke(uint16_t) {}
bool MachineKeyboardEmpty() { return true; }
void MachineMouseMoveTo(int, int) {}
void MachineMouseButtons(uint16_t) {}
void MachineScreenToMouse(int x, int y, int& mx, int& my) { mx = x; my = y; }
void RenderScreen(uint32_t*, int& w, int& h) { w = 640; h = 480; }
bool MachineTakeScreenChanged() { return false; }
