// SPDX-License-Identifier: MIT
// The printer BIOS, interrupt 17h, over host files (record in
// platform/printer.h). A print job sends its bytes one call at a time and
// never polls, so every few thousand bytes the host gets a turn to keep its
// window alive. The status byte answers as a parallel port would: 90h (not
// busy, selected) when the byte was taken, 29h (out of paper, I/O error,
// time-out) when the file cannot be opened or written, 11h (busy, selected,
// time-out) when the port took nothing for PRINTER_TIMEOUT_MS. A failed job
// stays failed until it ends, so its bytes do not come out with holes, and
// its file is cut back at once to the length it had before the job. A job
// holds its file (an exclusive flock) from its first byte to its end; one
// that finds the file held waits for it.
// Reading the status (AH = 02h) first writes out what the port holds, so a
// program that asks after its last byte learns whether the job went out.
// The file is opened without blocking: a FIFO nobody reads answers ENXIO
// to the open and EAGAIN to a write once its buffer is full, and both are
// tried again until the time-out. SIGPIPE is held back around each write,
// so a reader that goes away is an error of the job, not the end of the run.
// A link another user planted in a shared sticky folder is not followed
// (platform/host_links.h): the job fails as on a file that cannot be opened.
// A CUPS port's job is written into an unnamed temporary file, which the
// host reads and sends once the job is whole (HostPrintJobEnded).
// Ref: IBM PC/AT Technical Reference, "INT 17h Printer I/O"; Ralf Brown's Interrupt List.
#include "platform/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/host_links.h"
#include "platform/host_seam.h"
#include "platform/machine_internal.h"
#include "platform/platform.h"
#include "platform/settings.h"

PrinterPorts printer_ports;

