// SPDX-License-Identifier: MIT
// yomitoria-printout: shows what a printer would have printed from a
// capture of its port (the file of YT_LPTn). Reads Epson ESC/P bit-image
// streams (9-pin and 24-pin) and HP PCL raster streams, says which it
// found, and writes each sheet as a PNG of square pixels (or, asked, one
// pixel a dot) and all sheets as one PDF, each printer page at its true
// size in the middle of the paper (A4 or US Letter, by default the
// locale's), each job on sheets of its own. A capture
// that breaks off (a job cut short) is rendered up to the break, which
// standard error names; one of which nothing can be rendered is refused
// with the reason.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/printout/printout.h"

namespace {

// Turns one capture of printer bytes into sheet files, in stages that each may end the run with an
// exit status. The arguments are parsed first, then the whole capture is read into memory and
// handed to RenderCapture. Its result decides what follows: an unknown language or an error
// without pages refuses the capture, while an error with pages still lets those pages be written.
// The PNG files come before the PDF, and the first output that fails stops the run. Results and
// warnings go to standard output, errors and the notice of a break to standard error.
constexpr int STATUS_OK = 0;
constexpr int STATUS_REFUSED = 1;  // unreadable capture or output that cannot be written
constexpr int STATUS_USAGE = 2;

// The stream is a parameter because help that was asked for goes to standard output with status 0,
// while a missing capture sends the same text to standard error with status 2. The text repeats
// file names, defaults and exit statuses set in main, so a change there must be made here too.
void PrintUsage(FILE* to) {
    std::fputs(
        "usage: yomitoria-printout [options] CAPTURE   (CAPTURE - reads standard input)\n"
        "\n"
        "Renders a capture of printer-port bytes (for example LPT1.PRN, where the\n"
        "Yomitoria virtual PC puts what is sent to LPT1) as the printer would\n"
        "print it: pages of US Letter size (8.5 x 11 inches), each at its true\n"
        "size in the middle of a sheet of the paper (--paper), never scaled; a\n"
        "printer reset after a job (ESC @, ESC E) starts the next job on a new\n"
        "sheet. It reads:\n"
        "  Epson ESC/P   ESC @, ESC P, ESC A n, ESC 3 n, ESC * 6 (9-pin, 90 x 72 dpi)\n"
        "                and ESC * 39 (24-pin, 180 x 180 dpi) bit images, CR, LF, FF,\n"
        "                blanks; the paper is fanfold, cut into 11-inch forms, the job\n"
        "                starting at the top of the first\n"
        "  HP PCL        ESC E, ESC *t#R, ESC *p#X, ESC *p#Y, ESC *r#A, ESC *rB,\n"
        "                ESC *b#W raster rows (300 dpi), FF; a reset or FF ejects a sheet;\n"
        "                positions count from the logical page (1/4 inch in from the\n"
        "                left edge) and the default top margin (1/2 inch down)\n"
        "The stream breaks off at anything else (printer text, other commands, a\n"
        "job cut short): the sheets before the break are rendered, the last as far\n"
        "as it came, and standard error names the byte; a capture of which nothing\n"
        "can be rendered is refused.\n"
        "\n"
        "Writes PREFIX-001.png, PREFIX-002.png, ... (one per sheet, black ink on\n"
        "white, in square pixels on a grid both dot pitches divide: 360 dpi for the\n"
        "9-pin, each dot 4 x 5 pixels, 180 dpi for the 24-pin, 300 dpi for PCL; the\n"
        "pitch is recorded in the PNG) and PREFIX.pdf (all sheets at their true size).\n"
        "\n"
        "options:\n"
        "  -o PREFIX    output file prefix (default: CAPTURE without its extension,\n"
        "               \"printout\" for standard input)\n"
        "  --paper a4|letter\n"
        "               the paper of the sheets (default: the locale's LC_PAPER,\n"
        "               A4 where it gives none)\n"
        "  --no-png     do not write the PNG files\n"
        "  --no-pdf     do not write the PDF file\n"
        "  --dot-pixels PNG pages of one pixel a printer dot, at the printer's own\n"
        "               dot pitch (a 9-pin page then looks squashed: 90 x 72 dpi)\n"
        "  -h, --help   show this help\n"
        "  --version    show the version\n"
        "\n"
        "exit status: 0 rendered (also up to a break), 1 nothing to render or output\n"
        "not written, 2 usage\n",
        to);
}

// Cuts the last extension only, and keeps the directory, so the output lands beside the capture:
// "out/LPT1.PRN" gives "out/LPT1", and "a.b.prn" gives "a.b".
std::string DefaultPrefix(const std::string& capture) {
    size_t slash = capture.find_last_of('/');
    size_t dot = capture.find_last_of('.');
    // The dot must lie in the file name and not be its first character after a slash. In
    // "jobs.old/LPT1" the dot is at 4 and the slash at 8, so the path stays whole; in "out/.PRN"
    // the dot at 4 is not above 3 + 1, so it stays whole too.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1))
        return capture.substr(0, dot);
    return capture;
}

}  // namespace

