// SPDX-License-Identifier: MIT
// The host directory as DOS sees it. A host name that is a valid 8.3 name
// (after UTF-8 Japanese is turned into Shift-JIS; a name in raw Shift-JIS,
// as old archives unpack, as it stands) is shown upper-cased on its single
// bytes; any other gets a short alias in the style of LONGNA~1.TXT,
// numbered in the directory's order (host names sorted bytewise) so that no
// alias meets a real name. Only ordinary files that are not host dot-files
// and folders that are not host dot-files are listed. DOS names and
// aliases open their host files; the directory search of functions 4Eh/4Fh
// walks one listing read at find-first. A name that needed an alias keeps
// its host name, in Shift-JIS, as its long name (interrupt 21h AX=71xxh).
// Drives and the current directory are platform/dos_drives.cpp's.
// Ref: Microsoft FAT file system documentation (8.3 names, short-name generation).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/dos_internal.h"
#include "platform/encodings/cp932.h"
#include "platform/encodings/utf8.h"
#include "platform/machine_internal.h"
#include "platform/platform.h"
#include "platform/shift_jis_bytes.h"

constexpr size_t DOS_BASE_BYTES = 8;
constexpr size_t DOS_EXTENSION_BYTES = 3;
constexpr size_t ALIAS_BASE_BYTES = 6;          // before "~N" while N has one digit
constexpr uint32_t ALIAS_MAX_NUMBER = 9999999;  // "~9999999" leaves no byte of the base
constexpr uint8_t ATTRIBUTE_ARCHIVE = 0x20;     // what an ordinary file shows under DOS
constexpr uint8_t ATTRIBUTE_DIRECTORY = 0x10;

struct DosSearch {
    std::vector<DosDirEntry> entries;  // the files of the last find-first that match its pattern
    uint32_t generation = 0;           // counts find-firsts; a DosFindData belongs to one
};

DosSearch dos_search;

static void ForgetKeptListings();

void ResetDosNames() {
    dos_search.entries = {};  // gives the memory back
    dos_search.generation++;  // a search begun before the reset finds nothing more
    ForgetKeptListings();
}

// ---------------------------------------------------------------------------
// Shift-JIS bytes of a name.

// A character of a DOS name: one byte, or the two bytes of a Shift-JIS
// double-byte character, which are never split or case-converted.
struct NameUnit {
    uint8_t bytes[2] = {};
    uint8_t length = 0;
};

static std::vector<NameUnit> SjisUnits(const std::string& bytes) {
    std::vector<NameUnit> units;
    for (size_t i = 0; i < bytes.size(); i++) {
        NameUnit unit;
        unit.bytes[0] = uint8_t(bytes[i]);
        unit.length = 1;
        if (IsSjisLead(unit.bytes[0]) && i + 1 < bytes.size()) {
            unit.bytes[1] = uint8_t(bytes[++i]);
            unit.length = 2;
        }
        units.push_back(unit);
    }
    return units;
}

// Characters DOS refuses in a file name, besides control bytes.
static bool IsValidNameUnit(const NameUnit& unit) {
    if (unit.length == 2) return true;
    uint8_t b = unit.bytes[0];
    if (b <= 0x20 || b == 0x7F) return false;
    return std::strchr("\"*+,./:;<=>?[\\]|", b) == nullptr;
}

static void AppendUnit(std::string& out, const NameUnit& unit) {
    uint8_t b = unit.bytes[0];
    if (unit.length == 1 && b >= 'a' && b <= 'z') b = uint8_t(b - 'a' + 'A');
    out.push_back(char(b));
    if (unit.length == 2) out.push_back(char(unit.bytes[1]));
}

// The DOS form of bytes already in Shift-JIS: upper-cased 8.3, or empty
// when they are no valid 8.3 name.
static std::string ValidDosName(const std::string& sjis) {
    std::vector<NameUnit> units = SjisUnits(sjis);
    std::string base, extension;
    bool in_extension = false;
    for (const NameUnit& unit : units) {
        if (unit.length == 1 && unit.bytes[0] == '.') {
            if (in_extension) return {};
            in_extension = true;
            continue;
        }
        if (!IsValidNameUnit(unit)) return {};
        AppendUnit(in_extension ? extension : base, unit);
    }
    if (base.empty() || base.size() > DOS_BASE_BYTES) return {};
    if (in_extension && (extension.empty() || extension.size() > DOS_EXTENSION_BYTES)) return {};
    return in_extension ? base + "." + extension : base;
}

