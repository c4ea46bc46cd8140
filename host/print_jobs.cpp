// SPDX-License-Identifier: MIT
// What becomes of a print job once it is whole (HostPrintJobEnded, from
// platform/printer.cpp): a job for CUPS is handed to the CUPS module, which
// this file loads with dlopen the first time it is needed; every job is
// told on standard error and, in a window, in the window's title for a few
// seconds ("LPT1: 12 pages sent to NAME (job 17)"), the screen untouched.
// Pages are counted with the printout viewer's renderer, as the viewer
// shows them; a pipe or a device cannot be read back, so its bytes are told.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "host/cups_module.h"
#include "host/host.h"
#include "platform/host_seam.h"
#include "platform/settings.h"
#include "tools/printout/printout.h"

#ifndef YT_MODULE_SUBDIR
#define YT_MODULE_SUBDIR "libexec/yomitoria"
#endif
#ifndef YT_INSTALL_MODULE_DIR
#define YT_INSTALL_MODULE_DIR "/usr/local/libexec/yomitoria"
#endif

namespace {

constexpr uint64_t NOTICE_MS = 5000;  // how long the window's title tells where a job went

struct CupsModule {
    void* handle = nullptr;
    CupsSubmitFunction submit = nullptr;
    CupsHasDefaultFunction has_default = nullptr;
    std::string error;  // why it could not be loaded, once tried
};
CupsModule cups_module;

// The module beside the program (a build tree), in the libexec folder of
// the installation the program runs from, or where it was to be installed.
bool LoadCupsModule() {
    if (cups_module.handle) return true;
    if (!cups_module.error.empty()) return false;
    std::string beside = ProgramFolder();
    std::string above = beside.empty() ? "" : FolderAbove(beside);
    for (const std::string& folder :
         {beside, InFolder(above, YT_MODULE_SUBDIR), std::string(YT_INSTALL_MODULE_DIR)}) {
        if (folder.empty()) continue;
        std::string file = InFolder(folder, CUPS_MODULE_FILE);
        struct stat info = {};
        if (stat(file.c_str(), &info) != 0) continue;
        void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            cups_module.error = dlerror();
            return false;
        }
        auto version = reinterpret_cast<CupsModuleVersionFunction>(dlsym(handle, "YtCupsModuleVersion"));
        cups_module.submit = reinterpret_cast<CupsSubmitFunction>(dlsym(handle, "YtCupsSubmit"));
        cups_module.has_default = reinterpret_cast<CupsHasDefaultFunction>(dlsym(handle, "YtCupsHasDefault"));
        if (!version || version() != CUPS_MODULE_VERSION || !cups_module.submit || !cups_module.has_default) {
            dlclose(handle);
            cups_module.error = file + " is not this version's CUPS module";
            return false;
        }
        cups_module.handle = handle;
        return true;
    }
    cups_module.error = std::string("the CUPS module ") + CUPS_MODULE_FILE + " is not installed beside the program";
    return false;
}

// The job's bytes, read from its file without copying them.
struct JobBytes {
    void* map = nullptr;
    size_t map_size = 0;
    const uint8_t* data = nullptr;
    size_t size = 0;
};

bool MapJob(const PrintJobEnd& job, JobBytes& bytes) {
    if (job.fd < 0) return false;
    if (job.bytes == 0) return true;
    // The port's file was opened for writing only: read it through a
    // descriptor of its own.
    int fd = job.fd;
    int owned = -1;
    if ((fcntl(fd, F_GETFL) & O_ACCMODE) == O_WRONLY) {
        owned = open(("/proc/self/fd/" + std::to_string(job.fd)).c_str(), O_RDONLY | O_CLOEXEC);
        // A system whose /proc cannot reopen a descriptor (the web page's
        // file system) reads the port's file by its name.
        if (owned < 0 && job.kind == PORT_FILE) owned = open(job.destination, O_RDONLY | O_CLOEXEC);
        if (owned < 0) return false;
        fd = owned;
    }
    const int64_t page = sysconf(_SC_PAGESIZE);
    int64_t start = job.offset / page * page;
    bytes.map_size = static_cast<size_t>(job.offset - start) + job.bytes;
    // Populated at once: counting the sheets reads it all, and one call
    // costs less than a fault every few pages.
    bytes.map = mmap(nullptr, bytes.map_size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, start);
    if (owned >= 0) close(owned);
    if (bytes.map == MAP_FAILED) {
        bytes.map = nullptr;
        return false;
    }
    bytes.data = static_cast<const uint8_t*>(bytes.map) + (job.offset - start);
    bytes.size = job.bytes;
    return true;
}

