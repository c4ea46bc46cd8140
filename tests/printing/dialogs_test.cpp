// SPDX-License-Identifier: MIT
// The printer settings dialog and the print command, driven by scripted
// keys and clicks: the items' marks and highlight (from snapshots taken
// while a dialog is open, against the same texts drawn afterwards), the
// choices each key sequence leaves in print_settings, the first print with
// no "YT3.CFG", the re-triggering through the keyboard buffer, settings
// kept in memory when the file cannot be written, the mouse zones, the
// screen restored, and the progress box's message after a printer error.
#include <sys/stat.h>

#include "printing/texts.h"
#include "printing_fixture.h"
#include "support/host_records.h"
#include "support/screen.h"

using namespace printing_test;

namespace {

using yt_test::ReadPng;
using yt_test::Screen;
using yt_test::TakeScreen;

// The pixels of cells left..right of one text row (VGA: 19 scanlines a row).
std::vector<uint32_t> Cells(const Screen& s, int left, int right, int row) {
    std::vector<uint32_t> out;
    for (int y = 19 * row; y < 19 * row + 19 && y < s.height; ++y)
        for (int x = 8 * left; x < 8 * (right + 1) && x < s.width; ++x)
            out.push_back(s.pixels[static_cast<size_t>(y) * s.width + x]);
    return out;
}

constexpr uint8_t INK_BLACK = 0, INK_GREY = 7, PAPER_BLUE = 1, PAPER_GREY = 7;

class PrintDialogsTest : public PrintingFixture {
protected:
    void SetUp() override { Start(0); }
    void Start(uint8_t mouse) {
        StartMachine(ADAPTER_VGA, mouse);
        StartScreenAndStore();
        // Fonts with a shape per glyph, so that every text shows as itself.
        for (size_t i = 0; i < half_.size(); ++i) half_[i] = static_cast<uint8_t>(i * 37 + (i >> 4));
        for (size_t i = 0; i < 32; ++i) half_[16 * ' ' + i % 16] = 0;
        for (size_t i = 0; i < full_.size(); ++i) full_[i] = static_cast<uint8_t>(i * 29 + (i >> 5) * 3);
        // A screen of text for the dialogs to cover and restore.
        for (uint16_t row = 0; row <= display_info.last_row; ++row) {
            text_pen = {0, row, static_cast<uint8_t>(row % 7 + 1), static_cast<uint8_t>(row % 2)};
            DrawString(
                "The quick brown fox \x8A\xBF\x8E\x9A jumps over the lazy dog, 0123456789 ABCDEFGH ++");
        }
        DrawKeyWord(62, " Printer ");
        SetDocument({"abc", "def", "ghi"});
        if (mouse) {
            mouse_state.present = MouseReset();
            ASSERT_EQ(mouse_state.present, 1);
            SetMouseLimits(0, 2, 79, display_info.last_row);
            mouse_state.pointer_state = POINTER_HIDDEN;
            MachineMouseMoveTo(8 * 10 + 4, 19 * 20 + 9);
            mouse_state.drawn_column = 10;
            mouse_state.drawn_row = 20;
            DrawMousePointer(10, 20, 0);
        }
    }
    void WriteConfig(const std::string& bytes) { WriteFileBytes(dir_.path() / "YT3.CFG", S(bytes)); }
    std::filesystem::path Snapshot(const char* name) const { return dir_.path() / name; }

    // The snapshot shows text at (column, row) in these colours: the same
    // text is drawn there now and the cells compared.
    void ExpectShows(const Screen& snapshot, uint16_t column, uint16_t row, const std::string& text,
                     uint8_t ink, uint8_t paper) {
        ASSERT_FALSE(snapshot.pixels.empty()) << "no snapshot";
        text_pen = {column, row, ink, paper};
        DrawString(text.c_str());
        int right = column + static_cast<int>(text.size()) - 1;
        EXPECT_EQ(Cells(snapshot, column, right, row), Cells(TakeScreen(), column, right, row))
            << "cells " << column << ".." << right << " of row " << row;
    }

