// SPDX-License-Identifier: MIT
// The dialogs: the file dialog that lists the current directory's folders
// and files ten at a time, walks into folders and sets a new document, the
// kanji dictionary window that shows a character enlarged with its
// Shift-JIS, JIS and kuten codes and, for a level-1 kanji, its readings
// from "YT3.DIC", and the field windows where a text to search for or a row
// number is typed.
#pragma once

#include <cstdint>

#include "document/document.h"
#include "platform/platform.h"

// ---------------------------------------------------------------------------
// File dialog (file_dialog.cpp).

constexpr uint16_t FILE_SLOTS = 10;
// The empty-slot mark: no entry has this ordinal, since the directory
// search of a folder gives at most 65535 entries (ordinals 0 to 65534).
constexpr uint16_t EMPTY_ORDINAL = 0xFFFF;
constexpr uint32_t MAX_ENTRIES = 65535;
constexpr uint16_t SLOT_COLUMNS = 12;  // the columns of a slot's label

struct FileSlot {
    char name[13] = {};                 // 8.3 name or alias, as DOS opens it ("..": the parent entry)
    char label[SLOT_COLUMNS + 1] = {};  // what the slot shows: the long name, cut to fit; a folder in [ ]
    uint8_t folder = 0;                 // 1 for a folder or the parent entry
    uint16_t ordinal = EMPTY_ORDINAL;   // position in the listing, folders first; EMPTY_ORDINAL = empty
};
struct FileList {
    FileSlot slots[FILE_SLOTS] = {};
};
extern FileList file_list;

// The rest of the open dialog: the highlighted slot, the file count taken
// once at opening, the directory search that page turns continue or restart,
// and the cell where the dialog last drew the pointer.
constexpr int16_t NO_SELECTION = -1;  // the return state: Enter acts as Esc
// The listing walks two long-name searches (interrupt 21h AX=714Eh): the
// folders (the parent entry first), then the files.
constexpr uint8_t PHASE_FOLDERS = 0;
constexpr uint8_t PHASE_FILES = 1;
constexpr uint8_t PHASE_DONE = 2;
struct FileDialogState {
    int16_t selection = 0;       // highlighted slot 0 to 9, or NO_SELECTION
    uint32_t file_count = 0;     // entries of the listing (folders and files), at most MAX_ENTRIES
    uint16_t search_handle = 0;  // the long-name search in progress, 0 for none
    uint8_t phase = PHASE_DONE;  // which search it is
    uint8_t pending = 0;         // 1 when the find data holds an entry not yet taken
    uint16_t drawn_column = 0;   // the dialog's last-drawn pointer cell
    uint16_t drawn_row = 0;
    bool done = false;
    uint8_t chosen = 0;  // 1 once a file was chosen
};
extern FileDialogState file_dialog;

// The near block the dialog and the title hand to DOS: find data, a
// pattern, paths. Taken once, at its first use.
constexpr uint16_t DOS_BLOCK_BYTES = 768;
constexpr uint16_t DOS_BLOCK_FIND = 0;     // WIN32_FIND_DATA, 318 bytes
constexpr uint16_t DOS_BLOCK_IN = 320;     // a path or pattern handed in, 80 bytes
constexpr uint16_t DOS_BLOCK_OUT = 400;    // a path handed out, 261 bytes
constexpr uint16_t DOS_BLOCK_SAVED = 664;  // "X:\" and the directory the dialog opened in, 68 bytes
struct DosBlock {
    char* block = nullptr;
};
extern DosBlock dos_block;
char* DosBlockMemory();  // nullptr when no near memory is left

// A Shift-JIS name cut to at most `columns` columns (one a byte) with a
// "…" between its head and its tail where it is too wide, never inside a
// double-byte character; out holds columns + 1 bytes.
void CutToColumns(const char* name, uint16_t columns, char* out);
// The long form of a DOS path's last part (interrupt 21h AX=7160h CL=02h);
// false when DOS does not give one.
bool LongNameOfPath(const char* dos_path, char* long_name, uint16_t size);

// 1 when a file was chosen (its name in document_info.path), 0 after Esc or Return.
uint16_t FileDialog();

// ---------------------------------------------------------------------------
// Kanji dictionary window (dictionary.cpp).

constexpr uint16_t DICTIONARY_RECORD_BYTES = 160;
constexpr uint16_t ON_BUFFER_BYTES = 60;
constexpr uint16_t KUN_BUFFER_BYTES = 160;

// The window for the full-width glyph of the Shift-JIS code (the character
// under the view's cursor): glyph, codes and readings until a key or click.
void DictionaryWindow(uint16_t glyph, uint16_t code);
void DrawEnlargedGlyph(uint16_t glyph);

// The codes of a Shift-JIS code S: the kuten number K (row * 100 + cell,
// signed), the JIS code J, and the kanji's dictionary ordinal, in code
// order: the level-1 kanji 0 (889Fh) to 2964 (9872h), the level-2 kanji
// 2965 (989Fh) to 6354 (EAA4h), the IBM extension kanji 6355 (FA5Ch) to
// 6714 (FC4Bh), where NEC's selection (ED40h to EEECh) has the same ones;
// NO_DICTIONARY_ORDINAL for every other code.
constexpr uint16_t NO_DICTIONARY_ORDINAL = 0xFFFF;
int16_t KutenOfShiftJis(uint16_t code);
uint16_t JisOfKuten(int16_t kuten);
uint16_t DictionaryOrdinal(uint16_t code);

// Reads record ordinal + 1 of "YT3.DIC" through DICTIONARY_SUBSTITUTION and
// splits it into the on part (on[], 60 bytes) and the kun part (kun[], 160
// bytes): each text runs to its first 0 or the buffer's end, "#" turned
// into "、" within the buffer, zeros after the text. Returns 1 when the
// record was read, 0 when the file cannot be opened or ends before the
// record (both buffers empty). A record read whole but empty (a kanji the
// dictionaries give no reading) leaves both buffers empty too.
uint16_t ReadDictionaryReadings(uint16_t ordinal, char on[ON_BUFFER_BYTES], char kun[KUN_BUFFER_BYTES]);
// The same split over a 160-byte plain record already in memory.
void SplitDictionaryRecord(const uint8_t record[DICTIONARY_RECORD_BYTES], char on[ON_BUFFER_BYTES],
                           char kun[KUN_BUFFER_BYTES]);

// ---------------------------------------------------------------------------
// The field windows (field_window.cpp).

constexpr uint16_t GOTO_DIGITS = 5;

// The search window (16, 4, 62, 10), its field starting with `text`: 1 with
// the field's text in `text` after Enter (or " 検索 "), 0 after Esc (or
// " 中止 "), `text` then as it was. The go-to-row window (32, 4, 47, 9) the
// same for up to five digits; Enter on an empty field is Esc. The pointer
// and the text cursor are as the caller left them before and after.
uint8_t SearchTextWindow(char text[SEARCH_TEXT_BYTES + 1]);
uint8_t RowNumberWindow(char digits[GOTO_DIGITS + 1]);
