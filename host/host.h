// SPDX-License-Identifier: MIT
// The host: its front ends (headless, the SDL2 window, the web page) behind
// one table of operations, the input script that feeds any of them, PNG
// snapshots and the cells dump. Answers the platform's seam
// (platform/host_seam.h). Only this folder knows SDL.
// The script is parsed whole when the host starts, into the command list of
// input_script; a line it cannot read stops the run before the program has
// done anything (exit status 2).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// The input script.

constexpr uint8_t SCRIPT_KEY = 0;         // MachineKeyEvent(scan_code, shift_flags)
constexpr uint8_t SCRIPT_KEY_WORD = 1;    // MachineKeyStroke(word)
constexpr uint8_t SCRIPT_MOVE = 2;        // mouse to driver pixel (x, y)
constexpr uint8_t SCRIPT_PRESS = 3;       // left button down
constexpr uint8_t SCRIPT_RELEASE = 4;     // left button up
constexpr uint8_t SCRIPT_MOVE_PRESS = 5;  // the first half of a click: move, then press
constexpr uint8_t SCRIPT_WAIT = 6;        // let wait_ms pass
constexpr uint8_t SCRIPT_SNAPSHOT = 7;    // PNG of the screen to path
constexpr uint8_t SCRIPT_CELLS = 8;       // cells dump to path
constexpr uint8_t SCRIPT_WHEEL = 9;       // the mouse wheel turned by notches (+ down, - up)
constexpr uint8_t SCRIPT_MARK = 10;       // an empty file at path, at the next keyboard poll
constexpr uint8_t SCRIPT_COMPOSE = 11;    // the input method's composition: text, caret and segment
constexpr uint8_t SCRIPT_CLIPBOARD = 12;  // the program's last clipboard text, UTF-8, to path
constexpr uint8_t SCRIPT_LAST_OP = SCRIPT_CLIPBOARD;  // every op is at most this: a new op moves it

// One step of the script. `type` and `click` become several steps at parse
// time (a key a character; move-and-press, then release), each carrying the
// line it came from.
struct ScriptCommand {
    uint8_t op = SCRIPT_KEY;
    uint8_t scan_code = 0;    // SCRIPT_KEY: PC scan code, set 1
    uint8_t shift_flags = 0;  // SCRIPT_KEY: SHIFT_... as at 0040:0017h
    uint16_t word = 0;        // SCRIPT_KEY_WORD: scan code high, ASCII low
    int x = 0;                // SCRIPT_MOVE, SCRIPT_MOVE_PRESS: driver pixels
    int y = 0;
    uint32_t wait_ms = 0;       // SCRIPT_WAIT
    int notches = 0;            // SCRIPT_WHEEL: + towards the user (down), - away (up)
    std::string text;           // SCRIPT_COMPOSE: the composition, UTF-8
    int start = -1;             // SCRIPT_COMPOSE: caret or segment start, in characters; -1 the end
    int length = -1;            // SCRIPT_COMPOSE: the segment's characters; -1 none
    std::string path;           // SCRIPT_SNAPSHOT, SCRIPT_CELLS, SCRIPT_MARK, SCRIPT_CLIPBOARD
    int line = 0;               // line of the script file, from 1
    uint8_t click_release = 0;  // 1 for the release that ends a click
};

// A mouse step counts as seen once the program has read the mouse (a mouse
// poll at or after the step), or, when it does not read the mouse, after
// this many polls; only then may the next step run.
constexpr int SCRIPT_MOUSE_UNSEEN_POLLS = 4;

// A snapshot or cells dump waits until the program has gone idle: the second
// keyboard poll in a row that finds the buffer empty (mouse polls between do
// not count), a read that waits for a key, or at the latest this poll of any
// kind since it became due, counting that poll as the first. So a dialog has
// finished the pass that draws it, and a loop that reads only the mouse, or
// fills the buffer itself, does not stall the script.
constexpr int SCRIPT_IDLE_KEYBOARD_POLLS = 2;
constexpr int SCRIPT_IDLE_POLLS_MAX = 4;

struct InputScript {
    std::string file_name;                // named in error messages
    std::vector<ScriptCommand> commands;  // the whole script, parsed at start
    size_t next = 0;                      // index of the next command to run
    uint64_t resume_ms = 0;               // after a wait: HostTimeMs from which the next step may run
    uint8_t mouse_unseen = 0;             // 1 after a mouse step the program has not read yet
    int polls_since_mouse = 0;            // polls since that step, while unseen
    int polls_since_due = 0;              // polls since a snapshot or cells dump became due; 0 when none is
    int empty_key_polls = 0;              // keyboard polls in a row since then that found the buffer empty
};
extern InputScript input_script;

