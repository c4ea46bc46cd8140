// SPDX-License-Identifier: MIT
// A stop signal reaches a run whose program thread never comes to a check:
// it sits in a read the signal does not break into (a pipe nobody writes
// to, read again and again). Before the program's first keyboard poll the
// process ends by the signal all the same, with no thread started for it;
// after that poll the stop's watcher takes the way out in the program's
// place, so a file being replaced keeps its old contents and no temporary
// is left. Each case runs in a child process of its own, all three signals
// side by side.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "dos_fixture.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

constexpr int STOP_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};

// The read that never returns, whatever signal comes.
[[noreturn]] void ReadForEver() {
    int ends[2];
    if (pipe(ends) != 0) _exit(98);
    char byte;
    for (;;) (void)!read(ends[0], &byte, 1);
}

// Runs body in a child for each stop signal (the signal its argument),
// then waits up to 5 seconds for each; the waitpid statuses, -1 for a
// child that had not ended (it is killed).
template <typename Body>
std::vector<int> StatusesOfChildren(Body body) {
    std::fflush(nullptr);
    std::vector<pid_t> children;
    for (int signal_number : STOP_SIGNALS) {
        pid_t pid = fork();
        if (pid == 0) {
            body(signal_number);
            _exit(97);
        }
        children.push_back(pid);
    }
    std::vector<int> statuses;
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (pid_t pid : children) {
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > give_up) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                status = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        statuses.push_back(status);
    }
    return statuses;
}

void ExpectEndedByTheirSignals(const std::vector<int>& statuses) {
    for (size_t i = 0; i < statuses.size(); ++i) {
        SCOPED_TRACE(strsignal(STOP_SIGNALS[i]));
        ASSERT_NE(statuses[i], -1) << "the stop did not end the process";
        ASSERT_TRUE(WIFSIGNALED(statuses[i])) << "exit status " << WEXITSTATUS(statuses[i]);
        EXPECT_EQ(WTERMSIG(statuses[i]), STOP_SIGNALS[i]);
    }
}

std::vector<std::string> TemporariesLeft() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator("."))
        if (entry.path().filename().string()[0] == '.') names.push_back(entry.path().filename().string());
    return names;
}

using DosStopTest = DosTest;

TEST_F(DosStopTest, AStopBeforeTheFirstKeyboardPollEndsAThreadThatNeverChecks) {
    ExpectEndedByTheirSignals(StatusesOfChildren([](int signal_number) {
        kill(getpid(), signal_number);
        ReadForEver();
    }));
}

TEST_F(DosStopTest, AfterTheFirstKeyboardPollTheWatcherTakesTheWayOut) {
    WriteHostFile("YT3.CFG", "old");
    ExpectEndedByTheirSignals(StatusesOfChildren([](int signal_number) {
        ScriptLoadText("wait 60000\n");  // polls that find nothing to do yet
        Registers peek;
        peek.ax = 0x0100;
        Int16(peek);
        DosFile* file = DosOpen("YT3.CFG", "w");
        if (file == nullptr) _exit(99);
        DosPuts("half of it", file);
        kill(getpid(), signal_number);
        ReadForEver();
    }));
    EXPECT_EQ(ReadHostFile("YT3.CFG"), "old");
    EXPECT_TRUE(TemporariesLeft().empty()) << "a replacement's temporary was left";
}

}  // namespace
