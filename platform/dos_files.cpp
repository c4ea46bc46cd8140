// SPDX-License-Identifier: MIT
// DOS file streams as a C run-time library gives them: a pool of stream
// records, each with a 16 KB buffer, over host file descriptors. Text mode
// reads CR LF as LF (looking past a buffer refill for the LF), keeps a lone
// CR, and ends the file for good at the first 1Ah; it writes LF as CR LF.
// Only ordinary files are opened for reading: a directory, FIFO or device
// fails to open instead of hanging the loader. Every refill lets the host
// service its window, so long loads keep it alive. A stream opened with
// ", ccs=932" on a file in UTF-8, UTF-16, EUC-JP or ISO-2022-JP gets a converter
// (platform/encodings/) that fills the buffer with its Shift-JIS text at
// each refill, so the text-mode rules and
// the inline DosGetc work on the converted bytes unchanged.
// A file opened with "w" is replaced whole or not at all: the stream writes
// a hidden temporary beside it, renamed over it only when the close
// succeeds, so a full disk or a file-size limit leaves the old file as it was.
// Every host file is opened through platform/host_links.h: a link another
// user planted in a shared sticky folder is a file that cannot be opened.
// Binary streams that only read go through the disk cache
// (platform/disk_cache.cpp) from their first seek on: a seek within what
// the stream holds moves nothing, and a short read after a seek copies from
// the cache only the bytes asked for.
// Ref: Microsoft C run-time library reference (fopen, fgetc, fgets, fclose).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstddef>
#include <cstring>
#include <string>

#include "platform/dos_internal.h"
#include "platform/encodings/document_decoder.h"
#include "platform/host_links.h"
#include "platform/host_seam.h"
#include "platform/machine_internal.h"
#include "platform/platform.h"
#include "platform/settings.h"

// DOS's FILES=20 handles, less the five it opens for every program (stdin,
// stdout, stderr, stdaux, stdprn).
constexpr int DOS_MAX_STREAMS = 15;
constexpr uint8_t CR = 0x0D;
constexpr uint8_t LF = 0x0A;
constexpr uint8_t CTRL_Z = 0x1A;  // end of a text file

// A stream opened with "w" on an ordinary file replaces it whole or not at
// all: its bytes go to a hidden file beside the one it replaces, which takes
// that one's place only when every byte is written, synced and closed.
struct DosStreams {
    uint8_t in_use[DOS_MAX_STREAMS] = {};    // 1 while the stream record is open
    std::string replaced[DOS_MAX_STREAMS];   // host file a "w" stream replaces on close; "" for none
    std::string temporary[DOS_MAX_STREAMS];  // host file that stream writes meanwhile
    std::string settings[DOS_MAX_STREAMS];   // host file of a stream writing the settings file; "" for others
    uint32_t temporaries_made = 0;           // numbers the temporaries of this process
    // A binary stream that only reads reads through the disk cache: its
    // buffer holds the file's bytes from buffer_offset on, and the next
    // refill reads from next_offset.
    DiskCacheFile cache[DOS_MAX_STREAMS];
    uint32_t buffer_offset[DOS_MAX_STREAMS] = {};
    uint32_t next_offset[DOS_MAX_STREAMS] = {};
    // 1 once such a stream has sought: until then it reads the file in
    // order, past the cache, as keeping blocks read once gains nothing.
    uint8_t sought[DOS_MAX_STREAMS] = {};
};

DosStreams dos_streams;
static DosFile stream_pool[DOS_MAX_STREAMS];

// A stream record back to its closed state: every field before its buffer,
// which is left as it is. Nothing of it past what a read or a write put
// there is ever read, and clearing its 16 KB would only have the host touch
// memory a closed stream does not use.
static void ClearStreamRecord(DosFile& file) {
    static const DosFile closed;
    static_assert(offsetof(DosFile, buffer) + sizeof closed.buffer == sizeof(DosFile), "the buffer comes last");
    std::memcpy(static_cast<void*>(&file), &closed, offsetof(DosFile, buffer));
}

static int StreamIndex(const DosFile* file) {
    for (int i = 0; i < DOS_MAX_STREAMS; i++) {
        if (file == &stream_pool[i] && dos_streams.in_use[i]) return i;
    }
    return -1;
}

static int StreamIndexOrAbort(const DosFile* file, const char* service) {
    int index = StreamIndex(file);
    if (index < 0) MachineFault("%s on a stream that is not open", service);
    return index;
}

