// Placeholder until this file is written: every operation does nothing.
#include "core/core.h"

void RunViewer() {}
