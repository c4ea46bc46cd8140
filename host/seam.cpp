// SPDX-License-Identifier: MIT
// The host's answer to the machine's seam: start (the settings folder, the
// script, then the front end chosen in host/front_end.cpp, opened beside
// the program's start), the polls, the service calls of long jobs, the
// clock and the exit. Every front end is reached through its table of
// operations (FrontEnd, host/host.h); this file names none of them.
// Headless is in use until another one has opened: its clock is virtual
// and it never sleeps; a front end with a user in front of it keeps real
// time, and an idle poll waits for input a few milliseconds so that an
// idle viewer costs next to nothing.
#include <pthread.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/host.h"
#include "platform/host_seam.h"
#include "platform/settings.h"

HostState host_state;

namespace {

// A poll with nothing to do waits this long for input (which ends the wait
// at once): each wake-up costs the front end's event pump, so the longer
// the wait, the less an idle viewer spends (0.2% of a core at 40 ms).
constexpr uint32_t IDLE_WAIT_MS = 40;
// HostService pumps the front end at most this often.
constexpr uint64_t SERVICE_INTERVAL_MS = 10;
// Work under way between polls shows on the screen (a long load's waiting
// message, a print job), but only once the front end has been open this long:
// a quick start presents its first screen alone, at the first poll, rather
// than a frame of every step before it.
constexpr uint64_t SERVICE_FIRST_PRESENT_MS = 100;

// The program's settings file and the folder a desktop keeps it in:
// $XDG_CONFIG_HOME/yomitoria, or ~/.config/yomitoria when that is unset or
// not an absolute path (as the XDG base directory rules say to treat it).
constexpr char SETTINGS_FILE[] = "YT3.CFG";

std::string SettingsFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') {
        std::string folder = config;
        while (!folder.empty() && folder.back() == '/') folder.pop_back();
        return folder + "/yomitoria";
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == 0) {
        const passwd* user = getpwuid(getuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
    if (home == nullptr || home[0] == 0) return {};
    return std::string(home) + "/.config/yomitoria";
}

}  // namespace

void HostStart() {
    if (host_state.started) return;
    host_state.started = 1;
    // Without a home folder of any kind the file stays in the current directory.
    std::string settings_folder = SettingsFolder();
    if (!settings_folder.empty()) MachineKeepInSettingsFolder(SETTINGS_FILE, settings_folder.c_str());
    // The script first: a bad line stops the run before a window shows.
    if (!machine_settings.script.empty()) ScriptLoadFile(machine_settings.script);
    host_state.opening = FrontEndToOpen();
    // Opened beside the program's start; the first service that needs the
    // front end, or that must know which one runs, finishes it.
    if (host_state.opening != nullptr) host_state.opening->open_start();
}

void HostFinishStart() {
    const FrontEnd* opening = host_state.opening;
    if (opening == nullptr) return;
    host_state.opening = nullptr;
    std::string error;
    if (!opening->open_finish(error)) {
        FrontEndNotOpened(error);
        return;
    }
    host_state.front_end = opening;
    // What the program told the machine meanwhile.
    if (!host_state.title.empty()) opening->show_title();
    if (MachineTextInputOn()) opening->text_input(1);
}

uint64_t HostNowMs() { return host_state.front_end->now_ms(); }

uint64_t HostTimeMs() {
    HostFinishStart();  // real time or virtual: only the finished start knows
    return host_state.front_end->clock_ms();
}