namespace {

constexpr uint8_t PRINTER_ERROR = 0x29;      // bit 5 out of paper, bit 3 I/O error, bit 0 time-out
constexpr uint8_t PRINTER_TIMED_OUT = 0x11;  // bit 7 clear: busy; bit 4 selected, bit 0 time-out
constexpr int RETRY_WAIT_MS = 20;  // between tries of a port that takes nothing

// Whole milliseconds: a deadline is passed only once the clock is beyond
// it, so a time-out never comes early by the fraction the clock dropped.
uint64_t NowMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The wait between two tries: the host keeps its window alive and shows the
// screen (the progress box), and a stop asked for meanwhile is carried out.
// With a descriptor, the wait ends as soon as it takes bytes.
void WaitForPort(int fd) {
    CheckMachineStop();
    if (fd >= 0) {
        HostWait(0);
        pollfd waiting = {fd, POLLOUT, 0};
        poll(&waiting, 1, RETRY_WAIT_MS);
    } else {
        HostWait(RETRY_WAIT_MS);
    }
    CheckMachineStop();
}

const char* PortName(int port) {
    static const char* const NAMES[PRINTER_PORTS] = {"LPT1", "LPT2", "LPT3", "LPT4"};
    return NAMES[port];
}

// Why a cut-back could not be made, and the sizes it found, for the line
// that tells it.
struct CutFailure {
    const char* reason = nullptr;  // nullptr: the job was taken out (or there was nothing to take)
    int64_t file_bytes = 0;        // the file's length as the cut-back found it
};

// Gives up the job: a regular file goes back to its length before the job,
// when what follows that length is the job's own bytes and nothing else
// (a writer that ignores the lock may have appended beside it; cutting then
// would take its bytes too, or lengthen a file cut shorter meanwhile).
// Closing the file lets the next job have it.
CutFailure CutBack(int port) {
    CutFailure failure;
    int& fd = printer_ports.fd[port];
    if (fd < 0) return failure;
    if (printer_ports.held[port] && printer_ports.can_cut[port]) {
        struct stat info = {};
        int64_t job_end = printer_ports.job_start[port] + static_cast<int64_t>(printer_ports.job_bytes[port]);
        if (fstat(fd, &info) != 0) {
            failure.reason = std::strerror(errno);
        } else if (info.st_size != job_end) {
            failure.reason = "the file changed beside the job";
            failure.file_bytes = info.st_size;
        } else {
            failure.file_bytes = info.st_size;
            int result = 0;
            while ((result = ftruncate(fd, printer_ports.job_start[port])) != 0 && errno == EINTR) {
            }
            if (result != 0) failure.reason = std::strerror(errno);
        }
    }
    close(fd);
    fd = -1;
    printer_ports.pending[port] = 0;
    printer_ports.held[port] = 0;
    return failure;
}

// The end of a line that tells a cut-back that could not be made: why, and
// the sizes, so that the user can take the job's bytes out by hand.
void PrintCutFailure(int port, const CutFailure& failure) {
    std::fprintf(stderr, " (%s): the file holds %lld bytes; the job's %llu came after the first %lld\n",
                 failure.reason, static_cast<long long>(failure.file_bytes),
                 static_cast<unsigned long long>(printer_ports.job_bytes[port]),
                 static_cast<long long>(printer_ports.job_start[port]));
}

// The job cannot go on: the file cut back, one line on standard error with
// the reason, and the error status from now until the job ends. A cut-back
// that could not be made fails the job as a full disk does.
uint8_t FailJob(int port, uint8_t status, const char* reason) {
    const char* path = machine_settings.lpt[port].c_str();
    bool opened = printer_ports.fd[port] >= 0;
    bool can_cut = printer_ports.held[port] && printer_ports.can_cut[port];
    uint64_t job_bytes = printer_ports.job_bytes[port];
    CutFailure cut = CutBack(port);
    if (!opened || (!can_cut && job_bytes == 0)) {
        std::fprintf(stderr, "yomitoria: %s: %s: %s; the print job failed\n", PortName(port), path, reason);
    } else if (can_cut && cut.reason == nullptr) {
        std::fprintf(stderr, "yomitoria: %s: %s: %s; the print job failed and was taken out of it again\n",
                     PortName(port), path, reason);
    } else if (can_cut) {
        std::fprintf(stderr, "yomitoria: %s: %s: %s; the print job failed and could not be taken out of it again",
                     PortName(port), path, reason);
        PrintCutFailure(port, cut);
        status = PRINTER_ERROR;
    } else {
        std::fprintf(stderr, "yomitoria: %s: %s: %s; the print job failed after %llu of its bytes had gone out\n",
                     PortName(port), path, reason, static_cast<unsigned long long>(job_bytes));
    }
    printer_ports.failed[port] = 1;
    printer_ports.status[port] = status;
    return status;
}

// Takes the port's file for the job (an exclusive flock, which closing the
// file gives back): a file another job holds is waited for as long as that
// job takes, the host keeping its window alive and a stop asked for being
// carried out meanwhile; the port's time-out is for a port that takes no
// bytes, not for this. A file system that keeps no locks leaves nothing to
// take.
void TakePort(int port) {
    int fd = printer_ports.fd[port];
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) break;
        if (errno == EINTR) {
            CheckMachineStop();
            continue;
        }
        if (errno != EWOULDBLOCK) break;  // ENOLCK, EINVAL: no locks here
        WaitForPort(-1);
    }
    printer_ports.held[port] = 1;
}

// Where the port's jobs go now: a desktop run's LPT1 without a YT_LPT1 of
// its own goes to CUPS's default destination while CUPS has one.
uint8_t PortKind(int port) {
    if (port == 0 && machine_settings.lpt1_desktop && HostCupsHasDefault()) return PORT_CUPS;
    return machine_settings.lpt_kind[port];
}

const char* PortDestination(int port) {
    if (printer_ports.kind[port] == PORT_FILE) return machine_settings.lpt[port].c_str();
    return machine_settings.lpt_destination[port].c_str();  // empty for the default destination
}

