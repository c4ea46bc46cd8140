// SPDX-License-Identifier: MIT
// The kanji dictionary window: the full-width character under the text
// cursor four times enlarged, its Shift-JIS, JIS and kuten codes, and for a
// kanji its on and kun readings from "YT3.DIC" (the JIS X 0208 kanji of
// both levels and the IBM extension kanji). The file is opened
// and read anew each time; nothing of it stays in memory. The window waits
// for a key or a click and then puts the screen back as it was.
//
// "YT3.DIC": records, each ended by 21h ("!"), every byte stored through
// DICTIONARY_SUBSTITUTION (dialogs/dictionary_substitution.h), which keeps
// 21h as itself and gives no other byte 21h:
//
//   record 0          the preface, never shown
//   record n + 1      the kanji of ordinal n (DictionaryOrdinal): the level-1
//                     kanji (889Fh is 0, 9872h 2964), then the level-2 kanji
//                     (989Fh 2965 to EAA4h 6354), then the IBM extension
//                     kanji (FA5Ch 6355 to FC4Bh 6714); an empty record is a
//                     kanji without readings
//   the last record   a closing note, never shown
//
//   plain record:  [on part: katakana readings "#"-separated] "#" [kun part:
//                  hiragana readings "#"-separated] "!"
//   A record whose first byte is not 83h (katakana lead) has no on part.
#include <cstdio>
#include <cstring>

#include "dialogs/dialogs.h"
#include "dialogs/dictionary_substitution.h"
#include "dialogs/texts.h"
#include "display/display.h"
#include "document/document.h"
#include "fonts/fonts.h"
#include "input/input.h"
#include "platform/platform.h"

namespace {

constexpr uint16_t DICT_LEFT = 43;
constexpr uint16_t DICT_TOP = 1;
constexpr uint16_t DICT_RIGHT = 78;
constexpr uint16_t DICT_BOTTOM = 14;

constexpr char DICTIONARY_FILE[] = "YT3.DIC";

constexpr uint8_t KATAKANA_LEAD = 0x83;
constexpr uint8_t HIRAGANA_LEAD = 0x82;
constexpr uint8_t SEPARATOR = 0x23;   // "#" between readings
constexpr uint16_t ON_CUT_LAST = 57;  // the on part's "#" is looked for at 0 to 57

constexpr uint16_t LABEL_COLUMN = 53;
constexpr uint16_t VALUE_COLUMN = 73;
constexpr uint16_t READING_LABEL_COLUMN = 46;
constexpr uint16_t READING_COLUMN = 54;
constexpr uint16_t ON_ROW = 7;
constexpr uint16_t KUN_ROW = 9;
constexpr uint16_t FIRST_PIECE_BYTES = 22;  // beside the label
constexpr uint16_t PIECE_BYTES = 30;        // the continuation lines

// The enlarged glyph: scanline 42, byte column 44 on EGA and VGA (text row
// 2 begins at scanline 38); scanline 44 on Hercules.
constexpr uint16_t EGA_ENLARGED_OFFSET = 3404;  // 42 * 80 + 44
constexpr uint16_t HERCULES_ENLARGED_LINE = 44;
constexpr uint16_t ENLARGED_BYTE_COLUMN = 44;
constexpr uint16_t ENLARGE = 4;

// Every "#" of the buffer becomes "、" (81h 41h). The text grows by a byte
// each time; what is pushed past the end of the buffer is dropped, so the
// replacement never writes outside it.
void ReplaceSeparators(uint8_t* buffer, uint16_t size) {
    for (uint16_t i = 0; i < size; ++i) {
        if (buffer[i] != SEPARATOR) continue;
        if (i + 1 < size) std::memmove(buffer + i + 2, buffer + i + 1, size - i - 2);
        buffer[i] = 0x81;
        if (i + 1 < size) buffer[i + 1] = 0x41;
        ++i;
    }
}

// Every byte after the first 0 becomes 0.
void ClearAfterEnd(uint8_t* buffer, uint16_t size) {
    uint8_t* end = static_cast<uint8_t*>(std::memchr(buffer, 0, size));
    if (end) std::memset(end, 0, size - (end - buffer));
}

void DrawAt(uint16_t column, uint16_t row, const char* text) {
    text_pen.column = column;
    text_pen.row = row;
    DrawString(text);
}

// At most count bytes of text from start, up to its first 0: the pieces are
// cut by byte count, so a full-width character may be split between lines.
void DrawPiece(uint16_t column, uint16_t row, const char* text, uint16_t start, uint16_t count) {
    char piece[PIECE_BYTES + 1] = {};
    std::memcpy(piece, text + start, count);
    DrawAt(column, row, piece);
}

// What stands for the JIS and kuten codes of a code whose row by the
// formulas lies outside 1 to 94 (lead bytes 80h and F0h to FFh: the
// user-defined area, the IBM extension kanji and the codes no table
// assigns). Such a row exists in no table, and its five-digit kuten code
// ran into the window's frame: four half-width columns keep inside it.
constexpr char NO_JIS_CODE[] = "----";
constexpr int16_t FIRST_KUTEN = 100;  // row 1 (cell 0)
constexpr int16_t LAST_KUTEN = 9499;  // row 94 (cell 99)

void DrawCodes(uint16_t code) {
    int16_t kuten = KutenOfShiftJis(code);
    uint16_t jis = JisOfKuten(kuten);
    bool in_jis_rows = kuten >= FIRST_KUTEN && kuten <= LAST_KUTEN;
    char value[8] = {};
    DrawAt(LABEL_COLUMN, 3, DICT_SJIS_LABEL);
    std::snprintf(value, sizeof value, "%X", code);
    DrawAt(VALUE_COLUMN, 3, value);
    DrawAt(LABEL_COLUMN, 4, DICT_JIS_LABEL);
    std::snprintf(value, sizeof value, "%X", jis);
    DrawAt(VALUE_COLUMN, 4, in_jis_rows ? value : NO_JIS_CODE);
    DrawAt(LABEL_COLUMN, 5, DICT_KUTEN_LABEL);
    std::snprintf(value, sizeof value, "%d", kuten);
    DrawAt(VALUE_COLUMN, 5, in_jis_rows ? value : NO_JIS_CODE);
}

void DrawReadings(const char* on, const char* kun) {
    DrawAt(READING_LABEL_COLUMN, ON_ROW, DICT_ON_LABEL);
    DrawPiece(READING_COLUMN, ON_ROW, on, 0, FIRST_PIECE_BYTES);
    DrawAt(READING_LABEL_COLUMN, KUN_ROW, DICT_KUN_LABEL);
    DrawPiece(READING_COLUMN, KUN_ROW, kun, 0, FIRST_PIECE_BYTES);
    for (uint16_t line = 0; line < 3; ++line) {
        DrawPiece(READING_LABEL_COLUMN, KUN_ROW + 1 + line, kun, FIRST_PIECE_BYTES + PIECE_BYTES * line,
                  PIECE_BYTES);
    }
}

}  // namespace

