// Placeholder until this file is written: every operation does nothing.
#include "printing/printing.h"

void SendEpson9PinBand() {}
void SendEpson24PinBand() {}
void SendLaserJetBand(uint16_t) {}
void PrinterSendByte(uint8_t) {}
