// SPDX-License-Identifier: MIT
// Shared set-up of the printing tests: a freshly reset machine whose
// printer ports write into a temporary directory that is also the current
// one, an empty data directory (so no installed "YT32.FNT" is found unless
// a test writes one), the band and line buffers with canaries behind them,
// fonts of the test's own making, and helpers to read the captured printer
// bytes, to build byte strings and to write small "YT32.FNT" files.
#pragma once

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "core/core.h"
#include "display/display.h"
#include "document/document.h"
#include "fonts/font_substitution.h"
#include "fonts/fonts.h"
#include "host/host.h"
#include "input/input.h"
#include "platform/host_seam.h"
#include "platform/platform.h"
#include "platform/printer.h"
#include "platform/settings.h"
#include "printing/printing.h"
#include "support/host_records.h"
#include "support/temp_directory.h"

namespace printing_test {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t CANARY = 0xA5;
constexpr size_t CANARY_BYTES = 64;

inline Bytes B(std::initializer_list<int> values) {
    Bytes out;
    for (int v : values) out.push_back(static_cast<uint8_t>(v));
    return out;
}
inline Bytes S(const std::string& text) { return Bytes(text.begin(), text.end()); }
inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
inline Bytes Repeat(const Bytes& piece, int times) {
    Bytes out;
    for (int i = 0; i < times; ++i) out = out + piece;
    return out;
}

// The printers' escape byte and line end, in the drivers' streams.
constexpr uint8_t ESC = 0x1B;
inline const Bytes CRLF = B({0x0D, 0x0A});

// The first position where two byte strings differ, for failure messages.
inline std::string FirstDifference(const Bytes& got, const Bytes& want) {
    size_t n = std::min(got.size(), want.size());
    size_t i = 0;
    while (i < n && got[i] == want[i]) ++i;
    if (i == n && got.size() == want.size()) return "equal";
    char text[160];
    std::snprintf(text, sizeof text,
                  "sizes %zu (got) and %zu (want); first difference at byte %zu: got %s, want %s", got.size(),
                  want.size(), i, i < got.size() ? std::to_string(got[i]).c_str() : "end",
                  i < want.size() ? std::to_string(want[i]).c_str() : "end");
    return text;
}

inline Bytes ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// One "YT32.FNT" record built from 24 rows of three dot bytes; full-width
// records are stored scrambled as the file's writer stores them (the
// reverse of the reader's three steps).
struct Record24 {
    uint8_t dots[24][3] = {};
};
inline void StoreRecord(const Record24& record, bool scrambled, uint8_t* out) {
    for (int r = 0; r < 24; ++r) {
        uint8_t d0 = record.dots[r][0], d1 = record.dots[r][1], d2 = record.dots[r][2];
        if (!scrambled) {
            out[3 * r] = d0, out[3 * r + 1] = d1, out[3 * r + 2] = d2;
            continue;
        }
        uint8_t s0 = FONT_SUBSTITUTION_INVERSE[d2];
        uint8_t s1 = FONT_SUBSTITUTION_INVERSE[d1];
        uint8_t s2 = static_cast<uint8_t>(FONT_SUBSTITUTION_INVERSE[d0] ^ s0);
        out[3 * r] = s0, out[3 * r + 1] = s1, out[3 * r + 2] = s2;
    }
}

class PrintingFixture : public ::testing::Test {
protected:
    void SetUp() override { StartMachine(ADAPTER_VGA, 0); }
    void TearDown() override {
        CheckCanaries();
        // Nothing of the machine may point at this test's buffers later.
        print_buffers = {};
        fonts = {};
    }