// Parses an fopen mode: "r", "w" or "a", then "b" (binary), "t" (text) or
// "+" in any order, and for reading the suffix ", ccs=932" (MODE_CCS_932).
// Anything else is the program's bug.
struct OpenMode {
    int flags = 0;
    uint8_t text = 1;
    uint8_t writing = 0;
    uint8_t code_page_932 = 0;  // 1: the text is recognised and delivered in code page 932
    uint8_t replaces = 0;       // "w": the file is replaced whole on close
};

constexpr char MODE_CCS_932[] = ", ccs=932";

static OpenMode ParseMode(const char* mode) {
    OpenMode parsed;
    switch (mode != nullptr ? mode[0] : 0) {
        case 'r': parsed.flags = O_RDONLY; break;
        case 'w':
            parsed.flags = O_WRONLY | O_CREAT | O_TRUNC;
            parsed.writing = 1;
            parsed.replaces = 1;
            break;
        case 'a':
            parsed.flags = O_WRONLY | O_CREAT | O_APPEND;
            parsed.writing = 1;
            break;
        default: MachineFault("DosOpen: unknown mode \"%s\"", mode != nullptr ? mode : "(null)");
    }
    for (const char* c = mode + 1; *c != 0; c++) {
        if (*c == 'b') {
            parsed.text = 0;
        } else if (*c == 't') {
            parsed.text = 1;
        } else if (*c == ',' && mode[0] == 'r' && std::strcmp(c, MODE_CCS_932) == 0) {
            parsed.code_page_932 = 1;
            break;
        } else if (*c != '+') {
            MachineFault("DosOpen: unknown mode \"%s\"", mode);
        }
    }
    if (parsed.code_page_932 && !parsed.text) MachineFault("DosOpen: unknown mode \"%s\"", mode);
    return parsed;
}

// A name with no drive and no directory, which the search path applies to.
static bool IsBareName(const char* name) { return std::strpbrk(name, ":\\/") == nullptr; }

// Opens the host file; a reading stream only on an ordinary file. O_NONBLOCK
// keeps open() from waiting for a FIFO's other end; it is cleared after.
static int OpenHostFile(const std::string& host_path, const OpenMode& mode) {
    bool refused = false;
    int fd = OpenFollowingAllowedLinks(host_path, mode.flags | O_NONBLOCK | O_CLOEXEC, 0666, refused);
    if (fd < 0) return -1;
    struct stat info = {};
    bool acceptable = fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
    if (!mode.writing && !S_ISREG(info.st_mode)) acceptable = false;
    if (acceptable) {
        int flags = fcntl(fd, F_GETFL);
        acceptable = flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
    }
    if (!acceptable) {
        close(fd);
        return -1;
    }
    return fd;
}

constexpr int REPLACE_IN_PLACE = -2;  // OpenReplacement: no ordinary file to replace

// Opens the temporary of a "w" stream on host_path for stream `index`,
// beside the file the path stands for once its links are followed (so a
// link stays a link, and a dangling one names the file to create), each
// link only where platform/host_links.h allows: a link another user planted
// in a shared sticky folder is refused as a file that cannot be opened. A
// dot-file in the same directory (the directory search never lists
// dot-files, and a rename within one file system is atomic), with the old
// file's permissions and, for root, its owner. An old file that may not be
// written is refused as opening it would be. Returns the descriptor, -1
// (errno set) when it cannot be made, or REPLACE_IN_PLACE for a device or
// FIFO, which is written as it is.
static int OpenReplacement(const std::string& host_path, int index) {
    std::string target;
    bool refused = false;
    if (!ResolveHostLinks(host_path, target, refused)) return -1;
    struct stat old = {};
    bool exists = stat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) {
        errno = EISDIR;
        return -1;
    }
    if (exists && !S_ISREG(old.st_mode)) return REPLACE_IN_PLACE;
    if (exists && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return -1;
    size_t slash = target.rfind('/');
    std::string directory = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    // Cut so that the dot, the name and the suffix stay within NAME_MAX.
    std::string base = target.substr(slash == std::string::npos ? 0 : slash + 1).substr(0, 200);
    for (int attempt = 0; attempt < 100; attempt++) {
        std::string temporary = directory + "." + base + "." + std::to_string(getpid()) + "-" +
                                std::to_string(dos_streams.temporaries_made++);
        int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return -1;
        if (exists) {
            // Owner first: a change of owner clears the set-user-ID bits.
            if (geteuid() == 0) (void)!fchown(fd, old.st_uid, old.st_gid);
            (void)!fchmod(fd, old.st_mode & 07777);
        }
        dos_streams.replaced[index] = target;
        dos_streams.temporary[index] = temporary;
        return fd;
    }
    errno = EEXIST;
    return -1;
}

