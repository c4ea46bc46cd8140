// SPDX-License-Identifier: MIT
// Runs one end-to-end case: the real yomitoria binary, headless, in a fresh
// working directory holding a copy of the case's files/ (also the run's
// HOME), with a settings folder of its own holding config/, the case's
// arguments, environment and input script; then compares the exit status,
// standard output and error and every file of expected/ and
// expected_config/ with what the run left, and prints the first difference
// (file, line and byte offset, or the pixel x,y of a PNG, with both
// values). The case format is in README.md.
// Usage: yt_e2e_runner YOMITORIA CASE_DIR DATA_DIR
#include <fcntl.h>
#include <grp.h>
#include <png.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/png_file.h"

// POSIX leaves the declaration of this variable to the program. RunEnvironment reads the runner's
// own environment through it.
extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int TIME_LIMIT_SECONDS = 60;
constexpr size_t SHOWN_LINE_BYTES = 160;
constexpr uid_t NOBODY_ID = 65534;  // the user and group "nobody" of Debian

// Gives false, with data left as it was, when the file cannot be opened. An empty file gives true
// and an empty string. main relies on this difference: a missing expected_stdout means "do not
// check", an empty one means "nothing may be printed".
bool ReadFile(const fs::path& path, std::string& data) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    data = text.str();
    return true;
}

// The lines of a file, without line ends (LF or CR LF); none when missing.
std::vector<std::string> ReadLines(const fs::path& path) {
    // A line end at the end of the file adds no extra line, but a blank line in between is kept as
    // an empty string. In args such a line is therefore an empty argument.
    std::vector<std::string> lines;
    std::string data;
    if (!ReadFile(path, data)) return lines;
    std::istringstream in(data);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Checks the shape only: a lead byte followed by the right number of bytes 80h to BFh. Overlong
// forms and surrogates pass, which is enough for deciding how to print a line.
bool ValidUtf8(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size();) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        size_t more = c < 0x80             ? 0
                      : (c & 0xE0) == 0xC0 ? 1
                      : (c & 0xF0) == 0xE0 ? 2
                      : (c & 0xF8) == 0xF0 ? 3
                                           : 4;
        // 4 marks a byte that cannot start a character. The second test catches a sequence running
        // past the end: E3 81 at the end of the data has more = 2, and i + 2 equals the size.
        if (more == 4 || i + more >= bytes.size()) return false;
        for (size_t k = 1; k <= more; k++)
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
        i += more + 1;
    }
    return true;
}

