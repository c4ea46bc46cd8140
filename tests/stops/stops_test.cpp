// SPDX-License-Identifier: MIT
// Stop signals reach a run whatever it waits on. The real binary reads its
// document from a file system of the test's own whose reads never return
// (tests/stops/never_read_fs.c), or opens its window on a display that
// accepts the connection and never answers (a listener on the X port of a
// display number of its own); SIGTERM, SIGINT and SIGHUP each end it by
// that signal, in a few moments rather than never. The test process adopts
// what the run leaves behind (a child subreaper), so a process left running
// after the run shows. Each case runs in a fresh temporary folder.
#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_directory.h"

namespace fs = std::filesystem;

namespace {

struct StopCase {
    const char* name;
    int signal_number;
};
constexpr StopCase STOP_CASES[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};

// Waits up to give_up for pid to end; its waitpid status, or -1 when it
// still ran (it is then killed).
int WaitAtMost(pid_t pid, std::chrono::milliseconds give_up) {
    auto until = std::chrono::steady_clock::now() + give_up;
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

// A process whose parent is this test process (started or adopted).
struct Child {
    pid_t pid = 0;
    char state = 0;  // as /proc/PID/stat gives it: 'Z' when it has ended
    std::string command;
};

std::vector<Child> Children() {
    std::vector<Child> children;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        Child child;
        pid_t parent = 0;
        rest >> child.state >> parent;
        if (parent != getpid()) continue;
        child.pid = std::stoi(name);
        child.command = line.substr(line.find('(') + 1, close - line.find('(') - 1);
        children.push_back(child);
    }
    return children;
}

// The processes this test process has adopted or started and not reaped,
// but those it knows of (its file system's): what a run left behind.
std::vector<std::string> LeftBehind(const std::vector<pid_t>& known) {
    std::vector<std::string> left;
    for (const Child& child : Children()) {
        if (child.state == 'Z') continue;
        bool is_known = false;
        for (pid_t k : known) is_known |= k == child.pid;
        if (!is_known && child.command != "fusermount3")
            left.push_back(child.command + " (" + std::to_string(child.pid) + ")");
    }
    return left;
}

class StopTest : public ::testing::Test {
protected:
    yt_test::TempDirectory temp{false};
    fs::path dir = temp.path();

    void SetUp() override {
        ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        temp.Write("script", "key q\nkey Enter\n");
    }
    void TearDown() override {
        // Whatever was adopted is ended, so that no test leaves it running;
        // fusermount3 is left to unmount the file system it stays for.
        for (const Child& child : Children())
            if (child.command != "fusermount3") kill(child.pid, SIGKILL);
        while (waitpid(-1, nullptr, WNOHANG) > 0) {
        }
    }