// A CUPS job's own file: unnamed in the temporary folder, so that nothing
// is left of it however the run ends.
uint8_t OpenSpool(int port) {
    const char* folder = std::getenv("TMPDIR");
    if (!folder || !*folder) folder = "/tmp";
    int fd = open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::string name = std::string(folder) + "/yomitoria-job-XXXXXX";
        fd = mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0) unlink(name.c_str());
    }
    if (fd < 0) {
        std::string reason = std::string("a temporary file in ") + folder + " cannot be made (" +
                             std::strerror(errno) + ")";
        return FailJob(port, PRINTER_ERROR, reason.c_str());
    }
    printer_ports.fd[port] = fd;
    printer_ports.held[port] = 1;  // the job's own file: nothing to wait for
    printer_ports.can_cut[port] = 1;
    printer_ports.job_start[port] = 0;
    printer_ports.job_bytes[port] = 0;
    printer_ports.pending[port] = 0;
    return 0;
}

// Opens the port's file for the job and takes it. 0 when open, else the
// error status. The file's length before the job is read once it is held,
// so that it counts every byte of the job before.
uint8_t OpenPort(int port) {
    printer_ports.kind[port] = PortKind(port);
    if (printer_ports.kind[port] != PORT_FILE) return OpenSpool(port);
    const char* path = machine_settings.lpt[port].c_str();
    uint64_t deadline_ms = NowMs() + printer_ports.timeout_ms;
    int fd = -1;
    for (;;) {
        bool refused = false;
        fd = OpenFollowingAllowedLinks(path, O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                                       0666, refused);
        if (fd >= 0) break;
        if (refused)
            return FailJob(port, PRINTER_ERROR, "a link of another user's in a shared folder, which is not followed");
        if (errno == EINTR) continue;
        // ENXIO: a FIFO that nobody has open for reading yet.
        if (errno != ENXIO) return FailJob(port, PRINTER_ERROR, std::strerror(errno));
        if (NowMs() > deadline_ms) return FailJob(port, PRINTER_TIMED_OUT, "nothing reads it (time-out)");
        WaitForPort(-1);
    }
    printer_ports.fd[port] = fd;
    printer_ports.held[port] = 0;
    printer_ports.can_cut[port] = 0;
    printer_ports.job_start[port] = 0;
    printer_ports.job_bytes[port] = 0;
    printer_ports.pending[port] = 0;
    TakePort(port);
    struct stat info = {};
    fstat(fd, &info);
    printer_ports.can_cut[port] = S_ISREG(info.st_mode) ? 1 : 0;
    printer_ports.job_start[port] = S_ISREG(info.st_mode) ? info.st_size : 0;
    return 0;
}

// write(2) with SIGPIPE held back: a pipe whose reader has gone answers
// EPIPE, and the signal that came with it is taken off again.
ssize_t WriteWithoutSigpipe(int fd, const uint8_t* data, size_t count) {
    sigset_t pipe_signal, old_mask;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    sigset_t was_pending;
    sigpending(&was_pending);
    bool already_pending = sigismember(&was_pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &old_mask);
    ssize_t put = write(fd, data, count);
    int write_errno = errno;
    if (put < 0 && write_errno == EPIPE && !already_pending) {
        timespec no_wait = {0, 0};
        sigtimedwait(&pipe_signal, nullptr, &no_wait);
    }
    pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
    errno = write_errno;
    return put;
}