// ---------------------------------------------------------------------------
// Host names (UTF-8) to Shift-JIS.

// The host name in Shift-JIS: UTF-8 character by character; a name that
// is not UTF-8 but is valid Shift-JIS as it stands (a name that is both,
// as a few half-width katakana are, is UTF-8). complete is false when some
// character could not be carried over: a name that is neither keeps only
// its ASCII bytes, a character outside code page 932 is dropped.
static std::string HostNameToSjis(const std::string& host_name, bool& complete) {
    complete = true;
    if (IsUtf8(host_name)) {
        size_t missing = 0;
        std::string sjis = Utf8ToCp932(host_name, 0, missing);
        complete = missing == 0;
        return sjis;
    }
    if (IsShiftJisForm(host_name)) return host_name;
    complete = false;
    std::string sjis;
    for (char c : host_name) {
        if (uint8_t(c) < 0x80) sjis.push_back(c);
    }
    return sjis;
}

// The long name of a host name, in Shift-JIS as the name reads: a
// character code page 932 has no place for, a control character, or a byte
// that is neither UTF-8 nor Shift-JIS, shows as "?", as Windows gave such
// names to DOS. (No byte of a double-byte character is a control byte.)
static std::string LongNameOfHostName(const std::string& host_name) {
    std::string shown;
    if (IsUtf8(host_name)) {
        size_t missing = 0;
        shown = Utf8ToCp932(host_name, '?', missing);
    } else if (IsShiftJisForm(host_name)) {
        shown = host_name;
    } else {
        for (char c : host_name) shown.push_back(uint8_t(c) < 0x80 ? c : '?');
    }
    for (char& c : shown) {
        if (uint8_t(c) < 0x20 || c == 0x7F) c = '?';
    }
    return shown;
}

static std::string DosNameOfHostName(const std::string& host_name) {
    bool complete = false;
    std::string sjis = HostNameToSjis(host_name, complete);
    return complete ? ValidDosName(sjis) : std::string();
}

// ---------------------------------------------------------------------------
// Aliases.

// The characters an alias is made of: the valid characters of the name up
// to its last dot, and of the part after it.
struct AliasParts {
    std::vector<NameUnit> base;
    std::string extension;  // up to 3 bytes, upper-cased
};

static AliasParts AliasPartsOf(const std::string& host_name) {
    bool complete = false;
    std::vector<NameUnit> units = SjisUnits(HostNameToSjis(host_name, complete));
    size_t last_dot = units.size();
    for (size_t i = 0; i < units.size(); i++) {
        if (units[i].length == 1 && units[i].bytes[0] == '.') last_dot = i;
    }
    AliasParts parts;
    size_t base_bytes = 0;
    for (size_t i = 0; i < last_dot; i++) {
        if (!IsValidNameUnit(units[i])) continue;
        if (base_bytes + units[i].length > ALIAS_BASE_BYTES) break;
        parts.base.push_back(units[i]);
        base_bytes += units[i].length;
        if (base_bytes == ALIAS_BASE_BYTES) break;
    }
    for (size_t i = last_dot + 1; i < units.size(); i++) {
        if (!IsValidNameUnit(units[i])) continue;
        if (parts.extension.size() + units[i].length > DOS_EXTENSION_BYTES) break;
        AppendUnit(parts.extension, units[i]);
    }
    return parts;
}

static std::string AliasName(const AliasParts& parts, uint32_t number) {
    std::string tail = std::to_string(number);
    tail.insert(tail.begin(), '~');  // not "~" + ...: gcc 12 at -O3 warns (-Wrestrict) on that
    std::string alias;
    for (const NameUnit& unit : parts.base) {
        if (alias.size() + unit.length + tail.size() > DOS_BASE_BYTES) break;
        AppendUnit(alias, unit);
    }
    alias += tail;
    if (!parts.extension.empty()) alias += "." + parts.extension;
    return alias;
}

// ---------------------------------------------------------------------------
// Listings.

