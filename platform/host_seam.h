// SPDX-License-Identifier: MIT
// The one seam between the virtual PC and the host it runs on. The machine
// declares what it needs from outside (HostStart ... HostExit, defined once
// by host/ for both the window and the headless front end) and what the
// host may do to it (Machine..., defined by platform/): press keys as the
// keyboard interrupt would, move the mouse, read the screen as pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// ---------------------------------------------------------------------------
// Defined by host/.

// Once, when the machine starts (at the program's first call into it), after
// machine_settings has been read. Opens the window or sets up headless mode
// and the input script.
void HostStart();

// The window may still be opening beside the program's start: the host
// finishes it (or, when no window could be opened, refuses the run or goes
// headless, as it would have at the start) before the machine shows the
// program's output on the DOS console. The host's other services finish it
// themselves where they need the window.
void HostFinishStart();

// The program polled the keyboard (Int16 01h, or 00h waiting for a key) or
// the mouse (Int33 0003h). The host pumps its events into the machine, runs
// the next script command when the keyboard buffer is empty, presents a
// changed screen when a frame's time has passed, and with nothing to do
// waits for host input for a few milliseconds (never in headless mode).
constexpr uint8_t POLL_KEYBOARD = 0;  // Int16 01h: a look at the buffer
constexpr uint8_t POLL_MOUSE = 1;     // Int33 0003h
constexpr uint8_t POLL_KEY_WAIT = 2;  // Int16 00h with the buffer empty: the program waits for a key
void HostPoll(uint8_t device);

// A frequent service that does not poll (stream refills, printer bytes):
// the host keeps the window alive and presents a changed screen when a
// frame's time has passed. Cheap when no frame is due.
void HostService();

// The machine waits for something outside the program (a port file that
// another run's job holds) and does nothing else meanwhile: the host keeps
// the window alive, shows the screen as the program left it, and waits
// wait_ms, less when input comes. Headless it only waits: the virtual clock
// stands still, as nothing of the program runs.
void HostWait(uint32_t wait_ms);

// Milliseconds since the machine started: real time in a window, virtual
// time in headless mode (advanced by the machine's own polls and waits, so a
// scripted run is the same every time).
uint64_t HostTimeMs();

// The program named its window (interrupt 2Fh, AX=168Eh): a Shift-JIS
// string of at most 79 bytes, empty to go back to the machine's name alone.
constexpr size_t APPLICATION_TITLE_BYTES = 80;
void HostSetTitle(const char* shift_jis_title);

// The program put text on the clipboard (interrupt 2Fh AX=1703h): code page
// 932 bytes with CR LF line ends, without the NUL that ended them. The host
// converts it to UTF-8 for the desktop and keeps it for the script's
// `clipboard` command.
void HostSetClipboard(const std::string& cp932_text);

// The front-end processor's kana-kanji conversion was switched on (1) or
// off (0) through interrupt 16h AH=13h: while it is on, the window takes
// the desktop input method's committed text as keystrokes of scan code 0
// (code page 932 bytes) and keys that produce text arrive only as that text.
void HostTextInput(uint8_t on);

// A print job on a port has ended whole (platform/printer.h): its bytes are
// `bytes` bytes of the file `fd` from `offset` on (a pipe or a device
// cannot be read back: fd is -1 then). The host sends a job for CUPS
// (to_cups; destination empty for the default one) and tells the user where
// every job went, on standard error and, in a window, where a user sees it.
// false with `reason` when a CUPS job could not be sent; nothing was then.
struct PrintJobEnd {
    int port = 0;                // 0 to 3 for LPT1 to LPT4
    int fd = -1;                 // the job's file, readable, or -1
    int64_t offset = 0;          // where the job starts in it
    uint64_t bytes = 0;          // the job's length
    uint8_t kind = 0;            // PORT_FILE, PORT_CUPS or PORT_CUPS_RAW (platform/settings.h)
    const char* destination = "";  // the CUPS destination, or the port's file
};
bool HostPrintJobEnded(const PrintJobEnd& job, char* reason, size_t reason_size);
// True when CUPS has a default destination (asked only for a desktop run's
// LPT1 without a YT_LPT1 of its own, at the start of each job).
bool HostCupsHasDefault();

// Closes the window, flushes what must be flushed and ends the process.
[[noreturn]] void HostExit(int status);
// The same, but the process then ends by the signal (its default action),
// so that the shell sees the stop it asked for (143, 130, 129).
[[noreturn]] void HostExitBySignal(int signal_number);

// ---------------------------------------------------------------------------
// Defined by platform/, for host/.

// The machine's own stop, for a run ended from outside the program or at
// its exit, at once, through the machine's one way out (platform/
// way_out.cpp): a print job in progress is cut back (platform/printer.h),
// every DOS file is closed, and the process ends through HostExit(status),
// or by signal_number when that is not 0 (a file being replaced then keeps
// its old contents). A stop signal (SIGTERM, SIGINT, SIGHUP) comes here at
// the program's next poll or service call; the host calls it when the
// window was closed while the program does not look, when a setting or the
// script is refused, when the script has run out; DOS's exit calls it for
// the program. Every end of the process goes this way.
[[noreturn]] void MachineStop(int status, int signal_number = 0);
// The same stop for a run that lost what it ran on (the display): as for
// a stop signal, a file being replaced keeps its old contents, and the
// process ends with the status.
[[noreturn]] void MachineStopLost(int status);
// A stop signal that has come is carried out now (for the host's own
// waits, which may last longer than the program's polls are apart).
void MachineCheckStop();

