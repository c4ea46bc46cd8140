// SPDX-License-Identifier: MIT
// Drives and the current directory, as an emulator mounts host folders:
// drive D: stands for the user's home folder when the document lies under
// it (the filesystem's root otherwise), and its current directory is the
// document's folder. A folder whose DOS path would not leave room for an
// 8.3 name within the program's 79 bytes is reached through a further
// drive letter of its own, whose root still leads up to the folder above.
// Also the DOS directory services over them (interrupt 21h AH=0Eh, 19h,
// 3Bh, 47h) and the long-name services Windows 95 gave DOS programs
// (AX=713Bh, 714Eh, 714Fh, 71A1h, 7160h).
// Ref: Ralf Brown's Interrupt List (INT 21h; INT 21h AX=71xxh, WIN32_FIND_DATA).
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos_internal.h"
#include "platform/machine_internal.h"
#include "platform/platform.h"
#include "platform/shift_jis_bytes.h"

namespace {

constexpr uint8_t DRIVE_D = 3;
constexpr uint8_t DRIVE_COUNT = 26;
constexpr uint8_t NO_DRIVE = 0xFF;
// "D:\" and the folder's path, then "\" and a name of 8 + 1 + 3 bytes, all
// within the 79 bytes of the program's path.
constexpr size_t FOLDER_PATH_MAX_BYTES = 79 - 1 - 12;
constexpr size_t DOS_CURRENT_DIRECTORY_BYTES = 64;  // AH=47h's buffer, with its NUL
constexpr size_t LONG_PATH_BYTES = 261;             // MAX_PATH of the long-name services, with its NUL

constexpr uint16_t ERROR_FILE_NOT_FOUND = 0x02;
constexpr uint16_t ERROR_PATH_NOT_FOUND = 0x03;
constexpr uint16_t ERROR_INVALID_HANDLE = 0x06;
constexpr uint16_t ERROR_INVALID_DRIVE = 0x0F;
constexpr uint16_t ERROR_NO_MORE_FILES = 0x12;
constexpr uint16_t ERROR_TOO_MANY_SEARCHES = 0x04;

constexpr uint8_t ATTRIBUTE_DIRECTORY = 0x10;
constexpr uint8_t ATTRIBUTE_ARCHIVE = 0x20;

}  // namespace

// The mounted drives: each letter's host folder and the current directory
// on it, kept as the host path below its root.
struct DosDrives {
    std::string root[DRIVE_COUNT];     // host folder with its final '/'; "" while not mounted
    std::string below[DRIVE_COUNT];    // current directory below the root, each folder with its '/'
    uint8_t current_drive = NO_DRIVE;  // NO_DRIVE: names are looked up in the process's folder
};
DosDrives dos_drives;

// The searches of the long-name find services, by handle.
constexpr int LONG_SEARCHES = 8;
struct DosLongSearches {
    std::vector<DosDirEntry> entries[LONG_SEARCHES];  // what the search matched, in directory order
    size_t next[LONG_SEARCHES] = {};                  // the entry find-next gives
    uint8_t in_use[LONG_SEARCHES] = {};
};
DosLongSearches dos_long_searches;

void ResetDosDrives() {
    dos_drives = {};
    for (int i = 0; i < LONG_SEARCHES; i++) dos_long_searches.entries[i] = {};
    dos_long_searches = {};
}

