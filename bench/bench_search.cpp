// SPDX-License-Identifier: MIT
// A search through the whole store: a 4 MB document fills all 51200 rows,
// and N looks for a text that is not there, from the first row to the last
// and round again to the cursor, then shows its message (closed by a
// waiting Esc). Each iteration is one N through the viewer's loop, on each
// adapter; and the matching alone (FindText). Two documents: rows of kanji
// with a needle whose first character no row holds, and rows of English
// with a needle that starts like a phrase of every row ("the lazy cat"
// against "the lazy dog"), so that every "t" is a start to compare on from.
// Target: 20 ms on every adapter.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/core.h"
#include "display/display.h"
#include "document/document.h"
#include "fonts/fonts.h"
#include "host/host.h"
#include "input/input.h"
#include "platform/host_seam.h"
#include "platform/platform.h"
#include "platform/settings.h"
#include "tests/support/documents.h"
#include "tests/support/host_records.h"

namespace {

constexpr int KANJI = 0;
constexpr int ENGLISH = 1;

// For the kanji: two letters no row holds, then the first kanji of every row.
const char* const NEEDLES[] = {"\x82\x60\x82\x60\x88\x9F", "the lazy cat"};  // "ＡＡ" and 88h 9Fh

// Rows of 79 columns of English, one a line, more than the store holds.
std::string EnglishRows() {
    std::string line = "The quick brown fox jumps over the lazy dog; the other two watch the tent too.";
    line.resize(79, '.');
    std::string text;
    for (int row = 0; row < 52000; ++row) text += line + "\n";
    return text;
}

bool StartOnFullStore(uint8_t adapter, int document) {
    static std::string directory;
    setenv("YT_VIDEO", "headless", 0);
    setenv("YT_DATA_DIR", YT_DATA_BUILD_DIR, 0);
    EnsureMachineStarted();
    if (directory.empty()) {
        char pattern[] = "/tmp/yt_bench_search_XXXXXX";
        if (!mkdtemp(pattern)) return false;
        directory = pattern;
        std::ofstream(directory + "/KANJI.TXT", std::ios::binary) << yt_test::FourMegabytesOfKanji();
        std::ofstream(directory + "/ENGLISH.TXT", std::ios::binary) << EnglishRows();
        std::atexit([] { std::filesystem::remove_all(directory); });
    }
    std::filesystem::current_path(directory);
    machine_settings.adapter = adapter;
    machine_settings.mouse = 0;
    machine_settings.data_dir = getenv("YT_DATA_DIR");
    ResetMachine();
    HostReset();
    ResetProgramRecords();
    std::strcpy(document_info.path, document == KANJI ? "KANJI.TXT" : "ENGLISH.TXT");
    BuildTitle();
    DetectDisplayAdapter();
    if (display_info.adapter != adapter || !LoadFontsAndStore()) return false;
    ResetGraphicsController();
    MachineKeyStroke(0x011B);  // closes the message that the document is longer than the store
    StartViewerRun();
    FinishDocumentLayout();
    return page_table.row_capacity == 51200 && document_info.final_row == page_table.row_capacity;
}

void Label(benchmark::State& state) {
    static const char* const ADAPTER_NAMES[] = {"none", "VGA", "EGA", "Hercules"};
    state.SetLabel(std::string(ADAPTER_NAMES[state.range(0)]) +
                   (state.range(1) == KANJI ? ", kanji" : ", English") + ", 51200 rows");
}

void BM_SearchNextNotFound(benchmark::State& state) {
    Label(state);
    if (!StartOnFullStore(static_cast<uint8_t>(state.range(0)), static_cast<int>(state.range(1)))) {
        state.SkipWithError("the viewer did not start on a full store of 51200 rows");
        return;
    }
    std::strcpy(search_state.text, NEEDLES[state.range(1)]);
    for (auto _ : state) {
        MachineKeyStroke(0x316E);  // N
        MachineKeyStroke(0x011B);  // Esc, which closes "not found"
        ViewerPass();
    }
    if (view_state.doc_row != 0 || !MachineKeyboardEmpty())
        state.SkipWithError("the search did not end as not found");
}
// Arguments: adapter (ADAPTER_VGA, ADAPTER_EGA, ADAPTER_HERCULES), document.
BENCHMARK(BM_SearchNextNotFound)
    ->ArgsProduct({{ADAPTER_VGA, ADAPTER_EGA, ADAPTER_HERCULES}, {KANJI, ENGLISH}})
    ->Unit(benchmark::kMillisecond);

void BM_FindTextWholeStore(benchmark::State& state) {
    Label(state);
    if (!StartOnFullStore(static_cast<uint8_t>(state.range(0)), static_cast<int>(state.range(1)))) {
        state.SkipWithError("the viewer did not start on a full store of 51200 rows");
        return;
    }
    TextMatch match;
    const char* needle = NEEDLES[state.range(1)];
    for (auto _ : state) benchmark::DoNotOptimize(FindText(needle, 0, 0, true, match));
}
BENCHMARK(BM_FindTextWholeStore)
    ->ArgsProduct({{ADAPTER_VGA}, {KANJI, ENGLISH}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