// Parses a script's text into commands; on a line it cannot read, false and
// one line of explanation in error ("FILE line N: ..."), commands untouched.
bool ScriptParse(const std::string& text, const std::string& file_name, std::vector<ScriptCommand>& commands,
                 std::string& error);

// One key name of `key NAME` as a scan code and shift flags, or a raw
// keystroke word (0xHHHH); false when the name is unknown.
bool ScriptKeyName(const std::string& name, ScriptCommand& command);

// Reads YT_SCRIPT's file at start; a file that cannot be read or a bad line
// ends the process with status 2.
void ScriptLoadFile(const std::string& path);

// Runs what the script has for this poll (the seam's HostPoll calls it once
// the host's own events are in). Returns true when it did something.
bool ScriptStep(uint8_t device);

// True once every command has run and the program has taken the last one.
bool ScriptFinished();
// True while the script has a command ready to run (not finished, no wait
// pending): the window does not sleep then.
bool ScriptWantsPolls();

// A character on the US layout as its key's scan code (set 1) and whether
// Shift gives it; false for a character no key gives.
bool LayoutKey(char c, uint8_t& scan_code, bool& shifted);

// ---------------------------------------------------------------------------
// Typed text (host/text_input.cpp): committed text of the desktop's input
// method, and `type` of the script, as the keystrokes a DOS front-end
// processor gave: an ASCII character as its key's keystroke on the US
// layout, any other as its code page 932 bytes, one keystroke of scan code
// 0 each (the characters' conversion is platform/encodings/utf8.h's).

// Committed text waiting for room in the BIOS keyboard buffer (15
// keystrokes), fed to it as the program reads. A character goes in whole
// or not at all, so no trail byte arrives without its lead byte.
constexpr size_t TEXT_QUEUE_MAX_KEYSTROKES = 1024;
struct TextInputQueue {
    std::vector<uint16_t> words;  // keystroke words in order
    size_t next = 0;              // index of the next word to feed
};
extern TextInputQueue text_input_queue;

// A commit of the input method (UTF-8) into the queue: characters with no
// code page 932 code and ASCII control characters are dropped, and so is
// what would overflow the queue.
void TextInputCommit(const std::string& utf8);
// The input method's composition, as SDL reports it (SDL_TEXTEDITING with
// SDL's extended text): UTF-8, and in characters either the segment being
// converted (start, length > 0) or the caret alone (start, length -1 or 0;
// start -1 for none, the caret at the end). Handed to the machine's
// front-end processor as code page 932 bytes, the segment's start as the
// caret; a character without a code is left out. An empty text ends it.
void TextInputCompose(const std::string& utf8, int start, int length);
// Moves waiting keystrokes into the BIOS buffer while it has room; true
// when the queue still holds some.
bool TextInputFeed();
void TextInputClear();

// A front end's mouse buttons (host/mouse_buttons.cpp), bit 0 left, bit 1
// right, bit 2 middle, as the machine has them. A button let go before the
// program read its press stays down until a reading has seen it.
struct MouseButtons {
    uint16_t down = 0;     // as the machine is told them
    uint16_t unseen = 0;   // pressed since the program last read the mouse
    uint16_t held_up = 0;  // let go before their press was read: still down
};
void MouseButtonDown(MouseButtons& mouse, uint16_t bit);
void MouseButtonUp(MouseButtons& mouse, uint16_t bit);
// The program has read the mouse: every press so far is seen.
void MouseButtonsRead(MouseButtons& mouse);
// Before a reading: lets go the buttons whose press was seen and whose
// release came since.
void MouseReleaseReadButtons(MouseButtons& mouse);

// ---------------------------------------------------------------------------
// The front ends. Each fills one table of these operations, in its own
// file: headless (host/headless.cpp), the SDL2 window (host/window.cpp and
// the host/window*.cpp beside it), the web page (host/web/page.cpp). The
// seam (host/seam.cpp) calls the front end in use through its table and
// names none of them; which one runs is chosen in host/front_end.cpp.

