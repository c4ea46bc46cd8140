// SPDX-License-Identifier: MIT
// The printer settings (model and port) and their file "YT3.CFG" in the
// current directory: two text lines, a model keyword and a port keyword.
// The reader looks only at the first 8 and 4 characters of its lines, so it
// takes any line end; the writer ends each line with CR and then LF through
// a text-mode stream, which turns the LF into CR LF again, so every line of
// a file this program wrote ends in 0D 0D 0A:
//
//     offset 0      "EPSON9PIN" | "EPSON24PIN" | "LASERJET"   0D 0D 0A
//     then          "LPT1" | "LPT2" | "LPT3" | "LPT4"          0D 0D 0A
#include <cstring>

#include "printing/printing.h"

PrintSettings print_settings;
PrinterStatus printer_status;

namespace {

constexpr const char* CONFIG_FILE = "YT3.CFG";
constexpr int LINE_BYTES = 20;  // at most 19 characters and the NUL
constexpr size_t MODEL_COMPARED = 8;
constexpr size_t PORT_COMPARED = 4;

struct ModelKeyword {
    int16_t model;
    const char* keyword;
};
// Tried in this order: the first whose first 8 characters match wins.
constexpr ModelKeyword MODEL_KEYWORDS[] = {
    // clang-format off
    {EPSON9PIN,  "EPSON9PIN"},
    {EPSON24PIN, "EPSON24PIN"},
    {LASERJET,   "LASERJET"},
    // clang-format on
};
constexpr const char* PORT_KEYWORDS[] = {"LPT1", "LPT2", "LPT3", "LPT4"};

// One line of at most 19 characters; the end of the file gives an empty line.
void ReadConfigLine(char (&line)[LINE_BYTES], DosFile* file) {
    std::memset(line, 0, sizeof line);
    if (!DosGets(line, LINE_BYTES, file)) line[0] = '\0';
}

}  // namespace

uint16_t ReadPrinterConfig() {
    DosFile* file = DosOpen(CONFIG_FILE, "r");
    if (!file) return 2;
    char line[LINE_BYTES];

    ReadConfigLine(line, file);
    bool model_found = false;
    for (const ModelKeyword& entry : MODEL_KEYWORDS) {
        if (std::strncmp(line, entry.keyword, MODEL_COMPARED) == 0) {
            print_settings.model = entry.model;
            model_found = true;
            break;
        }
    }
    if (!model_found) {
        DosClose(file);
        return 2;
    }

    // The rest of an overlong first line is what this read sees.
    ReadConfigLine(line, file);
    bool port_found = false;
    for (int16_t port = 0; port < 4; ++port) {
        if (std::strncmp(line, PORT_KEYWORDS[port], PORT_COMPARED) == 0) {
            print_settings.port = port;
            port_found = true;
            break;
        }
    }
    DosClose(file);
    return port_found ? 1 : 2;
}

void WritePrinterConfig() {
    // A file that cannot be created or written (read-only disk or
    // directory) leaves the settings in memory: the print command then uses
    // them for the rest of the run instead of asking for them again and
    // again. The next successful write ends that.
    DosFile* file = DosOpen(CONFIG_FILE, "w");
    if (!file) {
        printer_status.settings_in_memory = 1;
        return;
    }
    bool failed = false;
    for (const ModelKeyword& entry : MODEL_KEYWORDS) {
        if (print_settings.model == entry.model) {
            // CR, then LF, which the text-mode stream writes as CR LF.
            failed |= DosPuts(entry.keyword, file) == DOS_EOF;
            failed |= DosPuts("\r\n", file) == DOS_EOF;
        }
    }
    if (print_settings.port >= 0 && print_settings.port <= 3) {
        failed |= DosPuts(PORT_KEYWORDS[print_settings.port], file) == DOS_EOF;
        failed |= DosPuts("\r\n", file) == DOS_EOF;
    }
    failed |= DosClose(file) == DOS_EOF;
    printer_status.settings_in_memory = failed ? 1 : 0;
}
