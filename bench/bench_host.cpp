// SPDX-License-Identifier: MIT
// The host's per-frame cost: turning display memory into the window's
// pixels (RenderScreen) for one frame on each adapter, and the snapshot
// (the same pixels, packed and compressed to PNG), and a window's frame of a
// key, drawn from what changed or whole. A window presents at
// most one frame a display refresh, so one RenderScreen must stay far
// below a frame's 16 ms. The idle cost of a window is measured by
// bench/idle_cpu.sh (process CPU time over a few seconds under Xvfb).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/host.h"
#include "platform/host_seam.h"
#include "platform/platform.h"
#include "platform/settings.h"
#include "tests/support/host_records.h"

namespace {

// A machine in the adapter's graphics mode with every byte of display
// memory set, so no shortcut for blank memory flatters the figure.
void EnterGraphics(uint8_t adapter) {
    EnsureMachineStarted();
    machine_settings.adapter = adapter;
    ResetMachine();
    HostReset();
    if (adapter == ADAPTER_HERCULES) {
        WritePortByte(0x3BF, 0x01);
        WritePortByte(0x3B8, 0x0A);
        for (uint32_t i = 0; i < 0x8000; i++)
            HerculesStore(static_cast<uint16_t>(i), static_cast<uint8_t>(i * 37));
        return;
    }
    Registers r;
    r.ax = adapter == ADAPTER_EGA ? 0x0010 : 0x0012;
    Int10(r);
    for (uint32_t i = 0; i < 65536; i++) vga_memory.planes[i] = i * 2654435761u;
}

void BM_RenderScreen(benchmark::State& state) {
    EnterGraphics(static_cast<uint8_t>(state.range(0)));
    std::vector<uint32_t> pixels(SCREEN_MAX_PIXELS);
    int width = 0, height = 0;
    for (auto _ : state) {
        RenderScreen(pixels.data(), width, height);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * width * height);
    state.SetLabel(std::to_string(width) + "x" + std::to_string(height));
}
BENCHMARK(BM_RenderScreen)
    ->Arg(ADAPTER_VGA)
    ->Arg(ADAPTER_EGA)
    ->Arg(ADAPTER_HERCULES)
    ->Unit(benchmark::kMicrosecond);

// A window's frame at scale 2 (1280 x 960) after a key that turns the text
// cursor's two cells on one text row (19 lines of 2 bytes XORed): the
// frame draws only the rows of those lines (range 0), against the frame
// drawn whole (range 1), as every frame was before.
void BM_WindowFrameOfAKey(benchmark::State& state) {
    EnterGraphics(ADAPTER_VGA);
    ScaledScreen screen;
    std::vector<RowBand> bands;
    std::vector<uint32_t> target(1280 * 960);
    DrawScreenChanges(screen, target.data(), 1280, 1280, 960, true, bands);
    bool whole = state.range(0) != 0;
    for (auto _ : state) {
        for (uint32_t line = 0; line < 19; line++)
            for (uint32_t cell = 0; cell < 2; cell++) vga_memory.planes[80 * (19 * 5 + line) + 10 + cell] ^= 0x07070707;
        DrawScreenChanges(screen, target.data(), 1280, 1280, 960, whole, bands);
        benchmark::DoNotOptimize(target.data());
    }
    state.SetLabel(whole ? "drawn whole" : "the changed rows");
}
BENCHMARK(BM_WindowFrameOfAKey)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_WriteSnapshot(benchmark::State& state) {
    EnterGraphics(ADAPTER_VGA);
    std::string path = "/tmp/yt-bench-snapshot-" + std::to_string(getpid()) + ".png";
    for (auto _ : state) benchmark::DoNotOptimize(WriteSnapshot(path));
    std::remove(path.c_str());
}
BENCHMARK(BM_WriteSnapshot)->Unit(benchmark::kMillisecond);

}  // namespace
