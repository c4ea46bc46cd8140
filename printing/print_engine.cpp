// Placeholder until this file is written: every operation does nothing.
#include "printing/printing.h"

PrintBuffers print_buffers;
void PrintDocument() {}
void ResetPrinter() {}
void ShowPrintProgress(uint16_t) {}
