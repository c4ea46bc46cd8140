// SPDX-License-Identifier: MIT
// The real binary, headless, in environments that go wrong: data files
// missing, unreadable or truncated, a current directory it cannot write, a
// printer file it cannot write, a document that is no ordinary file or
// cannot be read half-way, and directories full of odd names. Each case
// builds its directory in a fresh temporary folder, runs the program with a
// script, and checks that it ends the way it should: with the message of
// its exit reason, or by running on to the end of its script (status 3).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/screen.h"

namespace fs = std::filesystem;

namespace {

const std::string SCRIPT_ENDED = "yomitoria: input script ended\n";
const std::string NO_FONT =
    "*** ERROR ***  Yomitoria 3.0 was unable to locate YT31.FNT, or there\n"
    "               there was too little free memory for the font.\n";
const std::string NO_24_DOT_FONT =
    "*** ERROR ***  Yomitoria 3.0 was unable locate or open the YT32.FNT\n"
    "               file in order to print in 24-bit characters. \n";
const std::string CANNOT_OPEN = "*** ERROR ***  The target file could not be found or opened.\n";
// The closing box's first line, what a normal quit prints first.
const std::string CLOSING_BOX_TOP = "\u2554";

struct Result {
    int status = -1;
    std::string out, err;
};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAll(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs the binary in dir/work with the argument, the script and the settings
// (VAR=value; a bare VAR unsets it). As_nobody drops root first, so that a
// directory or file without write permission really cannot be written.
// Before_exec runs in the child just before the program starts (a resource limit).
Result RunBinary(
    const fs::path& dir, const std::string& argument, const std::string& script,
    const std::vector<std::string>& settings = {}, bool as_nobody = false,
    const std::function<void()>& before_exec = [] {}) {
    WriteAll(dir / "script", script);
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir((dir / "work").c_str()) != 0) _exit(127);
        for (const char* name : {"YT_ADAPTER", "YT_MOUSE", "YT_EMS_KB", "YT_CONV_KB", "YT_SCALE", "YT_LPT1",
                                 "YT_LPT2", "YT_LPT3", "YT_LPT4"})
            unsetenv(name);
        // The run's own home and settings folder; a case may name others.
        setenv("HOME", (dir / "work").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        setenv("YT_VIDEO", "headless", 1);
        setenv("YT_DATA_DIR", YT_DATA_BUILD_DIR, 1);
        setenv("YT_SCRIPT", "../script", 1);
        setenv("YT_LPT1", "../lpt1.prn", 1);
        for (const std::string& setting : settings) {
            size_t equals = setting.find('=');
            if (equals == std::string::npos)
                unsetenv(setting.c_str());
            else
                setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
        }
        if (!freopen("/dev/null", "r", stdin) || !freopen("../stdout", "w", stdout) ||
            !freopen("../stderr", "w", stderr))
            _exit(127);
        alarm(120);
        before_exec();
        if (as_nobody) {
            execl("/usr/bin/setpriv", "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                  YT_YOMITORIA, argument.c_str(), static_cast<char*>(nullptr));
        } else {
            execl(YT_YOMITORIA, YT_YOMITORIA, argument.c_str(), static_cast<char*>(nullptr));
        }
        _exit(127);
    }
    int status = 0;
    Result result;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = ReadAll(dir / "stdout");
    result.err = ReadAll(dir / "stderr");
    return result;
}

// Rows of a cells dump: each row's text bytes (the low bytes up to the first 0).
std::vector<std::string> DumpRows(const fs::path& path) {
    std::vector<std::string> rows;
    std::istringstream lines(ReadAll(path));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string text;
        for (std::string word; words >> word;) {
            unsigned cell = std::stoul(word, nullptr, 16);
            if ((cell & 0xFF) == 0) break;
            text += static_cast<char>(cell & 0xFF);
        }
        rows.push_back(text);
    }
    return rows;
}

class EnvironmentTest : public ::testing::Test {
protected:
    fs::path dir;
    fs::path work;

