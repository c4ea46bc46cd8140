// The viewer's two kinds of screen change on the virtual VGA: a full-page
// redraw (PgDn: clear the text area, draw 22 rows of Shift-JIS text) and a
// one-row scroll (the down arrow on the bottom text row: the text area's
// pixels moved by latched copies, one new row drawn). Each iteration is one
// command with its frame (highlight, text cursor), reported in microseconds.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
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

namespace {

// A long document of mixed rows: ASCII and full-width text, 76 columns each.
std::string BenchDocument() {
    std::string text;
    const std::string kanji = "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x95\xB6\x8F\xCD";  // 日本語の文章
    for (int row = 0; row < 5000; ++row) {
        if (row % 2) {
            for (int i = 0; i < 6; ++i) text += kanji;
            text += "\n";
        } else {
            text += "Row " + std::to_string(row) + ": the quick brown fox jumps over the lazy dog, 0123456789\n";
        }
    }
    return text;
}

bool StartViewer() {
    static std::string directory;
    // Headless, with this build's fonts, unless the environment says otherwise.
    setenv("YT_VIDEO", "headless", 0);
    setenv("YT_DATA_DIR", YT_DATA_BUILD_DIR, 0);
    EnsureMachineStarted();
    if (directory.empty()) {
        char pattern[] = "/tmp/yt_bench_viewer_XXXXXX";
        if (!mkdtemp(pattern)) return false;
        directory = pattern;
        std::ofstream(directory + "/BENCH.TXT", std::ios::binary) << BenchDocument();
    }
    std::filesystem::current_path(directory);
    machine_settings.adapter = ADAPTER_VGA;
    machine_settings.mouse = 0;
    ResetMachine();
    HostReset();
    display_info = {};
    view_state = {};
    document_info = {};
    mouse_state = {};
    text_pen = {};
    fonts = {};
    page_table = {};
    std::strcpy(document_info.path, "BENCH.TXT");
    BuildTitle();
    DetectDisplayAdapter();
    if (display_info.adapter != VGA || !LoadFontsAndStore()) return false;
    ResetGraphicsController();
    StartViewerRun();
    return true;
}

void BM_PageDownRedraw(benchmark::State& state) {
    if (!StartViewer()) {
        state.SkipWithError("the viewer could not start (fonts of this build?)");
        return;
    }
    for (auto _ : state) {
        if (view_state.doc_row + 2u * 22 > document_info.final_row) {
            state.PauseTiming();
            MachineKeyStroke(0x4700);  // Home
            ViewerPass();
            state.ResumeTiming();
        }
        MachineKeyStroke(0x5100);
        ViewerPass();
    }
}
BENCHMARK(BM_PageDownRedraw)->Unit(benchmark::kMicrosecond);

void BM_ScrollOneRow(benchmark::State& state) {
    if (!StartViewer()) {
        state.SkipWithError("the viewer could not start (fonts of this build?)");
        return;
    }
    // The cursor onto the bottom text row: every further down arrow scrolls.
    for (int i = 0; i < 21; ++i) {
        MachineKeyStroke(0x5000);
        ViewerPass();
    }
    for (auto _ : state) {
        if (view_state.doc_row >= document_info.final_row) {
            state.PauseTiming();
            MachineKeyStroke(0x4700);
            ViewerPass();
            for (int i = 0; i < 21; ++i) {
                MachineKeyStroke(0x5000);
                ViewerPass();
            }
            state.ResumeTiming();
        }
        MachineKeyStroke(0x5000);
        ViewerPass();
    }
}
BENCHMARK(BM_ScrollOneRow)->Unit(benchmark::kMicrosecond);

}  // namespace
