// SPDX-License-Identifier: MIT
// What every reader of the store shows after a shorter document, an empty
// one and one that cannot be opened are loaded over a long one with kanji
// everywhere in expanded memory: the viewer's screens (first screen, End,
// the text cursor on full-width characters), the mouse pointer's width over
// every text row, the printout and the cells dump. Each is taken twice,
// once as the loader clears (only up to the store's high-water mark of
// written rows) and once with that mark at the top of the store before
// every load, which clears column 0 of every row: the two must not differ.
#include "core/viewer_fixture.h"
#include "platform/printer.h"
#include "support/host_records.h"

namespace viewer_test {
namespace {

// Rows of kanji to column 79 (so that stale cells lie in every column),
// with their number in front.
std::string KanjiLines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        std::string line = std::to_string(i);
        while (line.size() < 78) line += "\x8A\xBF";
        text += line.substr(0, 78) + "\n";
    }
    return text;
}

// A screen's pixels, folded into 64 bits (FNV-1a): the screens of the two
// runs are compared, not kept.
uint64_t Digest(const Screen& screen) {
    uint64_t h = 14695981039346656037ull;
    for (uint32_t pixel : screen.pixels) h = (h ^ pixel) * 1099511628211ull;
    return h;
}

struct Seen {
    std::vector<uint64_t> screens;
    std::string dump, printout;
    bool operator==(const Seen&) const = default;
};

class ReloadReadersTest : public ViewerFixture {
protected:
    bool whole_store = false;

    void Load(const char* path) {
        std::strcpy(document_info.path, path);
        if (whole_store) page_table.written_rows = static_cast<uint16_t>(page_table.row_capacity + 1);
        // A document that cannot be opened says so in a message window: Esc closes it.
        if (!std::filesystem::exists(path)) ScriptLoadText("key Esc\nwait 3600000\n");
        StartViewerRun();
        FinishDocumentLayout();
    }

    void Look(Seen& seen) {
        seen.screens.push_back(Digest(TakeScreen()));
        Key(END);
        seen.screens.push_back(Digest(TakeScreen()));
        Key(RIGHT);  // onto the second half of a kanji, if the row has one
        seen.screens.push_back(Digest(TakeScreen()));
        // The pointer over text rows and the key bar, on a column where the
        // long document had the first half of a kanji.
        for (int row : {2, 3, 12, display_info.last_row - 1, display_info.last_row + 0}) {
            MachineMouseMoveTo(8 * 41 + 4, 19 * row + 9);
            Key(SPACE);  // read and ignored: one pass that moves the pointer
            seen.screens.push_back(Digest(TakeScreen()));
        }
        DumpCells(seen.dump);
        std::string port = directory + "/LPT1.PRN";
        std::remove(port.c_str());
        machine_settings.lpt[0] = port;
        print_settings.model = EPSON9PIN;
        print_settings.port = 0;
        EraseMousePointer(mouse_state.drawn_column, mouse_state.drawn_row, 0);
        mouse_state.pointer_state = POINTER_HIDDEN;
        PrintDocument();
        FlushPrinters();
        seen.printout = ReadHostFile(port);
    }

    std::vector<Seen> Run(bool whole) {
        whole_store = whole;
        std::vector<Seen> seen;
        machine_settings.conv_kb = 270;  // the fonts, the printing buffers and a few pages
        Start(ADAPTER_VGA, KanjiLines(800), 1, false);
        // The long document reaches the EMS pages.
        EXPECT_GT(page_table.ems_pages, 0);
        EXPECT_LT(page_table.conventional_pages * 512u / 5, 800u);
        WriteHostFile("SHORT.TXT", KanjiLines(40) + "AB");
        WriteHostFile("EMPTY.TXT", "");
        for (const char* path : {"DOC.TXT", "SHORT.TXT", "EMPTY.TXT", "DOC.TXT", "NOSUCH.TXT", "SHORT.TXT"}) {
            Load(path);
            Look(seen.emplace_back());
        }
        return seen;
    }
};

TEST_F(ReloadReadersTest, ScreensPointerPrintoutAndDumpAsAfterAClearOfEveryRow) {
    std::vector<Seen> marked = Run(false);
    std::vector<Seen> cleared = Run(true);
    ASSERT_EQ(marked.size(), cleared.size());
    for (size_t i = 0; i < marked.size(); ++i) {
        SCOPED_TRACE("load " + std::to_string(i));
        ASSERT_EQ(marked[i].screens.size(), cleared[i].screens.size());
        for (size_t k = 0; k < marked[i].screens.size(); ++k)
            EXPECT_EQ(marked[i].screens[k], cleared[i].screens[k]) << "screen " << k;
        EXPECT_TRUE(marked[i].dump == cleared[i].dump) << "cells dump";
        EXPECT_FALSE(marked[i].printout.empty());
        EXPECT_TRUE(marked[i].printout == cleared[i].printout) << "printout";
    }
}

}  // namespace
}  // namespace viewer_test
