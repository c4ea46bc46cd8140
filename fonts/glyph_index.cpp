// Placeholder until this file is written: every operation does nothing.
#include "fonts/fonts.h"

uint16_t GlyphIndex(uint16_t) { return MISSING_GLYPH; }