// The last step of a replacement: the temporary, already synced and closed,
// is renamed over the old file when everything before succeeded (and then
// the directory is synced, so that the rename itself survives a crash);
// otherwise it is removed and the old file stays as it was.
static bool FinishReplacement(int index, bool written) {
    const std::string& temporary = dos_streams.temporary[index];
    const std::string& replaced = dos_streams.replaced[index];
    bool ok = written && rename(temporary.c_str(), replaced.c_str()) == 0;
    if (!ok) {
        int error_number = errno;  // the rename's reason, for whoever reports it
        unlink(temporary.c_str());
        errno = error_number;
    } else {
        size_t slash = replaced.rfind('/');
        std::string directory = slash == std::string::npos ? "." : replaced.substr(0, slash + 1);
        int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            fsync(fd);
            close(fd);
        }
    }
    dos_streams.replaced[index].clear();
    dos_streams.temporary[index].clear();
    return ok;
}

DosFile* DosOpen(const char* name, const char* mode) {
    EnsureMachineStarted();  // the data directory is a setting of the machine
    OpenMode parsed = ParseMode(mode);
    if (name == nullptr || name[0] == 0) return nullptr;
    int index = 0;
    while (index < DOS_MAX_STREAMS && dos_streams.in_use[index]) index++;
    if (index == DOS_MAX_STREAMS) return nullptr;  // too many open files (DOS error 4)

    bool found = false;
    std::string host_path;
    bool settings = DosSettingsPathOf(name, parsed.writing, host_path);
    if (settings && host_path.empty()) return nullptr;  // its folder cannot be made (told)
    if (!settings) host_path = DosHostPathOf(name, found);
    // A bare name that is not in the current directory is looked for, for
    // reading only, in the directory of the search path, as DOS's APPEND did.
    if (!settings && !found && !parsed.writing && IsBareName(name) && !machine_settings.data_dir.empty()) {
        host_path = DosHostPathIn(machine_settings.data_dir + "/", name, found);
    }
    int fd = parsed.replaces ? OpenReplacement(host_path, index) : REPLACE_IN_PLACE;
    if (fd == REPLACE_IN_PLACE) fd = OpenHostFile(host_path, parsed);
    if (fd < 0) {
        if (settings && parsed.writing) ReportSettingsNotWritten(host_path, errno);
        return nullptr;
    }
    dos_streams.settings[index] = settings && parsed.writing ? host_path : std::string();

    DosFile* file = &stream_pool[index];
    file->host_fd = fd;
    file->text = parsed.text;
    file->writing = parsed.writing;
    file->at_end = 0;
    file->error = 0;
    file->pos = 0;
    file->len = 0;
    file->decoder = parsed.code_page_932 ? OpenDocumentDecoder(fd) : nullptr;
    dos_streams.cache[index] = {};
    if (parsed.writing)
        DiskCacheForget();
    else if (!parsed.text && file->decoder == nullptr)
        dos_streams.cache[index] = DiskCacheOpen(fd);
    dos_streams.buffer_offset[index] = 0;
    dos_streams.next_offset[index] = 0;
    dos_streams.sought[index] = 0;
    dos_streams.in_use[index] = 1;
    return file;
}

// Up to `size` bytes of a cached stream's file from next_offset on, moved
// past them (from the cache once the stream has sought, from the file
// before); fewer at the end of the file, which (as a read error) ends the
// stream.
static uint32_t CopyFromCache(int index, uint8_t* out, uint32_t size) {
    DosFile* file = &stream_pool[index];
    uint32_t done = 0;
    if (!dos_streams.sought[index]) {
        while (done < size) {
            ssize_t n = pread(file->host_fd, out + done, size - done, off_t(dos_streams.next_offset[index]));
            if (n < 0 && errno == EINTR) {
                CheckMachineStop();  // a read that a stop signal broke into ends the run now
                continue;
            }
            if (n < 0) file->error = 1;
            if (n <= 0) {
                file->at_end = 1;
                break;
            }
            done += uint32_t(n);
            dos_streams.next_offset[index] += uint32_t(n);
        }
        return done;
    }
    while (done < size) {
        uint32_t at = dos_streams.next_offset[index];
        uint32_t length = 0;
        const uint8_t* block =
            DiskCacheBlock(file->host_fd, dos_streams.cache[index], at / DISK_CACHE_BLOCK_BYTES, length);
        if (block == nullptr) file->error = 1;
        uint32_t from = at % DISK_CACHE_BLOCK_BYTES;
        if (block == nullptr || from >= length) {
            file->at_end = 1;
            break;
        }
        uint32_t chunk = length - from < size - done ? length - from : size - done;
        std::memcpy(out + done, block + from, chunk);
        done += chunk;
        dos_streams.next_offset[index] = at + chunk;
    }
    return done;
}

