// Placeholder until this file is written: every operation does nothing.
#include "core/core.h"

const KeyWord KEY_BAR[KEY_WORDS] = {};
void DrawStatusLine() {}
void DrawRuler() {}
void DrawKeyBar() {}
void UpdateColumnCounter() {}
void UpdateLineCounter() {}
