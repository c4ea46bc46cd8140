// SPDX-License-Identifier: MIT
// Speed of glyph drawing, the program's inner loop: DrawString of a full
// row of kanji on VGA, in glyphs per second, and a full redraw of the VGA
// document area (22 rows of 80 half-width characters), in pages per second.
// The fonts are synthetic; the speed does not depend on their dots.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "display/display.h"
#include "fonts/fonts.h"
#include "platform/platform.h"
#include "platform/settings.h"

namespace {

void StartVga() {
    static std::vector<uint8_t> half(HALF_WIDTH_FONT_BYTES, 0x5A);
    static std::vector<uint8_t> full(FULL_WIDTH_FONT_BYTES, 0xA5);
    setenv("YT_VIDEO", "headless", 0);
    EnsureMachineStarted();
    machine_settings.adapter = ADAPTER_VGA;
    ResetMachine();
    DetectDisplayAdapter();
    fonts.half_width = half.data();
    fonts.full_width = full.data();
}

void BM_DrawStringKanjiRow(benchmark::State& state) {
    StartVga();
    std::string row;
    for (int i = 0; i < 40; ++i) {  // 40 level-1 kanji: 80 columns
        row += static_cast<char>(0x88 + i % 16);
        row += static_cast<char>(0x9F + i);
    }
    for (auto _ : state) {
        text_pen.column = 0;
        text_pen.row = 5;
        text_pen.ink = 7;
        text_pen.paper = 0;
        DrawString(row.c_str());
        benchmark::DoNotOptimize(vga_memory.planes[5 * 1520]);
    }
    state.counters["glyphs/s"] = benchmark::Counter(40.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawStringKanjiRow);

void BM_RedrawDocumentArea(benchmark::State& state) {
    StartVga();
    std::string row(80, 'x');
    for (auto _ : state) {
        for (uint16_t r = 2; r < 24; ++r) {
            text_pen.column = 0;
            text_pen.row = r;
            text_pen.ink = 7;
            text_pen.paper = 0;
            DrawString(row.c_str());
        }
        benchmark::DoNotOptimize(vga_memory.planes[2 * 1520]);
    }
    state.counters["glyphs/s"] =
        benchmark::Counter(22.0 * 80 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RedrawDocumentArea)->Unit(benchmark::kMicrosecond);

}  // namespace
