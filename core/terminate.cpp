// Placeholder until this file is written: every operation does nothing.
#include "core/core.h"
#include <cstdlib>

DocumentInfo document_info;
ViewState view_state;
void Terminate(uint16_t) { std::exit(1); }
void RestoreTextMode() {}
void PrintClosingBox() {}
void BuildTitle() {}
