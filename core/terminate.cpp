// SPDX-License-Identifier: MIT
// The program's one way out, Terminate. It puts the
// display back into text mode, prints the reason's message (or, after Quit,
// the closing box) on the DOS console in code page 437, gives back expanded
// memory, closes every file and ends the process: status 0 after Quit, 1
// after every fatal error, so that a script can tell the two apart. Also
// BuildTitle, the file name and extension the status line shows, and
// TellWindowTitle, which names the window after it.
#include <cstring>
#include <string_view>

#include "core/core.h"
#include "dialogs/dialogs.h"
#include "document/document.h"
#include "fonts/fonts.h"
#include "platform/platform.h"

namespace {

// The lines each reason prints, each followed by a line end. The
// continuation lines start with 15 blanks, under the text after
// "*** ERROR ***  "; trailing blanks are part of the lines.
constexpr const char* NO_ADAPTER_LINES[] = {
    "*** ERROR ***  Yomitoria 3.0 was unable to set the video card to VGA",
    "               EGA, or Hercules graphics modes.  Read the document ",
    "               file, YT3.DOC, for details.",
    nullptr,
};
constexpr const char* CANNOT_OPEN_LINES[] = {
    "*** ERROR ***  The target file could not be found or opened.",
    nullptr,
};
constexpr const char* ARGUMENT_COUNT_LINES[] = {
    "*** ERROR ***  No file to view was specified.",
    nullptr,
};
constexpr const char* QUIT_LINES[] = {nullptr};
constexpr const char* NO_MEMORY_LINES[] = {
    "*** ERROR ***  Yomitoria 3.0 was unable find enough memory.  Try again",
    "               after removing RAM resident programs that are not needed.",
    "               If you are using Expanded memory, make sure that you are",
    "               using a LIM 4.0+ expanded memory manager driver correctly.",
    nullptr,
};
constexpr const char* NO_24_DOT_FONT_LINES[] = {
    "*** ERROR ***  Yomitoria 3.0 was unable locate or open the YT32.FNT",
    "               file in order to print in 24-bit characters. ",
    nullptr,
};
constexpr const char* NO_FONT_LINES[] = {
    "*** ERROR ***  Yomitoria 3.0 was unable to locate YT31.FNT, or there",
    "               there was too little free memory for the font.",
    nullptr,
};
constexpr const char* ARGUMENT_TOO_LONG_LINES[] = {
    "*** ERROR ***  The path of the file to view is longer than 79 characters.",
    nullptr,
};

// Indexed by the reason's low byte.
constexpr const char* const* REASON_LINES[] = {
    NO_ADAPTER_LINES,         // EXIT_NO_ADAPTER
    CANNOT_OPEN_LINES,        // EXIT_CANNOT_OPEN
    ARGUMENT_COUNT_LINES,     // EXIT_ARGUMENT_COUNT
    QUIT_LINES,               // EXIT_QUIT
    NO_MEMORY_LINES,          // EXIT_NO_MEMORY
    NO_24_DOT_FONT_LINES,     // EXIT_NO_24_DOT_FONT
    NO_FONT_LINES,            // EXIT_NO_FONT
    ARGUMENT_TOO_LONG_LINES,  // EXIT_ARGUMENT_TOO_LONG
};
constexpr size_t REASONS = sizeof REASON_LINES / sizeof REASON_LINES[0];

// The closing box. Code page 437 frame bytes: double lines for the outer
// border, single-line separators joined to the double sides.
constexpr char BOX_TOP_LEFT = static_cast<char>(0xC9);      // ╔
constexpr char BOX_TOP_RIGHT = static_cast<char>(0xBB);     // ╗
constexpr char BOX_BOTTOM_LEFT = static_cast<char>(0xC8);   // ╚
constexpr char BOX_BOTTOM_RIGHT = static_cast<char>(0xBC);  // ╝
constexpr char BOX_DOUBLE = static_cast<char>(0xCD);        // ═
constexpr char BOX_SIDE = static_cast<char>(0xBA);          // ║
constexpr char BOX_JOIN_LEFT = static_cast<char>(0xC7);     // ╟
constexpr char BOX_JOIN_RIGHT = static_cast<char>(0xB6);    // ╢
constexpr char BOX_SINGLE = static_cast<char>(0xC4);        // ─

constexpr size_t BOX_INNER = 70;

// Inner texts of the lines with sides; each is padded with blanks to 70.
constexpr const char* BOX_HEADING[] = {
    "   Yomitoria (tm) 3.0  -  a viewer for Japanese Shift-JIS text files",
    "   Version " YT_VERSION ".  Thank you for reading with Yomitoria.",
};
constexpr const char* BOX_BODY[] = {
    "   Keys:  arrows, PgUp, PgDn, Home and End move through the text;",
    "          F opens a file, D the kanji dictionary, P prints, Q quits.",
    "   Fonts from Shinonome, efont, jiskan, Unifont, VL and IPA Gothic.",
    "   Kanji readings from KANJIDIC and KANJIDIC2, the property of the",
    "   Electronic Dictionary Research and Development Group (EDRDG),",
    "   used under the Creative Commons Attribution-ShareAlike licence.",
};
constexpr const char* BOX_FOOTER[] = {
    "   The manual page yomitoria(1) tells every key, file and setting.",
    "   Sayonara!",
};

constexpr bool FitsTheBox(const char* const* lines, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (std::string_view(lines[i]).size() > BOX_INNER) return false;
    return true;
}
static_assert(FitsTheBox(BOX_HEADING, 2) && FitsTheBox(BOX_BODY, 6) && FitsTheBox(BOX_FOOTER, 2),
              "every inner text of the closing box holds at most 70 characters");

void WriteRule(char left, char fill, char right, bool line_end) {
    char line[BOX_INNER + 4] = {};
    line[0] = left;
    std::memset(line + 1, fill, BOX_INNER);
    line[BOX_INNER + 1] = right;
    if (line_end) line[BOX_INNER + 2] = '\n';
    DosConsoleWrite(line);
}

void WriteTextLine(const char* text) {
    char line[BOX_INNER + 4] = {};
    line[0] = BOX_SIDE;
    std::memset(line + 1, ' ', BOX_INNER);
    std::memcpy(line + 1, text, std::strlen(text));
    line[BOX_INNER + 1] = BOX_SIDE;
    line[BOX_INNER + 2] = '\n';
    DosConsoleWrite(line);
}

// The length of text[0..limit) cut back so that it does not end inside a
// double-byte character.
size_t CutAtCharacter(const char* text, size_t length, size_t limit) {
    size_t i = 0;
    while (i < length) {
        size_t step = IsLeadByte(static_cast<uint8_t>(text[i])) && i + 1 < length ? 2 : 1;
        if (i + step > limit) break;
        i += step;
    }
    return i;
}

}  // namespace

