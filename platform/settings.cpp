// SPDX-License-Identifier: MIT
// The virtual PC's settings, read from the environment once when the machine
// starts. Each variable is checked against what it accepts; a value that is
// not understood ends the process at once with one line naming the variable
// and exit status 2, before any device exists. An empty value counts as not
// given, as shells leave variables that were cleared with VAR=.
#include "platform/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host_seam.h"

#ifndef YT_INSTALL_DATA_DIR
#define YT_INSTALL_DATA_DIR "/usr/local/share/yomitoria"
#endif

MachineSettings machine_settings;

// LIM 4.0 addresses at most 2048 logical pages of 16 KB.
constexpr uint32_t EMS_KB_MAX = 32768;
constexpr uint32_t SCALE_MAX = 16;

namespace {

const char* Setting(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

[[noreturn]] void RefuseSetting(const char* name, const char* value, const char* accepted) {
    std::fprintf(stderr, "yomitoria: %s=%s is not understood; it accepts %s\n", name, value, accepted);
    MachineStop(2);
}

// A whole number in decimal digits, no sign, at most max.
uint32_t WholeNumberSetting(const char* name, const char* value, uint32_t max, const char* accepted) {
    uint64_t number = 0;
    for (const char* p = value; *p; p++) {
        if (*p < '0' || *p > '9') RefuseSetting(name, value, accepted);
        number = number * 10 + static_cast<uint64_t>(*p - '0');
        if (number > max) RefuseSetting(name, value, accepted);
    }
    return static_cast<uint32_t>(number);
}

}  // namespace

std::string ProgramFolder() {
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || size_t(length) >= sizeof path || path[0] != '/') return "";
    return FolderAbove(std::string(path, size_t(length)));
}

std::string FolderAbove(const std::string& folder) {
    size_t end = folder.find_last_not_of('/');
    if (end == std::string::npos) return folder.empty() ? "" : "/";
    size_t slash = folder.find_last_of('/', end);
    if (slash == std::string::npos) return "";
    size_t last = folder.find_last_not_of('/', slash);
    return last == std::string::npos ? "/" : folder.substr(0, last + 1);
}

std::string InFolder(const std::string& folder, const std::string& name) {
    if (folder.empty()) return "";
    return folder + (folder.back() == '/' ? "" : "/") + name;
}

namespace {

// The data directory of an installation: share/yomitoria beside the bin/ the
// program runs from, so that an installed tree works wherever it was put;
// else the directory the build was configured to install into.
std::string InstalledDataDir() {
    std::string bin = ProgramFolder();
    if (!bin.empty()) {
        std::string beside = InFolder(FolderAbove(bin), "share/yomitoria");
        struct stat info = {};
        if (stat(beside.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return beside;
    }
    return YT_INSTALL_DATA_DIR;
}

// A CUPS destination's name as CUPS takes it: 1 to 127 bytes, none of them
// a blank, a control character, DEL, or one of / \\ ? # ' " @ (lpadmin
// refuses those), optionally followed by /INSTANCE, a name of the same kind.
bool CupsName(const std::string& name) {
    if (name.empty() || name.size() > 127) return false;
    for (char c : name) {
        auto b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b == 0x7F || std::strchr("/\\?#'\"@", c)) return false;
    }
    return true;
}

bool DisplayReachable() { return Setting("DISPLAY") != nullptr || Setting("WAYLAND_DISPLAY") != nullptr; }

}  // namespace

void ReadMachineSettings() {
    machine_settings = {};
    machine_settings.data_dir = InstalledDataDir();

    machine_settings.video = DisplayReachable() ? VIDEO_WINDOW : VIDEO_HEADLESS;
    if (const char* v = Setting("YT_VIDEO")) {
        if (std::strcmp(v, "window") == 0)
            machine_settings.video = VIDEO_WINDOW;
        else if (std::strcmp(v, "headless") == 0)
            machine_settings.video = VIDEO_HEADLESS;
        else
            RefuseSetting("YT_VIDEO", v, "window or headless");
        machine_settings.video_explicit = 1;
    }

    if (const char* v = Setting("YT_ADAPTER")) {
        if (std::strcmp(v, "vga") == 0)
            machine_settings.adapter = ADAPTER_VGA;
        else if (std::strcmp(v, "ega") == 0)
            machine_settings.adapter = ADAPTER_EGA;
        else if (std::strcmp(v, "hercules") == 0)
            machine_settings.adapter = ADAPTER_HERCULES;
        else if (std::strcmp(v, "none") == 0)
            machine_settings.adapter = ADAPTER_NONE;
        else
            RefuseSetting("YT_ADAPTER", v, "vga, ega, hercules or none");
    }

    if (const char* v = Setting("YT_MOUSE")) {
        if (std::strcmp(v, "on") == 0)
            machine_settings.mouse = 1;
        else if (std::strcmp(v, "off") == 0)
            machine_settings.mouse = 0;
        else
            RefuseSetting("YT_MOUSE", v, "on or off");
    }

    if (const char* v = Setting("YT_EMS_KB"))
        machine_settings.ems_kb =
            WholeNumberSetting("YT_EMS_KB", v, EMS_KB_MAX, "a whole number of KB from 0 to 32768");
    if (const char* v = Setting("YT_CONV_KB"))
        machine_settings.conv_kb =
            WholeNumberSetting("YT_CONV_KB", v, CONV_KB_MAX, "a whole number of KB from 0 to 576");

    for (int port = 0; port < 4; port++) {
        char name[] = "YT_LPT1";
        name[6] = static_cast<char>('1' + port);
        const char* v = Setting(name);
        if (!v) continue;
        machine_settings.lpt[port] = v;
        if (std::strncmp(v, "cups:", 5) == 0 &&
            !ParseCupsPort(v, machine_settings.lpt_kind[port], machine_settings.lpt_destination[port]))
            RefuseSetting(name, v,
                          "a file, or cups:NAME or cups: (the default CUPS destination), either followed by "
                          "?raw, where NAME is a CUPS destination's name (NAME/INSTANCE for an instance)");
    }
    if (const char* v = Setting("YT_LPT1_DEFAULT")) {
        if (std::strcmp(v, "cups") == 0)
            machine_settings.lpt1_desktop = Setting("YT_LPT1") ? 0 : 1;
        else if (std::strcmp(v, "file") != 0)
            RefuseSetting("YT_LPT1_DEFAULT", v, "file or cups");
    }

    if (const char* v = Setting("YT_DATA_DIR")) machine_settings.data_dir = v;
    if (const char* v = Setting("YT_SCRIPT")) machine_settings.script = v;
    if (const char* v = Setting("YT_SCALE"))
        machine_settings.scale =
            WholeNumberSetting("YT_SCALE", v, SCALE_MAX, "a whole number from 1 to 16 (0 fits the desktop)");
}

bool ParseCupsPort(const std::string& value, uint8_t& kind, std::string& destination) {
    if (value.rfind("cups:", 0) != 0) return false;
    std::string name = value.substr(5);
    kind = PORT_CUPS;
    size_t query = name.find('?');
    if (query != std::string::npos) {
        if (name.substr(query) != "?raw") return false;
        kind = PORT_CUPS_RAW;
        name.resize(query);
    }
    destination = name;
    if (name.empty()) return true;  // the default destination
    size_t slash = name.find('/');
    if (slash == std::string::npos) return CupsName(name);
    return CupsName(name.substr(0, slash)) && CupsName(name.substr(slash + 1));
}