static std::string HostDirectoryOf(const std::string& directory) {
    return directory.empty() ? "." : directory;
}

// Whether a listing holds the host dot-files too (ListingKind, in
// platform/dos_internal.h). They are hidden files to DOS: a search never
// shows them, but a name looked up may be one of their aliases (the only
// DOS name "..\X.TXT" can have).
//
// The ordinary files and the folders of a host directory with their DOS
// names, sorted by host name, the hidden ones (when asked for) after all
// the others, so that they never change a name the search shows. A real
// 8.3 name keeps its name unless an earlier host name already showed as it;
// every other entry gets the first free alias of its stem, counting on from
// the last one handed out, and its host name as its long name.
// An entry whose kind came from its inode (a link, or an entry of unknown
// type) and what it was then: 0 left out, 1 a file, 2 a folder. Such a kind
// can change without its folder changing.
struct LookedAtEntry {
    std::string host_name;
    uint8_t kind = 0;
};

static uint8_t KindOfInode(int dir_fd, const char* name, struct stat& info) {
    if (fstatat(dir_fd, name, &info, 0) != 0) return 0;
    return S_ISREG(info.st_mode) ? 1 : S_ISDIR(info.st_mode) ? 2 : 0;
}

// With looked_at, a listing for names: the entries whose kind came from
// their inode are noted there, and a file's inode is not looked at, its size
// left 0.
static std::vector<DosDirEntry> ReadListingNoting(const std::string& directory, ListingKind kind,
                                                  std::vector<LookedAtEntry>* looked_at) {
    std::vector<DosDirEntry> entries;
    DIR* dir = opendir(HostDirectoryOf(directory).c_str());
    if (dir == nullptr) return entries;
    int dir_fd = dirfd(dir);
    while (dirent* found = readdir(dir)) {
        if (found->d_name[0] == '.' && kind == LISTED_ONLY) continue;
        if (std::strcmp(found->d_name, ".") == 0 || std::strcmp(found->d_name, "..") == 0) continue;
        // The entry's own type where the filesystem gives it: only a file
        // (for its size) and a link or an entry of unknown type (for what
        // it is) cost a look at the inode, so a folder full of sockets or
        // folders, as /tmp is, lists quickly.
        unsigned char type = found->d_type;
        if (type != DT_REG && type != DT_DIR && type != DT_LNK && type != DT_UNKNOWN) continue;
        struct stat info = {};
        bool for_names = looked_at != nullptr;  // which need no file's size
        if (type != DT_DIR && !(type == DT_REG && for_names)) {
            uint8_t inode_kind = KindOfInode(dir_fd, found->d_name, info);
            if (type != DT_REG && looked_at != nullptr) looked_at->push_back({found->d_name, inode_kind});
            if (inode_kind == 0) continue;
        }
        DosDirEntry entry;
        entry.host_name = found->d_name;
        entry.directory = type == DT_DIR || S_ISDIR(info.st_mode) ? 1 : 0;
        if (!entry.directory)
            entry.size_bytes = info.st_size > 0xFFFFFFFF ? 0xFFFFFFFF : uint32_t(info.st_size);
        entries.push_back(std::move(entry));
    }
    closedir(dir);
    std::sort(entries.begin(), entries.end(), [](const DosDirEntry& a, const DosDirEntry& b) {
        bool a_hidden = a.host_name[0] == '.', b_hidden = b.host_name[0] == '.';
        return a_hidden != b_hidden ? b_hidden : a.host_name < b.host_name;
    });

    std::unordered_set<std::string> taken;
    std::vector<uint8_t> needs_alias(entries.size(), 0);
    for (size_t i = 0; i < entries.size(); i++) {
        std::string name = DosNameOfHostName(entries[i].host_name);
        if (name.empty() || !taken.insert(name).second) {
            needs_alias[i] = 1;
            continue;
        }
        std::memcpy(entries[i].dos_name, name.c_str(), name.size() + 1);
    }
    std::unordered_map<std::string, uint32_t> next_number;  // by alias stem "~" extension
    std::vector<DosDirEntry> listed;
    listed.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); i++) {
        if (needs_alias[i]) {
            AliasParts parts = AliasPartsOf(entries[i].host_name);
            std::string stem = AliasName(parts, 0);
            uint32_t& number = next_number[stem];
            std::string alias;
            do {
                alias = AliasName(parts, ++number);
            } while (number <= ALIAS_MAX_NUMBER && !taken.insert(alias).second);
            if (number > ALIAS_MAX_NUMBER) continue;  // no short name left: DOS cannot see it
            std::memcpy(entries[i].dos_name, alias.c_str(), alias.size() + 1);
            entries[i].long_name = LongNameOfHostName(entries[i].host_name);
        } else {
            entries[i].long_name = entries[i].dos_name;
        }
        listed.push_back(std::move(entries[i]));
    }
    return listed;
}

