// SPDX-License-Identifier: MIT
// The input script as it runs against the machine: a command only at a poll
// with the keyboard buffer empty, keys arriving as the BIOS words the
// program reads, mouse steps waiting until the program has read the mouse,
// waits in virtual time, the end of the script (status 3), and the clock.
#include "host_fixture.h"
#include "support/host_records.h"

namespace {

Registers Call(void (*service)(Registers&), uint16_t ax) {
    Registers r;
    r.ax = ax;
    service(r);
    return r;
}

// What the program's PeekKey sees: 0 when nothing waits, else the word.
uint16_t Peek() {
    Registers r = Call(Int16, 0x0100);
    return (r.flags & FLAG_ZERO) ? 0 : r.ax;
}
uint16_t Read() { return Call(Int16, 0x0000).ax; }

class ScriptRunTest : public HostTest {};

struct WordCase {
    const char* name;
    const char* script;
    std::vector<uint16_t> words;
};

// Each keystroke as the keyboard BIOS hands it to the program.
const WordCase WORD_CASES[] = {
    {"letters", "key q\nkey Q\n", {0x1071, 0x1051}},
    {"alt_and_ctrl", "key Alt+q\nkey Ctrl+q\n", {0x1000, 0x1011}},
    {"keypad_digit_with_numlock", "key KP8\n", {0x4838}},
    {"cursor_keys", "key Up\nkey Down\nkey Left\nkey Right\n", {0x4800, 0x5000, 0x4B00, 0x4D00}},
    {"paging_keys", "key Home\nkey End\nkey PgUp\nkey PgDn\n", {0x4700, 0x4F00, 0x4900, 0x5100}},
    {"control_keys", "key Esc\nkey Enter\nkey Tab\nkey Space\n", {0x011B, 0x1C0D, 0x0F09, 0x3920}},
    {"digits", "key 1\nkey 0\n", {0x0231, 0x0B30}},
    {"raw_word", "key 0x1970\nkey 0x0000\n", {0x1970, 0x0000}},
    {"type_us_layout", "type aZ:\n", {0x1E61, 0x2C5A, 0x273A}},
    // Japanese as a front-end processor typed it: code page 932 bytes with
    // scan code 0; the ASCII between them as their keys.
    {"type_kanji", "type 3月ｶ\n", {0x0433, 0x008C, 0x008E, 0x00B6}},
    {"type_full_width", "type Ａ　\n", {0x0082, 0x0060, 0x0081, 0x0040}},
};

class ScriptWordTest : public HostTest, public ::testing::WithParamInterface<WordCase> {};

TEST_P(ScriptWordTest, ArrivesAsBiosWords) {
    ScriptLoadText(GetParam().script);
    for (uint16_t want : GetParam().words) EXPECT_EQ(Read(), want);
    EXPECT_TRUE(MachineKeyboardEmpty());
}

INSTANTIATE_TEST_SUITE_P(Keys, ScriptWordTest, ::testing::ValuesIn(WORD_CASES),
                         [](const ::testing::TestParamInfo<WordCase>& info) { return info.param.name; });

TEST_F(ScriptRunTest, NextKeyWaitsUntilTheProgramHasReadTheLast) {
    ScriptLoadText("key q\nkey w\n");
    EXPECT_EQ(Peek(), 0x1071);
    // However often the program peeks, the second key does not queue behind.
    for (int i = 0; i < 10; i++) EXPECT_EQ(Peek(), 0x1071);
    EXPECT_EQ(Read(), 0x1071);
    EXPECT_TRUE(MachineKeyboardEmpty()) << "nothing runs until the program polls again";
    EXPECT_EQ(Peek(), 0x1177);
}

TEST_F(ScriptRunTest, SnapshotAndCellsRunInThePollOfTheNextKeyOnceIdle) {
    std::string shot = Path("a.png"), cells = Path("a.cells");
    ScriptLoadText("snapshot " + shot + "\ncells " + cells + "\nkey q\n");
    EXPECT_EQ(Peek(), 0) << "one empty keyboard poll is not idle yet";
    EXPECT_FALSE(std::filesystem::exists(shot));
    EXPECT_EQ(Peek(), 0x1071);
    EXPECT_TRUE(std::filesystem::exists(shot));
    EXPECT_TRUE(std::filesystem::exists(cells));
}

struct IdleCase {
    const char* name;
    const char* polls;  // K keyboard look, finding nothing; k the same finding a key the program
                        // placed (then read); M mouse; W a read waiting for a key; B and E a
                        // keyboard look right after the program begins or ends a critical section
    int runs_at;        // the poll, from 1, at which the snapshot is written
};

const IdleCase IDLE_CASES[] = {
    {"two_keyboard_polls", "KK", 2},
    {"mouse_polls_between_do_not_count", "KMK", 3},
    {"dialog_pass_of_mouse_then_keyboard", "MKMK", 4},
    {"only_the_mouse_read", "MMMMM", 4},
    {"a_read_waiting_for_a_key_is_idle", "MW", 2},
    {"a_key_the_program_placed_starts_again", "KkKM", 4},
    {"a_key_placed_at_every_look", "MkMkMk", 4},
    {"never_inside_a_critical_section", "BKKKKMMMMKE", 11},
    {"a_critical_section_that_ends_at_once", "BE", 2},
};

class ScriptIdleTest : public HostTest, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(ScriptIdleTest, SnapshotWaitsUntilTheProgramIsIdle) {
    std::string shot = Path("idle.png");
    ScriptLoadText("snapshot " + shot + "\nwait 100000\n");
    int poll = 0;
    for (const char* p = GetParam().polls; *p != 0 && !std::filesystem::exists(shot); p++) {
        poll++;
        switch (*p) {
            case 'K': HostPoll(POLL_KEYBOARD); break;
            case 'M': HostPoll(POLL_MOUSE); break;
            case 'W': HostPoll(POLL_KEY_WAIT); break;
            case 'B':
            case 'E':
                Call(Int2F, *p == 'B' ? 0x1681 : 0x1682);
                HostPoll(POLL_KEYBOARD);
                break;
            case 'k':
                MachineKeyStroke(0x1C0D);
                HostPoll(POLL_KEYBOARD);
                Read();
                break;
        }
    }
    EXPECT_TRUE(std::filesystem::exists(shot));
    EXPECT_EQ(poll, GetParam().runs_at);
}

INSTANTIATE_TEST_SUITE_P(Polls, ScriptIdleTest, ::testing::ValuesIn(IDLE_CASES),
                         [](const ::testing::TestParamInfo<IdleCase>& info) { return info.param.name; });

// A mark is written at the first keyboard poll, also while the program is
// busy, and the command after it follows in the same poll.
TEST_F(ScriptRunTest, MarkIsWrittenAtTheFirstKeyboardPollWithoutWaitingForIdle) {
    std::string mark = Path("first.mark");
    Call(Int2F, 0x1681);
    ScriptLoadText("mark " + mark + "\nkey q\n");
    HostPoll(POLL_MOUSE);
    EXPECT_FALSE(std::filesystem::exists(mark)) << "a mouse poll is not a look at the keyboard";
    EXPECT_EQ(Peek(), 0x1071);
    EXPECT_TRUE(std::filesystem::exists(mark));
    EXPECT_EQ(std::filesystem::file_size(mark), 0u);
}

TEST_F(ScriptRunTest, MoveWaitsUntilTheMouseIsRead) {
    ASSERT_EQ(Call(Int33, 0x0000).ax, 0xFFFF);
    Call(Int10, 0x0012);
    Call(Int33, 0x0000);
    ScriptLoadText("move 10 5\nkey q\n");
    EXPECT_EQ(Peek(), 0) << "the keyboard poll ran the move";
    EXPECT_EQ(Peek(), 0) << "the key waits for the program to read the mouse";
    Registers m = Call(Int33, 0x0003);
    EXPECT_EQ(m.cx, 84);
    EXPECT_EQ(m.dx, 104);
    EXPECT_EQ(m.bx, 0);
    EXPECT_EQ(Peek(), 0x1071);
}

TEST_F(ScriptRunTest, ClickReleasesOnlyAfterThePressWasRead) {
    Call(Int10, 0x0012);
    Call(Int33, 0x0000);
    ScriptLoadText("click 3 7\n");
    Registers m = Call(Int33, 0x0003);
    EXPECT_EQ(m.bx, 1);
    EXPECT_EQ(m.cx, 28);
    EXPECT_EQ(m.dx, 142);
    m = Call(Int33, 0x0003);
    EXPECT_EQ(m.bx, 0) << "the poll after the press lets the button go";
}

TEST_F(ScriptRunTest, MouseStepStopsWaitingWhenOnlyTheKeyboardIsPolled) {
    ScriptLoadText("press\nkey q\n");
    int polls = 0;
    while (Peek() == 0 && polls < 100) polls++;
    EXPECT_EQ(polls, SCRIPT_MOUSE_UNSEEN_POLLS);
}

TEST_F(ScriptRunTest, WaitLetsVirtualTimePass) {
    ScriptLoadText("wait 300\nkey q\n");
    uint64_t start_ms = HostNowMs();
    while (Peek() == 0) ASSERT_LT(HostNowMs() - start_ms, 1000u);
    EXPECT_GE(HostNowMs() - start_ms, 300u);
    EXPECT_LT(HostNowMs() - start_ms, 310u);
}

TEST_F(ScriptRunTest, VirtualClockMovesOneMillisecondAtEveryReadingAndPoll) {
    ScriptLoadText("wait 1000\n");
    uint64_t a = HostTimeMs();
    uint64_t b = HostTimeMs();
    EXPECT_EQ(b, a + 1);
    HostPoll(POLL_KEYBOARD);
    HostPoll(POLL_MOUSE);
    EXPECT_EQ(HostTimeMs(), b + 3);
}

TEST_F(ScriptRunTest, HeadlessRunEndsWithStatus3WhenTheScriptRunsOut) {
    EXPECT_EXIT(
        {
            ScriptLoadText("key q\n");
            Read();
            Read();
        },
        ::testing::ExitedWithCode(3), "^yomitoria: input script ended\n$");
}

TEST_F(ScriptRunTest, KeyLeftInTheBufferIsReadBeforeTheEnd) {
    ScriptLoadText("key 0x1071\n");
    HostPoll(POLL_KEYBOARD);
    // The key still waits: the end of the script is not yet reached.
    HostPoll(POLL_KEYBOARD);
    EXPECT_EQ(Read(), 0x1071);
}

TEST_F(ScriptRunTest, BadLineFromTestsEndsWithStatus2) {
    EXPECT_EXIT(ScriptLoadText("key q\nkey Nope\n"), ::testing::ExitedWithCode(2),
                "^yomitoria: script line 2: unknown key name 'Nope'\n$");
}

TEST_F(ScriptRunTest, UnwritableSnapshotStopsTheRunNamingTheLine) {
    EXPECT_EXIT(
        {
            ScriptLoadText("\nsnapshot " + Path("no/such/dir/x.png") + "\n");
            Peek();
            Peek();
        },
        ::testing::ExitedWithCode(2), "script line 2: cannot write the snapshot .*x.png");
}

}  // namespace