namespace {

std::vector<std::string> Parts(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t i = 0; i <= path.size(); i++) {
        if (i == path.size() || path[i] == '/') {
            if (i > start) parts.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// The DOS names (or long names) of the folders below a drive's root, joined by '\'.
std::string NamesBelow(const std::string& root, const std::string& below, bool long_names) {
    std::string names, folder = root;
    for (const std::string& part : Parts(below)) {
        std::string name = part;
        for (const DosDirEntry& entry : ListingForNames(folder)) {
            if (entry.directory && entry.host_name == part) {
                name = long_names ? entry.long_name : entry.dos_name;
                break;
            }
        }
        if (!names.empty()) names += '\\';
        names += name;
        folder += part + "/";
    }
    return names;
}

bool IsBelow(const std::string& folder, const std::string& root) {
    return !root.empty() && folder.compare(0, root.size(), root) == 0;
}

// The drive a host folder (with its final '/') is reached through and the
// path below its root: D: where the DOS path fits, else a further drive
// already standing at or above it where it fits, else a new drive letter
// standing for the folder itself. false when every letter is taken.
bool PlaceFolder(const std::string& folder, uint8_t& drive, std::string& below) {
    for (uint8_t d = DRIVE_D; d < DRIVE_COUNT; d++) {
        if (!IsBelow(folder, dos_drives.root[d])) continue;
        std::string rest = folder.substr(dos_drives.root[d].size());
        if (3 + NamesBelow(dos_drives.root[d], rest, false).size() <= FOLDER_PATH_MAX_BYTES) {
            drive = d;
            below = rest;
            return true;
        }
    }
    for (uint8_t d = DRIVE_D + 1; d < DRIVE_COUNT; d++) {
        if (!dos_drives.root[d].empty()) continue;
        dos_drives.root[d] = folder;
        drive = d;
        below.clear();
        return true;
    }
    return false;
}

// The host folder of a drive's root or of a folder below it, with its '/'.
std::string ParentFolder(const std::string& folder) {
    if (folder.size() <= 1) return folder;
    size_t slash = folder.rfind('/', folder.size() - 2);
    return slash == std::string::npos ? "/" : folder.substr(0, slash + 1);
}

// A DOS path's drive: its letter, or the current drive; the rest after it.
uint8_t DriveOf(const std::string& path, std::string& rest) {
    if (path.size() >= 2 && path[1] == ':') {
        char letter = path[0];
        if (letter >= 'a' && letter <= 'z') letter = char(letter - 'a' + 'A');
        rest = path.substr(2);
        return letter >= 'A' && letter <= 'Z' ? uint8_t(letter - 'A') : NO_DRIVE;
    }
    rest = path;
    return dos_drives.current_drive;
}

// Reads a NUL-terminated string of at most max bytes at segment:offset.
std::string StringAt(uint16_t segment, uint16_t offset, size_t max) {
    const char* text = reinterpret_cast<const char*>(RealAddress(segment, offset));
    return std::string(text, strnlen(text, max));
}

void CopyOut(uint16_t segment, uint16_t offset, const std::string& text, size_t size) {
    char* out = reinterpret_cast<char*>(RealAddress(segment, offset));
    size_t length = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), length);
    out[length] = 0;
}

void Succeed(Registers& r) { r.flags = uint16_t(r.flags & ~FLAG_CARRY); }
void Fail(Registers& r, uint16_t error) {
    r.ax = error;
    r.flags |= FLAG_CARRY;
}

}  // namespace

bool DosDrivesMounted() { return dos_drives.current_drive != NO_DRIVE; }