// K = S' - 80DBh - floor((S' - 8080h) / 256) + 6 floor((S' - 809Fh) / 256)
//     - 61 floor((S' - 80FDh) / 256), with S' = S - 4000h for lead bytes E0h
// and up; reduced to 16 bits and read as signed, as the 16-bit program had it.
int16_t KutenOfShiftJis(uint16_t code) {
    int32_t s = HighByte(code) >= 0xE0 ? code - 0x4000 : code;
    auto floor256 = [](int32_t x) { return x >= 0 ? x / 256 : -((-x + 255) / 256); };
    int32_t k = s - 0x80DB - floor256(s - 0x8080) + 6 * floor256(s - 0x809F) - 61 * floor256(s - 0x80FD);
    return static_cast<int16_t>(static_cast<uint16_t>(k));
}

// J = ((K - 101) div 100) * 156 + K + 20BCh, K - 101 taken unsigned 16-bit.
uint16_t JisOfKuten(int16_t kuten) {
    uint16_t k = static_cast<uint16_t>(kuten);
    uint16_t row_offset = static_cast<uint16_t>(k - 101) / 100;
    return static_cast<uint16_t>(row_offset * 156 + k + 0x20BC);
}

// The dictionary follows the font's kanji glyphs (fonts/glyph_ranges.h):
// the level-1 and level-2 kanji of 1983 are glyphs 606 to 6958 in code
// order, the two level-2 kanji of 1990 (EAA3h, EAA4h) glyphs 6960 and 6961,
// the IBM extension kanji glyphs 6975 to 7334, which NEC's selection of them
// shares. A code with a bad trail byte has glyph 95 and so no ordinal.
constexpr uint16_t FIRST_KANJI_GLYPH = 606;           // 889Fh
constexpr uint16_t LAST_KANJI_GLYPH_OF_1983 = 6958;   // EAA2h
constexpr uint16_t FIRST_KANJI_GLYPH_OF_1990 = 6960;  // EAA3h
constexpr uint16_t LAST_KANJI_GLYPH_OF_1990 = 6961;   // EAA4h
constexpr uint16_t FIRST_IBM_KANJI_GLYPH = 6975;      // FA5Ch, ED40h
constexpr uint16_t LAST_IBM_KANJI_GLYPH = 7334;       // FC4Bh, EEECh
constexpr uint16_t FIRST_ORDINAL_OF_1990 = 6353;
constexpr uint16_t FIRST_IBM_ORDINAL = 6355;