    // All eight items of the settings dialog: "◎" on the model and the port
    // of the settings, the selection highlighted.
    void ExpectSettingsItems(const Screen& snapshot, int16_t model, int16_t port, uint16_t selection) {
        struct Item {
            uint16_t column, row;
            const char* current;
            const char* other;
            bool is_current;
        };
        const Item items[8] = {
            {32, 4, SETTINGS_EPSON9_CURRENT, SETTINGS_EPSON9_OTHER, model == EPSON9PIN},
            {32, 5, SETTINGS_EPSON24_CURRENT, SETTINGS_EPSON24_OTHER, model == EPSON24PIN},
            {32, 6, SETTINGS_LASERJET_CURRENT, SETTINGS_LASERJET_OTHER, model == LASERJET},
            {32, 8, SETTINGS_LPT1_CURRENT, SETTINGS_LPT1_OTHER, port == 0},
            {32, 9, SETTINGS_LPT2_CURRENT, SETTINGS_LPT2_OTHER, port == 1},
            {32, 10, SETTINGS_LPT3_CURRENT, SETTINGS_LPT3_OTHER, port == 2},
            {32, 11, SETTINGS_LPT4_CURRENT, SETTINGS_LPT4_OTHER, port == 3},
            {34, 13, SETTINGS_EXIT, SETTINGS_EXIT, false},
        };
        for (uint16_t i = 0; i < 8; ++i) {
            SCOPED_TRACE("item " + std::to_string(i + 1));
            bool highlighted = i + 1 == selection;
            ExpectShows(snapshot, items[i].column, items[i].row,
                        items[i].is_current ? items[i].current : items[i].other,
                        highlighted ? INK_GREY : INK_BLACK, highlighted ? PAPER_BLUE : PAPER_GREY);
        }
    }
};

// ---------------------------------------------------------------------------
// The settings dialog.

struct SettingsKeyCase {
    const char* name;
    const char* script;
    int16_t model;  // after the dialog, starting from LaserJet on LPT4
    int16_t port;
};

TEST_F(PrintDialogsTest, SettingsDialogKeys) {
    const SettingsKeyCase cases[] = {
        {"Esc at once changes nothing", "key Esc\n", LASERJET, 3},
        {"Down, Enter on item 2, Esc", "key Down\nkey Enter\nkey Esc\n", EPSON24PIN, 3},
        {"Up on item 1 stays on item 1", "key Up\nkey Up\nkey Enter\nkey Esc\n", EPSON9PIN, 3},
        {"Down on item 8 stays on item 8, Enter closes",
         "key Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey "
         "Enter\n",
         LASERJET, 3},
        {"a port, then the exit item; the port stays chosen",
         "key Down\nkey Down\nkey Down\nkey Down\nkey Enter\nkey Down\nkey Down\nkey Down\nkey Enter\n",
         LASERJET, 1},
        {"other keys are read and change nothing",
         "key a\nkey Tab\nkey Space\nkey Left\nkey Enter\nkey Esc\n", EPSON9PIN, 3},
        {"model and port in one visit",
         "key Down\nkey Enter\nkey Down\nkey Down\nkey Down\nkey Down\nkey Enter\nkey Esc\n", EPSON24PIN, 2},
    };
    for (const SettingsKeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        print_settings = {LASERJET, 3};
        Screen before = TakeScreen();
        ScriptLoadText(c.script);
        PrinterSettingsDialog();
        EXPECT_EQ(print_settings.model, c.model);
        EXPECT_EQ(print_settings.port, c.port);
        EXPECT_TRUE(MachineKeyboardEmpty());
        EXPECT_TRUE(TakeScreen() == before) << "screen not restored";
        EXPECT_FALSE(std::filesystem::exists(dir_.path() / "YT3.CFG")) << "the dialog itself writes no file";
    }
}

TEST_F(PrintDialogsTest, SettingsDialogMovesTheMarkAtEnter) {
    print_settings = {EPSON9PIN, 0};
    ScriptLoadText("key Tab\nsnapshot first.png\nkey Down\nkey Enter\nsnapshot chosen.png\nkey Esc\n");
    PrinterSettingsDialog();
    Screen first = ReadPng(Snapshot("first.png"));
    Screen chosen = ReadPng(Snapshot("chosen.png"));
    {
        SCOPED_TRACE("at opening");
        ExpectSettingsItems(first, EPSON9PIN, 0, 1);
        ExpectShows(first, 30, 2, SETTINGS_TITLE, 0, 4);
    }
    {
        SCOPED_TRACE("after Enter on item 2");
        ExpectSettingsItems(chosen, EPSON24PIN, 0, 2);
    }
}

struct ClickCase {
    const char* name;
    const char* script;
    int16_t model;  // starting from 9-pin on LPT1
    int16_t port;
};

TEST_F(PrintDialogsTest, SettingsDialogClicks) {
    Start(1);
    const ClickCase cases[] = {
        {"row 8, column 41: past the port zone", "click 41 8\nkey Esc\n", EPSON9PIN, 0},
        {"row 9, column 31: LPT2", "click 31 9\nkey Esc\n", EPSON9PIN, 1},
        {"row 6, column 48: the last column of the model zone", "click 48 6\nkey Esc\n", LASERJET, 0},
        {"row 6, column 49: outside", "click 49 6\nkey Esc\n", EPSON9PIN, 0},
        {"row 13, column 36 closes the dialog", "click 40 5\nclick 36 13\n", EPSON24PIN, 0},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        print_settings = {EPSON9PIN, 0};
        // The dialog reads the mouse once more as it closes.
        ScriptLoadText(std::string(c.script) + "wait 1\nwait 1\n");
        PrinterSettingsDialog();
        EXPECT_EQ(print_settings.model, c.model);
        EXPECT_EQ(print_settings.port, c.port);
        EXPECT_EQ(mouse_state.pointer_state, POINTER_SHOWN);
    }
}

// ---------------------------------------------------------------------------
// The print command.

TEST_F(PrintDialogsTest, FirstPrintWithoutConfigAsksForTheSettingsFirst) {
    ScriptLoadText(
        "key Tab\nsnapshot settings.png\nkey Down\nkey Down\nkey Down\nkey Down\nkey Enter\nkey Esc\n");
    PrintCommand();
    ExpectSettingsItems(ReadPng(Snapshot("settings.png")), EPSON9PIN, 0, 1);
    EXPECT_EQ(ReadFileBytes(dir_.path() / "YT3.CFG"), S("EPSON9PIN\r\r\nLPT2\r\r\n"));
    EXPECT_FALSE(MachineKeyboardEmpty());
    EXPECT_EQ(ReadKey(), 0x1970) << "P re-triggers the print command";

    // The main loop's next pass: the print dialog, with the settings as stored.
    ScriptLoadText("snapshot print.png\nkey Esc\n");
    PrintCommand();
    Screen print = ReadPng(Snapshot("print.png"));
    ExpectShows(print, 31, 3, std::string(PRINT_MODEL_LABEL) + " Epson 9-pin", 0, 7);
    ExpectShows(print, 31, 4, std::string(PRINT_PORT_LABEL) + " LPT2", 0, 7);
    ExpectShows(print, 30, 2, PRINT_TITLE, 0, 4);
    ExpectShows(print, 30, 5, PRINT_RULE, 0, 7);
    ExpectShows(print, 39, 7, PRINT_BUTTON_START, INK_GREY, PAPER_BLUE);
    ExpectShows(print, 39, 9, PRINT_BUTTON_SETTINGS, INK_BLACK, PAPER_GREY);
    ExpectShows(print, 39, 11, PRINT_BUTTON_CANCEL, INK_BLACK, PAPER_GREY);
    EXPECT_TRUE(MachineKeyboardEmpty());
    EXPECT_FALSE(std::filesystem::exists(PortPath(0)));
}

TEST_F(PrintDialogsTest, AnInvalidPortLineStartsTheSettingsFromTheDefaults) {
    WriteConfig("LASERJET\nLPT9\n");
    ScriptLoadText("key Esc\n");
    PrintCommand();
    EXPECT_EQ(ReadFileBytes(dir_.path() / "YT3.CFG"), S("EPSON9PIN\r\r\nLPT1\r\r\n"));
    EXPECT_EQ(ReadKey(), 0x1970);
}

TEST_F(PrintDialogsTest, ShowsTheModelAndPortOfTheFile) {
    WriteConfig("LASERJET\r\nLPT3\r\n");
    ScriptLoadText("snapshot print.png\nkey Esc\n");
    PrintCommand();
    Screen print = ReadPng(Snapshot("print.png"));
    ExpectShows(print, 31, 3, std::string(PRINT_MODEL_LABEL) + " Laserjet II", 0, 7);
    ExpectShows(print, 31, 4, std::string(PRINT_PORT_LABEL) + " LPT3", 0, 7);
}

TEST_F(PrintDialogsTest, ManyPrintCommandsLeaveNoFileOpen) {
    WriteConfig("EPSON24PIN\nLPT2\n");
    for (int i = 0; i < 200; ++i) {
        ScriptLoadText("key Esc\n");
        PrintCommand();
        ASSERT_TRUE(MachineKeyboardEmpty()) << "command " << i << " asked for the settings";
    }
    DosFile* other = DosOpen("YT3.CFG", "r");
    ASSERT_NE(other, nullptr) << "no file can be opened after the commands";
    DosClose(other);
}

struct PrintKeyCase {
    const char* name;
    const char* script;
    bool prints;
};

TEST_F(PrintDialogsTest, PrintDialogKeys) {
    const PrintKeyCase cases[] = {
        {"Esc cancels", "key Esc\n", false},
        {"Down, Down, Enter is cancel", "key Down\nkey Down\nkey Enter\n", false},
        {"Down stops at button 3", "key Down\nkey Down\nkey Down\nkey Down\nkey Enter\n", false},
        {"Up stays on button 1 and Enter prints", "key Up\nkey Up\nkey Enter\n", true},
        {"Enter prints", "key Enter\n", true},
        {"Down, Up, Enter prints", "key Down\nkey Up\nkey Enter\n", true},
        {"other keys change nothing", "key x\nkey Right\nkey Enter\n", true},
    };
    WriteConfig("EPSON9PIN\nLPT1\n");
    for (const PrintKeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(PortPath(0));
        Screen before = TakeScreen();
        ScriptLoadText(c.script);
        PrintCommand();
        EXPECT_TRUE(TakeScreen() == before) << "screen not restored";
        EXPECT_TRUE(MachineKeyboardEmpty());
        // The job's bytes are the page loop's (tested there); here: a job or none.
        Bytes got = Capture();
        EXPECT_EQ(!got.empty(), c.prints);
        if (c.prints) {
            EXPECT_EQ(Bytes(got.end() - 2, got.end()), B({0x1B, '@'})) << "the reset after the job";
        }
    }
}

TEST_F(PrintDialogsTest, TheSettingsButtonWritesAndReopens) {
    WriteConfig("EPSON9PIN\nLPT1\n");
    ScriptLoadText("key Down\nkey Enter\nkey Esc\n");
    PrintCommand();
    // Esc in the settings dialog: the unchanged settings are written all the same.
    EXPECT_EQ(ReadFileBytes(dir_.path() / "YT3.CFG"), S("EPSON9PIN\r\r\nLPT1\r\r\n"));
    EXPECT_EQ(ReadKey(), 0x1950) << "P reopens the print dialog";
    EXPECT_FALSE(std::filesystem::exists(PortPath(0)));
}

TEST_F(PrintDialogsTest, SettingsThatCannotBeStoredStayInMemory) {
    std::filesystem::create_directory(dir_.path() / "YT3.CFG");
    ScriptLoadText("key Down\nkey Enter\nkey Esc\n");
    PrintCommand();
    EXPECT_EQ(printer_status.settings_in_memory, 1);
    EXPECT_EQ(ReadKey(), 0x1970);
    // The re-triggered command shows the print dialog, not the settings again.
    ScriptLoadText("snapshot print.png\nkey Esc\n");
    PrintCommand();
    EXPECT_TRUE(MachineKeyboardEmpty()) << "no further re-trigger";
    ExpectShows(ReadPng(Snapshot("print.png")), 31, 3, std::string(PRINT_MODEL_LABEL) + " Epson 24-pin", 0,
                7);
    EXPECT_EQ(print_settings.model, EPSON24PIN);
}

struct PrintClickCase {
    const char* name;
    const char* script;
    bool prints;
};

TEST_F(PrintDialogsTest, PrintDialogClicks) {
    Start(1);
    WriteConfig("EPSON9PIN\nLPT1\n");
    const PrintClickCase cases[] = {
        {"a click on button 1 prints", "click 39 7\n", true},
        {"a click on button 3 cancels", "click 54 11\n", false},
        {"row 8 does nothing", "click 45 8\nkey Esc\n", false},
        {"column 55 does nothing", "click 55 7\nkey Esc\n", false},
        {"column 38 does nothing", "click 38 7\nkey Esc\n", false},
    };
    for (const PrintClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(PortPath(0));
        ScriptLoadText(std::string(c.script) + "wait 1\nwait 1\n");
        PrintCommand();
        // A job does not read the mouse: the button of a click that started
        // one is still down. Let it go before the next case.
        MachineMouseButtons(0);
        EXPECT_EQ(!Capture().empty(), c.prints);
        EXPECT_EQ(mouse_state.pointer_state, POINTER_SHOWN);
    }
}

// Ports that fail each their own way, all told by the progress box: a file
// that cannot be opened refuses the first byte; /dev/full takes the bytes
// of a one-row job into the port and fails only when they are written out,
// at the status read after the job; a FIFO that nobody reads times out.
TEST_F(PrintDialogsTest, APrinterErrorIsShownInTheProgressBox) {
    ASSERT_EQ(mkfifo((dir_.path() / "unread.fifo").c_str(), 0600), 0);
    const struct {
        const char* name;
        std::string port;
    } cases[] = {
        {"missing directory", (dir_.path() / "missing" / "LPT1.PRN").string()},
        {"full device", "/dev/full"},
        {"FIFO without a reader", (dir_.path() / "unread.fifo").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(0);
        printer_ports.timeout_ms = 100;
        SetDocument({"abc"});
        WriteConfig("EPSON9PIN\nLPT1\n");
        machine_settings.lpt[0] = c.port;
        Screen before = TakeScreen();
        std::filesystem::remove(Snapshot("error.png"));
        ScriptLoadText("key Enter\nsnapshot error.png\nkey Space\n");
        PrintCommand();
        EXPECT_EQ(printer_status.failed, 1);
        EXPECT_TRUE(TakeScreen() == before) << "screen not restored after the message";
        Screen error = ReadPng(Snapshot("error.png"));
        ExpectShows(error, 30, 9, PRINTER_ERROR_MESSAGE, 4, 7);
        ExpectShows(error, 35, 11, "1 \x8D\x73 ", 0, 7);
    }
}

}  // namespace