bool DosResolveFolder(const std::string& dos_directory, std::string& folder) {
    std::string rest;
    uint8_t drive = DriveOf(dos_directory, rest);
    if (drive == NO_DRIVE) {
        folder = dos_directory;  // no drives: a host path from the process's folder
        return true;
    }
    if (drive >= DRIVE_COUNT || dos_drives.root[drive].empty()) return false;
    const std::string& root = dos_drives.root[drive];
    bool absolute = !rest.empty() && rest[0] == '/';
    folder = absolute ? root : root + dos_drives.below[drive];
    for (const std::string& part : Parts(rest)) {
        if (part == ".") continue;
        if (part == "..") {
            // The top of D: has nothing above it; a further drive's root
            // leads up to the folder it was mounted below.
            if (folder == dos_drives.root[DRIVE_D] || folder == "/") return false;
            folder = ParentFolder(folder);
            continue;
        }
        bool found = false;
        std::string host = DosHostPathIn(folder, part, found);
        struct stat info = {};
        if (!found || stat(host.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            folder += part + "/";  // a folder that is not there: nothing in it will be found
            continue;
        }
        folder = host + "/";
    }
    return true;
}

bool DosFolderHasParent(const std::string& folder) {
    if (!DosDrivesMounted()) return false;
    return folder != dos_drives.root[DRIVE_D] && folder != "/" && folder != "./" && !folder.empty();
}

std::string DosLongNameOf(const std::string& folder, const std::string& host_name) {
    for (const DosDirEntry& entry : ListingForNames(folder)) {
        if (entry.host_name == host_name) return entry.long_name;
    }
    return host_name;
}

namespace {

// An absolute path with its "." and empty parts left out and each ".."
// taken with the part before it (none above the root), ending in '/': the
// same path read as written, links not looked at.
std::string NormalFolder(const std::string& absolute) {
    std::vector<std::string> parts;
    for (size_t start = 0; start <= absolute.size();) {
        size_t end = absolute.find('/', start);
        if (end == std::string::npos) end = absolute.size();
        std::string part = absolute.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string normal = "/";
    for (const std::string& part : parts) normal += part + "/";
    return normal;
}

// The folder with every link on the way resolved, ending in '/'; "" when
// it cannot be (a part missing, no permission).
std::string RealFolder(const std::string& folder) {
    char* real = realpath(folder.c_str(), nullptr);
    if (real == nullptr) return "";
    std::string resolved = real;
    std::free(real);
    return resolved.back() == '/' ? resolved : resolved + "/";
}

}  // namespace

bool DosMountDocumentFolder(const std::string& host_directory) {
    std::string folder = host_directory.empty() ? "." : host_directory;
    if (folder[0] != '/') {
        char* here = getcwd(nullptr, 0);
        if (here == nullptr) return false;
        folder = std::string(here) + "/" + folder;
        std::free(here);
    }
    struct stat info = {};
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    std::string lexical = NormalFolder(folder);
    // Drive D: at the home folder for a document under it, read as given
    // or with the links of both resolved; at the root otherwise.
    std::string home;
    if (const char* value = std::getenv("HOME"); value != nullptr && value[0] == '/') home = NormalFolder(value);
    std::string root = "/";
    if (!home.empty() && IsBelow(lexical, home)) {
        root = home;
    } else if (!home.empty()) {
        std::string real_folder = RealFolder(folder);
        std::string real_home = RealFolder(home);
        if (!real_folder.empty() && !real_home.empty() && real_home != "/" && IsBelow(real_folder, real_home)) {
            root = real_home;
            lexical = real_folder;
        }
    }
    ResetDosDrives();
    dos_drives.root[DRIVE_D] = root;
    uint8_t drive = DRIVE_D;
    std::string below;
    if (!PlaceFolder(lexical, drive, below)) return false;
    dos_drives.current_drive = drive;
    dos_drives.below[drive] = below;
    return true;
}

std::string DosCurrentFolder() {
    if (!DosDrivesMounted()) return "";
    return dos_drives.root[dos_drives.current_drive] + dos_drives.below[dos_drives.current_drive];
}

// ---------------------------------------------------------------------------
// The services.

namespace {

// A DOS path as the program hands it: '\' or '/' between its parts, a 5Ch
// that is the second byte of a Shift-JIS character no separator.
std::string WithSlashes(const std::string& path) {
    std::string out;
    for (size_t i = 0; i < path.size(); i++) {
        uint8_t b = uint8_t(path[i]);
        if (IsSjisLead(b) && i + 1 < path.size()) {
            out.push_back(path[i]);
            out.push_back(path[++i]);
            continue;
        }
        out.push_back(b == '\\' ? '/' : char(b));
    }
    return out;
}

// Change directory to the DOS path: the folder becomes current, on the
// drive PlaceFolder gives it (which may be another than the path named).
uint16_t ChangeDirectory(const std::string& dos_path) {
    if (!DosDrivesMounted()) return ERROR_PATH_NOT_FOUND;
    std::string path = WithSlashes(dos_path);
    if (path.empty()) return ERROR_PATH_NOT_FOUND;
    std::string folder;
    if (!DosResolveFolder(path + "/", folder)) return ERROR_PATH_NOT_FOUND;
    struct stat info = {};
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return ERROR_PATH_NOT_FOUND;
    uint8_t drive = 0;
    std::string below;
    if (!PlaceFolder(folder, drive, below)) return ERROR_PATH_NOT_FOUND;
    dos_drives.current_drive = drive;
    dos_drives.below[drive] = below;
    return 0;
}

// Glob of the long-name search: '*' any run, '?' any one byte, letters
// without regard to case; "*.*" matches every name, as Windows matched it.
bool MatchesLongPattern(const char* pattern, const char* name) {
    if (std::strcmp(pattern, "*.*") == 0) return true;
    if (*pattern == 0) return *name == 0;
    if (*pattern == '*')
        return MatchesLongPattern(pattern + 1, name) || (*name != 0 && MatchesLongPattern(pattern, name + 1));
    if (*name == 0) return false;
    auto fold = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    if (*pattern != '?' && fold(*pattern) != fold(*name)) return false;
    return MatchesLongPattern(pattern + 1, name + 1);
}

// WIN32_FIND_DATA as the long-name find services fill it at ES:DI:
//     offset 0    attributes (dword)
//     offset 4    creation, last access, last write times (3 qwords, left 0)
//     offset 28   size, high dword then low dword
//     offset 36   8 reserved bytes
//     offset 44   the long name, 260 bytes with its NUL
//     offset 304  the short name, 14 bytes with its NUL ("" when the long
//                 name is itself the 8.3 name)
constexpr size_t FIND_DATA_BYTES = 318;
constexpr size_t FIND_LONG_NAME = 44;
constexpr size_t FIND_SHORT_NAME = 304;

void FillFindData(uint16_t segment, uint16_t offset, const DosDirEntry& entry) {
    uint8_t* data = RealAddress(segment, offset);
    std::memset(data, 0, FIND_DATA_BYTES);
    uint32_t attribute = entry.directory ? ATTRIBUTE_DIRECTORY : ATTRIBUTE_ARCHIVE;
    std::memcpy(data, &attribute, 4);
    std::memcpy(data + 32, &entry.size_bytes, 4);
    CopyOut(segment, uint16_t(offset + FIND_LONG_NAME), entry.long_name, 260);
    if (entry.long_name != entry.dos_name)
        CopyOut(segment, uint16_t(offset + FIND_SHORT_NAME), entry.dos_name, 14);
}

void FindNextInto(Registers& r, int handle) {
    size_t& next = dos_long_searches.next[handle];
    if (next >= dos_long_searches.entries[handle].size()) return Fail(r, ERROR_NO_MORE_FILES);
    FillFindData(r.es, r.di, dos_long_searches.entries[handle][next++]);
    Succeed(r);
}

void FindFirstLong(Registers& r) {
    std::string pattern = WithSlashes(StringAt(r.ds, r.dx, LONG_PATH_BYTES));
    size_t slash = pattern.rfind('/');
    std::string directory = slash == std::string::npos ? "" : pattern.substr(0, slash + 1);
    std::string last = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    std::string folder;
    if (!DosResolveFolder(directory, folder)) return Fail(r, ERROR_PATH_NOT_FOUND);
    int handle = 0;
    while (handle < LONG_SEARCHES && dos_long_searches.in_use[handle]) handle++;
    if (handle == LONG_SEARCHES) return Fail(r, ERROR_TOO_MANY_SEARCHES);
    uint8_t allowed = LowByte(r.cx), required = HighByte(r.cx);
    std::vector<DosDirEntry> matched;
    if ((allowed & ATTRIBUTE_DIRECTORY) && DosFolderHasParent(folder)) {
        for (const char* dots : {".", ".."}) {
            DosDirEntry entry;
            entry.host_name = dots;
            std::strcpy(entry.dos_name, dots);
            entry.long_name = dots;
            entry.directory = 1;
            if (MatchesLongPattern(last.c_str(), dots)) matched.push_back(entry);
        }
    }
    for (DosDirEntry& entry : ReadListing(folder)) {
        uint8_t attribute = entry.directory ? ATTRIBUTE_DIRECTORY : ATTRIBUTE_ARCHIVE;
        if (entry.directory && !(allowed & ATTRIBUTE_DIRECTORY)) continue;
        if ((attribute & required) != required) continue;
        if (!MatchesLongPattern(last.c_str(), entry.long_name.c_str()) &&
            !MatchesLongPattern(last.c_str(), entry.dos_name))
            continue;
        matched.push_back(std::move(entry));
    }
    if (matched.empty()) return Fail(r, ERROR_FILE_NOT_FOUND);
    dos_long_searches.entries[handle] = std::move(matched);
    dos_long_searches.next[handle] = 0;
    dos_long_searches.in_use[handle] = 1;
    FindNextInto(r, handle);
    r.ax = uint16_t(handle + 1);
}

// The long form of a path: the drive, then the long name of every part.
uint16_t LongPathOf(const std::string& dos_path, std::string& long_path) {
    std::string path = WithSlashes(dos_path);
    size_t slash = path.rfind('/');
    std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    if (directory.empty() && path.size() >= 2 && path[1] == ':') directory = path.substr(0, 2);
    std::string last = path.substr(directory.size());
    std::string folder;
    if (!DosDrivesMounted() || !DosResolveFolder(directory, folder)) return ERROR_PATH_NOT_FOUND;
    bool found = false;
    std::string host = DosHostPathIn(folder, last, found);
    if (!found) return ERROR_FILE_NOT_FOUND;
    uint8_t drive = 0;
    std::string below;
    if (!PlaceFolder(folder, drive, below)) return ERROR_PATH_NOT_FOUND;
    std::string names = NamesBelow(dos_drives.root[drive], below, true);
    long_path = std::string(1, char('A' + drive)) + ":\\" + names;
    if (!last.empty()) {
        if (!names.empty()) long_path += '\\';
        long_path += DosLongNameOf(folder, host.substr(folder.size()));
    }
    return 0;
}

}  // namespace

void DosDirectoryService(Registers& r) {
    switch (HighByte(r.ax)) {
        case 0x0E: {  // select drive DL (0 = A:): AL = the number of drive letters
            uint8_t drive = LowByte(r.dx);
            if (drive < DRIVE_COUNT && !dos_drives.root[drive].empty()) dos_drives.current_drive = drive;
            r.ax = MakeWord(HighByte(r.ax), DRIVE_COUNT);
            break;
        }
        case 0x19:  // current drive: AL (0 = A:)
            r.ax = MakeWord(HighByte(r.ax), DosDrivesMounted() ? dos_drives.current_drive : 2);
            break;
        case 0x3B: {  // change directory to DS:DX; CF and AX = 3 when there is no such folder
            uint16_t error = ChangeDirectory(StringAt(r.ds, r.dx, LONG_PATH_BYTES));
            if (error != 0) return Fail(r, error);
            Succeed(r);
            break;
        }
        case 0x47: {  // current directory of drive DL (0 = current) into DS:SI, 64 bytes, no drive or first
                      // '\'
            uint8_t drive = LowByte(r.dx) == 0 ? dos_drives.current_drive : uint8_t(LowByte(r.dx) - 1);
            if (!DosDrivesMounted() || drive >= DRIVE_COUNT || dos_drives.root[drive].empty())
                return Fail(r, ERROR_INVALID_DRIVE);
            std::string names = NamesBelow(dos_drives.root[drive], dos_drives.below[drive], false);
            CopyOut(r.ds, r.si, names, DOS_CURRENT_DIRECTORY_BYTES);
            Succeed(r);
            break;
        }
        default: MachineFault("INT 21h function %02Xh is not modelled", HighByte(r.ax));
    }
}

void DosLongNameService(Registers& r) {
    switch (r.ax) {
        case 0x713B: {  // change directory to the long or short path at DS:DX
            uint16_t error = ChangeDirectory(StringAt(r.ds, r.dx, LONG_PATH_BYTES));
            if (error != 0) return Fail(r, error);
            Succeed(r);
            break;
        }
        case 0x714E:  // find first: DS:DX pattern, CL allowed and CH required attributes, ES:DI find data; AX
                      // handle
            FindFirstLong(r);
            break;
        case 0x714F: {  // find next of handle BX into ES:DI
            int handle = int(r.bx) - 1;
            if (handle < 0 || handle >= LONG_SEARCHES || !dos_long_searches.in_use[handle])
                return Fail(r, ERROR_INVALID_HANDLE);
            FindNextInto(r, handle);
            break;
        }
        case 0x71A1: {  // find close: handle BX
            int handle = int(r.bx) - 1;
            if (handle < 0 || handle >= LONG_SEARCHES || !dos_long_searches.in_use[handle])
                return Fail(r, ERROR_INVALID_HANDLE);
            dos_long_searches.in_use[handle] = 0;
            dos_long_searches.entries[handle] = {};
            Succeed(r);
            break;
        }
        case 0x7160: {  // true name: CL = 02h, the long path of DS:SI into ES:DI (261 bytes)
            if (LowByte(r.cx) != 0x02)
                MachineFault("INT 21h AX=7160h CL=%02Xh is not modelled", LowByte(r.cx));
            std::string long_path;
            uint16_t error = LongPathOf(StringAt(r.ds, r.si, LONG_PATH_BYTES), long_path);
            if (error != 0) return Fail(r, error);
            CopyOut(r.es, r.di, long_path, LONG_PATH_BYTES);
            Succeed(r);
            break;
        }
        default: MachineFault("INT 21h AX=%04Xh is not modelled", r.ax);
    }
}
