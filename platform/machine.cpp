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
void Int21(Registers&) {}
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
void* DosAllocFar(uint32_t) { return nullptr; }
void* DosAllocNear(uint16_t) { return nullptr; }
DosFile* DosOpen(const char*, const char*) { return nullptr; }
DosFile* DosOpenDocument(const char*) { return nullptr; }
int DosGetcSlow(DosFile*) { return DOS_EOF; }
char* DosGets(char*, int, DosFile*) { return nullptr; }
size_t DosRead(void*, size_t, DosFile*) { return 0; }
int DosPutc(int, DosFile*) { return DOS_EOF; }
size_t DosWrite(const void*, size_t, DosFile*) { return 0; }
int DosPuts(const char*, DosFile*) { return DOS_EOF; }
int DosSeek(DosFile*, uint32_t) { return -1; }
int DosClose(DosFile*) { return 0; }
void DosCloseAll() {}
int DosFindFirst(const char*, uint8_t, DosFindData&) { return DOS_NO_MORE_FILES; }
int DosFindNext(DosFindData&) { return DOS_NO_MORE_FILES; }
uint32_t DosClockMs() { return 0; }
void DosConsoleWrite(const char*) {}
void DosExit(uint8_t status) { HostExit(status); }
size_t DosPathOfArgument(const char*, char*, size_t) { return 0; }
void MachineKeyEvent(uint8_t, uint8_t) {}
void MachineKeyStroke(uint16_t) {}
bool MachineKeyboardEmpty() { return true; }
void MachineMouseMoveTo(int, int) {}
void MachineMouseButtons(uint16_t) {}
void MachineScreenToMouse(int x, int y, int& mx, int& my) { mx = x; my = y; }
void RenderScreen(uint32_t*, int& w, int& h) { w = 640; h = 480; }
bool MachineTakeScreenChanged() { return false; }
