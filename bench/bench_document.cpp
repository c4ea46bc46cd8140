// SPDX-License-Identifier: MIT
// Speed of loading a document: LoadDocument of a 4 MB Shift-JIS file into a
// store of conventional and expanded memory, beside a plain read of the same
// file through the same DOS text stream, both in MB/s. Loading should stay
// within a small factor of the plain read.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/core.h"
#include "document/document.h"
#include "platform/platform.h"
#include "platform/settings.h"
#include "tests/support/documents.h"

namespace {

size_t file_bytes = 0;

// A temporary directory with BIG.TXT: lines of 39 kanji and CR LF.
void PrepareFile() {
    static bool done = false;
    if (done) return;
    done = true;
    char pattern[] = "/tmp/yt_bench_document_XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    std::filesystem::current_path(pattern);
    std::string text = yt_test::FourMegabytesOfKanji();
    std::ofstream("BIG.TXT", std::ios::binary) << text;
    file_bytes = text.size();
    std::atexit([] {
        std::filesystem::path dir = std::filesystem::current_path();
        std::filesystem::current_path("/tmp");
        std::filesystem::remove_all(dir);
    });
}

void StartMachine() {
    setenv("YT_VIDEO", "headless", 0);
    EnsureMachineStarted();
    PrepareFile();
    machine_settings.ems_kb = 8192;
    ResetMachine();
    page_table = {};
    yt_test::StartCellStore();
    std::snprintf(document_info.path, PATH_BYTES, "BIG.TXT");
}

void BM_PlainRead(benchmark::State& state) {
    StartMachine();
    for (auto _ : state) {
        DosFile* file = DosOpen(document_info.path, "r, ccs=932");
        uint32_t sum = 0;
        for (int b = DosGetc(file); b != DOS_EOF; b = DosGetc(file)) sum += static_cast<uint32_t>(b);
        DosClose(file);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(file_bytes) * state.iterations());
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

void BM_LoadDocument(benchmark::State& state) {
    StartMachine();
    for (auto _ : state) benchmark::DoNotOptimize(LoadDocument(view_state.doc_column, view_state.doc_row));
    state.SetBytesProcessed(static_cast<int64_t>(file_bytes) * state.iterations());
    state.counters["rows"] = document_info.row_count;
}
BENCHMARK(BM_LoadDocument)->Unit(benchmark::kMillisecond);

}  // namespace
