// SPDX-License-Identifier: MIT
// The machine as a whole: its start at the program's first call, its reset
// to power-on state, and the first megabyte of memory. The megabyte is one
// host allocation at one address for the whole run; the EMS page frame at
// E000h inside it is filled page by page from expanded memory
// (platform/ems.cpp) the way an EMS board switches its frame. Below it: the
// interrupt vectors, the BIOS data area at 0040h, a fake EMM device header,
// and the DOS arena from 1000h upward.
// Ref: IBM PC/AT Technical Reference; Ralf Brown's Interrupt List (INT 67h).
#include <signal.h>
#include <unistd.h>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include "platform/dos_internal.h"
#include "platform/host_seam.h"
#include "platform/machine_internal.h"
#include "platform/platform.h"
#include "platform/printer.h"
#include "platform/settings.h"

FirstMegabyte first_megabyte;
MachineRun machine_run;

namespace {

// Whether the machine has been reset since the process started: until then
// the display cards' records hold what the program image gave them, their
// power-on state.
bool reset_before = false;

// Every vector points at an IRET in the BIOS segment, as on a PC where no
// driver has taken it.
constexpr uint16_t DUMMY_IRET_SEGMENT = 0xF000;
constexpr uint16_t DUMMY_IRET_OFFSET = 0xFF53;

// The expanded memory manager's device header: a character device named
// "EMMXXXX0" at offset 10, which is how a program finds the manager behind
// interrupt 67h. Its vector points just past the header, at an IRET.
constexpr uint16_t EMM_HEADER_SEGMENT = 0x0100;
constexpr uint8_t EMM_HEADER[18] = {
    0xFF, 0xFF, 0xFF, 0xFF,                      // 0: next driver, FFFF:FFFF = last
    0x00, 0xC0,                                  // 4: attributes: character device, IOCTL
    0x12, 0x00, 0x12, 0x00,                      // 6: strategy and interrupt entries
    'E',  'M',  'M',  'X',  'X', 'X', 'X', '0',  // 10: device name
};
constexpr uint16_t EMM_VECTOR_OFFSET = sizeof(EMM_HEADER);

// The megabyte reads as fresh zeroed memory again, at the same host address.
// The first allocation takes pages the host has not touched: a run pays only
// for the memory the program uses.
void ClearMegabyte() {
    if (first_megabyte.base == nullptr) {
        first_megabyte.base = static_cast<uint8_t*>(std::calloc(1, REAL_MEMORY_BYTES));
        if (first_megabyte.base == nullptr) MachineFault("cannot allocate the first megabyte");
        return;
    }
    std::memset(first_megabyte.base, 0, REAL_MEMORY_BYTES);
}

}  // namespace

bool HostTimesSettled(const struct stat& info) {
    constexpr int64_t SETTLED_NS = 50000000;  // 50 ms: more than a tick of the coarsest kernel clock
    struct timespec now = {};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
    auto ns = [](const struct timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return ns(now) - std::max(ns(info.st_mtim), ns(info.st_ctim)) > SETTLED_NS;
}

void ClearRealMemory(uint8_t* at, size_t bytes) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    // The megabyte is private anonymous memory, which MADV_DONTNEED leaves
    // reading as zero.
    static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    uintptr_t start = reinterpret_cast<uintptr_t>(at);
    uintptr_t first = (start + page - 1) / page * page;
    uintptr_t last = (start + bytes) / page * page;
    if (last > first && madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED) == 0) {
        std::memset(at, 0, first - start);
        std::memset(reinterpret_cast<uint8_t*>(last), 0, start + bytes - last);
        return;
    }
#endif
    std::memset(at, 0, bytes);
}

