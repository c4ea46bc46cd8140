// Placeholder until this file is written: every operation does nothing.
#include "fonts/fonts.h"

Fonts fonts;
uint16_t LoadFontsAndStore() { return 0; }