// A rectangle in pixels (of the screen, or of a front end's window).
struct WindowRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// Every operation of a table is filled, with one that does nothing where
// the front end has nothing to do (gcc's -Wmissing-field-initializers, an
// error in our builds, finds one left out).
struct FrontEnd {
    // Opening, beside the program's start: open_start begins it; open_done
    // says, without waiting, whether it has ended; open_done_within waits
    // at most wait_ms for that; open_finish waits for it, then false (and
    // why, in error; nothing left open) when this front end cannot run.
    // Only after the finish is any other operation called.
    void (*open_start)();
    bool (*open_done)();
    bool (*open_done_within)(long wait_ms);
    bool (*open_finish)(std::string& error);
    // Takes the user's pending input into the machine (keys, the mouse,
    // typed text, a close request); true when there was any.
    bool (*pump)();
    // A mouse reading: mouse_before_read, before the input is taken in,
    // lets go the buttons whose press the last reading reported but whose
    // release came earlier; mouse_read, after it, marks the presses read.
    void (*mouse_before_read)();
    void (*mouse_read)();
    // Shows the screen if it changed and a frame is due.
    void (*present_if_due)();
    // An idle poll's pause: at most wait_ms, ended at once by input.
    void (*idle)(uint32_t wait_ms);
    // The machine waits for something outside the program (HostWait):
    // wait_ms, less when input comes.
    void (*wait)(uint32_t wait_ms);
    // Text input on (1) or off (0): the desktop's input method, kept at the
    // program's caret (MachineTextCursorRect) while it is on.
    void (*text_input)(uint8_t on);
    // Shows the title WindowTitleText makes of host_state.title, or the
    // notice of a print job while it lasts.
    void (*show_title)();
    // Puts the program's clipboard text (UTF-8) on the desktop's clipboard.
    void (*set_clipboard)(const std::string& utf8);
    // A print job appended to its port's file, whole (port 0 to 3 for LPT1
    // to LPT4), for a front end that hands it on (the web page's download).
    // Says what shows the job's sheets ("the page"), for the job's notice,
    // or nullptr when the desktop's printout viewer is the one to read it.
    const char* (*print_job)(int port, std::span<const uint8_t> bytes);
    // The clock in milliseconds: now_ms reads it; clock_ms is the program's
    // reading (HostTimeMs) and a poll's, which move a virtual clock on.
    uint64_t (*now_ms)();
    uint64_t (*clock_ms)();
    // The script has run to its end and the program has taken all it typed.
    void (*script_over)();
    // Closes the front end; false when it did not answer in time (it is
    // then left to the process's end).
    bool (*close)();
};

// Headless: the screen lives in display memory only, time is virtual
// (every HostTimeMs call and every poll moves it on by 1 ms, so busy waits
// end and a scripted run is the same every time), an idle poll never
// sleeps, and the run ends with the script (status 3). In use from the
// start until another front end has opened, and after it closes.
extern const FrontEnd HEADLESS_FRONT_END;
// The SDL2 window (host/window.cpp).
extern const FrontEnd WINDOW_FRONT_END;
// The web page's canvas (host/web/page.cpp, the web build's).
extern const FrontEnd PAGE_FRONT_END;

// The front end to open at start (host/front_end.cpp): the one of this
// build that shows the screen when the settings ask for a window; nullptr
// when they do not, after saying so and ending the run where headless
// cannot go on (no input script given).
const FrontEnd* FrontEndToOpen();
// The front end to open could not: YT_VIDEO=window ends the run (status 2);
// else the run goes on headless, as FrontEndToOpen says.
void FrontEndNotOpened(const std::string& error);
// The front end in use is closed or gone: headless from here on.
void FrontEndDropped();
// At the run's end, a front end's display has this long to let it finish
// opening, and then to close it.
constexpr long FRONT_END_CLOSE_WAIT_MS = 300;

// ---------------------------------------------------------------------------
// The host as a whole.

constexpr uint64_t SERVICE_CHECK_CALLS = 256;  // HostService looks at the clock every this many calls
constexpr uint8_t POLL_NONE = 0xFF;            // HostState::last_poll before the program's first poll

struct HostState {
    uint8_t started = 0;                              // 1 after HostStart
    const FrontEnd* front_end = &HEADLESS_FRONT_END;  // the front end in use
    const FrontEnd* opening = nullptr;                // the one being opened beside the program, if any
    uint8_t close_asked = 0;                          // 1 once the user asked the window to close
    uint64_t close_asked_ms = 0;                      // HostNowMs when that happened
    uint64_t virtual_ms = 0;                          // headless clock: +1 at every HostTimeMs and HostPoll
    uint64_t service_calls = 0;                       // HostService calls, to look at the clock cheaply
    uint64_t serviced_ms = 0;                         // HostNowMs when HostService last pumped the front end
    std::string title;                                // the program's application title, Shift-JIS
    std::string clipboard;          // what the program last put on the clipboard, UTF-8, "\n" line ends
    std::string notice;             // where the last print job went (UTF-8), shown in the title a while
    uint64_t notice_until_ms = 0;   // HostNowMs until which the title shows the notice
    uint8_t last_poll = POLL_NONE;  // what the program polled last (POLL_KEYBOARD, ...)
};
extern HostState host_state;

