// SPDX-License-Identifier: MIT
// What the hardware blocks of the virtual PC share among themselves: the host
// mapping of the first megabyte, the BIOS data area's addresses, the video
// BIOS state, the reset of each block and the loud stop for an unmodelled
// port, register or BIOS function. The program never includes this header;
// it reaches the machine through platform/platform.h.
// Ref: IBM PC/AT Technical Reference, "BIOS Data Area"; Ralf Brown's Interrupt List.
#pragma once

#include <sys/stat.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <new>
#include <string>
#include <type_traits>

#include "platform/host_seam.h"
#include "platform/platform.h"

// The first megabyte (plus the 64 KB above it that FFFF:FFFF reaches), one
// host allocation; the EMS page frame lies inside it.
constexpr uint32_t REAL_MEMORY_BYTES = 0x110000;

struct FirstMegabyte {
    uint8_t* base = nullptr;  // host address of 0000:0000; stays the same across resets
};
extern FirstMegabyte first_megabyte;

// Zeroes `bytes` of the first megabyte from `at`. The whole host pages among
// them are given back to the host rather than written: they read as zero
// again and cost nothing until the program touches them, so a large block
// the program uses little of stays cheap.
void ClearRealMemory(uint8_t* at, size_t bytes);

// Whether a host file's or folder's last change (the later of its
// modification and change times) lies more than a clock tick of the
// coarsest file times in the past. Only then does any later change show in
// those times, so only then may what was read from it be kept and known
// by them.
bool HostTimesSettled(const struct stat& info);

// A record back to its defaults in its own place. `record = {}` would, in a
// build without optimisation, first build the fresh record on the stack and
// copy it: 256 KB for display memory, more than a small stack holds.
template <typename Record>
void ResetInPlace(Record& record) {
    static_assert(std::is_trivially_destructible_v<Record>);
    new (&record) Record();
}

// BIOS data area, segment 0040h.
constexpr uint16_t BDA_SEGMENT = 0x0040;
constexpr uint16_t BDA_EQUIPMENT = 0x0010;            // word: bits 4-5 initial video mode
constexpr uint16_t BDA_SHIFT_FLAGS = 0x0017;          // byte: SHIFT_... of platform/host_seam.h
constexpr uint16_t BDA_KEYBOARD_HEAD = 0x001A;        // word: offset of the next keystroke to read
constexpr uint16_t BDA_KEYBOARD_TAIL = 0x001C;        // word: offset of the next free slot
constexpr uint16_t BDA_KEYBOARD_FIRST = 0x001E;       // first of sixteen 2-byte slots
constexpr uint16_t BDA_KEYBOARD_END = 0x003E;         // one past the last slot: wrap here
constexpr uint16_t BDA_VIDEO_MODE = 0x0049;           // byte: current BIOS video mode
constexpr uint16_t BDA_VIDEO_COLUMNS = 0x004A;        // word: text columns
constexpr uint16_t BDA_CURSOR_POSITIONS = 0x0050;     // 8 words, one a page: column low, row high
constexpr uint16_t BDA_ACTIVE_PAGE = 0x0062;          // byte
constexpr uint16_t BDA_CRTC_BASE = 0x0063;            // word: 3D4h colour, 3B4h monochrome
constexpr uint16_t BDA_KEYBOARD_START_WORD = 0x0080;  // word: buffer start offset (AT BIOS)
constexpr uint16_t BDA_KEYBOARD_END_WORD = 0x0082;    // word: buffer end offset (AT BIOS)

