// SPDX-License-Identifier: MIT
// The virtual PC as the program sees it: CPU registers for interrupt calls,
// I/O ports, the first megabyte of memory, display memory, and the DOS
// services a C run-time library would give (streams, far memory, directory
// search, clock, console, exit). The program calls these the way DOS code
// calls the machine; nothing here knows the program. The machine starts
// itself (settings, host front end) at the first call that needs it.
// Ref: IBM PC/AT Technical Reference; Ralf Brown's Interrupt List.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>

#include "platform/hercules.h"
#include "platform/printer.h"
#include "platform/vga.h"

// ---------------------------------------------------------------------------
// Registers for software interrupts.

constexpr uint16_t FLAG_CARRY = 0x0001;  // flags bit 0
constexpr uint16_t FLAG_ZERO = 0x0040;   // flags bit 6

struct Registers {
    uint16_t ax = 0;
    uint16_t bx = 0;
    uint16_t cx = 0;
    uint16_t dx = 0;
    uint16_t si = 0;
    uint16_t di = 0;
    uint16_t ds = 0;
    uint16_t es = 0;
    uint16_t flags = 0;  // FLAG_CARRY, FLAG_ZERO as the service leaves them
};

inline uint8_t HighByte(uint16_t word) { return static_cast<uint8_t>(word >> 8); }
inline uint8_t LowByte(uint16_t word) { return static_cast<uint8_t>(word & 0xFF); }
inline uint16_t MakeWord(uint8_t high, uint8_t low) { return static_cast<uint16_t>(high << 8 | low); }

// One function per interrupt, switching on AH (or AX for the mouse).
void Int10(Registers& r);  // video BIOS: 00h, 02h, 0Fh, 12h/BL=10h, 1Ah/AL=00h
void Int16(
    Registers& r);  // keyboard BIOS: 00h read, 01h peek (FLAG_ZERO set when empty), 02h, 13h DBCS shift
// printer BIOS: 00h print AL on port DX, status in AH; inline below
void Int17OutOfLine(Registers& r);  // every call the inline Int17 does not finish
void Int21(Registers& r);  // DOS: 35h get interrupt vector (ES:BX); 0Eh, 19h, 3Bh, 47h, 71xxh below
void Int2F(Registers& r);  // multiplex: 168Eh/DX=0 window title from ES:DI; 168Fh close command (DH 00h-02h);
                           // 1681h/1682h critical section; 1700h-1705h, 1708h the clipboard (WinOldAp)
void Int33(Registers& r);  // mouse driver: 0000h, 0003h, 0007h, 0008h, 000Fh
void Int67(Registers& r);  // LIM EMS 4.0: 40h to 45h

// ---------------------------------------------------------------------------
// I/O ports. A word write puts the low byte on the port and the high byte on
// port + 1, as OUT DX, AX does (3CEh index, 3CFh data).

uint8_t ReadPortByte(uint16_t port);
void WritePortByte(uint16_t port, uint8_t value);
void WritePortWordOutOfLine(uint16_t port, uint16_t value);

// 1 once the machine has started (settings read, reset, host up); the
// first port, memory or service call starts it.
struct MachineRun {
    uint8_t started = 0;
};
extern MachineRun machine_run;

void EnsureMachineStarted();

// A stop asked for from outside the program: SIGTERM, SIGINT or SIGHUP.
// The handler only notes the signal; the machine stops at the program's
// next poll or service call (CheckMachineStop), where no DOS file is
// half written, and leaves through its way out, ending by the same signal.
// When the program does not come to a check (it waits on a read that never
// returns), the stop's watcher thread takes that way out in its place.
struct MachineStopRequest {
    volatile sig_atomic_t signal_number = 0;  // the stop signal caught, 0 while none
};
extern MachineStopRequest machine_stop;

// A byte printed into the port of the open lane (printer_ports: a job
// that takes bytes, its buffer's room and the bytes left before the host's
// turn, counted in one number) is one store into the buffer, done here
// inline: a print job calls the service once per byte it sends, and a
// LaserJet row is some 22 KB. The rest (the job's first byte, opening the
// port, a full buffer, the host's turn, a failed job, a stop asked for, the
// other functions) takes the full path of platform/printer.cpp, which
// answers every call exactly as this one does. The full path gets a copy of
// the registers, so that the caller's stay out of memory on the inline one.
[[gnu::always_inline]] inline void Int17(Registers& r) {
    uint32_t port = printer_ports.lane_port;
    uint32_t room = printer_ports.lane_room;
    if (r.dx == port && HighByte(r.ax) == 0x00 && room != 0 && machine_stop.signal_number == 0) [[likely]] {
        printer_ports.lane_end[-static_cast<ptrdiff_t>(room)] = LowByte(r.ax);
        printer_ports.lane_room = room - 1;
        r.ax = MakeWord(PRINTER_READY, LowByte(r.ax));
        return;
    }
    Registers full = r;
    Int17OutOfLine(full);
    r = full;
}