    void StartMachine(uint8_t adapter, uint8_t mouse) {
        EnsureMachineStarted();
        machine_settings.adapter = adapter;
        machine_settings.mouse = mouse;
        for (int p = 0; p < 4; ++p) machine_settings.lpt[p] = PortPath(p).string();
        std::filesystem::create_directories(dir_.path() / "nodata");
        machine_settings.data_dir = (dir_.path() / "nodata").string();
        ResetMachine();
        HostReset();
        ResetProgramRecords();
        print_settings = {};
        printer_status = {};

        band_.assign(BAND_BUFFER_BYTES + CANARY_BYTES, CANARY);
        std::memset(band_.data(), 0, BAND_BUFFER_BYTES);
        line_.assign(PRINTER_LINE_BUFFER_BYTES + CANARY_BYTES, CANARY);
        std::memset(line_.data(), 0, PRINTER_LINE_BUFFER_BYTES);
        print_buffers.band_buffer = band_.data();
        print_buffers.printer_line_buffer = line_.data();
        half_.assign(HALF_WIDTH_FONT_BYTES, 0);
        full_.assign(FULL_WIDTH_FONT_BYTES, 0);
        fonts.half_width = half_.data();
        fonts.full_width = full_.data();
    }

    // The screen in a graphics mode and an empty cell store, as start-up leaves them.
    void StartScreenAndStore() {
        DetectDisplayAdapter();
        ASSERT_NE(display_info.adapter, NONE);
        ResetGraphicsController();
        AllocateConventionalPages();
        ComputeRowCapacity();
    }

    // A document of the given rows (Shift-JIS bytes), laid out as the loader
    // would: a byte per cell, kinds by the byte classes.
    void SetDocument(const std::vector<std::string>& rows) {
        for (uint16_t r = 0; r < rows.size(); ++r) {
            const std::string& text = rows[r];
            for (uint16_t c = 0; c < ROW_CELLS; ++c) WriteCell(c, r, 0);
            uint16_t c = 0;
            for (size_t i = 0; i < text.size() && c < ROW_CELLS; ++i, ++c) {
                uint8_t b = static_cast<uint8_t>(text[i]);
                bool lead = b >= 0x80 && !(b >= 0xA1 && b <= 0xDF);
                WriteCell(c, r, static_cast<Cell>(lead ? (KIND_FIRST << 8 | b) : b));
                if (lead && i + 1 < text.size() && c + 1 < ROW_CELLS) {
                    ++i, ++c;
                    WriteCell(c, r, static_cast<Cell>(KIND_SECOND << 8 | static_cast<uint8_t>(text[i])));
                }
            }
        }
        document_info.row_count = static_cast<uint16_t>(rows.size());
        document_info.final_row = static_cast<uint16_t>(rows.empty() ? 0 : rows.size() - 1);
    }

    std::filesystem::path PortPath(int port) const {
        return dir_.path() / ("LPT" + std::to_string(port + 1) + ".PRN");
    }

    // The bytes sent to a port so far (the job's file flushed first).
    Bytes Capture(int port = 0) {
        FlushPrinters();
        return ReadFileBytes(PortPath(port));
    }

    // "YT32.FNT" in the current directory: records given by number.
    void WritePrinterFont(const std::vector<std::pair<uint32_t, Record24>>& records, uint32_t record_count) {
        Bytes file(static_cast<size_t>(record_count) * PRINTER_FONT_RECORD_BYTES, 0);
        for (const auto& [number, record] : records)
            StoreRecord(record, number >= HALF_WIDTH_GLYPHS,
                        file.data() + number * PRINTER_FONT_RECORD_BYTES);
        WriteFileBytes(dir_.path() / "YT32.FNT", file);
    }

    void CheckCanaries() {
        for (size_t i = BAND_BUFFER_BYTES; i < band_.size(); ++i)
            ASSERT_EQ(band_[i], CANARY) << "written past the band buffer at byte " << i;
        for (size_t i = PRINTER_LINE_BUFFER_BYTES; i < line_.size(); ++i)
            ASSERT_EQ(line_[i], CANARY) << "written past the printer line buffer at byte " << i;
    }

    uint8_t* band() { return band_.data(); }

    yt_test::TempDirectory dir_;
    Bytes band_;
    Bytes line_;
    Bytes half_;
    Bytes full_;
};

}  // namespace printing_test