void HostPoll(uint8_t device) {
    if (!host_state.started) EnsureMachineStarted();
    HostFinishStart();
    const FrontEnd& front_end = *host_state.front_end;
    front_end.clock_ms();  // a poll moves a virtual clock on, as a reading does
    // The viewer and its dialogs read the mouse and then the keyboard in
    // turns, and draw the pointer between the two: there the keyboard poll
    // alone presents and sleeps, so that no frame shows a screen the
    // pointer is still to be drawn on (the first screen would otherwise
    // show without it, and the frame with it come a wait later). The run's
    // first poll is such a point too: the viewer's loop starts with the
    // keyboard. So is the first poll after a piece of work between polls (a
    // critical section: laying out the rest of a document, during which
    // the pointer is not drawn): the loop starts over from the keyboard,
    // and a frame presented there would show the screen without the
    // pointer, the frame with it a wait later. A loop that reads only the
    // mouse presents and sleeps at its mouse polls.
    bool between =
        (device == POLL_MOUSE && host_state.last_poll != POLL_MOUSE) || host_state.last_poll == POLL_NONE;
    host_state.last_poll = MachineBusy() ? POLL_NONE : device;
    if (device == POLL_MOUSE) front_end.mouse_before_read();
    bool busy = front_end.pump();
    HostCheckClose();
    HostExpireNotice();
    busy |= TextInputFeed();
    bool stepped = ScriptStep(device);
    busy |= stepped;
    if (!stepped && ScriptFinished() && MachineKeyboardEmpty()) front_end.script_over();
    if (!between) front_end.present_if_due();
    // A keystroke waiting or a script command ready: the program is about
    // to act, so do not sleep; nor while it works between its polls (a
    // critical section: laying out the rest of a document).
    if (!between && !busy && MachineKeyboardEmpty() && !ScriptWantsPolls() && !MachineBusy()) {
        uint32_t wait_ms = IDLE_WAIT_MS;
        uint64_t now_ms = front_end.now_ms();
        if (input_script.resume_ms > now_ms)  // a script wait ends sooner
            wait_ms = static_cast<uint32_t>(std::min<uint64_t>(wait_ms, input_script.resume_ms - now_ms));
        front_end.idle(wait_ms);
    }
    if (device == POLL_MOUSE) front_end.mouse_read();  // this reading reports what came in
}

void HostService() {
    if (++host_state.service_calls % SERVICE_CHECK_CALLS != 0) return;
    if (host_state.opening != nullptr) {
        // A long start (a large document) keeps the front end it has opened
        // meanwhile alive; until then there is nothing to keep.
        if (!host_state.opening->open_done()) return;
        HostFinishStart();
    }
    const FrontEnd& front_end = *host_state.front_end;
    uint64_t now_ms = front_end.now_ms();
    if (now_ms - host_state.serviced_ms < SERVICE_INTERVAL_MS) return;
    host_state.serviced_ms = now_ms;
    front_end.pump();
    HostCheckClose();
    HostExpireNotice();
    if (now_ms >= SERVICE_FIRST_PRESENT_MS) front_end.present_if_due();
}

void HostWait(uint32_t wait_ms) {
    HostFinishStart();
    const FrontEnd& front_end = *host_state.front_end;
    front_end.pump();
    HostCheckClose();
    front_end.present_if_due();
    front_end.wait(wait_ms);
}

void HostAskToClose() {
    if (!host_state.close_asked) host_state.close_asked_ms = HostNowMs();
    host_state.close_asked = 1;
    MachineRequestClose();
}

void HostCheckClose() {
    if (!host_state.close_asked || MachineCloseAcknowledged()) return;
    if (MachineCloseEnabled() && HostNowMs() - host_state.close_asked_ms < CLOSE_WAIT_MS) return;
    MachineStop(0);
}

void HostSetTitle(const char* shift_jis_title) {
    host_state.title = shift_jis_title;
    host_state.front_end->show_title();
}

namespace {

// The host's part of the machine's way out. True when the front end was
// closed; false when it was left to the process's end because its display
// did not answer in time.
bool CloseHost() {
    bool closed = true;
    if (const FrontEnd* opening = host_state.opening; opening != nullptr) {
        // An exit while the front end opens: it is closed as any open one,
        // unless its display does not let it open in time.
        host_state.opening = nullptr;
        std::string ignored;
        if (!opening->open_done_within(FRONT_END_CLOSE_WAIT_MS))
            closed = false;
        else if (opening->open_finish(ignored))
            host_state.front_end = opening;
    }
    // The program's closing box ends without a line end; without this one a
    // shell's prompt would start on the box's last row.
    if (MachineConsoleLineOpen()) std::fputc('\n', stdout);
    std::fflush(stdout);
    std::fflush(stderr);
    const FrontEnd* closing = host_state.front_end;
    FrontEndDropped();
    return closing->close() && closed;
}

}  // namespace

void HostExit(int status) {
    // A window thread left waiting on its display would meet the exit's
    // destructors: the process ends without them then.
    if (!CloseHost()) std::_Exit(status);
    std::exit(status);
}

void HostExitBySignal(int signal_number) {
    CloseHost();
    std::signal(signal_number, SIG_DFL);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigaddset(&unblocked, signal_number);
    pthread_sigmask(SIG_UNBLOCK, &unblocked, nullptr);
    std::raise(signal_number);
    std::_Exit(128 + signal_number);  // not reached: the default action of a stop signal ends the process
}

void HostTextInput(uint8_t on) {
    // Text committed but not yet read belongs to the field that asked for
    // it: once conversion is off it would arrive as stray keystrokes.
    if (!on) TextInputClear();
    host_state.front_end->text_input(on);
}
