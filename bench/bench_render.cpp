// SPDX-License-Identifier: MIT
// The host converts display memory to pixels every frame it presents; its
// target is 1 ms a frame. Mode 12h on VGA (four planes, 640 x 480) and the
// Hercules graphics page (720 x 348), over display memory full of dots.
#include <benchmark/benchmark.h>

#include <vector>

#include "host/host.h"
#include "platform/hercules.h"
#include "platform/host_seam.h"
#include "platform/platform.h"
#include "platform/settings.h"
#include "tests/support/host_records.h"

namespace {

void PrepareMachine(uint8_t adapter) {
    EnsureMachineStarted();
    machine_settings.adapter = adapter;
    ResetMachine();
    HostReset();
    uint32_t seed = 12345;
    for (uint32_t& cell : vga_memory.planes) cell = seed = seed * 1103515245u + 12345u;
    for (uint8_t& byte : hercules_card.memory)
        byte = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
}

void BM_RenderVgaMode12h(benchmark::State& state) {
    PrepareMachine(ADAPTER_VGA);
    Registers r;
    r.ax = 0x0092;  // mode 12h, keeping the dots
    Int10(r);
    std::vector<uint32_t> pixels(SCREEN_MAX_PIXELS);
    int width = 0, height = 0;
    for (auto _ : state) {
        RenderScreen(pixels.data(), width, height);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_RenderVgaMode12h)->Unit(benchmark::kMicrosecond);

void BM_RenderHercules(benchmark::State& state) {
    PrepareMachine(ADAPTER_HERCULES);
    WritePortByte(0x3B8, 0x0A);
    std::vector<uint32_t> pixels(SCREEN_MAX_PIXELS);
    int width = 0, height = 0;
    for (auto _ : state) {
        RenderScreen(pixels.data(), width, height);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_RenderHercules)->Unit(benchmark::kMicrosecond);

}  // namespace