    void SetUp() override {
        char pattern[] = "/tmp/yt_environment_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        work = dir / "work";
        fs::create_directory(work);
        // Readable by the unprivileged user of the cases that drop root.
        fs::permissions(dir, fs::perms::all);
        WriteAll(work / "DOC.TXT", "First row\r\nSecond row \x93\xfa\x96\x7b\r\n");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(work, fs::perms::all, ignored);
        if (!HasFailure())
            fs::remove_all(dir, ignored);
        else
            std::fprintf(stderr, "the run is kept in %s\n", dir.c_str());
    }
    // A data directory of this case's own, holding the build's data files
    // except those named.
    std::string DataDirWithout(std::initializer_list<const char*> left_out) {
        fs::path data = dir / "data";
        fs::create_directory(data);
        for (const char* name : {"YT31.FNT", "YT32.FNT", "YT3.DIC"}) {
            bool skip = false;
            for (const char* out : left_out) skip |= std::string(out) == name;
            if (!skip) fs::copy_file(fs::path(YT_DATA_BUILD_DIR) / name, data / name);
        }
        return "YT_DATA_DIR=" + data.string();
    }
    static bool CanDropRoot() { return geteuid() == 0 && access("/usr/bin/setpriv", X_OK) == 0; }
};

// ---------------------------------------------------------------------------
// Data files.

TEST_F(EnvironmentTest, ScreenFontMissingEndsWithItsMessage) {
    Result r = RunBinary(dir, "DOC.TXT", "key q\nkey Enter\n", {DataDirWithout({"YT31.FNT"})});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, NO_FONT);
}

TEST_F(EnvironmentTest, ScreenFontThatIsADirectoryEndsWithItsMessage) {
    fs::create_directory(work / "YT31.FNT");
    Result r = RunBinary(dir, "DOC.TXT", "key q\nkey Enter\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, NO_FONT);
}

TEST_F(EnvironmentTest, ScreenFontWithoutReadPermissionEndsWithItsMessage) {
    if (!CanDropRoot() && geteuid() == 0) GTEST_SKIP() << "root reads any file and setpriv is missing";
    fs::copy_file(fs::path(YT_DATA_BUILD_DIR) / "YT31.FNT", work / "YT31.FNT");
    fs::permissions(work / "YT31.FNT", fs::perms::none);
    Result r = RunBinary(dir, "DOC.TXT", "key q\nkey Enter\n", {}, geteuid() == 0);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, NO_FONT);
}

// A short or an overlong font is used as far as it goes: the viewer runs.
TEST_F(EnvironmentTest, TruncatedAndOverlongScreenFontsStillView) {
    for (size_t size : {size_t{0}, size_t{100}, size_t{4000}, size_t{225744 + 5000}}) {
        std::string font = ReadAll(fs::path(YT_DATA_BUILD_DIR) / "YT31.FNT");
        font.resize(size, '\x55');
        WriteAll(work / "YT31.FNT", font);
        Result r = RunBinary(dir, "DOC.TXT", "key Down\nkey d\nkey Esc\nkey End\nkey q\nkey Enter\n");
        EXPECT_EQ(r.status, 0) << "a font of " << size << " bytes";
        EXPECT_EQ(r.out.rfind(CLOSING_BOX_TOP, 0), 0u) << "a font of " << size << " bytes";
    }
}

TEST_F(EnvironmentTest, PrinterFontMissingEndsAt24DotPrinting) {
    WriteAll(work / "YT3.CFG", "EPSON24PIN\r\nLPT1\r\n");
    Result r = RunBinary(dir, "DOC.TXT", "key p\nkey Enter\nwait 100\n", {DataDirWithout({"YT32.FNT"})});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, NO_24_DOT_FONT);
}

