// SPDX-License-Identifier: MIT
// The viewer's two kinds of screen change on each adapter: a full-page
// redraw (PgDn: clear the text area, draw a page of Shift-JIS text) and a
// one-row scroll (the down arrow on the bottom text row: the text area's
// pixels moved by latched copies or bank moves, one new row drawn). Each
// iteration is one command with its frame (highlight, text cursor), in
// microseconds. Targets on VGA: a page of kanji (22 rows of 39) within
// 50 us, a one-row scroll within 20 us.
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
#include "tests/support/host_records.h"

namespace {

// Long documents: MIXED.TXT of alternating ASCII and full-width rows (76
// and 72 columns), KANJI.TXT of rows of 39 kanji (78 columns, a full row).
std::string MixedDocument() {
    std::string text;
    const std::string kanji = "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x95\xB6\x8F\xCD";  // 日本語の文章
    for (int row = 0; row < 5000; ++row) {
        if (row % 2) {
            for (int i = 0; i < 6; ++i) text += kanji;
            text += "\n";
        } else {
            text +=
                "Row " + std::to_string(row) + ": the quick brown fox jumps over the lazy dog, 0123456789\n";
        }
    }
    return text;
}

std::string KanjiDocument() {
    std::string text;
    for (int row = 0; row < 5000; ++row) {
        for (int i = 0; i < 39; ++i) {  // level-1 kanji, 889Fh onward
            int n = (row * 39 + i) % (31 * 94);
            int lead = 0x88 + n / 188, trail = n % 188;
            text += static_cast<char>(lead);
            text += static_cast<char>(trail < 63 ? 0x40 + trail : 0x41 + trail);
        }
        text += "\n";
    }
    return text;
}

constexpr int MIXED = 0;
constexpr int KANJI = 1;

bool StartViewer(uint8_t adapter, int document) {
    static std::string directory;
    // Headless, with this build's fonts, unless the environment says otherwise.
    setenv("YT_VIDEO", "headless", 0);
    setenv("YT_DATA_DIR", YT_DATA_BUILD_DIR, 0);
    EnsureMachineStarted();
    if (directory.empty()) {
        char pattern[] = "/tmp/yt_bench_viewer_XXXXXX";
        if (!mkdtemp(pattern)) return false;
        directory = pattern;
        std::ofstream(directory + "/MIXED.TXT", std::ios::binary) << MixedDocument();
        std::ofstream(directory + "/KANJI.TXT", std::ios::binary) << KanjiDocument();
        std::atexit([] { std::filesystem::remove_all(directory); });
    }
    std::filesystem::current_path(directory);
    machine_settings.adapter = adapter;
    machine_settings.mouse = 0;
    machine_settings.data_dir = getenv("YT_DATA_DIR");  // another benchmark may have pointed it elsewhere
    ResetMachine();
    HostReset();
    ResetProgramRecords();
    std::strcpy(document_info.path, document == KANJI ? "KANJI.TXT" : "MIXED.TXT");
    BuildTitle();
    DetectDisplayAdapter();
    if (display_info.adapter != adapter || !LoadFontsAndStore()) return false;
    ResetGraphicsController();
    StartViewerRun();
    FinishDocumentLayout();
    return true;
}

void Label(benchmark::State& state) {
    static const char* const ADAPTER_NAMES[] = {"none", "VGA", "EGA", "Hercules"};
    state.SetLabel(std::string(ADAPTER_NAMES[state.range(0)]) +
                   (state.range(1) == KANJI ? ", kanji" : ", mixed"));
}

void BM_PageDownRedraw(benchmark::State& state) {
    Label(state);
    if (!StartViewer(static_cast<uint8_t>(state.range(0)), static_cast<int>(state.range(1)))) {
        state.SkipWithError("the viewer could not start (fonts of this build?)");
        return;
    }
    for (auto _ : state) {
        uint16_t page = static_cast<uint16_t>(display_info.last_row - 2);
        if (view_state.doc_row + 2u * page > document_info.final_row) {
            state.PauseTiming();
            MachineKeyStroke(0x4700);  // Home
            ViewerPass();
            state.ResumeTiming();
        }
        MachineKeyStroke(0x5100);
        ViewerPass();
    }
}
// Arguments: adapter (ADAPTER_VGA, ADAPTER_EGA, ADAPTER_HERCULES), document.
BENCHMARK(BM_PageDownRedraw)
    ->ArgsProduct({{ADAPTER_VGA, ADAPTER_EGA, ADAPTER_HERCULES}, {MIXED, KANJI}})
    ->Unit(benchmark::kMicrosecond);

void BM_ScrollOneRow(benchmark::State& state) {
    Label(state);
    if (!StartViewer(static_cast<uint8_t>(state.range(0)), static_cast<int>(state.range(1)))) {
        state.SkipWithError("the viewer could not start (fonts of this build?)");
        return;
    }
    // The cursor onto the bottom text row: every further down arrow scrolls.
    int to_bottom = display_info.last_row - 3;
    for (int i = 0; i < to_bottom; ++i) {
        MachineKeyStroke(0x5000);
        ViewerPass();
    }
    for (auto _ : state) {
        if (view_state.doc_row >= document_info.final_row) {
            state.PauseTiming();
            MachineKeyStroke(0x4700);
            ViewerPass();
            for (int i = 0; i < to_bottom; ++i) {
                MachineKeyStroke(0x5000);
                ViewerPass();
            }
            state.ResumeTiming();
        }
        MachineKeyStroke(0x5000);
        ViewerPass();
    }
}
BENCHMARK(BM_ScrollOneRow)
    ->ArgsProduct({{ADAPTER_VGA, ADAPTER_EGA, ADAPTER_HERCULES}, {KANJI}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