// Bytes shown as text: printable ASCII as is (and UTF-8 when the whole line
// is UTF-8, as the console output is), others as \xHH (or \n, \t).
std::string Shown(const std::string& bytes) {
    std::string out;
    // Decided on the whole line before the cut to SHOWN_LINE_BYTES, since the cut may split a
    // character and make valid text look invalid.
    bool utf8 = ValidUtf8(bytes);
    for (unsigned char c : bytes.substr(0, SHOWN_LINE_BYTES)) {
        if (utf8 && c >= 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else if (c == '\\') {
            // Doubled, so that a backslash in the output cannot be mistaken for the start of an
            // escape written here.
            out += "\\\\";
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    while (utf8 && !out.empty() && !ValidUtf8(out)) out.pop_back();  // not inside a character
    // Tests the original length, since escaping and the trimming of a split character have changed
    // that of out.
    if (bytes.size() > SHOWN_LINE_BYTES) out += "...";
    return out;
}

// The line holding byte offset of data: its number from 1 and its text.
std::string LineAt(const std::string& data, size_t offset, size_t& line_number) {
    size_t start = offset == 0 ? 0 : data.rfind('\n', offset - 1);
    start = start == std::string::npos || offset == 0 ? 0 : start + 1;
    line_number = 1;
    for (size_t i = 0; i < start; i++)
        if (data[i] == '\n') line_number++;
    size_t end = data.find('\n', start);
    // Keeps the line end in the text, so that Shown makes a missing LF or an extra CR visible.
    return data.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
}

// Byte for byte; on a difference, one report naming what, where and both sides.
bool CompareBytes(const std::string& what, const std::string& want, const std::string& got) {
    if (want == got) return true;
    // Ends at the first unequal byte or at the end of the shorter side. For "abc\n" against "abc"
    // it is 3, and the first report below applies.
    size_t offset = 0;
    while (offset < want.size() && offset < got.size() && want[offset] == got[offset]) offset++;
    size_t line_number = 0;
    std::string want_line = LineAt(want, offset, line_number);
    // Overwrites line_number with the same value, because both sides are equal up to offset.
    std::string got_line = LineAt(got, offset, line_number);
    std::printf("FAIL %s: first difference at byte offset %zu (line %zu)\n", what.c_str(), offset,
                line_number);
    if (offset >= got.size())
        std::printf("  the run's output ends there (%zu bytes, %zu expected)\n", got.size(), want.size());
    else if (offset >= want.size())
        std::printf("  the run's output goes on past the expected end (%zu bytes, %zu expected)\n",
                    got.size(), want.size());
    else
        std::printf("  byte: expected %02Xh, got %02Xh\n", static_cast<unsigned char>(want[offset]),
                    static_cast<unsigned char>(got[offset]));
    std::printf("  expected line: %s\n", Shown(want_line).c_str());
    std::printf("  actual line:   %s\n", Shown(got_line).c_str());
    return false;
}

using yt_test::Picture;
using yt_test::ReadPicture;

// Compares decoded pixels rather than file bytes, so a different compression of the same picture
// still passes.
bool ComparePng(const std::string& what, const fs::path& want_path, const fs::path& got_path) {
    Picture want, got;
    std::string error;
    if (!ReadPicture(want_path, want, &error)) {
        std::printf("FAIL %s: the expected PNG cannot be read: %s\n", what.c_str(), error.c_str());
        return false;
    }
    if (!ReadPicture(got_path, got, &error)) {
        std::printf("FAIL %s: the run's PNG cannot be read: %s\n", what.c_str(), error.c_str());
        return false;
    }
    // Has to come before the pixel loop, which uses one index for both pictures.
    if (want.width != got.width || want.height != got.height) {
        std::printf("FAIL %s: size %ux%u, expected %ux%u\n", what.c_str(), got.width, got.height, want.width,
                    want.height);
        return false;
    }
    for (uint32_t y = 0; y < want.height; y++) {
        for (uint32_t x = 0; x < want.width; x++) {
            // Rows follow each other without padding, three bytes to a pixel: at width 640, x=2,
            // y=1 starts at (640 + 2) * 3 = 1926.
            size_t i = (static_cast<size_t>(y) * want.width + x) * 3;
            if (std::memcmp(&want.rgb[i], &got.rgb[i], 3) != 0) {
                std::printf(
                    "FAIL %s: first different pixel at x=%u, y=%u: expected %02X%02X%02X, got %02X%02X%02X\n",
                    what.c_str(), x, y, want.rgb[i], want.rgb[i + 1], want.rgb[i + 2], got.rgb[i],
                    got.rgb[i + 1], got.rgb[i + 2]);
                return false;
            }
        }
    }
    return true;
}

// Ignores case, so OUT.PNG is compared as a picture as well as out.png.
bool EndsWithPng(const std::string& name) {
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".png";
}

// The environment of the run: ours without any YT_ setting (a developer's
// own must not leak in), then the case's.
std::vector<std::string> RunEnvironment(const fs::path& case_dir, const std::string& data_dir,
                                        const fs::path& run_dir, bool has_script) {
    std::map<std::string, std::string> env;
    for (char** p = environ; *p; p++) {
        std::string entry = *p;
        size_t eq = entry.find('=');
        if (eq == std::string::npos) continue;
        std::string name = entry.substr(0, eq);
        if (name.rfind("YT_", 0) == 0) continue;
        env[name] = entry.substr(eq + 1);
    }
    // A home and a settings folder of the run's own: runs side by side
    // never share a settings file, and none reaches the developer's.
    env["HOME"] = (run_dir / "work").string();
    env["XDG_CONFIG_HOME"] = (run_dir / "config").string();
    env["YT_VIDEO"] = "headless";
    env["YT_DATA_DIR"] = data_dir;
    // The script lies beside the working directory, so that a message
    // naming it reads the same on every machine.
    if (has_script) env["YT_SCRIPT"] = "../script";
    for (const std::string& line : ReadLines(case_dir / "env")) {
        if (line.empty() || line[0] == '#') continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            env.erase(line);  // a bare name: not set at all
        else
            env[line.substr(0, eq)] = line.substr(eq + 1);
    }
    std::vector<std::string> out;
    for (const auto& [name, value] : env) out.push_back(name + "=" + value);
    return out;
}

// Runs the binary in work_dir; status is the exit status, or -1 after a
// signal or the time limit (reported).
int Run(const std::string& binary, const std::vector<std::string>& args, const std::vector<std::string>& env,
        const fs::path& work_dir, const fs::path& stdout_path, const fs::path& stderr_path, bool as_nobody) {
    pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        return -1;
    }
    if (pid == 0) {
        if (chdir(work_dir.c_str()) != 0) _exit(126);
        int in = open("/dev/null", O_RDONLY);
        int out = open(stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        if (as_nobody && (setgroups(0, nullptr) != 0 || setgid(NOBODY_ID) != 0 || setuid(NOBODY_ID) != 0))
            _exit(126);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(binary.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        execve(binary.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(TIME_LIMIT_SECONDS);
    int wstatus = 0;
    for (;;) {
        pid_t done = waitpid(pid, &wstatus, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &wstatus, 0);
            std::printf("FAIL the run did not end within %d s and was killed\n", TIME_LIMIT_SECONDS);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFSIGNALED(wstatus)) {
        std::printf("FAIL the run was ended by signal %d (%s)\n", WTERMSIG(wstatus),
                    strsignal(WTERMSIG(wstatus)));
        return -1;
    }
    return WEXITSTATUS(wstatus);
}

// Prints nothing for a missing or empty stream, and at most the first 4000 bytes of a longer one.
void ShowStream(const char* name, const fs::path& path) {
    std::string data;
    ReadFile(path, data);
    if (data.empty()) return;
    std::printf("--- the run's %s:\n%s%s", name, data.substr(0, 4000).c_str(),
                data.back() == '\n' ? "" : "\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s YOMITORIA CASE_DIR DATA_DIR\n", argv[0]);
        return 2;
    }
    std::string binary = fs::absolute(argv[1]).string();
    fs::path case_dir = fs::absolute(argv[2]);
    std::string data_dir = fs::absolute(argv[3]).string();
    std::string case_name = case_dir.filename().string();

    // A fresh directory: the run's working directory inside, its console
    // output beside it, so the program's directory listing sees only files/.
    std::string pattern = (fs::temp_directory_path() / ("yt-e2e-" + case_name + "-XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    fs::path run_dir = buffer.data();
    fs::path work_dir = run_dir / "work";
    fs::create_directory(work_dir);
    if (fs::is_directory(case_dir / "files"))
        fs::copy(case_dir / "files", work_dir, fs::copy_options::recursive);

    std::vector<std::string> args = ReadLines(case_dir / "args");
    bool has_script = fs::is_regular_file(case_dir / "script");
    if (has_script) fs::copy_file(case_dir / "script", run_dir / "script");
    fs::path settings_dir = run_dir / "config" / "yomitoria";
    if (fs::is_directory(case_dir / "config")) {
        fs::create_directories(settings_dir);
        fs::copy(case_dir / "config", settings_dir, fs::copy_options::recursive);
    }
    std::vector<std::string> env = RunEnvironment(case_dir, data_dir, run_dir, has_script);
    fs::path stdout_path = run_dir / "stdout";
    fs::path stderr_path = run_dir / "stderr";
    // A case run as another user: run by root, the run drops to nobody and
    // is given its folders, so that a folder root owns is closed to it.
    bool as_nobody = fs::exists(case_dir / "as_nobody") && geteuid() == 0;
    if (as_nobody) {
        for (const auto& entry : fs::recursive_directory_iterator(run_dir))
            if (lchown(entry.path().c_str(), NOBODY_ID, NOBODY_ID) != 0) std::perror("lchown");
        if (chown(run_dir.c_str(), NOBODY_ID, NOBODY_ID) != 0) std::perror("chown");
    }
    int status = Run(binary, args, env, work_dir, stdout_path, stderr_path, as_nobody);

    bool ok = status >= 0;
    int want_status = 0;
    std::vector<std::string> status_lines = ReadLines(case_dir / "expected_status");
    if (!status_lines.empty()) want_status = std::atoi(status_lines[0].c_str());
    if (ok && status != want_status) {
        std::printf("FAIL exit status %d, expected %d\n", status, want_status);
        ok = false;
    }
    std::string want, got;
    // In the expected console output, @RUN@ stands for the run's directory.
    auto with_run_dir = [&run_dir](std::string text) {
        const std::string MARK = "@RUN@";
        for (size_t at = text.find(MARK); at != std::string::npos; at = text.find(MARK, at))
            text.replace(at, MARK.size(), run_dir.string());
        return text;
    };
    if (ok && ReadFile(case_dir / "expected_stdout", want)) {
        ReadFile(stdout_path, got);
        ok = CompareBytes("standard output", with_run_dir(want), got);
    }
    if (ok && ReadFile(case_dir / "expected_stderr", want)) {
        ReadFile(stderr_path, got);
        ok = CompareBytes("standard error", with_run_dir(want), got);
    }
    // expected/ against the working directory, expected_config/ against
    // the run's settings folder.
    const std::pair<const char*, fs::path> COMPARED[] = {{"expected", work_dir},
                                                         {"expected_config", settings_dir}};
    for (const auto& [folder, got_root] : COMPARED) {
        if (!ok || !fs::is_directory(case_dir / folder)) continue;
        std::vector<fs::path> expected;
        for (const auto& entry : fs::recursive_directory_iterator(case_dir / folder))
            if (entry.is_regular_file()) expected.push_back(entry.path());
        std::sort(expected.begin(), expected.end());
        for (const fs::path& want_path : expected) {
            fs::path relative = fs::relative(want_path, case_dir / folder);
            fs::path got_path = got_root / relative;
            bool in_work = std::string(folder) == "expected";
            std::string what = (in_work ? relative : fs::path("settings folder") / relative).string();
            if (!fs::exists(got_path)) {
                std::printf("FAIL %s: the run did not write it\n", what.c_str());
                ok = false;
            } else if (EndsWithPng(what)) {
                ok = ComparePng(what, want_path, got_path);
            } else {
                ReadFile(want_path, want);
                ReadFile(got_path, got);
                ok = CompareBytes(what, want, got);
            }
            if (!ok) break;
        }
    }
    if (!ok) {
        ShowStream("standard output", stdout_path);
        ShowStream("standard error", stderr_path);
        std::printf("the run's files are kept in %s\n", run_dir.c_str());
        return 1;
    }
    fs::remove_all(run_dir);
    std::printf("PASS %s\n", case_name.c_str());
    return 0;
}
