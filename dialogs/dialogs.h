// The dialogs: the file dialog that lists the current directory's ordinary
// files ten at a time and sets a new document, and the kanji dictionary
// window that shows a character enlarged with its Shift-JIS, JIS and kuten
// codes and, for a level-1 kanji, its readings from "YT3.DIC".
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------
// File dialog (file_dialog.cpp).

constexpr uint16_t FILE_SLOTS    = 10;
constexpr uint16_t EMPTY_ORDINAL = 999;

struct FileSlot {
    char name[13]    = {};             // 8.3 name as the directory search gives it
    uint16_t ordinal = EMPTY_ORDINAL;  // position in the directory search; 999 = empty
};
struct FileList {
    FileSlot slots[FILE_SLOTS] = {};
};
extern FileList file_list;

void FileDialog();

// ---------------------------------------------------------------------------
// Kanji dictionary window (dictionary.cpp).

constexpr uint16_t DICTIONARY_RECORD_BYTES = 160;
constexpr uint16_t ON_BUFFER_BYTES         = 60;
constexpr uint16_t KUN_BUFFER_BYTES        = 160;

void DictionaryWindow(uint16_t glyph);
void DrawEnlargedGlyph(uint16_t glyph);
