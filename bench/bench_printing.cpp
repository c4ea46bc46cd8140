// SPDX-License-Identifier: MIT
// A whole print job of a 2000-row document on each printer model: the page
// loop, the rasterisers (the 24-dot ones reading "YT32.FNT" a record per
// glyph) and the drivers sending every byte through the printer BIOS into
// a capture file. Reports the time per row and the bytes sent per row.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/core.h"
#include "display/display.h"
#include "document/document.h"
#include "fonts/fonts.h"
#include "platform/platform.h"
#include "platform/printer.h"
#include "platform/settings.h"
#include "printing/printing.h"

namespace {

// Both the number of rows laid out and the divisor of the per-row figures, so the two cannot drift
// apart.
constexpr uint16_t ROWS = 2000;

// Owns the memory that the global font and print buffer pointers refer to after SetUpOnce, so its
// vectors must not be resized or destroyed while a job can still run.
struct PrintBench {
    std::filesystem::path dir;
    std::vector<uint8_t> band = std::vector<uint8_t>(BAND_BUFFER_BYTES);
    std::vector<uint8_t> line = std::vector<uint8_t>(PRINTER_LINE_BUFFER_BYTES);
    std::vector<uint8_t> half = std::vector<uint8_t>(HALF_WIDTH_FONT_BYTES);
    std::vector<uint8_t> full = std::vector<uint8_t>(FULL_WIDTH_FONT_BYTES);
    ~PrintBench() {
        if (dir.empty()) return;
        // The error_code overload reports failure without throwing, since an exception leaving a
        // destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

// Once: a machine in a graphics mode, fonts of random dots, a document of
// mixed half-width and full-width text with a form feed now and then.
PrintBench& SetUpOnce() {
    static PrintBench bench;
    static bool ready = false;
    // Set only at the end of the setup; later calls return here, so every printer model prints the
    // same document with the same fonts.
    if (ready) return bench;
    setenv("YT_VIDEO", "headless", 0);
    char pattern[] = "/tmp/yt_bench_printing_XXXXXX";
    bench.dir = mkdtemp(pattern);
    std::filesystem::current_path(bench.dir);
    EnsureMachineStarted();
    machine_settings.lpt[0] = (bench.dir / "LPT1.PRN").string();
    machine_settings.data_dir = bench.dir.string();
    ResetMachine();
    DetectDisplayAdapter();
    AllocateConventionalPages();
    ComputeRowCapacity();

    // A fixed seed gives the same dots on every run, which keeps the figures comparable.
    std::mt19937 random(7);
    // ANDing two draws sets each bit with a chance of one in four, so about a quarter of the dots
    // are on.
    for (uint8_t& b : bench.half) b = static_cast<uint8_t>(random() & random());
    for (uint8_t& b : bench.full) b = static_cast<uint8_t>(random() & random());
    fonts.half_width = bench.half.data();
    fonts.full_width = bench.full.data();
    print_buffers.band_buffer = bench.band.data();
    print_buffers.printer_line_buffer = bench.line.data();
    std::vector<uint8_t> printer_font(PRINTER_FONT_FILE_BYTES);
    for (uint8_t& b : printer_font) b = static_cast<uint8_t>(random() & random());
    // The temporary stream is closed at the end of this statement, so the whole font is in the
    // file before a job starts.
    std::ofstream(bench.dir / "YT32.FNT", std::ios::binary)
        .write(reinterpret_cast<const char*>(printer_font.data()),
               static_cast<std::streamsize>(printer_font.size()));

    // The spaces after the escapes matter: without the last one, the digits would be taken into
    // the \xA1 escape.
    const char* text =
        "Yomitoria \x88\x9F\x88\xA0\x88\xA1 \x83\x41\x83\x43 \xB1\xB2\xB3 \x84\xA0\x84\xA1 0123456789 ";
    for (uint16_t row = 0; row < ROWS; ++row) {
        uint16_t column = 0;
        // The text is 42 bytes, a column each, and starts again at its end: columns 0 to 41, then
        // its first 36 bytes in 42 to 77. No pair is split at the edge.
        for (const char* p = text; column < 78; ++p) {
            if (!*p) p = text;
            uint8_t b = static_cast<uint8_t>(*p);
            // A1h to DFh are half-width katakana, one column each: B1h stands alone, while 88h
            // takes the next byte with it.
            bool lead = b >= 0x80 && !(b >= 0xA1 && b <= 0xDF);
            if (lead) {
                WriteCell(column++, row, static_cast<Cell>(KIND_FIRST << 8 | b));
                // Stepping p here keeps a second byte such as 41h from being read as the letter A
                // on the next pass.
                WriteCell(column++, row, static_cast<Cell>(KIND_SECOND << 8 | static_cast<uint8_t>(*++p)));
            } else {
                WriteCell(column++, row, b);
            }
        }
        // Column 79 lies past the text, so the form feed overwrites nothing; it falls on rows 0,
        // 97, 194 and so on to 1940.
        if (row % 97 == 0) WriteCell(79, row, 0x0C);
    }
    document_info.row_count = ROWS;
    document_info.final_row = ROWS - 1;
    ready = true;
    return bench;
}

void PrintJob(benchmark::State& state, int16_t model) {
    PrintBench& bench = SetUpOnce();
    print_settings.model = model;
    print_settings.port = 0;
    std::filesystem::path capture = bench.dir / "LPT1.PRN";
    uintmax_t bytes = 0;
    for (auto _ : state) {
        PrintDocument();
        // The reset and the flush are inside the timed part, and the flush comes before the file's
        // size is read.
        ResetPrinter();
        FlushPrinters();
        state.PauseTiming();
        bytes = std::filesystem::file_size(capture);
        // Removing the capture lets the next job start without it, so bytes holds one job's
        // output, not a running total.
        std::filesystem::remove(capture);
        state.ResumeTiming();
    }
    // The inverted rate is seconds per row: 10 jobs in 4 s are 20000 rows, or 0.2 ms each.
    state.counters["rows"] = benchmark::Counter(static_cast<double>(ROWS) * state.iterations(),
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["bytes_per_row"] = static_cast<double>(bytes) / ROWS;
}

void BM_PrintEpson9Pin(benchmark::State& state) { PrintJob(state, EPSON9PIN); }
void BM_PrintEpson24Pin(benchmark::State& state) { PrintJob(state, EPSON24PIN); }
void BM_PrintLaserJet(benchmark::State& state) { PrintJob(state, LASERJET); }

BENCHMARK(BM_PrintEpson9Pin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintEpson24Pin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintLaserJet)->Unit(benchmark::kMillisecond);

}  // namespace
