// Placeholder until this file is written: every operation does nothing.
#include "display/display.h"

DisplayInfo display_info;
void DetectDisplayAdapter() {}
uint16_t SetVgaGraphicsMode() { return 0; }
uint16_t SetEgaGraphicsMode() { return 0; }
uint16_t SetHerculesGraphicsMode() { return 0; }
void ResetGraphicsController() {}
void ClearTextArea() {}
void SetBiosCursor(uint16_t, uint16_t) {}
