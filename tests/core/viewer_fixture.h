// SPDX-License-Identifier: MIT
// Shared set-up of the application core's tests: a machine reset to power-on
// on a chosen adapter, a fresh temporary working directory holding the test's
// own Shift-JIS document, the start-up of the program up to the viewer's
// first screen, and an oracle that reads the screen back and checks it
// against the view: every text row shows its document row, both counters
// show the cursor, the ruler marker stands on the cursor's column, the key
// bar is plain and the text cursor covers the cursor's character.
#pragma once

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/texts.h"
#include "display/display.h"
#include "document/document.h"
#include "fonts/fonts.h"
#include "host/host.h"
#include "input/input.h"
#include "platform/host_seam.h"
#include "platform/platform.h"
#include "platform/settings.h"
#include "printing/printing.h"
#include "support/host_records.h"
#include "support/screen.h"
#include "support/temp_directory.h"

namespace viewer_test {

constexpr uint32_t BLACK = 0x000000;
constexpr uint32_t GREEN = 0x00AA00;
constexpr uint32_t CYAN = 0x00AAAA;
constexpr uint32_t RED = 0xAA0000;
constexpr uint32_t BROWN = 0xAA5500;
constexpr uint32_t GREY = 0xAAAAAA;
constexpr uint32_t WHITE = 0xFFFFFF;

// The viewer's keys as the keyboard BIOS gives them (scan code, character).
constexpr uint16_t UP = 0x4800, DOWN = 0x5000, LEFT = 0x4B00, RIGHT = 0x4D00;
constexpr uint16_t HOME = 0x4700, END = 0x4F00, PGUP = 0x4900, PGDN = 0x5100;
constexpr uint16_t SPACE = 0x3920;

using yt_test::CellIs;
using yt_test::CellsEqual;
using yt_test::PaperOf;
using yt_test::ReadPng;
using yt_test::RowHeight;
using yt_test::Screen;
using yt_test::TakeScreen;

// A document row's text as the viewer draws it: character bytes up to the
// first empty cell, then blanks to column 79 (blanks in ink 7 on paper 0 are
// black, like the cleared text area).
inline std::string RowText(uint16_t doc_row) {
    std::string text(80, ' ');
    for (uint16_t c = 0; c < 80; ++c) {
        Cell cell = ReadCell(c, doc_row);
        if (CellByte(cell) == 0) break;
        text[c] = static_cast<char>(CellByte(cell));
    }
    return text;
}

// Draws what a cell or a row should show with the program's own drawing
// (DrawString, DrawHalfWidthGlyphAt): a screen that already showed it does
// not change, on every adapter, with no knowledge of the glyphs' dots.
inline void DrawRowText(uint16_t row, const std::string& text, uint8_t ink, uint8_t paper) {
    text_pen.ink = ink;
    text_pen.paper = paper;
    text_pen.column = 0;
    text_pen.row = row;
    DrawString(text.c_str());
}

inline void DrawDigits(uint16_t column, uint32_t value, int digits) {
    text_pen.ink = 0;
    text_pen.paper = 3;
    for (int i = digits - 1; i >= 0; --i) {
        DrawHalfWidthGlyphAt(static_cast<uint16_t>(column + i), 0, static_cast<uint16_t>('0' + value % 10));
        value /= 10;
    }
}

// The cells of a row that differ between two screens, "" when none.
inline std::string DifferingCellsOfRow(const Screen& a, const Screen& b, int row) {
    std::string cells;
    for (int c = 0; c < 80; ++c)
        if (!CellsEqual(a, b, c, row, c, row)) cells += std::to_string(c) + " ";
    return cells;
}

inline void WriteHostFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

inline std::string ReadHostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Lines "LINE 1" ... "LINE n", LF-ended: row i of the store holds "LINE i+1".
inline std::string NumberedLines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "LINE " + std::to_string(i) + "\n";
    return text;
}

// A machine on an adapter, a temporary current directory, the program
// started up to (but not into) the viewer.
class ViewerFixture : public ::testing::Test {
protected:
    yt_test::TempDirectory scratch;
    std::string directory = scratch.path().string();
    MachineSettings saved_settings;

    void SetUp() override {
        EnsureMachineStarted();
        saved_settings = machine_settings;
    }

    void TearDown() override {
        DosCloseAll();
        machine_settings = saved_settings;
        ResetMachine();
        HostReset();
    }

