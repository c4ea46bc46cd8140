// SPDX-License-Identifier: MIT
// Speed of loading a document that is converted as it is read: LoadDocument
// of the same 4 MB of Japanese text saved as Shift-JIS (read as it stands),
// UTF-8, EUC-JP, ISO-2022-JP and UTF-16LE (without a mark, recognised by its
// zero bytes), in MB of Shift-JIS text per second, and the recognition of a
// file alone (DosOpen with "r, ccs=932" and DosClose). A converted load
// should stay within a small factor of the Shift-JIS one.
#include <benchmark/benchmark.h>
#include <iconv.h>
#include <stdlib.h>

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

struct BenchFiles {
    std::string directory;  // absolute, so the benchmark keeps the current directory
    size_t sjis_bytes = 0;  // size of the Shift-JIS form
};
BenchFiles bench_files;

std::string Convert(const std::string& text, const char* to) {
    iconv_t cd = iconv_open(to, "UTF-8");
    std::string out(text.size() * 3 + 16, '\0');
    char* in = const_cast<char*>(text.data());
    size_t in_left = text.size();
    char* o = out.data();
    size_t out_left = out.size();
    iconv(cd, &in, &in_left, &o, &out_left);
    iconv(cd, nullptr, nullptr, &o, &out_left);  // ISO-2022-JP's return to ASCII
    iconv_close(cd);
    out.resize(out.size() - out_left);
    return out;
}

// Lines of kana, kanji and punctuation with CR LF, written in each encoding.
void PrepareFiles() {
    if (!bench_files.directory.empty()) return;
    char pattern[] = "/tmp/yt_bench_enc_XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    bench_files.directory = pattern;
    const std::string line = "日本語のテキストを読み込む速さを測る、漢字とかなの行。ABC 123\r\n";
    std::string text;
    while (text.size() < (4u << 20)) text += line;
    const char* const ENCODINGS[][2] = {{"SJIS.TXT", "CP932"},
                                        {"UTF8.TXT", nullptr},
                                        {"EUC.TXT", "EUC-JP"},
                                        {"JIS.TXT", "ISO-2022-JP"},
                                        {"UTF16.TXT", "UTF-16LE"}};
    for (const auto& encoding : ENCODINGS) {
        std::string bytes = encoding[1] == nullptr ? text : Convert(text, encoding[1]);
        std::ofstream(bench_files.directory + "/" + encoding[0], std::ios::binary) << bytes;
        if (encoding[1] != nullptr && std::string(encoding[1]) == "CP932")
            bench_files.sjis_bytes = bytes.size();
    }
    std::atexit([] { std::filesystem::remove_all(bench_files.directory); });
}

void StartMachine(const char* name) {
    setenv("YT_VIDEO", "headless", 0);
    EnsureMachineStarted();
    PrepareFiles();
    machine_settings.ems_kb = 8192;
    ResetMachine();
    page_table = {};
    yt_test::StartCellStore();
    std::snprintf(document_info.path, PATH_BYTES, "%s/%s", bench_files.directory.c_str(), name);
}

void BM_LoadEncodedDocument(benchmark::State& state, const char* name) {
    StartMachine(name);
    for (auto _ : state) benchmark::DoNotOptimize(LoadDocument(view_state.doc_column, view_state.doc_row));
    state.SetBytesProcessed(static_cast<int64_t>(bench_files.sjis_bytes) * state.iterations());
    state.counters["rows"] = document_info.row_count;
}
BENCHMARK_CAPTURE(BM_LoadEncodedDocument, shift_jis, "SJIS.TXT")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadEncodedDocument, utf8, "UTF8.TXT")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadEncodedDocument, euc_jp, "EUC.TXT")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadEncodedDocument, iso_2022_jp, "JIS.TXT")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadEncodedDocument, utf16le, "UTF16.TXT")->Unit(benchmark::kMillisecond);

// Recognition alone: the 64 KB prefix read and judged at every open.
void BM_RecogniseDocument(benchmark::State& state, const char* name) {
    StartMachine(name);
    for (auto _ : state) {
        DosFile* file = DosOpen(document_info.path, "r, ccs=932");
        benchmark::DoNotOptimize(file);
        DosClose(file);
    }
}
BENCHMARK_CAPTURE(BM_RecogniseDocument, shift_jis, "SJIS.TXT")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RecogniseDocument, utf8, "UTF8.TXT")->Unit(benchmark::kMicrosecond);

}  // namespace
