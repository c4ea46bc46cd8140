// Placeholder until this file is written: every operation does nothing.
#include "document/document.h"

PageTable page_table;
void AllocateConventionalPages() {}
uint16_t DetectEms() { return 0; }
uint16_t AllocateEmsPages() { return 0; }
void ComputeRowCapacity() {}
void WriteCell(uint16_t, uint16_t, Cell) {}
Cell ReadCell(uint16_t, uint16_t) { return 0; }
void MapEmsPage(uint16_t) {}
void ReleaseEms() {}