// A word to 3CEh that names a graphics controller register (index 0 to 8)
// is two byte stores into its record, index then register, done here
// inline: the glyph drawing programs the bit mask once per dot row, and a
// call per write cost as much as the stores into display memory. Any other
// port or index takes the full path of platform/ports.cpp (which stops on
// an unmodelled one). A first contact with the machine starts it either way.
// Once started, the machine stays so; saying that to the compiler lets it
// drop the check from every later write at a call site and keep what it
// knows of the registers (write mode, function) across the whole glyph.
[[gnu::always_inline]] inline void WritePortWord(uint16_t port, uint16_t value) {
    uint8_t index = static_cast<uint8_t>(value & 0xFF);
    uint8_t data = static_cast<uint8_t>(value >> 8);
    if (port != 0x3CE || index > 8) {
        WritePortWordOutOfLine(port, value);
        return;
    }
    if (machine_run.started == 0) [[unlikely]]
        EnsureMachineStarted();
    if (machine_run.started == 0) __builtin_unreachable();
    graphics_controller.index = index;
    GcRegister(index) = data;
}

// ---------------------------------------------------------------------------
// The first megabyte below display memory: interrupt vectors, the BIOS data
// area at 0040h, DOS memory blocks, and the EMS page frame at E000h.
// RealAddress gives the host address of segment:offset; a block allocated
// by DosAllocFar may be walked past 64 KB as one contiguous block.

uint8_t* RealAddress(uint16_t segment, uint16_t offset);
uint8_t PeekByte(uint16_t segment, uint16_t offset);
void PokeByte(uint16_t segment, uint16_t offset, uint8_t value);
uint16_t PeekWord(uint16_t segment, uint16_t offset);
void PokeWord(uint16_t segment, uint16_t offset, uint16_t value);

// ---------------------------------------------------------------------------
// Display memory. Offsets are 16 bits, so no store can leave display memory.
// EGA/VGA at A000h goes through the graphics controller (platform/vga.h).
// Hercules: 64 KB at B000h; page 1 (B800h) is offsets 8000h and up.

// VgaLoad(offset) and VgaStore(offset, value): inline, in platform/vga.h;
// HerculesLoad(offset) and HerculesStore(offset, value): inline, in platform/hercules.h.

// ---------------------------------------------------------------------------
// DOS services through the C run-time library.

// Memory. Far blocks come zero-filled from the conventional memory left
// after the program loaded (YT_CONV_KB), and nullptr once it is used up.
// Near blocks come from the program's data segment. Nothing is ever freed.
void* DosAllocFar(uint32_t size_bytes);
void* DosAllocNear(uint16_t size_bytes);
// The segment:offset of a place inside the first megabyte (a far or near
// block), normalised to an offset below 16, as a far pointer splits into
// FP_SEG and FP_OFF: what a service taking ES:DI or DS:DX is handed. A host
// address outside the megabyte is a fault.
void FarPointerOf(const void* address, uint16_t& segment, uint16_t& offset);

// File streams, as fopen/fgetc/fgets/fread/fwrite/fseek/fclose do.
// Modes: "r" and "w" are text mode (CR LF read as LF, 1Ah ends the file, LF
// written as CR LF), "rb" and "wb" binary; "r, ccs=932" reads text in code
// page 932 whatever the file's encoding: a file in UTF-8, UTF-16, EUC-JP or
// ISO-2022-JP is recognised at the open and converted as it is read. Names
// are DOS names: matched without regard to case, short aliases open their
// host files. A bare name (no drive, no directory) opened for reading and
// not found in the current directory is looked for in the machine's
// read-only search path (YT_DATA_DIR), as DOS's APPEND did.
// "w" on an ordinary file replaces it whole when DosClose succeeds, and
// leaves it untouched when a write or the close fails (DosClose then gives
// DOS_EOF); a symbolic link is written through to its target.
constexpr int DOS_EOF = -1;
constexpr size_t DOS_STREAM_BUFFER = 16384;

struct DocumentDecoder;  // platform/encodings/document_decoder.h