// The window's close button as interrupt 2Fh AX=168Fh gives it to the
// program (platform/multiplex.cpp): the host raises the request; whether the
// program enabled the close command and has acknowledged the request tells
// the host whether to wait for the program's own way out.
void MachineRequestClose();
bool MachineCloseEnabled();
bool MachineCloseAcknowledged();

// A key went down: the BIOS keyboard interrupt turns the PC scan code (set
// 1) and the shift state into a keystroke word and queues it (a full buffer
// drops it, as the BIOS does). Shift state as at 0040:0017h.
constexpr uint8_t SHIFT_RIGHT = 0x01;
constexpr uint8_t SHIFT_LEFT = 0x02;
constexpr uint8_t SHIFT_CTRL = 0x04;
constexpr uint8_t SHIFT_ALT = 0x08;
constexpr uint8_t SHIFT_NUMLOCK = 0x20;
void MachineKeyEvent(uint8_t scan_code, uint8_t shift_flags);
// Queues a raw keystroke word (scan code in the high byte); false when the
// buffer was full and the keystroke was lost.
bool MachineKeyStroke(uint16_t word);
bool MachineKeyboardEmpty();
// True while the program is in a critical section (interrupt 2Fh AX=1681h
// to 1682h): it is at work between its polls, not idle.
bool MachineBusy();
bool MachineKeyboardFull();  // 15 keystrokes wait: the next would be lost
// True while the program has kana-kanji conversion on (interrupt 16h AH=13h).
bool MachineTextInputOn();
// The input method's composition, the text being typed and converted but
// not yet committed, for the program to draw where it types (interrupt 16h
// AX=1302h): Shift-JIS bytes, the caret's byte offset in them, and the
// segment being converted (start and length in bytes, 0 bytes when none).
// Committed text takes the keyboard buffer's path (MachineKeyStroke). An
// empty one ends the composition. Cut to COMPOSITION_BYTES at a character;
// offsets past the text are put at its end, and one inside a character at
// its start. Dropped while conversion is off: no field waits for it.
constexpr size_t COMPOSITION_BYTES = 80;
void MachineComposition(const char* shift_jis, size_t bytes, size_t caret, size_t segment_start,
                        size_t segment_bytes);
// Where the BIOS cursor of page 0 stands, in screen pixels of the current
// graphics mode (a text cell of 8 x 19 pixels, 8 x 20 on Hercules), and the
// screen's size as RenderScreen gives it: the program keeps the BIOS cursor
// at the caret of the field it types into, and the host tells the input
// method that place. False in a text mode.
bool MachineTextCursorRect(int& x, int& y, int& width, int& height, int& screen_width, int& screen_height);

// The mouse hardware, in the driver's pixels of the current mode (the
// driver applies its limits). Buttons: bit 0 left, bit 1 right, bit 2 middle.
void MachineMouseMoveTo(int x, int y);
void MachineMouseButtons(uint16_t buttons);
// The wheel turned by notches: positive towards the user (scrolling down),
// negative away from the user (up).
void MachineMouseWheel(int notches);
// A screen pixel of the current mode as the driver's pixel: text cells are
// 8 x 19 driver pixels on every adapter (Hercules rows are 20 scanlines).
void MachineScreenToMouse(int screen_x, int screen_y, int& mouse_x, int& mouse_y);

// The screen as the adapter shows it: width x height RGB pixels (0xRRGGBB),
// 640 x 480 VGA, 640 x 350 EGA, 720 x 348 Hercules; a text mode shows black
// at the size of the adapter's graphics mode. pixels holds 720 * 480 words.
constexpr int SCREEN_MAX_PIXELS = 720 * 480;
constexpr int SCREEN_MAX_LINES = 480;
void RenderScreen(uint32_t* pixels, int& width, int& height);
// Pixel lines first to first + count - 1 of the same picture (cut at its
// last line) into pixels, count * width words; width and height as above.
void RenderScreenLines(uint32_t* pixels, int first, int count, int& width, int& height);
// The lines of the same picture that changed since the last call, rendered
// into pixels, the whole screen's width x height words kept by the caller
// between calls (one caller: the window): a line whose display memory and
// mode are as the last call saw them is left as that call rendered it.
// changed[y] is 1 for each line rendered, 0 for the others (SCREEN_MAX_LINES
// bytes); everything renders every line (a new buffer). Returns how many
// lines were rendered.
int RenderScreenChanges(uint32_t* pixels, uint8_t* changed, bool everything, int& width, int& height);
// True when display memory or the mode changed since the last call.
bool MachineTakeScreenChanged();

// The DOS file dos_name (a bare 8.3 name, whatever the current directory)
// lives in host_folder, made when the file is first written; while none is
// kept there, a file of that name in the process's working directory is
// read. Told by the host after the machine's reset (which forgets it).
void MachineKeepInSettingsFolder(const char* dos_name, const char* host_folder);

// True when the program's console output so far does not end with a line
// end: the host ends it with one at exit, so that a shell's prompt starts
// on a line of its own.
bool MachineConsoleLineOpen();