int main(int argc, char** argv) {
    std::string capture_path;
    std::string prefix;
    bool png = true;
    bool pdf = true;
    printout::PngPixels pixels = printout::PNG_SQUARE_PIXELS;
    // The locale's paper is only the starting value; a later --paper replaces it, and of several
    // the last one counts.
    printout::Paper paper = printout::LocalePaper();
    // Arguments are taken strictly from left to right, so --help or --version ends the run with
    // status 0 only if no bad argument came before it.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            PrintUsage(stdout);
            return STATUS_OK;
        } else if (arg == "--version") {
            std::printf("yomitoria-printout %s\n", YT_VERSION);
            // rfind with start position 0 can match only at the beginning, which makes it a prefix
            // test for the joined form.
            return STATUS_OK;
        } else if (arg == "--paper" || arg.rfind("--paper=", 0) == 0) {
            std::string name;
            if (arg == "--paper") {
                if (i + 1 >= argc) {
                    std::fprintf(stderr, "yomitoria-printout: --paper needs a4 or letter\n");
                    return STATUS_USAGE;
                }
                name = argv[++i];
            } else {
                // 8 is the length of "--paper=": "--paper=a4" leaves "a4", and "--paper=" leaves
                // an empty name for PaperByName to judge.
                name = arg.substr(8);
            }
            if (!printout::PaperByName(name, paper)) {
                std::fprintf(stderr, "yomitoria-printout: --paper %s is not a4 or letter\n", name.c_str());
                return STATUS_USAGE;
            }
        } else if (arg == "--no-png") {
            png = false;
        } else if (arg == "--no-pdf") {
            pdf = false;
        } else if (arg == "--dot-pixels") {
            // Matters to the PNG files only; WritePdf is given no pixel choice.
            pixels = printout::PNG_DOT_PIXELS;
        } else if (arg == "-o") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "yomitoria-printout: -o needs a prefix\n");
                return STATUS_USAGE;
            }
            // The next argument is taken as it stands, even if it begins with a dash; the extra
            // increment keeps the loop from reading it again as an option.
            prefix = argv[++i];
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            // A lone "-" passes through as the name for standard input. A capture whose name
            // begins with a dash needs a path before it, such as "./-x.prn".
            std::fprintf(stderr, "yomitoria-printout: unknown option %s (see --help)\n", arg.c_str());
            return STATUS_USAGE;
        } else if (capture_path.empty()) {
            capture_path = arg;
        } else {
            std::fprintf(stderr, "yomitoria-printout: one capture at a time (see --help)\n");
            return STATUS_USAGE;
        }
    }
    if (capture_path.empty()) {
        PrintUsage(stderr);
        return STATUS_USAGE;
    }
    // Done after the loop because -o may follow the capture. An empty prefix counts as not given.
    if (prefix.empty()) prefix = capture_path == "-" ? "printout" : DefaultPrefix(capture_path);

    std::vector<uint8_t> capture;
    if (capture_path == "-") {
        // The stream buffer iterators take each byte as it is, whereas formatted reading would
        // skip blanks and line ends, which are data in a printer stream.
        capture.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        std::ifstream file(capture_path, std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "yomitoria-printout: %s: cannot open (%s)\n", capture_path.c_str(),
                         std::strerror(errno));
            return STATUS_REFUSED;
        }
        capture.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    printout::Printout result = printout::RenderCapture(capture);
    if (result.language == printout::LANGUAGE_UNKNOWN) {
        std::fprintf(stderr, "yomitoria-printout: %s: not a printer stream this viewer reads: %s\n",
                     capture_path.c_str(), result.error.c_str());
        return STATUS_REFUSED;
    }
    std::printf("%s: %s\n", capture_path.c_str(), printout::LanguageName(result.language));
    // The language was recognised, but the stream broke before any page came of it. No error and
    // no pages is a different case, which ends below with status 0.
    if (!result.error.empty() && result.pages.empty()) {
        std::fprintf(stderr, "yomitoria-printout: %s: refused: %s\n", capture_path.c_str(),
                     result.error.c_str());
        return STATUS_REFUSED;
    }
    // A job cut short (by a full disk or a stop, in an older capture): what
    // came before the break is rendered.
    if (!result.error.empty())
        std::fprintf(stderr, "yomitoria-printout: %s: the stream breaks off: %s; %zu sheet%s rendered%s\n",
                     capture_path.c_str(), result.error.c_str(), result.pages.size(),
                     result.pages.size() == 1 ? "" : "s",
                     result.cut_page ? ", the last only as far as the stream came" : "");
    std::printf("%zu sheet%s\n", result.pages.size(), result.pages.size() == 1 ? "" : "s");
    if (result.clipped_dots)
        std::printf("warning: %llu dots fell outside the sheet\n",
                    static_cast<unsigned long long>(result.clipped_dots));
    if (result.unejected_page)
        std::printf("warning: the last sheet was never ejected (no ESC E or FF after it)\n");
    // Only a stream without an error gets here with no pages; it has printed "0 sheets" and leaves
    // no files.
    if (result.pages.empty()) return STATUS_OK;

    std::string error;
    if (png) {
        for (size_t n = 0; n < result.pages.size(); ++n) {
            char number[32];
            // Sheets count from 1 and the three digits are a minimum: index 0 gives "-001.png",
            // index 999 gives "-1000.png". Even a 20-digit number fits the 32 bytes.
            std::snprintf(number, sizeof number, "-%03zu.png", n + 1);
            std::string path = prefix + number;
            // A failure returns at once, so PNG files of earlier sheets stay on disk and the PDF
            // is not started.
            if (!printout::WritePagePng(result.pages[n], result.dpi_x, result.dpi_y, pixels, paper, path, error)) {
                std::fprintf(stderr, "yomitoria-printout: %s\n", error.c_str());
                return STATUS_REFUSED;
            }
            std::printf("wrote %s\n", path.c_str());
        }
    }
    if (pdf) {
        std::string path = prefix + ".pdf";
        if (!printout::WritePdf(result, paper, path, error)) {
            std::fprintf(stderr, "yomitoria-printout: %s\n", error.c_str());
            return STATUS_REFUSED;
        }
        std::printf("wrote %s\n", path.c_str());
    }
    return STATUS_OK;
}
