// SPDX-License-Identifier: MIT
// What the machine's start-up and reset need from the DOS part of the
// virtual PC, and what its files share among themselves: the memory arena
// (dos_memory.cpp), the streams (dos_files.cpp), the DOS view of host names
// and the directory search (dos_names.cpp), and the interrupt, clock,
// console and exit services (dos.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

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

// Closes the streams that write, as DOS closes a program's files at its
// exit: what they wrote reaches the disk, a replacement is finished. A
// stream only read is left to the process's end, which closes it: its read
// may be the very call that never returned.
void DosCloseForExit();

void ResetDosMemory();
void ResetDosFiles();
void ResetDosNames();
void ResetDosSettings();
void ResetDosDrives();

// An entry of a host directory as DOS sees it (platform/dos_names.cpp).
struct DosDirEntry {
    std::string host_name;    // the name on the host, as readdir gave it
    char dos_name[13] = {};   // 8.3 name or alias, NUL-terminated
    std::string long_name;    // Shift-JIS: the host name where an alias stands for it, else dos_name
    uint32_t size_bytes = 0;  // clipped to 32 bits, as DOS's directory entry holds it
    uint8_t directory = 0;    // 1 for a folder
};
// The ordinary files and folders of a host directory ('/'-terminated, or ""
// for the process's folder) that are not dot-files, sorted by host name;
// WITH_HIDDEN adds the dot-files after them, for names looked up.
enum ListingKind : uint8_t { LISTED_ONLY = 0, WITH_HIDDEN = 1 };
std::vector<DosDirEntry> ReadListing(const std::string& directory, ListingKind kind = LISTED_ONLY);
// The same listing for looking names up, kept from an earlier read while
// its folder has not changed; its files' sizes are left 0. Valid until the
// next call.
const std::vector<DosDirEntry>& ListingForNames(const std::string& directory, ListingKind kind = LISTED_ONLY);

// Drives and the current directory (platform/dos_drives.cpp). Until the
// document's folder is mounted, DOS paths are host paths from the process's
// folder, as before any drive exists.
bool DosDrivesMounted();
// Mounts drive D: for the document's host folder and makes that folder
// current (on a further drive when its DOS path is too long); false when
// the folder is not there.
bool DosMountDocumentFolder(const std::string& host_directory);
// The host folder (with its '/', or "" for the process's folder) a DOS
// directory part stands for: its drive's root or current directory, then
// each part looked up by DOS name, alias or host name, "." and ".."
// followed; '/' separates its parts. false when it names no drive or leads
// above drive D:'s top.
bool DosResolveFolder(const std::string& dos_directory, std::string& folder);
// Whether a host folder shows a parent entry: anything but D:'s top.
bool DosFolderHasParent(const std::string& folder);
// Interrupt 21h AH=0Eh, 19h, 3Bh, 47h, and AX=71xxh (the long-name services).
void DosDirectoryService(Registers& r);
void DosLongNameService(Registers& r);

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
