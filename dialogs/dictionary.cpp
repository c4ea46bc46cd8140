// Placeholder until this file is written: every operation does nothing.
#include "dialogs/dialogs.h"

void DictionaryWindow(uint16_t) {}
void DrawEnlargedGlyph(uint16_t) {}
