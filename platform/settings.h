// SPDX-License-Identifier: MIT
// The virtual PC's settings, read once from the environment when the
// machine starts. They configure the machine, never the program. A value
// that is not understood ends the process with one line on standard error
// naming the variable, and exit status 2.
#pragma once

#include <cstdint>
#include <string>

constexpr uint8_t VIDEO_WINDOW = 0;
constexpr uint8_t VIDEO_HEADLESS = 1;

constexpr uint8_t ADAPTER_VGA = 1;
constexpr uint8_t ADAPTER_EGA = 2;
constexpr uint8_t ADAPTER_HERCULES = 3;
constexpr uint8_t ADAPTER_NONE = 0;

constexpr uint32_t CONV_KB_DEFAULT = 500;  // a 640 KB PC after DOS, drivers and the program
constexpr uint32_t CONV_KB_MAX = 576;      // the arena from 1000h up to A000h

// Where a printer port's jobs go: appended to a host file, or each whole job
// sent to a CUPS destination (YT_LPTn=cups:NAME, cups: for the default one,
// ?raw for the printer's own bytes instead of the rendered pages).
constexpr uint8_t PORT_FILE = 0;
constexpr uint8_t PORT_CUPS = 1;
constexpr uint8_t PORT_CUPS_RAW = 2;

struct MachineSettings {
    uint8_t video = VIDEO_HEADLESS;      // YT_VIDEO (default: window when a display is reachable)
    uint8_t video_explicit = 0;          // 1 when YT_VIDEO was given
    uint8_t adapter = ADAPTER_VGA;       // YT_ADAPTER
    uint8_t mouse = 1;                   // YT_MOUSE: 1 on, 0 off
    uint32_t ems_kb = 8192;              // YT_EMS_KB: 0 installs no manager
    uint32_t conv_kb = CONV_KB_DEFAULT;  // YT_CONV_KB
    std::string lpt[4] = {"LPT1.PRN", "LPT2.PRN", "LPT3.PRN", "LPT4.PRN"};  // YT_LPT1..4: the file, or the value
    uint8_t lpt_kind[4] = {};       // PORT_FILE, PORT_CUPS or PORT_CUPS_RAW
    std::string lpt_destination[4]; // the CUPS destination (NAME or NAME/INSTANCE), empty for the default
    uint8_t lpt1_desktop = 0;       // YT_LPT1_DEFAULT=cups: LPT1, not set, goes to CUPS's default when it has one
    std::string data_dir;  // YT_DATA_DIR (default: the installed data directory): the read-only search path
    std::string script;    // YT_SCRIPT, empty for none
    uint32_t scale = 0;    // YT_SCALE, 0 = fit to the desktop
};

extern MachineSettings machine_settings;

// Reads the environment into machine_settings; exits with status 2 on a bad value.
void ReadMachineSettings();
// The folder of the program's own file ("/usr/bin" for /usr/bin/yomitoria),
// "" when the system does not tell it; and the folder above a folder
// ("/usr" for "/usr/bin", "/" for "/" and for "/bin").
std::string ProgramFolder();
std::string FolderAbove(const std::string& folder);
// NAME in FOLDER ("/usr/share" for "/usr" and "share", "/share" for "/"),
// "" when FOLDER is "" (a folder not known).
std::string InFolder(const std::string& folder, const std::string& name);
// Reads a YT_LPTn value that starts with "cups:" into the port's kind and
// destination; false when it cannot name a CUPS destination.
bool ParseCupsPort(const std::string& value, uint8_t& kind, std::string& destination);
// Starts the machine if it has not started: settings, memory, devices, host.
void EnsureMachineStarted();
// Puts every record of the machine back to its power-on state (for tests);
// the host is not started again.
void ResetMachine();