inline uint8_t* BdaAddress(uint16_t offset) { return first_megabyte.base + 0x400 + offset; }
inline uint16_t BdaWord(uint16_t offset) {
    const uint8_t* p = BdaAddress(offset);
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline void SetBdaWord(uint16_t offset, uint16_t value) {
    uint8_t* p = BdaAddress(offset);
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}

// The video BIOS's view of the screen, beside the mode byte in the BIOS
// data area, and the flag the host reads through MachineTakeScreenChanged.
struct VideoState {
    uint8_t screen_changed = 1;  // 1 after a mode or display register change not yet presented
};
extern VideoState video_state;
inline void MarkScreenChanged() { video_state.screen_changed = 1; }
inline uint8_t BiosVideoMode() { return *BdaAddress(BDA_VIDEO_MODE); }

// The front-end processor's state behind interrupt 16h AH=13h, kept where
// the FEP keeps it (its own memory, not the BIOS data area): the shift
// status, and the composition the host's input method is converting (not
// yet committed), which the program reads with AX=1302h and draws itself.
// Ref: Ralf Brown's Interrupt List, INT 16h/AH=13h, table 00589.
constexpr uint16_t DBCS_KANJI_CONVERSION = 0x0080;  // bit 7: kana-kanji conversion enabled
struct FrontEndProcessor {
    uint16_t shift_status = 0;  // DX of AH=13h: bit 0 full-size, bits 1-2 mode, bit 7 conversion
    char composition[COMPOSITION_BYTES] = {};  // Shift-JIS, whole characters, no NUL
    uint8_t composition_bytes = 0;             // 0: nothing is being composed
    uint8_t caret = 0;                         // byte offset of the input method's caret in it
    uint8_t segment_start = 0;                 // the segment being converted: its first byte
    uint8_t segment_bytes = 0;                 // and its length; 0 when none is
    uint16_t serial = 0;                       // +1 at every change, so a poll sees one cheaply
};
extern FrontEndProcessor front_end_processor;

// A fault of the virtual PC: an unmodelled port, register or service (our
// own bug), or host memory it cannot map or create. One line on standard
// error and exit status 1, so the test that reached it fails on the spot.
[[noreturn]] void MachineFault(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The close command of interrupt 2Fh AX=168Fh (platform/multiplex.cpp).
struct CloseCommand {
    uint8_t enabled = 0;       // 1 once the program enabled the close command
    uint8_t requested = 0;     // 1 once the user asked the window to close
    uint8_t acknowledged = 0;  // 1 once the program acknowledged that request
};
extern CloseCommand close_command;

// Windows' critical section for a DOS program (interrupt 2Fh AX=1681h begin,
// 1682h end): while it is open the program works between its polls.
struct CriticalSection {
    uint16_t depth = 0;  // begins not yet ended
};
extern CriticalSection critical_section;

// The clipboard of Windows' DOS box (WinOldAp, interrupt 2Fh AX=1700h to
// 1708h) as the machine keeps it: open or not, and the text the program
// set last, in code page 932 as it was handed over (up to its NUL), which
// the program may read back. The host is given each text as it is set.
struct WinOldApClipboard {
    uint8_t open = 0;  // 1 between open (1701h) and close (1708h)
    std::string text;  // the last text set (formats 01h and 07h), CR LF line ends
};
extern WinOldApClipboard winoldap_clipboard;

// The power-on state of each block, called by ResetMachine in this order
// after memory, vectors and the BIOS data area.
void ResetVideo();
void ResetHercules();
void ResetKeyboard();
void ResetMouse();
void ResetEms();
void ResetPrinters();
void ResetMultiplex();

// Port handlers of the blocks, chosen by platform/ports.cpp.
uint8_t ReadGraphicsControllerPort(uint16_t port);  // 3C4h, 3C5h, 3CEh, 3CFh
void WriteGraphicsControllerPort(uint16_t port, uint8_t value);
uint8_t ReadHerculesPort(uint16_t port);  // 3B4h, 3B5h, 3B8h, 3BAh, 3BFh
void WriteHerculesPort(uint16_t port, uint8_t value);

// The machine's way out (platform/way_out.cpp), the one list of steps every
// end of the process runs: files being replaced given up (except at the
// program's own exit), the print job in progress cut back, the DOS files
// closed, the console flushed, the host closed, the process ended.
constexpr uint8_t LEAVE_EXIT = 0;  // the program's exit, the window closed: files finished as DOS closes them
constexpr uint8_t LEAVE_STOPPED = 1;  // a stop from outside, a lost display, a fault: replacements given up
struct MachineWayOut {
    std::atomic<uint8_t> taken = 0;  // 1 once a thread has begun the way out
};
extern MachineWayOut machine_way_out;
[[noreturn]] void MachineLeave(uint8_t how, int status, int signal_number);
// For the stop's watcher: takes the way out for the whole process (false
// when a thread has begun it already), and then runs it on this thread.
bool TakeWayOut();
[[noreturn]] void MachineLeaveTaken(int status, int signal_number);

// Catches the three stop signals (a signal the process was started with
// ignored, as under nohup, stays ignored). Once, when the machine starts,
// on the program's thread.
void InstallStopSignals();
// Starts the stop's watcher thread, the first time it is called: at the
// program's first keyboard poll, once its first screen is drawn.
void StartStopWatcher();
[[noreturn]] void StopForSignal();
inline void CheckMachineStop() {
    if (machine_stop.signal_number != 0 && !machine_way_out.taken) [[unlikely]]
        StopForSignal();
}