struct DosFile {
    int host_fd = -1;                    // host file descriptor
    uint8_t text = 0;                    // 1 in text mode
    uint8_t writing = 0;                 // 1 when opened for writing
    uint8_t at_end = 0;                  // 1 after the end of the file (or 1Ah, or a read error)
    uint8_t error = 0;                   // 1 after a read or write error
    uint32_t pos = 0;                    // next byte of buffer to read; writing: bytes waiting in buffer
    uint32_t len = 0;                    // bytes valid in buffer; 0 while writing
    DocumentDecoder* decoder = nullptr;  // platform's converter of a ", ccs=932" stream's text, if any
    uint8_t buffer[DOS_STREAM_BUFFER] = {};
};

DosFile* DosOpen(const char* name, const char* mode);
int DosGetcSlow(DosFile* file);
// One byte, or DOS_EOF. Inline: the text loader reads every byte through it.
inline int DosGetc(DosFile* file) {
    if (file->pos < file->len) {
        uint8_t b = file->buffer[file->pos];
        if (!file->text || (b != 0x0D && b != 0x1A)) {
            file->pos++;
            return b;
        }
    }
    return DosGetcSlow(file);
}
// Nonzero after a read or write error, as ferror: a read error ends the
// stream as its end does, and only this tells the two apart.
inline int DosError(const DosFile* file) { return file->error; }
char* DosGets(char* line, int size, DosFile* file);      // fgets
size_t DosRead(void* data, size_t size, DosFile* file);  // fread of bytes
int DosPutc(int byte, DosFile* file);                    // byte or DOS_EOF on error
size_t DosWrite(const void* data, size_t size, DosFile* file);
int DosPuts(const char* text, DosFile* file);  // fputs; DOS_EOF on error
int DosSeek(DosFile* file, uint32_t offset);   // from the start; 0 on success
int DosClose(DosFile* file);                   // 0, or DOS_EOF when a write failed
void DosCloseAll();

// Directory search, functions 4Eh and 4Fh over the current directory.
// Returns 0 when a file was found, 18 (no more files) otherwise. Attribute
// 0 finds ordinary files, 10h folders too (attribute 10h, with "." and ".."
// first in every folder but the top of drive D:), in the virtual DOS's
// directory order: sorted by host name.
constexpr int DOS_NO_MORE_FILES = 18;
struct DosFindData {
    char name[13] = {};  // 8.3 DOS name, NUL-terminated (Shift-JIS for Japanese names)
    uint8_t attribute = 0;
    uint32_t size_bytes = 0;
    uint32_t next_index = 0;  // search position, platform's own
    uint32_t generation = 0;  // which listing the position belongs to, platform's own
};
int DosFindFirst(const char* pattern, uint8_t attribute, DosFindData& data);
int DosFindNext(DosFindData& data);

// Milliseconds since the program started, in steps of one timer tick
// (about 55 ms), as a run-time library derives it from the time of day.
// 0xFFFFFFFF would mean no clock; this machine always has one.
uint32_t DosClockMs();

// Console output (code page 437 bytes, "\n" line ends) and process exit.
struct DosConsole {
    uint8_t line_open = 0;  // 1 when the last character written was not a line end
};
extern DosConsole dos_console;
void DosConsoleWrite(const char* text);
[[noreturn]] void DosExit(uint8_t status);

// The command-line argument as DOS shows it to the program. Only '/'
// separates the parts of the host path; a backslash is a byte of a name
// (which gets an alias). The machine
// mounts drive D: at the user's home folder for a document under it (at
// the filesystem's root otherwise) and makes the document's folder the
// current directory, on a further drive letter when its DOS path would not
// leave room for a name within 79 bytes; the argument is then the file's
// bare DOS name (upper-case 8.3, Shift-JIS for Japanese names, or a short
// alias such as LONGNA~1.TXT). A folder that is not there leaves the path as
// given. Writes at most size bytes with the NUL; returns the full length the
// DOS path needs, not counting the NUL (as snprintf does).
//
// The directories and long names, through interrupt 21h (Int21): AH=0Eh
// select drive, 19h current drive, 3Bh change directory (a folder whose
// path is too long is made current on a further drive, and ".." at the top
// of such a drive leads to the folder above), 47h current directory;
// AX=713Bh change directory, 714Eh/714Fh/71A1h find first, next and close
// with long names (WIN32_FIND_DATA at ES:DI), 7160h CL=02h the long form of
// a path, as Windows 95 gave them to DOS programs.
size_t DosPathOfArgument(const char* host_path, char* dos_path, size_t size);