// Fills the buffer from the file; false at the end of the file or on a read
// error, which both end the stream for good.
static bool Refill(DosFile* file) {
    CheckMachineStop();
    HostService();
    file->pos = 0;
    file->len = 0;
    if (file->at_end || file->writing) return false;
    if (file->decoder != nullptr) {
        file->len =
            DecodeDocumentChunk(*file->decoder, file->host_fd, file->buffer, DOS_STREAM_BUFFER, file->error);
        if (file->len > 0) return true;
        file->at_end = 1;
        return false;
    }
    int index = static_cast<int>(file - stream_pool);
    if (dos_streams.cache[index].cached) {
        uint32_t got = CopyFromCache(index, file->buffer, DOS_STREAM_BUFFER);
        dos_streams.buffer_offset[index] = dos_streams.next_offset[index] - got;
        file->len = got;
        return got > 0;
    }
    for (;;) {
        ssize_t got = read(file->host_fd, file->buffer, DOS_STREAM_BUFFER);
        if (got > 0) {
            file->len = uint32_t(got);
            return true;
        }
        if (got < 0 && errno == EINTR) {
            CheckMachineStop();  // a read that a stop signal broke into ends the run now
            continue;
        }
        if (got < 0) file->error = 1;
        file->at_end = 1;
        return false;
    }
}

// Ends a text stream at 1Ah: nothing after it is ever read, not even
// through the inline fast path, which the empty buffer sends here.
static int EndAtCtrlZ(DosFile* file) {
    file->pos = 0;
    file->len = 0;
    file->at_end = 1;
    return DOS_EOF;
}

int DosGetcSlow(DosFile* file) {
    if (file->writing) return DOS_EOF;
    if (file->pos >= file->len && !Refill(file)) return DOS_EOF;
    uint8_t b = file->buffer[file->pos++];
    if (!file->text) return b;
    if (b == CTRL_Z) return EndAtCtrlZ(file);
    if (b != CR) return b;
    // CR LF reads as LF; the LF may start the next buffer.
    if (file->pos >= file->len && !Refill(file)) return CR;
    if (file->buffer[file->pos] == LF) {
        file->pos++;
        return LF;
    }
    return CR;
}

char* DosGets(char* line, int size, DosFile* file) {
    if (size <= 0) return nullptr;
    int count = 0;
    while (count < size - 1) {
        int c = DosGetc(file);
        if (c == DOS_EOF) break;
        line[count++] = char(c);
        if (c == LF) break;
    }
    line[count] = 0;
    if (count == 0 && size > 1) return nullptr;
    return line;
}

size_t DosRead(void* data, size_t size, DosFile* file) {
    uint8_t* out = static_cast<uint8_t*>(data);
    size_t done = 0;
    if (file->writing) return 0;
    if (file->text) {
        while (done < size) {
            int c = DosGetc(file);
            if (c == DOS_EOF) break;
            out[done++] = uint8_t(c);
        }
        return done;
    }
    int index = static_cast<int>(file - stream_pool);
    if (dos_streams.cache[index].cached && file->pos >= file->len && size < DOS_STREAM_BUFFER) {
        // A record read after a seek: only its bytes are copied.
        if (file->at_end) return 0;
        CheckMachineStop();
        done = CopyFromCache(index, out, static_cast<uint32_t>(size));
        dos_streams.buffer_offset[index] = dos_streams.next_offset[index];
        return done;
    }
    while (done < size) {
        if (file->pos >= file->len && !Refill(file)) break;
        size_t chunk = file->len - file->pos;
        if (chunk > size - done) chunk = size - done;
        std::memcpy(out + done, file->buffer + file->pos, chunk);
        file->pos += uint32_t(chunk);
        done += chunk;
    }
    return done;
}

// A writing stream keeps its pending bytes in buffer[0 .. pos) and len at
// 0, so that the inline DosGetc never reads them back. Writes them out;
// false (and the stream's error set) when the host refused them, so that
// DosClose can report it.
static bool FlushWrites(DosFile* file) {
    uint32_t sent = 0;
    while (sent < file->pos) {
        ssize_t put = write(file->host_fd, file->buffer + sent, file->pos - sent);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            file->error = 1;
            file->pos = 0;
            return false;
        }
        sent += uint32_t(put);
    }
    file->pos = 0;
    return true;
}

static bool PutRawByte(DosFile* file, uint8_t b) {
    if (file->pos >= DOS_STREAM_BUFFER) {
        HostService();
        if (!FlushWrites(file)) return false;
    }
    file->buffer[file->pos++] = b;
    return true;
}

