// SPDX-License-Identifier: MIT
// Shared set-up of the dialog tests: a freshly reset machine on a chosen
// adapter with the fonts of this build loaded, a screen full of coloured
// text to restore, a temporary working directory made current, and small
// helpers to read the screen as RGB pixels (live or from a snapshot PNG
// written by the input script while a dialog is open).
#pragma once

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/core.h"
#include "dialogs/dialogs.h"
#include "display/display.h"
#include "document/document.h"
#include "fonts/fonts.h"
#include "host/host.h"
#include "input/input.h"
#include "platform/host_seam.h"
#include "platform/platform.h"
#include "platform/settings.h"
#include "support/host_records.h"
#include "support/screen.h"
#include "support/temp_directory.h"

namespace dialog_test {

constexpr uint32_t GREY = 0xAAAAAA;
constexpr uint32_t BLUE = 0x0000AA;
constexpr uint32_t BLACK = 0x000000;
constexpr uint32_t WHITE = 0xFFFFFF;
constexpr uint32_t BROWN = 0xAA5500;

using yt_test::CellIs;
using yt_test::CellsEqual;
using yt_test::PaperOf;
using yt_test::ReadPng;
using yt_test::RowHeight;
using yt_test::Screen;
using yt_test::TakeScreen;

// Starts the machine with this build's data files when YT_DATA_DIR is not
// given (a test run by hand, or by a CTest that lost the variable).
inline void StartTestMachine() {
    setenv("YT_DATA_DIR", YT_DATA_BUILD_DIR, 0);
    setenv("YT_VIDEO", "headless", 0);
    EnsureMachineStarted();
}

inline bool CellIsBlank(const Screen& s, int column, int row) { return CellIs(s, column, row, GREY); }

// A machine on the given adapter, fonts loaded, a text screen drawn over
// every row, the program's records as a viewer run would leave them.
class DialogFixture : public ::testing::Test {
protected:
    void StartMachine(uint8_t adapter, uint8_t mouse) {
        StartTestMachine();
        machine_settings.adapter = adapter;
        machine_settings.mouse = mouse;
        ResetMachine();
        HostReset();
        ResetProgramRecords();
        file_list = FileList();
        file_dialog = {};
        DetectDisplayAdapter();
        ASSERT_NE(display_info.adapter, NONE);
        ASSERT_EQ(LoadFontsAndStore(), 1) << "YT31.FNT of this build must be in YT_DATA_DIR";
        ResetGraphicsController();
        DrawBackground();
        if (mouse) {
            mouse_state.present = MouseReset();
            ASSERT_EQ(mouse_state.present, 1);
            SetMouseLimits(0, 2, 79, display_info.last_row);
            mouse_state.pointer_state = POINTER_HIDDEN;
        }
    }

    // Every row in changing colours, with full-width text, so that a
    // restore that misses a cell or a scanline shows.
    void DrawBackground() {
        static const char* LINES[] = {
            "\x88\x9F\x88\xA0 ABC xyz 0123 \x82\xA0\x82\xA2 \x83\x41\x83\x43 |[]{}#$%&",
            "The quick brown fox \x8A\xBF\x8E\x9A jumps over the lazy dog \x81\x9A\x81\x9B",
        };
        for (uint16_t row = 0; row <= display_info.last_row; ++row) {
            for (uint16_t c = 0; c < 2; ++c) {
                text_pen.ink = static_cast<uint8_t>((row + c) % 7 + 1);
                text_pen.paper = static_cast<uint8_t>((row + 3 * c) % 2 == 0 ? 0 : 1);
                text_pen.column = static_cast<uint16_t>(40 * c);
                text_pen.row = row;
                DrawString(LINES[(row + c) % 2]);
            }
        }
    }

    // Shows the pointer where the mouse is, as the viewer leaves it before a command.
    void ShowPointerAt(uint16_t column, uint16_t row) {
        MachineMouseMoveTo(8 * column + 4, 19 * row + 9);
        mouse_state.drawn_column = column;
        mouse_state.drawn_row = row;
        DrawMousePointer(mouse_state.drawn_column, mouse_state.drawn_row, 0);
    }
};

using yt_test::TempDirectory;

}  // namespace dialog_test