    // Starts the binary on the document with the settings (VAR=value; a
    // bare VAR unsets it), its standard streams in the folder.
    pid_t Start(const std::string& document, const std::vector<std::string>& settings) {
        pid_t pid = fork();
        if (pid == 0) {
            for (const char* name :
                 {"YT_ADAPTER", "YT_MOUSE", "YT_EMS_KB", "YT_CONV_KB", "YT_SCALE", "YT_LPT1", "YT_SCRIPT",
                  "YT_VIDEO", "DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
                unsetenv(name);
            setenv("YT_DATA_DIR", YT_DATA_BUILD_DIR, 1);
            setenv("YT_LPT1", (dir / "lpt1.prn").c_str(), 1);
            for (const std::string& setting : settings) {
                size_t equals = setting.find('=');
                if (equals == std::string::npos)
                    unsetenv(setting.c_str());
                else
                    setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
            }
            if (chdir(dir.c_str()) != 0 || !freopen("/dev/null", "r", stdin) ||
                !freopen("stdout", "w", stdout) || !freopen("stderr", "w", stderr))
                _exit(127);
            for (int s : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) signal(s, SIG_DFL);
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            execl(YT_YOMITORIA, YT_YOMITORIA, document.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid;
    }

    // Sends the stop once ready() says the run waits, and expects the run
    // to end by that signal within a few seconds, leaving nothing behind.
    void ExpectStopEndsTheRun(const StopCase& c, pid_t run, const std::function<bool()>& ready,
                              const std::vector<pid_t>& known) {
        auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!ready() && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(ready()) << "the run never came to its wait";
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        kill(run, c.signal_number);
        int status = WaitAtMost(run, std::chrono::seconds(5));
        ASSERT_NE(status, -1) << "the run did not end";
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), c.signal_number);
        // Something the run started may take a moment to go once it has gone.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::vector<std::string> left = LeftBehind(known);
        EXPECT_TRUE(left.empty()) << "left running: " << left.front();
    }
};

// The file system answers its open, its attributes and its listing, and
// lets a read wait until the reader is interrupted, then fails it with
// EINTR (as a network file system mounted "intr" does); a reader that
// only reads again waits for ever.
TEST_F(StopTest, AStopEndsARunWhoseDocumentReadNeverReturns) {
    if (std::string(YT_NEVER_READ_FS).empty()) GTEST_SKIP() << "built without libfuse3";
    if (access("/dev/fuse", R_OK | W_OK) != 0) GTEST_SKIP() << "no /dev/fuse";
    for (const StopCase& c : STOP_CASES) {
        SCOPED_TRACE(c.name);
        fs::path mount = dir / (std::string("mount-") + c.name), marker = dir / "reading";
        fs::create_directory(mount);
        fs::remove(marker);
        pid_t file_system = fork();
        if (file_system == 0) {
            if (!freopen("/dev/null", "w", stdout) || !freopen((dir / "fs.err").c_str(), "w", stderr))
                _exit(127);
            execl(YT_NEVER_READ_FS, YT_NEVER_READ_FS, mount.c_str(), marker.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        auto mounted = [&] {
            std::error_code ignored;
            return fs::exists(mount / "DOC.TXT", ignored);
        };
        auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!mounted() && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!mounted()) {
            kill(file_system, SIGKILL);
            waitpid(file_system, nullptr, 0);
            GTEST_SKIP() << "the file system could not be mounted here";
        }
        pid_t run = Start((mount / "DOC.TXT").string(), {"YT_VIDEO=headless", "YT_SCRIPT=script"});
        ExpectStopEndsTheRun(c, run, [&] { return fs::exists(marker); }, {file_system});
        // Its end unmounts it (auto_unmount: fusermount3 stays for that).
        kill(file_system, SIGKILL);
        waitpid(file_system, nullptr, 0);
        auto still_mounted = [&] {
            std::ifstream mounts("/proc/self/mounts");
            std::string all((std::istreambuf_iterator<char>(mounts)), std::istreambuf_iterator<char>());
            return all.find(" " + mount.string() + " ") != std::string::npos;
        };
        give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (still_mounted() && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Should fusermount3 not have come to it, the mount goes now, so that
        // no dead mount stays behind in the temporary folder.
        if (still_mounted()) {
            pid_t unmount = fork();
            if (unmount == 0) {
                execlp("fusermount3", "fusermount3", "-u", "-z", mount.c_str(), static_cast<char*>(nullptr));
                _exit(127);
            }
            waitpid(unmount, nullptr, 0);
        }
        if (HasFatalFailure()) return;
    }
}

// A listener on the X port of a display number nobody uses takes the
// connection and never says a word: the window's opening (and anything it
// starts on the display's behalf) waits for ever.
TEST_F(StopTest, AStopEndsARunWhoseDisplayNeverAnswers) {
    int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    int display = -1;
    for (int number = 60; number < 100 && display < 0; ++number) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(6000 + number));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) display = number;
    }
    if (display < 0) {
        close(listener);
        GTEST_SKIP() << "no X port free on the loopback";
    }
    ASSERT_EQ(listen(listener, 16), 0);
    std::atomic<int> accepted = 0;
    std::vector<int> connections;
    std::atomic<bool> stop = false;
    std::thread acceptor([&] {
        while (!stop) {
            pollfd waiting = {listener, POLLIN, 0};
            if (poll(&waiting, 1, 20) == 1) {
                int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (connection >= 0) {
                    connections.push_back(connection);
                    ++accepted;
                }
            }
        }
    });
    temp.Write("DOC.TXT", "First row\r\n");
    for (const StopCase& c : STOP_CASES) {
        SCOPED_TRACE(c.name);
        int before = accepted.load();
        // No session bus: as on a machine where none runs.
        pid_t run = Start("DOC.TXT", {"DISPLAY=127.0.0.1:" + std::to_string(display),
                                      "DBUS_SESSION_BUS_ADDRESS", "ASAN_OPTIONS=detect_leaks=0"});
        ExpectStopEndsTheRun(c, run, [&] { return accepted > before; }, {});
        if (HasFatalFailure()) break;
    }
    stop = true;
    acceptor.join();
    for (int connection : connections) close(connection);
    close(listener);
}

}  // namespace