void UnmapJob(JobBytes& bytes) {
    if (bytes.map) munmap(bytes.map, bytes.map_size);
    bytes = {};
}

const char* PortName(int port) {
    static const char* const NAMES[] = {"LPT1", "LPT2", "LPT3", "LPT4"};
    return NAMES[port & 3];
}

// A path as a shell takes it: quoted when it holds anything but the usual.
std::string ShellWord(const std::string& path) {
    bool plain = !path.empty();
    for (char c : path)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || std::strchr("._/+-,:=@%", c))) plain = false;
    if (plain) return path;
    std::string quoted = "'";
    for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string Pages(size_t pages) { return std::to_string(pages) + (pages == 1 ? " page" : " pages"); }

// Told on standard error and, in a window, in its title for a while.
void Notice(const std::string& text) {
    std::fprintf(stderr, "yomitoria: %s\n", text.c_str());
    host_state.notice = text;
    host_state.notice_until_ms = HostNowMs() + NOTICE_MS;
    host_state.front_end->show_title();
}

}  // namespace

bool HostPrintJobEnded(const PrintJobEnd& job, char* reason, size_t reason_size) {
    JobBytes bytes;
    bool readable = MapJob(job, bytes);
    std::span<const uint8_t> data(bytes.data, bytes.size);
    const char* port = PortName(job.port);
    if (job.kind == PORT_FILE) {
        if (readable) {
            // Counting the sheets lays the whole job out: once.
            size_t sheets = printout::CountSheets(data);
            const char* shown_by = host_state.front_end->print_job(job.port, data);
            std::string shower =
                shown_by != nullptr ? shown_by : "yomitoria-printout " + ShellWord(job.destination);
            Notice(std::string(port) + ": " + Pages(sheets) + " appended to " + job.destination + " (" + shower +
                   " shows " + (sheets == 1 ? "it)" : "them)"));
        } else {
            Notice(std::string(port) + ": " + std::to_string(job.bytes) + " bytes sent to " + job.destination);
        }
        UnmapJob(bytes);
        return true;
    }
    std::string why;
    bool sent = false;
    if (!readable) {
        why = "the job's temporary file cannot be read back";
    } else if (!LoadCupsModule()) {
        why = "CUPS cannot be reached: " + cups_module.error;
    } else {
        CupsJob cups_job;
        cups_job.destination = job.destination;
        cups_job.raw = job.kind == PORT_CUPS_RAW;
        cups_job.bytes = bytes.data;
        cups_job.size = bytes.size;
        std::string title = WindowTitleText(host_state.title);
        cups_job.title = title.c_str();
        CupsJobSent result;
        sent = cups_module.submit(&cups_job, &result) == 1;
        if (sent)
            Notice(std::string(port) + ": " + Pages(printout::CountSheets(data)) + " sent to " +
                   result.destination + " (job " + std::to_string(result.job_id) + ")");
        else
            why = result.error;
    }
    UnmapJob(bytes);
    if (!sent) std::snprintf(reason, reason_size, "%s", why.c_str());
    return sent;
}

bool HostCupsHasDefault() { return LoadCupsModule() && cups_module.has_default() == 1; }

void HostExpireNotice() {
    if (host_state.notice.empty() || HostNowMs() < host_state.notice_until_ms) return;
    host_state.notice.clear();
    host_state.front_end->show_title();
}