uint16_t DictionaryOrdinal(uint16_t code) {
    uint16_t glyph = GlyphIndex(code);
    if (glyph >= FIRST_KANJI_GLYPH && glyph <= LAST_KANJI_GLYPH_OF_1983)
        return static_cast<uint16_t>(glyph - FIRST_KANJI_GLYPH);
    if (glyph >= FIRST_KANJI_GLYPH_OF_1990 && glyph <= LAST_KANJI_GLYPH_OF_1990)
        return static_cast<uint16_t>(FIRST_ORDINAL_OF_1990 + glyph - FIRST_KANJI_GLYPH_OF_1990);
    if (glyph >= FIRST_IBM_KANJI_GLYPH && glyph <= LAST_IBM_KANJI_GLYPH)
        return static_cast<uint16_t>(FIRST_IBM_ORDINAL + glyph - FIRST_IBM_KANJI_GLYPH);
    return NO_DICTIONARY_ORDINAL;
}

void SplitDictionaryRecord(const uint8_t record[DICTIONARY_RECORD_BYTES], char on_text[ON_BUFFER_BYTES],
                           char kun_text[KUN_BUFFER_BYTES]) {
    uint8_t* on = reinterpret_cast<uint8_t*>(on_text);
    uint8_t* kun = reinterpret_cast<uint8_t*>(kun_text);
    int length = -1;  // of the on part; -1 when there is none
    std::memset(on, 0, ON_BUFFER_BYTES);
    std::memset(kun, 0, KUN_BUFFER_BYTES);
    if (record[0] == KATAKANA_LEAD) {
        std::memcpy(on, record, ON_BUFFER_BYTES);
        // The on part ends at the first "#" that a hiragana lead byte follows.
        for (uint16_t i = 0; i <= ON_CUT_LAST; ++i) {
            if (on[i] == SEPARATOR && on[i + 1] == HIRAGANA_LEAD) {
                on[i] = 0;
                break;
            }
        }
        const void* end = std::memchr(on, 0, ON_BUFFER_BYTES);
        length = end ? static_cast<int>(static_cast<const uint8_t*>(end) - on) : ON_BUFFER_BYTES;
        // Beyond its first 0 the on buffer held the kun part: cleared, so the
        // buffer holds the on text alone.
        ClearAfterEnd(on, ON_BUFFER_BYTES);
        ReplaceSeparators(on, ON_BUFFER_BYTES);
    }
    uint16_t from = static_cast<uint16_t>(length + 1);
    std::memcpy(kun, record + from, DICTIONARY_RECORD_BYTES - from);
    ReplaceSeparators(kun, KUN_BUFFER_BYTES);
    ClearAfterEnd(kun, KUN_BUFFER_BYTES);
}

uint16_t ReadDictionaryReadings(uint16_t ordinal, char on[ON_BUFFER_BYTES], char kun[KUN_BUFFER_BYTES]) {
    std::memset(on, 0, ON_BUFFER_BYTES);
    std::memset(kun, 0, KUN_BUFFER_BYTES);
    DosFile* file = DosOpen(DICTIONARY_FILE, "rb");
    if (!file) return 0;
    // Skip the preface and the records of all earlier kanji. The end of the
    // file ends the skip too: a file shorter than the record sought must not
    // keep the loop reading.
    uint32_t ends_to_skip = static_cast<uint32_t>(ordinal) + 1;
    int byte = 0;
    while (ends_to_skip > 0 && (byte = DosGetc(file)) != DOS_EOF) {
        if (byte == DICTIONARY_RECORD_END) --ends_to_skip;
    }
    if (ends_to_skip > 0) {
        DosClose(file);
        return 0;
    }
    uint8_t record[DICTIONARY_RECORD_BYTES] = {};
    uint16_t count = 0;
    while (count < DICTIONARY_RECORD_BYTES && (byte = DosGetc(file)) != DOS_EOF) {
        record[count++] = DICTIONARY_SUBSTITUTION[static_cast<uint8_t>(byte)];
    }
    DosClose(file);
    if (count == 0) return 0;  // the file ends right before the record
    // The record ends at its first 21h; that byte and all after it become 0.
    uint8_t* end = static_cast<uint8_t*>(std::memchr(record, DICTIONARY_RECORD_END, DICTIONARY_RECORD_BYTES));
    if (end) std::memset(end, 0, DICTIONARY_RECORD_BYTES - (end - record));
    SplitDictionaryRecord(record, on, kun);
    return 1;
}

