// SPDX-License-Identifier: MIT
// The long random session: runs the real binary headless over a generated
// input script of many random keystrokes and clicks across every command
// and dialog, then checks that the program is still whole:
//   - after Esc (out of any dialog), the pointer moved to a fixed cell and
//     Home, the screen is exactly what a fresh start shows at the top of
//     the document: no stray inverted cell from an unpaired cursor or
//     pointer toggle, no key-bar word left highlighted, no dialog remnant;
//   - after reloading the document through the file dialog (a full
//     redraw), the same again;
//   - the peak resident memory of the long session (measured from a small
//     process of its own, see --peak-rss) is that of a session of
//     a few random inputs padded to the same script length (the script is
//     parsed whole at start, so only the inputs differ): memory stays flat.
// The search and go-to-row windows are met through S, N, B, G and typed
// letters, Japanese among them; Esc leaves them and their messages.
// Never generated: the Q key except as Q then Esc (the Quit dialog is
// opened and always left), Alt+Q and Ctrl+Q (they quit at once), a button
// held down across keys, and printing for the document at the store's limit
// (printing 51200 rows is a job of its own). The printer ports go to files
// beside the working directory; "YT3.CFG" is a directory in the settings
// folder, so the settings stay in memory, and the file dialog lists the
// document alone (the working directory is the home folder, drive D:'s top).
//
// soak_runner BINARY DATA_DIR ADAPTER DOCUMENT INPUTS SEED
//   ADAPTER vga | ega | hercules; DOCUMENT empty | one_row | screenful | limit
//   SOAK_INPUTS in the environment overrides INPUTS; SOAK_WRAPPER (for
//   example "valgrind --error-exitcode=1") runs the binary under a command,
//   whose failure (any status but the script's end, 3) fails the session.
// Exit status 0 when every check holds; on a failure the run's directory
// is kept and named.
#include <png.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/png_file.h"

namespace fs = std::filesystem;

