// SPDX-License-Identifier: MIT
// What the machine's start-up and reset need from the DOS part of the
// virtual PC, and what its files share among themselves: the memory arena
// (dos_memory.cpp), the streams (dos_files.cpp), the DOS view of host names
// and the directory search (dos_names.cpp), and the interrupt, clock,
// console and exit services (dos.cpp).
#pragma once

#include <cstdint>
#include <string>

// Closes every stream, empties the memory arena and forgets directory
// listings; called by ResetMachine.
void ResetDos();

// Gives up every stream that is replacing a file and has not been closed:
// its temporary is removed and the old file stays. For an exit that cannot
// close the program's files normally (a fault of the virtual PC).
void DosAbandonReplacements();

// The disk cache (disk_cache.cpp): blocks of host files that streams read
// without writing. A stream notes its file at opening; any stream that
// writes makes the cache forget everything.
constexpr uint32_t DISK_CACHE_BLOCK_BYTES = 16384;
struct DiskCacheFile {
    uint8_t cached = 0;  // 1 for an ordinary file read through the cache
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t change_ns = 0;
};
DiskCacheFile DiskCacheOpen(int host_fd);
// Block `block` of the file (its bytes at block * 16 KB), `length` of them
// valid (fewer at the end of the file, 0 past it); nullptr after a read error.
const uint8_t* DiskCacheBlock(int host_fd, const DiskCacheFile& file, uint32_t block, uint32_t& length);
void DiskCacheForget();

void ResetDosMemory();
void ResetDosFiles();
void ResetDosNames();
void ResetDosSettings();

// The settings file (platform/dos_settings.cpp): the one DOS name the host
// keeps in a settings folder of its own, and that folder; empty while none.
struct DosSettingsFile {
    std::string dos_name;     // a bare 8.3 name, as the program opens it
    std::string host_folder;  // without a final '/'
};
extern DosSettingsFile dos_settings_file;

// Whether a name the program opens is the settings file; then host_path is
// the file it stands for: for writing, in the settings folder (made first;
// empty, with the failure told on standard error, when it cannot be made);
// for reading, the one there, or while there is none the start folder's.
bool DosSettingsPathOf(const char* name, bool writing, std::string& host_path);
// One line on standard error: the settings file could not be written and
// why, so the settings chosen live in memory only.
void ReportSettingsNotWritten(const std::string& host_path, int error_number);

// The host path a DOS name stands for: the directory part taken as a host
// path ('\' or '/' between components), the last component looked up in
// that directory by host name, then without regard to case, then among the
// DOS names and aliases of its listing. A name found nowhere comes back as
// given (directory part with '/' separators), so that creating it creates
// it under that name. found is set when an existing directory entry matched.
std::string DosHostPathOf(const char* dos_name, bool& found);
// The last step of that lookup: a name in one host directory (with its
// final '/', or "" for the folder the process was started in).
std::string DosHostPathIn(const std::string& host_directory, const std::string& name, bool& found);
