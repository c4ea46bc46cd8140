// Placeholder until this file is written: every operation does nothing.
#include "dialogs/dialogs.h"

FileList file_list;
void FileDialog() {}