std::vector<DosDirEntry> ReadListing(const std::string& directory, ListingKind kind) {
    return ReadListingNoting(directory, kind, nullptr);
}

// Listings kept for the names: a path is looked up folder by folder, and
// the same folders (every one above the document) are walked at each
// lookup. A folder's listing is kept by its device and inode and used again
// while its modification and change times are the same and every entry
// whose kind came from its inode still has that kind. Its files' sizes are
// not read, which the names do not need. A folder changed less than a clock
// tick before it was read is not kept, as a change right after might leave
// its times as they were. The listing without the dot-files is the one with
// them less those: they come last and never change another entry's name.
struct KeptListing {
    struct stat folder = {};
    std::string directory;  // the path it was read through
    std::vector<LookedAtEntry> looked_at;
    std::vector<DosDirEntry> with_hidden;
    std::vector<DosDirEntry> listed_only;
    uint64_t used = 0;
};

constexpr size_t KEPT_LISTINGS = 16;

struct KeptListings {
    std::vector<KeptListing> kept;
    std::vector<DosDirEntry> unkept;  // the last listing that was not kept
    uint64_t uses = 0;
};

KeptListings kept_listings;

static void ForgetKeptListings() { kept_listings = {}; }

static bool SameTimes(const struct stat& a, const struct stat& b) {
    return a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

static bool KindsStand(const KeptListing& listing) {
    std::string folder = listing.directory.empty() ? "./" : listing.directory;
    for (const LookedAtEntry& entry : listing.looked_at) {
        struct stat info = {};
        if (KindOfInode(AT_FDCWD, (folder + entry.host_name).c_str(), info) != entry.kind) return false;
    }
    return true;
}

const std::vector<DosDirEntry>& ListingForNames(const std::string& directory, ListingKind kind) {
    KeptListings& k = kept_listings;
    k.uses++;
    struct stat folder = {};
    if (stat(HostDirectoryOf(directory).c_str(), &folder) != 0) {
        k.unkept = ReadListing(directory, kind);
        return k.unkept;
    }
    KeptListing* slot = nullptr;
    for (KeptListing& listing : k.kept) {
        if (listing.folder.st_dev != folder.st_dev || listing.folder.st_ino != folder.st_ino) continue;
        if (SameTimes(listing.folder, folder) && KindsStand(listing)) {
            listing.used = k.uses;
            return kind == WITH_HIDDEN ? listing.with_hidden : listing.listed_only;
        }
        slot = &listing;
        break;
    }
    std::vector<LookedAtEntry> looked_at;
    std::vector<DosDirEntry> entries = ReadListingNoting(directory, WITH_HIDDEN, &looked_at);
    if (!HostTimesSettled(folder)) {
        if (slot != nullptr) *slot = KeptListing{};  // matches no folder any more
        k.unkept = std::move(entries);
        if (kind == LISTED_ONLY)
            std::erase_if(k.unkept, [](const DosDirEntry& entry) { return entry.host_name[0] == '.'; });
        return k.unkept;
    }
    if (slot == nullptr && k.kept.size() < KEPT_LISTINGS) slot = &k.kept.emplace_back();
    if (slot == nullptr) {
        slot = &k.kept[0];
        for (KeptListing& listing : k.kept)
            if (listing.used < slot->used) slot = &listing;
    }
    slot->folder = folder;
    slot->directory = directory;
    slot->looked_at = std::move(looked_at);
    slot->listed_only.clear();
    for (const DosDirEntry& entry : entries)
        if (entry.host_name[0] != '.') slot->listed_only.push_back(entry);
    slot->with_hidden = std::move(entries);
    slot->used = k.uses;
    return kind == WITH_HIDDEN ? slot->with_hidden : slot->listed_only;
}

// Splits a DOS path after its last separator: the directory part (with its
// separator, '\' turned into '/') and the last component. A 5Ch that is the
// second byte of a Shift-JIS double-byte character is no backslash, as
// DOS/V reads it; '/' is never such a second byte.
static void SplitPath(const char* path, std::string& directory, std::string& last) {
    size_t last_start = 0;
    for (size_t i = 0; path[i] != 0; i++) {
        uint8_t b = uint8_t(path[i]);
        if (b == '/' || b == '\\') {
            last_start = i + 1;
        } else if (IsSjisLead(b) && path[i + 1] != 0 && path[i + 1] != '/') {
            i++;
        }
    }
    directory.clear();
    for (size_t i = 0; i < last_start; i++) {
        uint8_t b = uint8_t(path[i]);
        if (IsSjisLead(b) && i + 1 < last_start && path[i + 1] != '/') {
            directory.push_back(char(b));
            directory.push_back(path[++i]);
            continue;
        }
        directory.push_back(b == '\\' ? '/' : char(b));
    }
    last = path + last_start;
}

// Splits a host path after its last '/', the only separator a host path
// has: a backslash there is a byte of a name ("..\X.TXT" is one file).
static void SplitHostPath(const std::string& path, std::string& directory, std::string& last) {
    size_t slash = path.rfind('/');
    size_t last_start = slash == std::string::npos ? 0 : slash + 1;
    directory = path.substr(0, last_start);
    last = path.substr(last_start);
}

static std::string FoldDosName(const std::string& name) {
    std::string folded;
    for (const NameUnit& unit : SjisUnits(name)) AppendUnit(folded, unit);
    return folded;
}

// A name upper-cased on its single-byte characters only, as it reads: in
// UTF-8 every ASCII byte is a character of its own; otherwise as Shift-JIS,
// whose second bytes 41h-5Ah and 61h-7Ah are no letters (ア is 83h 41h, ヂ
// 83h 61h: folding them too would open one for the other).
static std::string FoldName(const std::string& name) {
    if (!IsUtf8(name)) return FoldDosName(name);
    std::string folded = name;
    for (char& c : folded) {
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    }
    return folded;
}

std::string DosHostPathOf(const char* dos_name, bool& found) {
    std::string directory, last;
    SplitPath(dos_name, directory, last);
    found = false;
    if (!DosResolveFolder(directory, directory)) return std::string();
    if (last.empty()) return directory;
    return DosHostPathIn(directory, last, found);
}

std::string DosHostPathIn(const std::string& directory, const std::string& last, bool& found) {
    found = false;
    struct stat info = {};
    if (stat((directory + last).c_str(), &info) == 0) {
        found = true;
        return directory + last;
    }
    const std::vector<DosDirEntry>& entries = ListingForNames(directory, WITH_HIDDEN);
    std::string folded = FoldDosName(last);
    for (const DosDirEntry& entry : entries) {
        if (folded == entry.dos_name) {
            found = true;
            return directory + entry.host_name;
        }
    }
    std::string folded_host = FoldName(last);
    for (const DosDirEntry& entry : entries) {
        if (folded_host == FoldName(entry.host_name)) {
            found = true;
            return directory + entry.host_name;
        }
    }
    return directory + last;
}

// The first alias of a name's stem that no file of the listing shows as,
// so that it opens nothing; empty when every number is taken.
static std::string FreeAlias(const std::string& host_name, const std::vector<DosDirEntry>& entries) {
    AliasParts parts = AliasPartsOf(host_name);
    for (uint32_t number = 1; number <= ALIAS_MAX_NUMBER; number++) {
        std::string alias = AliasName(parts, number);
        bool taken = std::any_of(entries.begin(), entries.end(),
                                 [&alias](const DosDirEntry& entry) { return alias == entry.dos_name; });
        if (!taken) return alias;
    }
    return {};
}

size_t DosPathOfArgument(const char* host_path, char* dos_path, size_t size) {
    EnsureMachineStarted();  // the drives mounted here must outlast the machine's reset
    std::string directory, last;
    SplitHostPath(host_path, directory, last);
    std::string name;
    if (!last.empty()) {
        const std::vector<DosDirEntry>& entries = ListingForNames(directory, WITH_HIDDEN);
        for (const DosDirEntry& entry : entries) {
            if (entry.host_name == last) {
                name = entry.dos_name;
                break;
            }
        }
        if (name.empty()) name = DosNameOfHostName(last);
        // A missing name is kept as given, unless DOS would read a backslash
        // of it as a separator and open another file: then it is shown under
        // an alias that no file has, and opens nothing.
        if (name.empty() && last.find('\\') != std::string::npos) name = FreeAlias(last, entries);
        if (name.empty()) name = last;
    }
    // The document's folder becomes the current directory on drive D: (or
    // a further drive), and the document is its bare DOS name there. A
    // folder that is not there keeps the path as given, which then fails
    // to open as it would have.
    std::string shown = std::string(host_path, std::strlen(host_path) - last.size()) + name;
    if (!name.empty() && DosMountDocumentFolder(directory)) shown = name;
    if (size > 0) {
        size_t copied = std::min(size - 1, shown.size());
        std::memcpy(dos_path, shown.data(), copied);
        dos_path[copied] = 0;
    }
    return shown.size();
}

// ---------------------------------------------------------------------------
// Directory search.

// An 8.3 name or pattern in the 11 bytes of a directory entry: base padded
// with blanks to 8, extension to 3; '*' fills the rest of its field with '?'.
static void FcbForm(const char* name, char form[11]) {
    std::memset(form, ' ', 11);
    size_t field = 0, at = 0, limit = DOS_BASE_BYTES;
    for (const char* c = name; *c != 0; c++) {
        if (*c == '.' && field == 0) {
            field = 1, at = DOS_BASE_BYTES, limit = 11;
            continue;
        }
        if (*c == '*') {
            while (at < limit) form[at++] = '?';
            continue;
        }
        if (at < limit) form[at++] = *c;
    }
}

static bool MatchesPattern(const char* dos_name, const char* pattern_form) {
    char name_form[11];
    FcbForm(dos_name, name_form);
    for (int i = 0; i < 11; i++) {
        if (pattern_form[i] != '?' && pattern_form[i] != name_form[i]) return false;
    }
    return true;
}

int DosFindFirst(const char* pattern, uint8_t attribute, DosFindData& data) {
    // Attribute 0 asks for ordinary files, 10h for folders too (with "."
    // and ".." in every folder but a drive's top); hidden, system and label
    // entries are never shown, whatever else is asked.
    std::string directory, last;
    SplitPath(pattern, directory, last);
    bool folders = (attribute & ATTRIBUTE_DIRECTORY) != 0;
    char pattern_form[11];
    FcbForm(FoldDosName(last).c_str(), pattern_form);
    dos_search.entries.clear();
    dos_search.entries.shrink_to_fit();
    std::vector<DosDirEntry> entries;
    if (DosResolveFolder(directory, directory)) entries = ReadListing(directory);
    if (folders && DosFolderHasParent(directory)) {
        for (const char* dots : {".", ".."}) {
            DosDirEntry entry;
            std::strcpy(entry.dos_name, dots);
            entry.directory = 1;
            if (MatchesPattern(entry.dos_name, pattern_form)) dos_search.entries.push_back(entry);
        }
    }
    for (DosDirEntry& entry : entries) {
        if (entry.directory && !folders) continue;
        if (MatchesPattern(entry.dos_name, pattern_form)) dos_search.entries.push_back(std::move(entry));
    }
    dos_search.generation++;
    data = {};
    data.generation = dos_search.generation;
    return DosFindNext(data);
}

int DosFindNext(DosFindData& data) {
    if (data.generation != dos_search.generation || data.next_index >= dos_search.entries.size()) {
        return DOS_NO_MORE_FILES;
    }
    const DosDirEntry& entry = dos_search.entries[data.next_index++];
    std::memcpy(data.name, entry.dos_name, sizeof data.name);
    data.attribute = entry.directory ? ATTRIBUTE_DIRECTORY : ATTRIBUTE_ARCHIVE;
    data.size_bytes = entry.size_bytes;
    return 0;
}
