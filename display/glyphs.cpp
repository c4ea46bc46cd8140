// Placeholder until this file is written: every operation does nothing.
#include "display/display.h"

TextPen text_pen;
void DrawHalfWidthGlyph(uint16_t) {}
void DrawHalfWidthGlyphAt(uint16_t, uint16_t, uint16_t) {}
void DrawFullWidthGlyph(uint16_t) {}
void DrawBoxDrawingGlyph(uint16_t) {}
void DrawString(const char*) {}
