// Placeholder until this file is written: every operation does nothing.
#include "platform/host_seam.h"
#include "host/host.h"
#include <cstdlib>

void HostStart() {}
void HostPoll(uint8_t) {}
void HostService() {}
uint64_t HostTimeMs() { return 0; }
void HostExit(int status) { std::exit(status); }
void ScriptLoadText(const std::string&) {}
void HostReset() {}
bool WriteSnapshot(const std::string&) { return false; }
bool WriteCellsDump(const std::string&) { return false; }