// Writes out what the port holds. 0 when all went out, else the error
// status (the job has failed then).
uint8_t WritePending(int port) {
    int fd = printer_ports.fd[port];
    uint16_t count = printer_ports.pending[port];
    uint16_t sent = 0;
    uint64_t deadline_ms = NowMs() + printer_ports.timeout_ms;
    while (sent < count) {
        // A regular file raises no SIGPIPE: nothing to hold back there.
        const uint8_t* data = printer_ports.buffer[port] + sent;
        ssize_t put = printer_ports.can_cut[port] ? write(fd, data, count - sent)
                                                  : WriteWithoutSigpipe(fd, data, count - sent);
        if (put > 0) {
            sent = static_cast<uint16_t>(sent + put);
            printer_ports.job_bytes[port] += static_cast<uint64_t>(put);
            deadline_ms = NowMs() + printer_ports.timeout_ms;  // it is taking bytes
            continue;
        }
        if (put < 0 && errno == EINTR) {
            CheckMachineStop();
            continue;
        }
        if (put < 0 && errno == EAGAIN) {
            if (NowMs() > deadline_ms) return FailJob(port, PRINTER_TIMED_OUT, "nothing reads it (time-out)");
            WaitForPort(fd);
            continue;
        }
        return FailJob(port, PRINTER_ERROR, put < 0 ? std::strerror(errno) : "no byte was written");
    }
    printer_ports.pending[port] = 0;
    return 0;
}

uint8_t PrintByte(int port, uint8_t byte) {
    if (printer_ports.failed[port]) return printer_ports.status[port];
    if (printer_ports.fd[port] < 0) {
        uint8_t error = OpenPort(port);
        if (error) return error;
    }
    if (printer_ports.pending[port] == PRINTER_BUFFER_BYTES) {
        uint8_t error = WritePending(port);
        if (error) return error;
    }
    printer_ports.buffer[port][printer_ports.pending[port]++] = byte;
    return PRINTER_READY;
}

// The job is whole and written out: the host sends a CUPS job and says
// where the job went; the file is closed. false when a CUPS job could not
// be sent (standard error says why; nothing was sent).
bool EndJob(int port) {
    PrintJobEnd job;
    job.port = port;
    job.fd = printer_ports.can_cut[port] ? printer_ports.fd[port] : -1;
    job.offset = printer_ports.job_start[port];
    job.bytes = printer_ports.job_bytes[port];
    job.kind = printer_ports.kind[port];
    job.destination = PortDestination(port);
    char reason[512] = "";
    bool sent = HostPrintJobEnded(job, reason, sizeof reason);
    close(printer_ports.fd[port]);
    printer_ports.fd[port] = -1;
    printer_ports.held[port] = 0;
    if (!sent)
        std::fprintf(stderr, "yomitoria: %s: %s: %s; the print job failed and nothing of it was sent\n",
                     PortName(port), machine_settings.lpt[port].c_str(), reason);
    return sent;
}

// The status of a port: a job's pending bytes are written out first. A
// CUPS job is whole when the program asks after its last byte, and is sent
// then, so that a job CUPS does not take is told as a printer error.
uint8_t PortStatus(int port) {
    if (!printer_ports.failed[port] && printer_ports.fd[port] >= 0 && printer_ports.pending[port] > 0)
        WritePending(port);
    if (!printer_ports.failed[port] && printer_ports.fd[port] >= 0 && printer_ports.kind[port] != PORT_FILE &&
        !EndJob(port)) {
        printer_ports.failed[port] = 1;
        printer_ports.status[port] = PRINTER_ERROR;
    }
    return printer_ports.failed[port] ? printer_ports.status[port] : PRINTER_READY;
}

// Brings pending and bytes_since_service up to what the inline path took
// and closes its lane: the full path works on those alone.
void SettleLane() {
    uint32_t port = printer_ports.lane_port;
    if (port >= PRINTER_PORTS) return;
    uint32_t taken = printer_ports.lane_granted - printer_ports.lane_room;
    printer_ports.pending[port] =
        static_cast<uint16_t>(printer_ports.lane_end - printer_ports.buffer[port] - printer_ports.lane_room);
    printer_ports.bytes_since_service += taken;
    printer_ports.lane_port = PRINTER_PORTS;
    printer_ports.lane_room = 0;
    printer_ports.lane_end = nullptr;
    printer_ports.lane_granted = 0;
}