// The host's clock as HostTimeMs reads it, without moving the virtual clock.
uint64_t HostNowMs();

// The user asked the window to close: the request goes to the machine's
// close command. A program that enabled the command leaves by its own way
// out once it sees the request; one that has not, or does not acknowledge it
// within CLOSE_WAIT_MS (a long print job, a dialog open), is stopped by the
// machine (MachineStop) with status 0, as the user asked to close.
constexpr uint64_t CLOSE_WAIT_MS = 500;
void HostAskToClose();
// Ends the run once a close request has waited long enough (HostPoll and
// HostService call it after taking in the host's events).
void HostCheckClose();

// The clipboard (host/clipboard.cpp). Writes host_state.clipboard to path (an empty file when the program put
// nothing there); false on failure.
bool WriteClipboardFile(const std::string& path);
// Puts the program's title back once a print job's notice has been shown
// long enough (host/print_jobs.cpp; HostPoll and HostService call it).
void HostExpireNotice();

// Writes the screen as a PNG of the adapter's native resolution; false on failure.
bool WriteSnapshot(const std::string& path);

// Writes the cells dump the program registered (platform/debug_view.h):
// rows 0 to its last document row, one line a row of 80 four-digit
// upper-case hex words; false when none is registered or on failure.
bool WriteCellsDump(const std::string& path);

// ---------------------------------------------------------------------------
// The SDL2 window's scaling (host/window_scale.cpp).

// One target pixel along an axis of the scaled screen: the source pixel it
// takes and the weight (0 to 255, of 256) of the next one blended into it.
struct ScaleStep {
    uint16_t first = 0;
    uint16_t weight = 0;
};
// The steps of one axis stretched from source to target pixels, sharp
// bilinear: by the largest whole factor pixel for pixel, the rest filtered.
void BuildScaleSteps(int source, int target, std::vector<ScaleStep>& steps);
// The screen (source_width pixels a line, 0xRRGGBB) scaled into target, a
// picture of columns.size() x rows.size() pixels, target_pitch pixels a
// line apart. line is scratch space the call may grow.
void ScaleScreen(const uint32_t* source, int source_width, const std::vector<ScaleStep>& columns,
                 const std::vector<ScaleStep>& rows, uint32_t* target, int target_pitch,
                 std::vector<uint32_t>& line);
// The same for the target's rows first_row to end_row - 1 alone.
void ScaleScreenRows(const uint32_t* source, int source_width, const std::vector<ScaleStep>& columns,
                     const std::vector<ScaleStep>& rows, uint32_t* target, int target_pitch,
                     std::vector<uint32_t>& line, int first_row, int end_row);

// The screen as the window draws it (host/window_scale.cpp): display memory
// rendered at its native size and scaled into a target picture, of which
// each frame draws again only the rows that read a line whose display
// memory changed since the frame before (RenderScreenChanges).
struct ScaledScreen {
    std::vector<uint32_t> pixels;    // the native screen as last rendered, 0xRRGGBB
    std::vector<uint8_t> changed;    // per native line: 1 when the last frame rendered it anew
    std::vector<uint32_t> line;      // ScaleScreen's scratch line
    std::vector<ScaleStep> columns;  // the scaling of each axis, for the sizes below
    std::vector<ScaleStep> rows;
    int steps_from_width = 0;  // the native size the steps were made for
    int steps_from_height = 0;
    int width = 0;  // the native size last rendered
    int height = 0;
};
// Target rows first to end - 1, drawn by one frame.
struct RowBand {
    int first = 0;
    int end = 0;
};
// Draws the frame into target (target_width x target_height pixels,
// target_pitch pixels a line apart, 0xRRGGBB): every row when everything
// is asked for (a target not drawn before, or drawn over) or the screen's
// size or the target's changed, else only the rows whose lines changed.
// bands gets the rows drawn, top to bottom, neighbours a few rows apart
// joined into one; none when nothing changed.
void DrawScreenChanges(ScaledScreen& screen, uint32_t* target, int target_pitch, int target_width,
                       int target_height, bool everything, std::vector<RowBand>& bands);

// The SDL2 window's operations are declared in host/window.h.

// The title every front end shows for the program's application title
// (host/title.cpp; Shift-JIS, as interrupt 2Fh handed it over): "NAME -
// Yomitoria 3.0" in UTF-8, or the machine's name alone for an empty one. A
// byte that is no Shift-JIS character shows as U+FFFD.
std::string WindowTitleText(const std::string& shift_jis_title);