void DrawEnlargedGlyph(uint16_t glyph) {
    if (!fonts.full_width) return;
    if (glyph >= FULL_WIDTH_GLYPHS) glyph = MISSING_GLYPH;
    const uint8_t* rows = fonts.full_width + 32u * glyph;
    bool hercules = display_info.adapter == HERCULES;
    if (!hercules) {
        WritePortWord(GC_PORT, GC_WRITE_MODE_2);  // Mode: write mode 2
        WritePortWord(GC_PORT, GC_REPLACE);       // Function Select: replace, no rotation
    }
    for (uint16_t r = 0; r < 16; ++r) {
        uint16_t dots = static_cast<uint16_t>(rows[2 * r] | rows[2 * r + 1] << 8);
        for (uint16_t p = 0; p < 8; ++p) {
            bool left = dots & (0x8000 >> (2 * p));
            bool right = dots & (0x4000 >> (2 * p));
            if (!left && !right) continue;
            uint8_t dark = static_cast<uint8_t>((left ? 0xF0 : 0) | (right ? 0x0F : 0));
            for (uint16_t k = 0; k < ENLARGE; ++k) {
                uint16_t scanline_in_area = static_cast<uint16_t>(ENLARGE * r + k);
                if (hercules) {
                    // Dark dots on the lit inside: the byte is stored whole.
                    uint16_t line = HERCULES_ENLARGED_LINE + scanline_in_area;
                    uint16_t offset =
                        static_cast<uint16_t>(HERCULES_BANK_BYTES * (line % 4) +
                                              HERCULES_LINE_BYTES * (line / 4) + ENLARGED_BYTE_COLUMN + p);
                    HerculesStore(offset, static_cast<uint8_t>(~dark));
                } else {
                    // Colour 0 through the bit mask; the latched grey stays elsewhere.
                    uint16_t offset =
                        static_cast<uint16_t>(EGA_ENLARGED_OFFSET + EGA_LINE_BYTES * scanline_in_area + p);
                    WritePortWord(0x3CE, static_cast<uint16_t>(dark << 8 | 0x08));  // Bit Mask
                    VgaLoad(offset);
                    VgaStore(offset, 0);
                }
            }
        }
    }
}

void DictionaryWindow(uint16_t glyph, uint16_t code) {
    SaveRect(DICT_LEFT, DICT_TOP, DICT_RIGHT, DICT_BOTTOM);
    DrawFramedWindow(DICT_LEFT, DICT_TOP, DICT_RIGHT, DICT_BOTTOM);
    DrawEnlargedGlyph(glyph);

    text_pen.ink = COLOUR_BLACK;
    text_pen.paper = COLOUR_RED;
    DrawAt(LABEL_COLUMN, 2, DICT_TITLE);
    text_pen.paper = COLOUR_LIGHT_GREY;

    DrawCodes(code);
    uint16_t ordinal = DictionaryOrdinal(code);
    // A missing or short "YT3.DIC" leaves both buffers empty: the labels
    // are shown with empty readings. A record read whole and empty is a
    // kanji without readings, which has no entry as every other character.
    char on[ON_BUFFER_BYTES] = {};
    char kun[KUN_BUFFER_BYTES] = {};
    bool read = ordinal != NO_DICTIONARY_ORDINAL && ReadDictionaryReadings(ordinal, on, kun) == 1;
    if (ordinal == NO_DICTIONARY_ORDINAL || (read && on[0] == 0 && kun[0] == 0)) {
        DrawAt(48, 9, DICT_NO_ENTRY_1);
        DrawAt(48, 10, DICT_NO_ENTRY_2);
    } else {
        DrawReadings(on, kun);
    }
    uint16_t word = 0;
    WaitKeyOrClick(word);
    RestoreRect(DICT_LEFT, DICT_TOP, DICT_RIGHT, DICT_BOTTOM);
}
