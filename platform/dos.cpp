// Placeholder until this file is written: every operation does nothing.
#include "platform/platform.h"
#include "platform/settings.h"
#include "platform/host_seam.h"
#include "platform/dos_internal.h"

void ResetDos() {}
void Int21(Registers&) {}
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