TEST_F(EnvironmentTest, PrinterFontThatIsADirectoryEndsAt24DotPrinting) {
    WriteAll(work / "YT3.CFG", "LASERJET\r\nLPT1\r\n");
    fs::create_directory(work / "YT32.FNT");
    Result r = RunBinary(dir, "DOC.TXT", "key p\nkey Enter\nwait 100\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, NO_24_DOT_FONT);
}

// Without "YT3.DIC" (or with a directory in its place) the window shows the
// codes and no readings, and closes on a key.
TEST_F(EnvironmentTest, DictionaryMissingOrUnreadableShowsNoReadings) {
    const char* cases[] = {"missing", "directory"};
    for (const char* how : cases) {
        std::vector<std::string> settings = {DataDirWithout({"YT3.DIC"})};
        if (std::string(how) == "directory") fs::create_directory(work / "YT3.DIC");
        // The cursor on the kanji of row 1, column 11: D, then any key.
        Result r = RunBinary(dir, "DOC.TXT",
                             "key Down\nclick 11 3\nkey d\nwait 100\nkey Esc\nwait 50\nkey q\nkey Enter\n",
                             settings);
        EXPECT_EQ(r.status, 0) << how;
        fs::remove_all(dir / "data");
    }
}

// ---------------------------------------------------------------------------
// Files the program writes.

// Without a mouse a closing dialog reads no mouse, so no script line runs
// between its last key and the keystroke the print command injects: P, the
// settings dialog (Down, Enter), Esc; the re-triggered print command shows
// the print dialog when the settings are known (Down, Down, Enter: cancel),
// and the Quit dialog ends the run (status 0). Settings asked for again
// instead would leave the script short of its quit (status 3).
const char* const SETTINGS_THEN_PRINT_DIALOG =
    "key p\nkey Down\nkey Enter\nkey Esc\nkey Down\nkey Down\nkey Enter\nkey q\nkey Enter\n";

// A settings folder in a folder another user owns (root's, the run as
// nobody): the settings chosen stay in memory, so the re-triggered print
// command shows the print dialog, not the settings again; standard error
// says why, once.
TEST_F(EnvironmentTest, UnwritableSettingsFolderKeepsSettingsInMemory) {
    if (!CanDropRoot() && geteuid() == 0) GTEST_SKIP() << "root writes anywhere and setpriv is missing";
    fs::create_directory(dir / "locked");
    fs::permissions(dir / "locked", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
    Result r = RunBinary(dir, "DOC.TXT", SETTINGS_THEN_PRINT_DIALOG,
                         {"YT_MOUSE=off", "XDG_CONFIG_HOME=" + (dir / "locked").string()}, geteuid() == 0);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err,
              "yomitoria: the settings are kept in memory only: " + (dir / "locked" / "yomitoria").string() +
                  " cannot be written (Permission denied)\n");
    EXPECT_FALSE(fs::exists(dir / "locked" / "yomitoria"));
    EXPECT_FALSE(fs::exists(work / "YT3.CFG")) << "never the current directory instead";
}

// A "YT3.CFG" the program may not overwrite is left as it was.
TEST_F(EnvironmentTest, ReadOnlySettingsFileIsNotDamaged) {
    if (!CanDropRoot() && geteuid() == 0) GTEST_SKIP() << "root writes anywhere and setpriv is missing";
    fs::path settings = dir / "config" / "yomitoria";
    fs::create_directories(settings);
    fs::permissions(dir / "config", fs::perms::all);
    fs::permissions(settings, fs::perms::all);
    WriteAll(settings / "YT3.CFG", "garbage that asks for the settings\n");
    fs::permissions(settings / "YT3.CFG",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    Result r = RunBinary(dir, "DOC.TXT", SETTINGS_THEN_PRINT_DIALOG, {"YT_MOUSE=off"}, geteuid() == 0);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadAll(settings / "YT3.CFG"), "garbage that asks for the settings\n");
}

// A disk that fills up while the settings are written (a file-size limit
// of 10 bytes: the keyword line fits, the port line does not): the old
// "YT3.CFG" stays as it was, no temporary is left beside it, and the
// settings chosen stay in memory as for a folder the program may not
// write.
TEST_F(EnvironmentTest, SettingsTheDiskCannotHoldLeaveTheOldFile) {
    const std::string old = "garbage that asks for the settings\n";
    fs::path settings = dir / "config" / "yomitoria";
    fs::create_directories(settings);
    WriteAll(settings / "YT3.CFG", old);
    Result r =
        RunBinary(dir, "DOC.TXT", SETTINGS_THEN_PRINT_DIALOG, {"YT_MOUSE=off", "YT_EMS_KB=0"}, false, [] {
            rlimit limit = {10, 10};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadAll(settings / "YT3.CFG"), old);
    for (const auto& entry : fs::directory_iterator(settings))
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
}

// The printer ports' files stay in the folder the viewer was started from,
// not the document's (the current directory of DOS).
TEST_F(EnvironmentTest, PortFilesStayInTheStartFolder) {
    fs::create_directories(work / "sub");
    WriteAll(work / "sub" / "DOC.TXT", "A document in a folder\r\n");
    fs::create_directories(dir / "config" / "yomitoria");
    WriteAll(dir / "config" / "yomitoria" / "YT3.CFG", "EPSON9PIN\r\nLPT1\r\n");
    const char* script = "key p\nwait 50\nkey Enter\nwait 500\nkey q\nkey Enter\n";
    Result r = RunBinary(dir, "sub/DOC.TXT", script, {"YT_LPT1"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_GT(fs::file_size(work / "LPT1.PRN"), 0u);
    EXPECT_FALSE(fs::exists(work / "sub" / "LPT1.PRN"));
}

// A printer file that cannot be written (a directory, a missing folder)
// gives the printer error, and the program goes on; a capture that can be
// written keeps what it held and gets the job appended.
TEST_F(EnvironmentTest, PrinterFileProblems) {
    WriteAll(work / "YT3.CFG", "EPSON9PIN\r\nLPT1\r\n");
    fs::create_directory(dir / "lpt_directory");
    const char* script = "key p\nwait 50\nkey Enter\nwait 500\nkey Esc\nwait 100\nkey q\nkey Enter\n";
    for (const char* target : {"../lpt_directory", "/nonexistent-directory/LPT1.PRN"}) {
        Result r = RunBinary(dir, "DOC.TXT", script, {std::string("YT_LPT1=") + target});
        EXPECT_EQ(r.status, 0) << target << ": " << r.err;
        EXPECT_EQ(r.out.rfind(CLOSING_BOX_TOP, 0), 0u) << target;
    }
    const std::string earlier = "an earlier job\r\n";
    WriteAll(dir / "lpt1.prn", earlier);
    Result r = RunBinary(dir, "DOC.TXT", script);
    EXPECT_EQ(r.status, 0) << r.err;
    std::string capture = ReadAll(dir / "lpt1.prn");
    EXPECT_GT(capture.size(), earlier.size());
    EXPECT_EQ(capture.substr(0, earlier.size()), earlier);
}

// ---------------------------------------------------------------------------
// Limits of the host process.

// Expanded memory is host memory, not a file: a file-size limit smaller
// than it (ulimit -f) does not keep the viewer from starting.
TEST_F(EnvironmentTest, AFileSizeLimitBelowTheExpandedMemoryStillRuns) {
    Result r = RunBinary(dir, "DOC.TXT", "key q\nkey Enter\n", {"YT_EMS_KB=8192"}, false, [] {
        rlimit limit = {1 << 20, 1 << 20};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

// Under every address-space limit from a few megabytes up to one the run
// fits in, the run either works or ends with one line and status 1: never
// abort() (134), a crash or std::terminate. Below some limit the dynamic
// loader itself cannot start the program (127, its own message), and
// lower still the kernel cannot map the program's image, or the loader
// cannot set itself up: the exec ends by SIGSEGV before the loader hands
// control to the program, which it says (LD_DEBUG=files, in a file of its
// own) as it does so.
TEST_F(EnvironmentTest, AddressSpaceLimitsEndWithOneLine) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any such limit allows";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any such limit allows";
#endif
#endif
    bool worked = false;
    for (rlim_t limit_kb = 2048; limit_kb <= 65536 && !worked; limit_kb += 256) {
        Result r = RunBinary(dir, "DOC.TXT", "key q\nkey Enter\n", {"LD_DEBUG=files", "LD_DEBUG_OUTPUT=../loader"},
                             false, [limit_kb] {
                                 rlimit limit = {limit_kb * 1024, limit_kb * 1024};
                                 setrlimit(RLIMIT_AS, &limit);
                             });
        SCOPED_TRACE("a limit of " + std::to_string(limit_kb) + " KB");
        bool program_ran = false;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
            if (entry.path().filename().string().rfind("loader.", 0) != 0) continue;
            program_ran |= ReadAll(entry.path()).find("transferring control:") != std::string::npos;
            fs::remove(entry.path());
        }
        if (r.status == 127) continue;
        if (r.status == 128 + SIGSEGV && !program_ran) continue;
        if (r.status == 0) {
            worked = true;
            continue;
        }
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.err.rfind("yomitoria: ", 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_TRUE(worked) << "no limit up to 64 MB let the program run";
}

// ---------------------------------------------------------------------------
// The input script and the display.

// A script of exactly 16 MB runs; one byte more is refused at start, also
// when its bytes are never stored on disk (a sparse file).
TEST_F(EnvironmentTest, ScriptsUpTo16MegabytesAreTaken) {
    const size_t limit = size_t{16} << 20;
    std::string script = "key q\nkey Enter\n";
    std::string comment = "# " + std::string(60, '-') + "\n";
    while (script.size() + comment.size() < limit) script += comment;
    script += std::string(limit - script.size() - 1, '#') + "\n";
    ASSERT_EQ(script.size(), limit);
    WriteAll(dir / "exact.script", script);
    Result exact = RunBinary(dir, "DOC.TXT", "", {"YT_SCRIPT=../exact.script"});
    EXPECT_EQ(exact.status, 0) << exact.err;
    fs::remove(dir / "exact.script");

    int fd = open((dir / "sparse.script").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(limit) + 1), 0);
    close(fd);
    Result larger = RunBinary(dir, "DOC.TXT", "", {"YT_SCRIPT=../sparse.script"});
    EXPECT_EQ(larger.status, 2);
    EXPECT_EQ(larger.err, "yomitoria: YT_SCRIPT=../sparse.script is larger than 16 MB\n");
    EXPECT_EQ(larger.out, "");
}

// DISPLAY naming an X server that is not there, YT_VIDEO not given: with a
// script the run goes on headless; without one it is refused with one line
// saying no display could be reached and how to run without a window.
TEST_F(EnvironmentTest, DisplayThatIsGone) {
    // A sanitizer build finds leaks at exit in the X11 and D-Bus libraries
    // SDL loads to try the display; leaks are left to the other runs.
    std::vector<std::string> gone = {"YT_VIDEO", "DISPLAY=:73", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
                                     "ASAN_OPTIONS=detect_leaks=0"};
    if (fs::exists("/tmp/.X11-unix/X73")) GTEST_SKIP() << "an X server answers on :73";
    Result scripted = RunBinary(dir, "DOC.TXT", "key q\nkey Enter\n", gone);
    EXPECT_EQ(scripted.status, 0) << scripted.err;
    gone.push_back("YT_SCRIPT");
    Result bare = RunBinary(dir, "DOC.TXT", "", gone);
    EXPECT_EQ(bare.status, 2);
    EXPECT_EQ(bare.err.rfind("yomitoria: no display could be reached", 0), 0u) << bare.err;
    EXPECT_NE(
        bare.err.find("; to run without a window, give an input script: YT_VIDEO=headless YT_SCRIPT=FILE"),
        std::string::npos)
        << bare.err;
    EXPECT_EQ(std::count(bare.err.begin(), bare.err.end(), '\n'), 1) << bare.err;
    EXPECT_EQ(bare.out, "");

    // The window is opened beside the program's start, but the display that
    // is not there is still told first and alone: the program's own message
    // (its screen font missing) is never shown.
    gone.push_back(DataDirWithout({"YT31.FNT"}));
    Result no_font = RunBinary(dir, "DOC.TXT", "", gone);
    EXPECT_EQ(no_font.status, 2);
    EXPECT_EQ(no_font.err, bare.err);
    EXPECT_EQ(no_font.out, "");
    gone.push_back("YT_VIDEO=window");
    Result asked = RunBinary(dir, "DOC.TXT", "", gone);
    EXPECT_EQ(asked.status, 2);
    EXPECT_EQ(asked.err.rfind("yomitoria: YT_VIDEO=window cannot open a window: ", 0), 0u) << asked.err;
    EXPECT_EQ(asked.out, "");
}

// ---------------------------------------------------------------------------
// Documents that are not ordinary files, or break off.

TEST_F(EnvironmentTest, DocumentThatIsNoOrdinaryFileCannotBeOpened) {
    fs::create_directory(work / "FOLDER.TXT");
    ASSERT_EQ(mkfifo((work / "PIPE.TXT").c_str(), 0644), 0);
    for (const char* document : {"FOLDER.TXT", "PIPE.TXT", "/dev/zero", "/dev/null", "/dev/tty"}) {
        Result r = RunBinary(dir, document, "key q\nkey Enter\n");
        EXPECT_EQ(r.status, 1) << document;
        EXPECT_EQ(r.out, CANNOT_OPEN) << document;
    }
}

// The pixels of the message window's rectangle (columns 29 to 57, rows 1
// to 8 of 19-line VGA text rows) in a snapshot; empty when it cannot be read.
std::vector<uint32_t> MessageWindowPixels(const fs::path& png) {
    yt_test::Screen screen = yt_test::ReadPng(png.string());
    std::vector<uint32_t> pixels;
    if (screen.width != 640) return pixels;
    for (int y = 1 * 19; y < 9 * 19; ++y)
        for (int x = 29 * 8; x < 58 * 8; ++x) pixels.push_back(screen.At(x, y));
    return pixels;
}

// A read error half-way ends the document where it struck, in every
// encoding the loader takes, and the message window says that the document
// could not be read to its end: the same window as for a read error at the
// first byte (the kernel's memory file, which fails every read).
TEST_F(EnvironmentTest, DocumentThatCannotBeReadHalfWay) {
    Result at_start =
        RunBinary(dir, "/proc/self/mem", "snapshot ../at_start.png\nkey Esc\nkey q\nkey Enter\n");
    EXPECT_EQ(at_start.status, 0) << at_start.err;
    std::vector<uint32_t> message = MessageWindowPixels(dir / "at_start.png");
    ASSERT_FALSE(message.empty());
    ASSERT_EQ(message[19 * 29 * 8 + 8], 0xAA0000u) << "the red title bar at column 30, row 2";

    struct Case {
        const char* name;
        std::string row;    // as written; 100 rows of it
        std::string shown;  // its first row as the store holds it
    };
    const Case cases[] = {
        {"Shift-JIS", "row \x93\xfa\x96\x7b\r\n", "row \x93\xfa\x96\x7b\n"},
        {"UTF-8", "row \xe6\x97\xa5\xe6\x9c\xac\r\n", "row \x93\xfa\x96\x7b\n"},
        {"EUC-JP", "row \xc6\xfc\xcb\xdc\r\n", "row \x93\xfa\x96\x7b\n"},
    };
    for (const Case& c : cases) {
        std::string text;
        for (int i = 0; i < 3000; ++i) text += c.row;
        WriteAll(work / "BROKEN.TXT", text);
        size_t half = text.size() / 2;
        std::remove((dir / "broken.png").c_str());
        Result r = RunBinary(
            dir, "BROKEN.TXT",
            "snapshot ../broken.png\ncells ../cells\nkey Esc\nkey End\nkey PgUp\nkey q\nkey Enter\n",
            {"LD_PRELOAD=" YT_FAILING_READ, "YT_TEST_FAIL_NAME=/BROKEN.TXT",
             "YT_TEST_FAIL_AFTER=" + std::to_string(half), "ASAN_OPTIONS=verify_asan_link_order=0"});
        EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
        std::vector<std::string> rows = DumpRows(dir / "cells");
        ASSERT_GT(rows.size(), 10u) << c.name;
        EXPECT_LT(rows.size(), 3000u) << c.name << ": rows past the read error";
        // The newline sits in column 79: the text of a row is its bytes, the LF last.
        EXPECT_EQ(rows[0].substr(0, c.shown.size() - 1), c.shown.substr(0, c.shown.size() - 1)) << c.name;
        EXPECT_TRUE(MessageWindowPixels(dir / "broken.png") == message) << c.name << ": the message window";
    }
}

// A document chosen in the file dialog that its user may not read: an
// empty text area of one row (End goes nowhere, no rows of the document
// before it), and the message window that it cannot be opened.
TEST_F(EnvironmentTest, ChosenDocumentWithoutReadPermission) {
    if (!CanDropRoot() && geteuid() == 0) GTEST_SKIP() << "root reads any file and setpriv is missing";
    std::string long_document;
    for (int i = 1; i <= 2000; ++i) long_document += "LINE " + std::to_string(i) + "\r\n";
    WriteAll(work / "DOC.TXT", long_document);
    WriteAll(work / "SECRET.TXT", "not for you\r\n");
    fs::permissions(work / "SECRET.TXT", fs::perms::none);
    // F, Down to SECRET.TXT (after DOC.TXT), Enter.
    Result r = RunBinary(
        dir, "DOC.TXT",
        "key f\nkey Down\nkey Enter\nwait 200\nsnapshot ../secret.png\nkey Esc\nkey End\ncells ../cells\n"
        "key q\nkey Enter\n",
        {}, geteuid() == 0);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(DumpRows(dir / "cells"), std::vector<std::string>{""});
    std::vector<uint32_t> message = MessageWindowPixels(dir / "secret.png");
    ASSERT_FALSE(message.empty());
    EXPECT_EQ(message[19 * 29 * 8 + 8], 0xAA0000u) << "the red title bar at column 30, row 2";
}

// ---------------------------------------------------------------------------
// Directories full of odd names.

// Names that are not valid UTF-8, hold a newline, or run to 200 characters
// are listed under aliases and open the host file behind them.
TEST_F(EnvironmentTest, OddFileNamesAreListedAndOpen) {
    // Directory order is by host name: DOC.TXT, "E\nNEWLINE.TXT", "F" x 196 ".txt", "\xff\xfe.txt".
    WriteAll(work / "E\nNEWLINE.TXT", "newline\r\n");
    WriteAll(work / (std::string(196, 'F') + ".txt"), "long\r\n");
    WriteAll(work / "\xff\xfe.txt", "invalid\r\n");
    const char* expected[] = {"newline", "long", "invalid"};
    for (int downs = 1; downs <= 3; ++downs) {
        std::string script = "key f\n";
        for (int k = 0; k < downs; ++k) script += "key Down\n";
        script += "key Enter\nwait 100\ncells ../cells\nkey q\nkey Enter\n";
        Result r = RunBinary(dir, "DOC.TXT", script);
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<std::string> rows = DumpRows(dir / "cells");
        ASSERT_FALSE(rows.empty()) << downs;
        EXPECT_EQ(rows[0], expected[downs - 1]) << downs;
    }
}

// More files than a 16-bit count holds: the dialog pages past the 1000th
// entry (every entry up to the directory search's 65535 is reachable),
// page turns keep working, and a chosen file opens.
TEST_F(EnvironmentTest, MoreThan65535Files) {
    for (int i = 0; i < 65600; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "F%05d.TXT", i);
        int fd = open((work / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        if (i == 1003) (void)!write(fd, "file 1003\n", 10);
        close(fd);
    }
    // Slot 0 is DOC.TXT; Down 1004 times passes 100 page turns to F01003,
    // ordinal 1004.
    std::string script = "key f\n";
    for (int k = 0; k < 1004; ++k) script += "key Down\n";
    script += "key Enter\nwait 100\ncells ../cells\n";
    // And once more down to the end of what the dialog reaches, then Esc.
    script += "key f\n";
    for (int k = 0; k < 1100; ++k) script += "key Down\n";
    script += "key Up\nkey Esc\nwait 50\nkey q\nkey Enter\n";
    Result r = RunBinary(dir, "DOC.TXT", script);
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> rows = DumpRows(dir / "cells");
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], "file 1003");
}

}  // namespace