namespace {

constexpr int POINTER_COLUMN = 40;  // where every session leaves the mouse before its checks
constexpr int POINTER_ROW = 12;
constexpr long RSS_SLACK_KB = 2048;
constexpr int RUN_TIMEOUT_S = 1800;
constexpr long SHORT_INPUTS = 200;  // the session the long one's memory is compared with

struct Options {
    std::string binary, data_dir, adapter, document;
    long inputs = 0;
    unsigned seed = 0;
    std::string wrapper;  // SOAK_WRAPPER: a command the binary runs under (valgrind ...)
    std::string self;     // this program, which runs each session to measure its memory
};

int LastRow(const std::string& adapter) {
    if (adapter == "ega") return 17;
    if (adapter == "hercules") return 16;
    return 24;
}

// The document: nothing, one row, a screenful (with full-width text,
// half-width katakana, tabs and a row that wraps), or more rows than the
// store's 51200.
std::string Document(const std::string& kind) {
    // "日本語の文書、" and "ｶﾀｶﾅ" in Shift-JIS.
    const std::string kanji = "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x95\xb6\x8f\x91\x81\x41";
    const std::string katakana = "\xb6\xc0\xb6\xc5";
    if (kind == "empty") return "";
    if (kind == "one_row") return "One row " + kanji + katakana + "\r\n";
    std::string text;
    if (kind == "screenful") {
        for (int r = 0; r < 23; ++r) {
            text += std::to_string(r) + "\t" + kanji + katakana + " box \x84\x9f\x84\xa0";
            if (r == 7) text += std::string(90, 'w');
            text += "\r\n";
        }
        return text;
    }
    for (int r = 0; r < 51300; ++r) text += "row " + std::to_string(r) + " " + kanji + "\n";
    return text;
}

// The random part of a session: `inputs` inputs, each one script line (a
// click is two script steps, a `type` one a character); returns the steps.
long RandomInputs(std::ostream& out, long inputs, std::mt19937& random, int last_row, bool printing) {
    static const char* const KEYS[] = {
        "Up",    "Down", "Left",  "Right",  "Home", "End", "PgUp", "PgDn", "Enter", "Esc", "Tab",
        "Space", "KP8",  "KP2",   "KP4",    "KP6",  "f",   "d",    "F",    "D",     "a",   "z",
        "1",     "9",    "Alt+f", "Ctrl+d", "s",    "n",   "b",    "g",    "S",     "N",   "Backspace"};
    constexpr size_t KEY_COUNT = sizeof KEYS / sizeof KEYS[0];
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    long steps = 0;
    for (long i = 0; i < inputs; ++i) {
        int what = pick(100);
        if (what < 50) {
            out << "key " << KEYS[pick(KEY_COUNT)] << "\n";
            steps += 1;
        } else if (what < 54) {
            // P: the settings dialog (the settings never reach the disk here),
            // then the print dialog, whose Enter prints to the capture files.
            out << (printing ? "key p\n" : "key Down\n");
            steps += 1;
        } else if (what < 78) {
            int column = pick(80), row = pick(last_row + 1);
            // The key bar's Printer zone starts a print job of every row.
            if (!printing && row == last_row && column >= 62 && column <= 70) column = pick(62);
            out << "click " << column << " " << row << "\n";
            steps += 2;
            // A click on " Quit " opens the Quit dialog: always left with Esc.
            if (row == last_row && column >= 72 && column <= 77) {
                out << "key Esc\n";
                steps += 1;
                ++i;
            }
        } else if (what < 84) {
            out << "move " << pick(80) << " " << pick(last_row + 1) << "\n";
            steps += 1;
        } else if (what < 89) {
            out << "key q\nkey Esc\n";
            steps += 2;
            ++i;
        } else if (what < 93) {
            // A raw keystroke word: any scan code but Q's, and P's when not printing.
            int scan = pick(0x59);
            if (scan == 0x10 || (!printing && scan == 0x19)) scan = 0x48;
            char word[8];
            std::snprintf(word, sizeof word, "%02X%02X", scan, pick(256));
            out << "key 0x" << word << "\n";
            steps += 1;
        } else if (what < 96) {
            out << "wait " << 1 + pick(100) << "\n";
            steps += 1;
        } else {
            static const char LETTERS[] = "abcdefghijklmnorstuvwxyz0123456789 ";
            // Japanese as the front-end processor types it, two keystrokes a
            // kanji, one a half-width katakana: "日本", "語", "ｶﾅ".
            static const char* const JAPANESE[] = {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE8\xAA\x9E",
                                                   "\xEF\xBD\xB6\xEF\xBE\x85"};
            static const int JAPANESE_STEPS[] = {4, 2, 2};
            int length = 1 + pick(6);
            out << "type ";
            for (int k = 0; k < length; ++k) out << LETTERS[pick(sizeof LETTERS - 1)];
            int japanese = pick(4);
            if (japanese < 3) out << JAPANESE[japanese];
            out << "x\n";
            steps += length + 1 + (japanese < 3 ? JAPANESE_STEPS[japanese] : 0);
        }
    }
    return steps;
}

// Out of any dialog, the pointer to its fixed cell, Home and a snapshot;
// then the document reloaded through the file dialog, Home and a snapshot.
void Ending(std::ostream& out) {
    out << "# the checks\nwait 50\nkey Esc\nwait 50\nkey Esc\nwait 50\nkey Esc\nwait 50\n"
        << "move " << POINTER_COLUMN << " " << POINTER_ROW << "\nwait 50\nkey Home\nwait 100\n"
        << "snapshot ../session.png\n"
        // The new run's mouse reset puts the pointer at the screen's centre.
        << "key f\nwait 100\nkey Enter\nwait 200\nmove " << POINTER_COLUMN << " " << POINTER_ROW
        << "\nwait 50\nkey Home\nwait 100\nsnapshot ../reload.png\n";
}

struct Run {
    int status = -1;
    long max_rss_kb = 0;
    std::string stderr_text;
};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

Run RunBinary(const Options& options, const fs::path& top, const std::string& script) {
    fs::path script_path = top / "script";
    std::ofstream(script_path) << script;
    Run run;
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir((top / "work").c_str()) != 0) _exit(127);
        for (const char* name : {"YT_MOUSE", "YT_EMS_KB", "YT_CONV_KB", "YT_SCALE"}) unsetenv(name);
        // A home and a settings folder of the session's own.
        setenv("HOME", (top / "work").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (top / "config").c_str(), 1);
        setenv("YT_VIDEO", "headless", 1);
        setenv("YT_ADAPTER", options.adapter.c_str(), 1);
        setenv("YT_DATA_DIR", options.data_dir.c_str(), 1);
        setenv("YT_SCRIPT", "../script", 1);
        // In a sanitizer build AddressSanitizer would keep every freed block
        // in its quarantine (up to 256 MB), and the peak memory would measure
        // that instead of what the program holds.
        const char* asan = std::getenv("ASAN_OPTIONS");
        std::string asan_options =
            std::string(asan && *asan ? std::string(asan) + ":" : "") + "quarantine_size_mb=0";
        setenv("ASAN_OPTIONS", asan_options.c_str(), 1);
        for (int n = 1; n <= 4; ++n)
            setenv(("YT_LPT" + std::to_string(n)).c_str(), ("../lpt" + std::to_string(n) + ".prn").c_str(),
                   1);
        if (!freopen("/dev/null", "r", stdin) || !freopen("../stdout", "w", stdout) ||
            !freopen("../stderr", "w", stderr))
            _exit(127);
        // The session runs under this program again, in its --peak-rss
        // form, and that fresh small process starts the binary: a child of
        // this process itself would begin with this process's resident
        // memory as its peak (a fork copies it, and exec keeps the figure).
        std::vector<std::string> words = {options.self, "--peak-rss", (top / "peak_rss").string()};
        std::istringstream wrapper(options.wrapper);
        for (std::string word; wrapper >> word;) words.push_back(word);
        words.push_back(options.binary);
        words.push_back("A.TXT");
        std::vector<char*> arguments;
        for (std::string& word : words) arguments.push_back(word.data());
        arguments.push_back(nullptr);
        execvp(arguments[0], arguments.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.max_rss_kb = std::atol(ReadAll(top / "peak_rss").c_str());
    // The settings cannot be written (YT3.CFG is a directory): the line
    // saying so at each try is expected; every other line counts.
    std::istringstream lines(ReadAll(top / "stderr"));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("yomitoria: the settings are kept in memory only: ", 0) == 0) continue;
        run.stderr_text += line + "\n";
    }
    return run;
}