void RestoreTextMode() {
    Registers r;
    r.ax = 0x0003;  // set video mode 3, 80 x 25 colour text (clears the screen)
    Int10(r);
}

void PrintClosingBox() {
    WriteRule(BOX_TOP_LEFT, BOX_DOUBLE, BOX_TOP_RIGHT, true);
    for (const char* text : BOX_HEADING) WriteTextLine(text);
    WriteRule(BOX_JOIN_LEFT, BOX_SINGLE, BOX_JOIN_RIGHT, true);
    for (const char* text : BOX_BODY) WriteTextLine(text);
    WriteRule(BOX_JOIN_LEFT, BOX_SINGLE, BOX_JOIN_RIGHT, true);
    for (const char* text : BOX_FOOTER) WriteTextLine(text);
    // The last line has no line end: the DOS prompt follows the box.
    WriteRule(BOX_BOTTOM_LEFT, BOX_DOUBLE, BOX_BOTTOM_RIGHT, false);
}

void Terminate(uint16_t reason) {
    RestoreTextMode();
    uint8_t which = LowByte(reason);
    if (which < REASONS) {
        for (const char* const* line = REASON_LINES[which]; *line; ++line) {
            DosConsoleWrite(*line);
            DosConsoleWrite("\n");
        }
    }
    if (which == EXIT_QUIT) {
        // The kanji glyphs are wiped before the program leaves memory; the
        // block is one far allocation of more than 64 KB.
        if (fonts.full_width) std::memset(fonts.full_width, 0, FULL_WIDTH_FONT_BYTES);
        PrintClosingBox();
    }
    if (page_table.ems_pages != 0) ReleaseEms();
    DosCloseAll();
    // The DOS program ended with status 0 for every reason, which reported
    // its failures as success; only Quit is a success here.
    DosExit(which == EXIT_QUIT ? 0 : 1);
}

