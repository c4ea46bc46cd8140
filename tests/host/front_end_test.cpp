// SPDX-License-Identifier: MIT
// The seam as any front end meets it: a stand-in front end whose table
// notes each operation the seam calls. Which polls present and which sleep
// (the viewer's mouse-then-keyboard turns, a loop of one device, a key or
// a script command waiting, work between polls), how long an idle poll
// waits beside a script's wait, what a finished opening is handed, a
// machine's wait, and how the run goes on when the opening fails.
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "platform/settings.h"
#include "support/host_records.h"
#include "support/temp_directory.h"

namespace {

std::vector<std::string> noted;  // the operations called, in order
uint64_t clock_now_ms = 1000;    // the stand-in's clock
bool opens = true;               // whether its opening succeeds
const char* shows_jobs = nullptr;  // what its print_job says shows a job's sheets

void Note(const std::string& call) { noted.push_back(call); }

void Call16(uint16_t ax) {
    Registers r;
    r.ax = ax;
    Int16(r);
}

const FrontEnd NOTING_FRONT_END = {
    .open_start = [] { Note("open_start"); },
    .open_done = [] { return true; },
    .open_done_within = [](long) { return true; },
    .open_finish =
        [](std::string& error) {
            Note("open_finish");
            if (!opens) error = "refused";
            return opens;
        },
    .pump =
        [] {
            Note("pump");
            return false;
        },
    .mouse_before_read = [] { Note("mouse_before_read"); },
    .mouse_read = [] { Note("mouse_read"); },
    .present_if_due = [] { Note("present"); },
    .idle = [](uint32_t wait_ms) { Note("idle " + std::to_string(wait_ms)); },
    .wait = [](uint32_t wait_ms) { Note("wait " + std::to_string(wait_ms)); },
    .text_input = [](uint8_t on) { Note(on ? "text_input on" : "text_input off"); },
    .show_title = [] { Note("title " + WindowTitleText(host_state.title)); },
    .set_clipboard = [](const std::string& utf8) { Note("clipboard " + utf8); },
    .print_job = [](int port, std::span<const uint8_t>) -> const char* {
        Note("print_job " + std::to_string(port));
        return shows_jobs;
    },
    .now_ms = [] { return clock_now_ms; },
    .clock_ms = [] { return clock_now_ms; },
    .script_over = [] { Note("script_over"); },
    .close = [] { return true; },
};

class FrontEndTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        noted.clear();
        clock_now_ms = 1000;
        opens = true;
        shows_jobs = nullptr;
    }
    void TearDown() override {
        host_state.front_end = &HEADLESS_FRONT_END;
        host_state.opening = nullptr;
        ReadMachineSettings();
    }

    static void Use() {
        host_state.front_end = &NOTING_FRONT_END;
        host_state.last_poll = POLL_NONE;
    }
    static bool Noted(const std::string& call) {
        for (const std::string& it : noted)
            if (it == call) return true;
        return false;
    }
    static void Critical(uint16_t ax) {
        Registers r;
        r.ax = ax;
        Int2F(r);
    }
};

// One poll of a case: its device, and what to do around it. Any other
// letter (K) is a keyboard poll.
constexpr char MOUSE = 'M';        // a mouse poll
constexpr char KEY_WAITING = 'k';  // a keyboard poll with a key in the buffer
constexpr char BUSY = 'b';         // a keyboard poll inside a critical section (work between polls)

struct PollCase {
    const char* name;
    const char* polls;  // one letter a poll
    // What each poll did: P it presented, I it slept, - neither; a space apart.
    const char* did;
};

const PollCase POLL_CASES[] = {
    // The run's first poll and the mouse poll that starts each turn draw
    // no frame: the pointer is drawn between the mouse and the keyboard.
    {"viewer_turns", "KMKMK", "- - PI - PI"},
    {"mouse_only_loop", "MMM", "- PI PI"},
    {"keyboard_only_loop", "KKK", "- PI PI"},
    // The program is about to act: shown, but no sleep.
    {"key_waiting", "KkK", "- P PI"},
    // Work between polls: no sleep; the poll after it starts a turn anew.
    {"work_between_polls", "KbKK", "- P - PI"},
    // A start whose work goes on from its first poll (the rest of a long
    // document laid out): nothing is shown until the turn after it, so the
    // first frame is the first screen with its pointer.
    {"work_from_the_first_poll", "bbKMK", "- - - - PI"},
};

void PrintTo(const PollCase& c, std::ostream* out) { *out << c.name; }

class FrontEndPolls : public FrontEndTest, public ::testing::WithParamInterface<PollCase> {};

TEST_P(FrontEndPolls, PresentAndSleepOnlyWhereTheScreenIsWhole) {
    Use();
    std::string did;
    for (const char* poll = GetParam().polls; *poll; ++poll) {
        if (*poll == KEY_WAITING) MachineKeyEvent(0x10, 0);  // q
        if (*poll == BUSY) Critical(0x1681);
        noted.clear();
        HostPoll(*poll == MOUSE ? POLL_MOUSE : POLL_KEYBOARD);
        if (*poll == BUSY) Critical(0x1682);
        if (*poll == KEY_WAITING) Call16(0x0000);  // the program reads it
        std::string step;
        if (Noted("present")) step += "P";
        for (const std::string& call : noted)
            if (call.rfind("idle ", 0) == 0) step += "I";
        did += (did.empty() ? "" : " ") + (step.empty() ? std::string("-") : step);
        // Every poll takes the input in first, and a mouse poll settles the buttons around it.
        size_t pump = *poll == MOUSE ? 1 : 0;
        ASSERT_GT(noted.size(), pump);
        EXPECT_EQ(noted[pump], "pump");
        if (*poll == MOUSE) {
            EXPECT_EQ(noted.front(), "mouse_before_read");
            EXPECT_EQ(noted.back(), "mouse_read");
        }
    }
    EXPECT_EQ(did, GetParam().did);
}