// soak_runner --peak-rss FILE COMMAND...: runs COMMAND as this process's
// child, writes the child's peak resident memory (KB) to FILE and exits
// with its status (128 + the signal that ended it).
int PeakRss(char** argv) {
    pid_t pid = fork();
    if (pid == 0) {
        alarm(RUN_TIMEOUT_S);
        execvp(argv[3], argv + 3);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return 127;
    std::ofstream(argv[2]) << usage.ru_maxrss << "\n";
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

using yt_test::Picture;
using yt_test::ReadPicture;

// Empty when the two snapshots are the same picture, else the first difference.
std::string ComparePng(const fs::path& want_path, const fs::path& got_path, bool hercules) {
    Picture want, got;
    if (!ReadPicture(want_path, want)) return "cannot read " + want_path.string();
    if (!ReadPicture(got_path, got)) return "cannot read " + got_path.string();
    if (want.width != got.width || want.height != got.height) return "the sizes differ";
    for (size_t i = 0; i < want.rgb.size(); i += 3) {
        if (std::memcmp(&want.rgb[i], &got.rgb[i], 3) != 0) {
            size_t pixel = i / 3;
            char text[160];
            std::snprintf(text, sizeof text, "first difference at x %zu, y %zu (text cell %zu, %zu)",
                          pixel % want.width, pixel / want.width, pixel % want.width / 8,
                          pixel / want.width / (hercules ? 20 : 19));
            return text;
        }
    }
    return "";
}

int Fail(const fs::path& top, const std::string& what) {
    std::fprintf(stderr, "soak: %s\nsoak: the run is kept in %s\n", what.c_str(), top.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::string(argv[1]) == "--peak-rss") return PeakRss(argv);
    if (argc != 7) {
        std::fprintf(stderr, "usage: soak_runner BINARY DATA_DIR ADAPTER DOCUMENT INPUTS SEED\n");
        return 2;
    }
    Options options{argv[1],
                    argv[2],
                    argv[3],
                    argv[4],
                    std::atol(argv[5]),
                    static_cast<unsigned>(std::strtoul(argv[6], nullptr, 10)),
                    "",
                    ""};
    options.binary = fs::absolute(options.binary).string();
    options.self = fs::read_symlink("/proc/self/exe").string();
    options.data_dir = fs::absolute(options.data_dir).string();
    if (const char* inputs = std::getenv("SOAK_INPUTS"); inputs && *inputs)
        options.inputs = std::atol(inputs);
    if (const char* wrapper = std::getenv("SOAK_WRAPPER")) options.wrapper = wrapper;
    int last_row = LastRow(options.adapter);
    bool printing = options.document != "limit";

    char pattern[] = "/tmp/yt_soak_XXXXXX";
    if (!mkdtemp(pattern)) return Fail(pattern, "cannot make a temporary directory");
    fs::path top = pattern;
    fs::create_directory(top / "work");
    fs::create_directories(top / "config" / "yomitoria" / "YT3.CFG");
    std::ofstream(top / "work" / "A.TXT", std::ios::binary) << Document(options.document);

    const std::string ended = "yomitoria: input script ended\n";
    // Where each print job went is told on standard error too.
    auto without_notices = [](std::string text) {
        for (size_t at = 0; (at = text.find("yomitoria: LPT", at)) != std::string::npos;) {
            size_t end = text.find('\n', at);
            if (text.find(" appended to ", at) > end) {
                at = end;
                continue;
            }
            text.erase(at, end == std::string::npos ? std::string::npos : end - at + 1);
        }
        return text;
    };
    std::ostringstream fresh;
    fresh << "move " << POINTER_COLUMN << " " << POINTER_ROW << "\nwait 50\nkey Home\nwait 100\n"
          << "snapshot ../fresh.png\n";
    Run first = RunBinary(options, top, fresh.str());
    if (first.status != 3 || without_notices(first.stderr_text) != ended)
        return Fail(top, "the fresh start ended with status " + std::to_string(first.status) + ": " +
                             first.stderr_text);

    // The long session, then a short one padded to the same script length.
    std::mt19937 random(options.seed);
    std::ostringstream long_script;
    long steps = RandomInputs(long_script, options.inputs, random, last_row, printing);
    Ending(long_script);
    std::mt19937 short_random(options.seed);
    std::ostringstream short_script;
    long short_steps =
        RandomInputs(short_script, std::min(options.inputs, SHORT_INPUTS), short_random, last_row, printing);
    for (long k = short_steps; k < steps; ++k) short_script << "wait 1\n";
    Ending(short_script);

    long rss_kb[2] = {0, 0};
    const char* names[2] = {"short", "long"};
    const std::string scripts[2] = {short_script.str(), long_script.str()};
    // Under a wrapper (valgrind) the long session alone, and its own
    // verdict (its exit status) in place of the memory comparison.
    for (int n = options.wrapper.empty() ? 0 : 1; n < 2; ++n) {
        Run run = RunBinary(options, top, scripts[n]);
        std::string why = std::string("the ") + names[n] + " session (" + options.adapter + ", " +
                          options.document + ", seed " + std::to_string(options.seed) + ")";
        if (run.status != 3 || without_notices(run.stderr_text) != ended)
            return Fail(top, why + " ended with status " + std::to_string(run.status) + ": " +
                                 run.stderr_text + ReadAll(top / "stdout"));
        for (const char* snapshot : {"session.png", "reload.png"}) {
            std::string difference =
                ComparePng(top / "fresh.png", top / snapshot, options.adapter == "hercules");
            if (!difference.empty())
                return Fail(top, why + ": " + snapshot + " is not the fresh start: " + difference);
        }
        rss_kb[n] = run.max_rss_kb;
    }
    if (options.wrapper.empty() && rss_kb[1] > rss_kb[0] + RSS_SLACK_KB)
        return Fail(top, "memory grew: peak " + std::to_string(rss_kb[1]) + " KB after " +
                             std::to_string(options.inputs) + " inputs, " + std::to_string(rss_kb[0]) +
                             " KB after " + std::to_string(SHORT_INPUTS));
    std::printf("soak: %s, %s: %ld inputs (%ld script steps) passed; peak memory %ld KB, %ld KB after %ld\n",
                options.adapter.c_str(), options.document.c_str(), options.inputs, steps, rss_kb[1],
                rss_kb[0], SHORT_INPUTS);
    fs::remove_all(top);
    return 0;
}