void BuildTitle() {
    std::memset(document_info.title, 0, TITLE_BYTES);
    const char* path = document_info.path;
    size_t length = strnlen(path, PATH_BYTES - 1);
    // The DOS path split: the file name starts after the last drive colon
    // or directory separator, the extension at the name's last dot. The scan
    // steps over double-byte characters, whose second byte may be 5Ch ("\").
    size_t name_start = 0;
    size_t last_dot = length;
    for (size_t i = 0; i < length;) {
        uint8_t b = static_cast<uint8_t>(path[i]);
        if (IsLeadByte(b) && i + 1 < length) {
            i += 2;
            continue;
        }
        if (b == '\\' || b == '/' || b == ':') {
            name_start = i + 1;
            last_dot = length;
        } else if (b == '.') {
            last_dot = i;
        }
        ++i;
    }
    // As the DOS split does, at most 8 bytes of name and 4 of extension (the
    // dot and three), cut at a character boundary: the title then always
    // fits the twelve columns before the status line's first bar.
    constexpr size_t NAME_BYTES_MAX = 8;
    constexpr size_t EXTENSION_BYTES_MAX = 4;
    const char* name = path + name_start;
    size_t name_length = CutAtCharacter(name, last_dot - name_start, NAME_BYTES_MAX);
    const char* extension = path + last_dot;
    size_t extension_length = CutAtCharacter(extension, length - last_dot, EXTENSION_BYTES_MAX);
    static_assert(NAME_BYTES_MAX + EXTENSION_BYTES_MAX < TITLE_BYTES);
    std::memcpy(document_info.title, name, name_length);
    std::memcpy(document_info.title + name_length, extension, extension_length);

    // A file known by an alias is shown under its long name, as Windows 95
    // gave it to DOS programs: cut to the twelve columns here, to what the
    // window's name holds there.
    std::memset(document_info.long_name, 0, PATH_BYTES);
    char long_name[LONG_NAME_BYTES] = {};
    if (!LongNameOfPath(path, long_name, LONG_NAME_BYTES)) return;
    if (std::strcmp(long_name, document_info.title) == 0) return;
    static_assert(TITLE_COLUMNS < TITLE_BYTES);
    CutToColumns(long_name, TITLE_COLUMNS, document_info.title);
    CutToColumns(long_name, PATH_BYTES - 1, document_info.long_name);
}

void TellWindowTitle(char* title_block) {
    if (title_block == nullptr) return;  // no near memory left: the window keeps its name
    std::memcpy(title_block, document_info.title, TITLE_BYTES);
    title_block[TITLE_BYTES - 1] = 0;
    if (document_info.long_name[0] != 0) std::memcpy(title_block, document_info.long_name, PATH_BYTES);
    Registers r;
    r.ax = 0x168E;
    r.dx = 0x0000;  // set application title
    FarPointerOf(title_block, r.es, r.di);
    Int2F(r);
}