// Opens the lane on a port whose job takes bytes: as many as its buffer has
// room for and the host's turn leaves, so that the byte after them comes
// to the full path as it would byte by byte.
void OpenLane(int port) {
    if (printer_ports.failed[port] || printer_ports.fd[port] < 0) return;
    uint32_t buffer_room = PRINTER_BUFFER_BYTES - printer_ports.pending[port];
    uint32_t service_room = PRINTER_BYTES_PER_HOST_SERVICE - 1 - printer_ports.bytes_since_service;
    uint32_t room = buffer_room < service_room ? buffer_room : service_room;
    if (room == 0) return;
    printer_ports.lane_port = static_cast<uint32_t>(port);
    printer_ports.lane_room = room;
    printer_ports.lane_granted = room;
    printer_ports.lane_end = printer_ports.buffer[port] + printer_ports.pending[port] + room;
}

}  // namespace

void FlushPrinters() {
    SettleLane();
    for (int port = 0; port < PRINTER_PORTS; port++) {
        if (printer_ports.fd[port] >= 0 && WritePending(port) == 0) EndJob(port);
        printer_ports.failed[port] = 0;
        printer_ports.status[port] = 0;
    }
}

void StopPrinters() {
    SettleLane();
    for (int port = 0; port < PRINTER_PORTS; port++) {
        if (printer_ports.fd[port] < 0) continue;
        const char* path = machine_settings.lpt[port].c_str();
        if (printer_ports.kind[port] != PORT_FILE) {
            // The job's own temporary file goes with it: nothing was sent.
            CutBack(port);
            std::fprintf(stderr, "yomitoria: %s: the print job was stopped; nothing of it was sent to %s\n",
                         PortName(port), path);
            continue;
        }
        bool held = printer_ports.held[port];
        bool can_cut = held && printer_ports.can_cut[port];
        uint64_t job_bytes = printer_ports.job_bytes[port];
        CutFailure cut = CutBack(port);
        if (!held) {
            std::fprintf(stderr,
                         "yomitoria: %s: the print job was stopped while it waited for %s, which another job "
                         "held; nothing of it was written\n",
                         PortName(port), path);
        } else if (can_cut && cut.reason == nullptr) {
            std::fprintf(stderr, "yomitoria: %s: the print job was stopped and taken out of %s again\n",
                         PortName(port), path);
        } else if (can_cut) {
            std::fprintf(stderr, "yomitoria: %s: the print job was stopped and could not be taken out of %s again",
                         PortName(port), path);
            PrintCutFailure(port, cut);
        } else if (job_bytes > 0) {
            std::fprintf(
                stderr,
                "yomitoria: %s: the print job was stopped; %llu bytes of it had gone to %s and cannot be "
                "taken back\n",
                PortName(port), static_cast<unsigned long long>(job_bytes), path);
        }
    }
}

void ResetPrinters() {
    FlushPrinters();
    printer_ports = {};
}

// The whole service; platform/platform.h does the common byte inline, in
// the lane this opens.
void Int17OutOfLine(Registers& r) {
    SettleLane();
    EnsureMachineStarted();
    CheckMachineStop();
    if (r.dx >= PRINTER_PORTS) return;  // no such port: the BIOS returns at once
    int port = r.dx;
    switch (HighByte(r.ax)) {
        case 0x00:  // print character AL: AH = status
            r.ax = MakeWord(PrintByte(port, LowByte(r.ax)), LowByte(r.ax));
            if (++printer_ports.bytes_since_service >= PRINTER_BYTES_PER_HOST_SERVICE) {
                printer_ports.bytes_since_service = 0;
                HostService();
            }
            OpenLane(port);
            break;
        case 0x01:  // initialise port: AH = status
        case 0x02:  // read status: AH = status, after the port has written out what it holds
            r.ax = MakeWord(PortStatus(port), LowByte(r.ax));
            break;
        default: MachineFault("INT 17h AH=%02Xh is not modelled", HighByte(r.ax));
    }
}