INSTANTIATE_TEST_SUITE_P(Seam, FrontEndPolls, ::testing::ValuesIn(POLL_CASES),
                         [](const ::testing::TestParamInfo<PollCase>& info) { return info.param.name; });

TEST_F(FrontEndTest, AnIdlePollWaitsNoLongerThanTheScriptsWait) {
    ScriptLoadText("wait 15\nkey q\n");
    Use();
    HostPoll(POLL_KEYBOARD);  // the first poll: the wait starts
    HostPoll(POLL_KEYBOARD);
    EXPECT_TRUE(Noted("idle 15"));
    clock_now_ms += 10;
    noted.clear();
    HostPoll(POLL_KEYBOARD);
    EXPECT_TRUE(Noted("idle 5"));
    EXPECT_FALSE(Noted("script_over")) << "a key still to type";
}

TEST_F(FrontEndTest, AFinishedOpeningShowsWhatTheProgramToldMeanwhile) {
    HostSetTitle("SAMPLE.TXT");  // still headless: nothing shown
    Registers r;
    r.ax = 0x1300;  // kana-kanji conversion on
    r.dx = 0x0080;
    Int16(r);
    noted.clear();
    host_state.opening = &NOTING_FRONT_END;
    EXPECT_EQ(HostTimeMs(), clock_now_ms) << "the opened front end's clock";
    EXPECT_EQ(host_state.front_end, &NOTING_FRONT_END);
    std::vector<std::string> want = {"open_finish", "title SAMPLE.TXT - Yomitoria 3.0", "text_input on"};
    EXPECT_EQ(noted, want);
}

TEST_F(FrontEndTest, TheMachinesWaitKeepsTheFrontEndShown) {
    Use();
    HostWait(30);
    std::vector<std::string> want = {"pump", "present", "wait 30"};
    EXPECT_EQ(noted, want);
}

TEST_F(FrontEndTest, TitleClipboardAndTextInputGoToTheFrontEndInUse) {
    Use();
    HostSetTitle("A");
    HostSetClipboard("x\r\ny");
    HostTextInput(0);
    std::vector<std::string> want = {"title A - Yomitoria 3.0", "clipboard x\ny", "text_input off"};
    EXPECT_EQ(noted, want);
}

// A job appended to its port's file is handed to the front end, and its
// notice sends the user to what shows its sheets: the front end's own (the
// web page), else the desktop's printout viewer.
TEST_F(FrontEndTest, AJobsNoticeNamesWhatShowsItsSheets) {
    yt_test::TempDirectory folder;
    const std::string job = "\x1b" "E\x0c";  // a LaserJet's reset, then a sheet ejected
    std::FILE* file = std::fopen("LPT1.PRN", "wb+");
    ASSERT_NE(file, nullptr);
    std::fwrite(job.data(), 1, job.size(), file);
    std::fflush(file);
    Use();
    for (const char* shower : {"the stand-in", static_cast<const char*>(nullptr)}) {
        shows_jobs = shower;
        noted.clear();
        PrintJobEnd end;
        end.fd = fileno(file);
        end.bytes = job.size();
        end.kind = PORT_FILE;
        end.destination = "LPT1.PRN";
        char reason[200] = "";
        ASSERT_TRUE(HostPrintJobEnded(end, reason, sizeof reason));
        EXPECT_TRUE(Noted("print_job 0"));
        EXPECT_EQ(host_state.notice, std::string("LPT1: 1 page appended to LPT1.PRN (") +
                                         (shower ? shower : "yomitoria-printout LPT1.PRN") + " shows it)");
    }
    std::fclose(file);
}

struct RefusedCase {
    const char* name;
    uint8_t video_explicit;  // YT_VIDEO=window given
    const char* script;      // YT_SCRIPT, "" for none
    const char* message;     // the line the run ends with; "" when it goes on headless
};

const RefusedCase REFUSED_CASES[] = {
    {"headless_with_a_script", 0, "run.txt", ""},
    {"no_script", 0, "",
     "yomitoria: no display could be reached \\(refused\\); to run without a window, give an input script"},
    {"window_asked_for", 1, "run.txt", "yomitoria: YT_VIDEO=window cannot open a window: refused"},
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class FrontEndRefused : public FrontEndTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(FrontEndRefused, TheRunGoesOnHeadlessOnlyWhereItCan) {
    const RefusedCase& c = GetParam();
    machine_settings.video = VIDEO_WINDOW;
    machine_settings.video_explicit = c.video_explicit;
    machine_settings.script = c.script;
    opens = false;
    host_state.opening = &NOTING_FRONT_END;
    if (c.message[0] != 0) {
        EXPECT_EXIT(HostFinishStart(), ::testing::ExitedWithCode(2), c.message);
        return;
    }
    HostFinishStart();
    EXPECT_EQ(host_state.front_end, &HEADLESS_FRONT_END);
    EXPECT_EQ(host_state.opening, nullptr);
    EXPECT_EQ(machine_settings.video, VIDEO_HEADLESS);
}

INSTANTIATE_TEST_SUITE_P(Seam, FrontEndRefused, ::testing::ValuesIn(REFUSED_CASES),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

}  // namespace
