// Placeholder until this file is written: every operation does nothing.
#include "printing/printing.h"

PrintSettings print_settings;
uint16_t ReadPrinterConfig() { return 2; }
void WritePrinterConfig() {}