int DosPutc(int byte, DosFile* file) {
    if (!file->writing || file->error) return DOS_EOF;
    uint8_t b = uint8_t(byte);
    if (file->text && b == LF && !PutRawByte(file, CR)) return DOS_EOF;
    if (!PutRawByte(file, b)) return DOS_EOF;
    return b;
}

size_t DosWrite(const void* data, size_t size, DosFile* file) {
    const uint8_t* in = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; i++) {
        if (DosPutc(in[i], file) == DOS_EOF) return i;
    }
    return size;
}

int DosPuts(const char* text, DosFile* file) {
    size_t length = std::strlen(text);
    return DosWrite(text, length, file) == length ? 0 : DOS_EOF;
}

int DosSeek(DosFile* file, uint32_t offset) {
    StreamIndexOrAbort(file, "DosSeek");
    if (file->writing && !FlushWrites(file)) return -1;
    if (file->decoder != nullptr) {
        // Offsets of a converted document count its Shift-JIS bytes: the
        // conversion starts over and runs up to the offset.
        if (!RewindDocumentDecoder(*file->decoder, file->host_fd)) return -1;
        file->pos = 0;
        file->len = 0;
        file->at_end = 0;
        uint32_t skipped = 0;
        while (skipped < offset) {
            if (!Refill(file)) return -1;
            uint32_t step = offset - skipped < file->len ? offset - skipped : file->len;
            file->pos = step;
            skipped += step;
        }
        return 0;
    }
    int index = static_cast<int>(file - stream_pool);
    if (dos_streams.cache[index].cached) {
        dos_streams.sought[index] = 1;
        // Within what the buffer holds nothing moves; elsewhere the next
        // read starts there.
        uint32_t start = dos_streams.buffer_offset[index];
        file->at_end = 0;
        if (offset >= start && offset - start <= file->len) {
            file->pos = offset - start;
            return 0;
        }
        file->pos = 0;
        file->len = 0;
        dos_streams.buffer_offset[index] = offset;
        dos_streams.next_offset[index] = offset;
        return 0;
    }
    if (lseek(file->host_fd, off_t(offset), SEEK_SET) < 0) return -1;
    file->pos = 0;
    file->len = 0;
    file->at_end = 0;
    return 0;
}

int DosClose(DosFile* file) {
    int index = StreamIndexOrAbort(file, "DosClose");
    if (file->writing) DiskCacheForget();  // what it wrote may be cached as it was before
    bool replacing = !dos_streams.temporary[index].empty();
    bool ok = !file->error || !file->writing;
    int error_number = ok ? 0 : EIO;  // a write that failed before the close
    if (file->writing && !FlushWrites(file)) ok = false, error_number = errno;
    // A file system that cannot sync a file (EINVAL) has nothing to wait for.
    if (replacing && ok && fsync(file->host_fd) != 0 && errno != EINVAL) ok = false, error_number = errno;
    if (close(file->host_fd) != 0 && file->writing) ok = false, error_number = errno;
    if (replacing) {
        bool written = ok;
        ok = FinishReplacement(index, ok);
        if (written && !ok) error_number = errno;
    }
    if (!ok && !dos_streams.settings[index].empty())
        ReportSettingsNotWritten(dos_streams.settings[index], error_number != 0 ? error_number : EIO);
    dos_streams.settings[index].clear();
    if (file->decoder != nullptr) CloseDocumentDecoder(file->decoder);
    ClearStreamRecord(*file);
    dos_streams.in_use[index] = 0;
    return ok ? 0 : DOS_EOF;
}

void DosAbandonReplacements() {
    for (int i = 0; i < DOS_MAX_STREAMS; i++) {
        if (!dos_streams.in_use[i] || dos_streams.temporary[i].empty()) continue;
        close(stream_pool[i].host_fd);
        FinishReplacement(i, false);
        ClearStreamRecord(stream_pool[i]);
        dos_streams.in_use[i] = 0;
    }
}

// As DOS closes a program's files at its exit: what a stream wrote reaches
// the disk, a replacement included.
void DosCloseAll() {
    for (int i = 0; i < DOS_MAX_STREAMS; i++) {
        if (dos_streams.in_use[i]) DosClose(&stream_pool[i]);
    }
}

void DosCloseForExit() {
    for (int i = 0; i < DOS_MAX_STREAMS; i++) {
        if (dos_streams.in_use[i] && stream_pool[i].writing) DosClose(&stream_pool[i]);
    }
}

void ResetDosFiles() { DosCloseAll(); }
