// SPDX-License-Identifier: MIT
// Times a windowed program from its start to the first frame the X server
// shows of its settled first screen: the program is started, the newest
// top-level window mapped on the display is read back (MIT-SHM, so that the
// reading costs the server little) every millisecond, and the clock
// stops at the first picture equal to the reference, which `learn` takes
// from a run left to settle. The program is then ended (SIGTERM).
// Usage: yt_first_frame learn REFERENCE -- COMMAND [ARGS...]
//        yt_first_frame time REFERENCE -- COMMAND [ARGS...]   prints the milliseconds
// Ref: Xlib (XGetImage, SubstructureNotifyMask); the MIT-SHM extension.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr double POLL_INTERVAL_MS = 1.0;
constexpr double SETTLE_MS = 1500;    // learn: a picture unchanged this long is the settled screen
constexpr double GIVE_UP_MS = 20000;  // no window, or never the reference: the run failed

double NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

void SleepMs(double ms) {
    timespec pause{static_cast<time_t>(ms / 1e3),
                   static_cast<long>((ms - static_cast<time_t>(ms / 1e3) * 1e3) * 1e6)};
    nanosleep(&pause, nullptr);
}

// A window that goes away between its map and a reading makes the reading
// fail with BadMatch or BadWindow: that reading simply shows nothing.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    bool operator==(const Picture& other) const = default;
};

// Reads the window's picture through a shared-memory image, grown as
// needed; false when the window cannot be read (not mapped yet, gone).
struct Reader {
    Display* display = nullptr;
    XImage* image = nullptr;
    XShmSegmentInfo segment{};
    int width = 0;
    int height = 0;

    void Release() {
        if (!image) return;
        XShmDetach(display, &segment);
        XDestroyImage(image);
        shmdt(segment.shmaddr);
        shmctl(segment.shmid, IPC_RMID, nullptr);
        image = nullptr;
    }
    bool Read(Window window, Picture& picture) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
            return false;
        if (!image || attributes.width != width || attributes.height != height) {
            Release();
            width = attributes.width;
            height = attributes.height;
            image = XShmCreateImage(display, attributes.visual, attributes.depth, ZPixmap, nullptr, &segment,
                                    width, height);
            segment.shmid = shmget(IPC_PRIVATE, image->bytes_per_line * image->height, IPC_CREAT | 0600);
            segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
            segment.readOnly = False;
            XShmAttach(display, &segment);
        }
        if (!XShmGetImage(display, window, image, 0, 0, AllPlanes)) return false;
        // The server's own bytes, compared as they are: a reading costs a
        // copy, not a conversion of every pixel.
        picture.width = width;
        picture.height = height;
        picture.pixels.assign(reinterpret_cast<const uint32_t*>(image->data),
                              reinterpret_cast<const uint32_t*>(image->data) +
                                  static_cast<size_t>(image->bytes_per_line) * height / 4);
        return true;
    }
};

bool Save(const std::string& path, const Picture& picture) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&picture.width), sizeof picture.width);
    out.write(reinterpret_cast<const char*>(&picture.height), sizeof picture.height);
    out.write(reinterpret_cast<const char*>(picture.pixels.data()),
              static_cast<std::streamsize>(picture.pixels.size() * 4));
    return static_cast<bool>(out);
}

bool Load(const std::string& path, Picture& picture) {
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(&picture.width), sizeof picture.width);
    in.read(reinterpret_cast<char*>(&picture.height), sizeof picture.height);
    if (!in || picture.width <= 0 || picture.height <= 0) return false;
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
    in.read(reinterpret_cast<char*>(picture.pixels.data()),
            static_cast<std::streamsize>(picture.pixels.size() * 4));
    return static_cast<bool>(in);
}

pid_t Start(char** command) {
    pid_t pid = fork();
    if (pid == 0) {
        execvp(command[0], command);
        std::perror(command[0]);
        _exit(127);
    }
    return pid;
}

void Stop(pid_t pid) {
    kill(pid, SIGTERM);
    double until = NowMs() + 2000;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (NowMs() > until) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return;
        }
        SleepMs(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5 || std::strcmp(argv[3], "--") != 0 ||
        (std::strcmp(argv[1], "learn") != 0 && std::strcmp(argv[1], "time") != 0)) {
        std::fputs("usage: yt_first_frame learn|time REFERENCE -- COMMAND [ARGS...]\n", stderr);
        return 2;
    }
    bool learn = std::strcmp(argv[1], "learn") == 0;
    std::string reference_path = argv[2];
    Picture reference;
    if (!learn && !Load(reference_path, reference)) {
        std::fprintf(stderr, "yt_first_frame: cannot read %s\n", reference_path.c_str());
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("yt_first_frame: no X display\n", stderr);
        return 2;
    }
    int shm_major = 0, shm_minor = 0;
    Bool shm_pixmaps = False;
    if (!XShmQueryVersion(display, &shm_major, &shm_minor, &shm_pixmaps)) {
        std::fputs("yt_first_frame: the X server has no MIT-SHM\n", stderr);
        return 2;
    }
    XSetErrorHandler(IgnoreXError);
    Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    double started_ms = NowMs();
    pid_t pid = Start(argv + 4);
    Reader reader{display};
    Window window = 0;
    Picture picture, last;
    double last_change_ms = 0;
    int status = 1;
    while (NowMs() - started_ms < GIVE_UP_MS) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && event.xmap.event == root && !event.xmap.override_redirect)
                window = event.xmap.window;  // the newest top-level window is the program's
        }
        if (window && reader.Read(window, picture)) {
            double now_ms = NowMs();
            if (!learn && picture == reference) {
                std::printf("%.1f\n", now_ms - started_ms);
                status = 0;
                break;
            }
            if (learn) {
                if (!(picture == last)) {
                    last = picture;
                    last_change_ms = now_ms;
                } else if (now_ms - last_change_ms > SETTLE_MS) {
                    status = Save(reference_path, picture) ? 0 : 1;
                    break;
                }
            }
        }
        SleepMs(POLL_INTERVAL_MS);
    }
    if (status != 0)
        std::fprintf(stderr, "yt_first_frame: %s never showed its %s screen\n", argv[4],
                     learn ? "settled" : "reference");
    reader.Release();
    XCloseDisplay(display);
    Stop(pid);
    return status;
}