    // Resets the machine and the program's records, writes the document
    // as DOC.TXT and starts the program on it: adapter, fonts and store,
    // then (with run) the first screen of a viewer run.
    void Start(uint8_t adapter, const std::string& document, uint8_t mouse = 0, bool run = true) {
        machine_settings.adapter = adapter;
        machine_settings.mouse = mouse;
        ResetMachine();
        HostReset();
        ResetProgramRecords();
        WriteHostFile("DOC.TXT", document);
        std::strcpy(document_info.path, "DOC.TXT");
        BuildTitle();
        DetectDisplayAdapter();
        ASSERT_NE(display_info.adapter, NONE);
        ASSERT_EQ(LoadFontsAndStore(), 1) << "YT31.FNT of this build must be in YT_DATA_DIR";
        ResetGraphicsController();
        if (run) {
            StartViewerRun();
            FinishDocumentLayout();
        }
    }

    // One keystroke word through the viewer's loop.
    static void Key(uint16_t word) {
        MachineKeyStroke(word);
        ViewerPass();
    }

    // Runs the script through the viewer's loop until it has handled the
    // keystroke the script is given to end with (F2, which the viewer ignores).
    static void Script(const std::string& script) {
        constexpr uint16_t END_KEY = 0x3C00;
        ScriptLoadText(script + "key 0x3C00\n");
        for (int pass = 0; pass < 200; ++pass)
            if (ViewerPass() == END_KEY) return;
        ADD_FAILURE() << "the script's last key was never read";
    }

    static void ExpectCursor(uint16_t doc_row, uint16_t doc_column, uint16_t screen_row) {
        EXPECT_EQ(view_state.doc_row, doc_row);
        EXPECT_EQ(view_state.doc_column, doc_column);
        EXPECT_EQ(view_state.screen_column, doc_column);
        EXPECT_EQ(view_state.screen_row, screen_row);
    }

    static uint16_t Top() { return ViewTop(); }

    // The title as the status line shows it: a to z upper-cased, the
    // second bytes of double-byte characters left alone.
    static std::string ShownTitle() {
        std::string title(document_info.title, strnlen(document_info.title, TITLE_BYTES));
        for (size_t i = 0; i < title.size(); ++i) {
            uint8_t b = static_cast<uint8_t>(title[i]);
            if (b >= 0x80 && !(b >= 0xA1 && b <= 0xDF))
                ++i;
            else if (b >= 'a' && b <= 'z')
                title[i] = static_cast<char>(b - 32);
        }
        return title;
    }

    // The whole screen against the view (see the file's paragraph). The
    // mouse pointer is taken off while the screen is read.
    static void ExpectScreenMatchesView() {
        bool pointer = mouse_state.pointer_state == POINTER_SHOWN;
        if (pointer) EraseMousePointer(mouse_state.drawn_column, mouse_state.drawn_row, 0);

        // The text cursor: hiding it changes exactly the cursor's cells.
        Screen shown = TakeScreen();
        ToggleTextCursor();
        Screen hidden = TakeScreen();
        uint8_t kind = CellKind(ReadCell(view_state.doc_column, view_state.doc_row));
        int first = view_state.screen_column - (kind == KIND_SECOND ? 1 : 0);
        int last = kind == KIND_SINGLE ? first : first + 1;
        for (int r = 0; r <= display_info.last_row; ++r) {
            std::string want;
            if (r == view_state.screen_row)
                for (int c = first; c <= last; ++c) want += std::to_string(c) + " ";
            EXPECT_EQ(DifferingCellsOfRow(shown, hidden, r), want) << "text cursor cells of row " << r;
        }

        // Everything the screen should show, drawn again over it.
        DrawRowText(0, STATUS_TEXT, 0, 3);
        text_pen.column = 2;
        DrawString(ShownTitle().c_str());
        DrawDigits(65, view_state.doc_row + 1u, 5);
        DrawDigits(75, view_state.doc_column + 1u, 2);
        for (uint16_t c = 0; c < 80; ++c) {
            bool marker = c == view_state.screen_column;
            text_pen.ink = marker ? 0 : 2;
            text_pen.paper = marker ? 2 : 0;
            DrawHalfWidthGlyphAt(c, 1, RulerByte(c));
        }
        uint16_t top = Top();
        for (uint16_t s = 2; s < display_info.last_row; ++s)
            DrawRowText(s, RowText(static_cast<uint16_t>(top + s - 2)), 7, 0);
        for (const KeyWord& word : KEY_BAR) DrawKeyWord(word.column, word.text);
        Screen drawn = TakeScreen();
        for (int r = 0; r <= display_info.last_row; ++r) {
            const char* what = r == 0                       ? "the status line with the counters"
                               : r == 1                     ? "the ruler with its marker"
                               : r == display_info.last_row ? "the plain key bar"
                                                            : "its document row";
            EXPECT_EQ(DifferingCellsOfRow(hidden, drawn, r), "")
                << "cells of screen row " << r << " that do not show " << what << " (top " << top
                << ", cursor " << view_state.doc_column << "," << view_state.doc_row << ")";
        }

        ToggleTextCursor();
        if (pointer) DrawMousePointer(mouse_state.drawn_column, mouse_state.drawn_row, 0);
    }
};

}  // namespace viewer_test
