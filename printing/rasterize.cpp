// Placeholder until this file is written: every operation does nothing.
#include "printing/printing.h"

void RasterizeHalfWidth(uint16_t, int16_t) {}
void RasterizeFullWidth(uint16_t, int16_t) {}