namespace {

void SetVector(uint8_t number, uint16_t segment, uint16_t offset) {
    PokeWord(0, static_cast<uint16_t>(number * 4), offset);
    PokeWord(0, static_cast<uint16_t>(number * 4 + 2), segment);
}

void ResetVectors() {
    PokeByte(DUMMY_IRET_SEGMENT, DUMMY_IRET_OFFSET, 0xCF);  // IRET
    for (int n = 0; n < 256; n++) SetVector(static_cast<uint8_t>(n), DUMMY_IRET_SEGMENT, DUMMY_IRET_OFFSET);
    if (machine_settings.ems_kb > 0) {
        std::memcpy(RealAddress(EMM_HEADER_SEGMENT, 0), EMM_HEADER, sizeof(EMM_HEADER));
        PokeByte(EMM_HEADER_SEGMENT, EMM_VECTOR_OFFSET, 0xCF);
        SetVector(0x67, EMM_HEADER_SEGMENT, EMM_VECTOR_OFFSET);
    }
}

void ResetBiosDataArea() {
    bool mono = machine_settings.adapter == ADAPTER_HERCULES;
    // Equipment word: a math-less PC with a diskette drive, 80-column colour
    // or monochrome display as bits 4-5 say (10b colour, 11b monochrome).
    SetBdaWord(BDA_EQUIPMENT, static_cast<uint16_t>(0x0001 | (mono ? 0x0030 : 0x0020)));
    SetBdaWord(BDA_KEYBOARD_HEAD, BDA_KEYBOARD_FIRST);
    SetBdaWord(BDA_KEYBOARD_TAIL, BDA_KEYBOARD_FIRST);
    SetBdaWord(BDA_KEYBOARD_START_WORD, BDA_KEYBOARD_FIRST);
    SetBdaWord(BDA_KEYBOARD_END_WORD, BDA_KEYBOARD_END);
    *BdaAddress(BDA_SHIFT_FLAGS) = 0;
    *BdaAddress(BDA_VIDEO_MODE) = mono ? 0x07 : 0x03;
    SetBdaWord(BDA_VIDEO_COLUMNS, 80);
    *BdaAddress(BDA_ACTIVE_PAGE) = 0;
    SetBdaWord(BDA_CRTC_BASE, mono ? 0x3B4 : 0x3D4);
}

}  // namespace

void MachineFault(const char* format, ...) {
    std::fputs("yomitoria: virtual PC: ", stderr);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    // Status 1 like every fatal error, not abort(): no core file, and a
    // shell sees an error, not a crash. The machine's way out as for a stop:
    // a file being replaced keeps its old contents and a print job in
    // progress is cut back; a fault raised while doing that ends the
    // process at once.
    MachineLeave(LEAVE_STOPPED, 1, 0);
}

namespace {

// Host memory the C++ run-time cannot get is a fault of the machine like a
// mapping it cannot make: one line and status 1, not std::terminate.
void HostMemoryExhausted() { MachineFault("the host has no memory left for the virtual PC"); }

}  // namespace

void EnsureMachineStarted() {
    if (machine_run.started) return;
    // Set first: the host's start and the reset call back into the machine.
    machine_run.started = 1;
    std::set_new_handler(HostMemoryExhausted);
    // A file that grows past the process's file-size limit (ulimit -f) is a
    // failed write that the caller reports, not the end of the process.
    signal(SIGXFSZ, SIG_IGN);
    // A standard output or error whose reader has gone loses its text, never
    // a print job or the exit status: a write there fails (EPIPE) rather
    // than ending the process.
    signal(SIGPIPE, SIG_IGN);
    InstallStopSignals();
    ReadMachineSettings();
    ResetMachine();
    HostStart();
}

void ResetMachine() {
    if (!machine_run.started) {
        EnsureMachineStarted();
        return;
    }
    ResetPrinters();  // flushes and closes the files of a job in progress first
    ClearMegabyte();
    ResetVectors();
    ResetBiosDataArea();
    // At the first start the display cards are left as they are: setting
    // their records again would only make the host touch their memory.
    if (reset_before) {
        ResetVideo();
        ResetHercules();
    }
    reset_before = true;
    ResetKeyboard();
    ResetMouse();
    ResetEms();
    ResetMultiplex();
    ResetDos();
}

// Real mode reaches FFFF:FFFF = 10FFEFh, the 64 KB above the megabyte of an
// AT with its address line 20 enabled; the mapping covers it, so no
// segment:offset pair can leave it.
uint8_t* RealAddress(uint16_t segment, uint16_t offset) {
    EnsureMachineStarted();
    return first_megabyte.base + (static_cast<uint32_t>(segment) << 4) + offset;
}

uint8_t PeekByte(uint16_t segment, uint16_t offset) { return *RealAddress(segment, offset); }

void PokeByte(uint16_t segment, uint16_t offset, uint8_t value) { *RealAddress(segment, offset) = value; }

// A word at offset FFFFh takes its high byte from offset 0 of the same
// segment, as the 8086's 16-bit offset arithmetic wraps.
uint16_t PeekWord(uint16_t segment, uint16_t offset) {
    return static_cast<uint16_t>(PeekByte(segment, offset) |
                                 PeekByte(segment, static_cast<uint16_t>(offset + 1)) << 8);
}

void PokeWord(uint16_t segment, uint16_t offset, uint16_t value) {
    PokeByte(segment, offset, LowByte(value));
    PokeByte(segment, static_cast<uint16_t>(offset + 1), HighByte(value));
}
