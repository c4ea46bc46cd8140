// Placeholder until this file is written: every operation does nothing.
#include "document/document.h"

uint16_t LoadDocument() { return 0; }
