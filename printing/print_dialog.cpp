// Placeholder until this file is written: every operation does nothing.
#include "printing/printing.h"

void PrintCommand() {}
