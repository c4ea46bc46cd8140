// SPDX-License-Identifier: MIT
// The settings folder: one DOS name, told by the host, whose file lives in
// a host folder of its own ($XDG_CONFIG_HOME/yomitoria/ as a desktop keeps
// settings) whatever the current directory, as an emulator maps a file of
// its guest onto the host's. The folder is made when the file is first
// written; until then a file of that name in the folder the process was
// started from is still read. A write that fails says so on standard error
// once, with the reason: the program itself keeps its settings in memory.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/dos_internal.h"
#include "platform/host_seam.h"

DosSettingsFile dos_settings_file;

void MachineKeepInSettingsFolder(const char* dos_name, const char* host_folder) {
    dos_settings_file.dos_name = dos_name;
    dos_settings_file.host_folder = host_folder;
    while (dos_settings_file.host_folder.size() > 1 && dos_settings_file.host_folder.back() == '/')
        dos_settings_file.host_folder.pop_back();
}

void ResetDosSettings() { dos_settings_file = {}; }

namespace {

// A bare name (no drive, no directory) that is the settings file's DOS
// name, without regard to case (the name is plain ASCII).
bool IsSettingsName(const char* name) {
    const std::string& wanted = dos_settings_file.dos_name;
    if (wanted.empty() || std::strpbrk(name, ":\\/") != nullptr) return false;
    size_t length = std::strlen(name);
    if (length != wanted.size()) return false;
    for (size_t i = 0; i < length; i++) {
        char a = name[i], b = wanted[i];
        if (a >= 'a' && a <= 'z') a = char(a - 'a' + 'A');
        if (b >= 'a' && b <= 'z') b = char(b - 'a' + 'A');
        if (a != b) return false;
    }
    return true;
}

// Makes the folder and any missing folder above it; a folder made here is
// the user's alone, as the settings folders of a desktop are.
bool MakeFolders(const std::string& folder) {
    struct stat info = {};
    if (stat(folder.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return true;
        errno = ENOTDIR;
        return false;
    }
    if (errno != ENOENT) return false;
    size_t slash = folder.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash))) return false;
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace

bool DosSettingsPathOf(const char* name, bool writing, std::string& host_path) {
    if (!IsSettingsName(name)) return false;
    std::string kept = dos_settings_file.host_folder + "/" + dos_settings_file.dos_name;
    if (writing) {
        host_path.clear();  // nothing to open: the open fails
        if (!MakeFolders(dos_settings_file.host_folder)) {
            int error = errno;
            ReportSettingsNotWritten(dos_settings_file.host_folder, error);
            errno = error;
            return true;
        }
        host_path = kept;
        return true;
    }
    struct stat info = {};
    if (stat(kept.c_str(), &info) == 0 || errno != ENOENT) {
        host_path = kept;
        return true;
    }
    // None kept yet: the file of the folder the viewer was started from.
    bool found = false;
    host_path = DosHostPathIn("", name, found);
    return true;
}

void ReportSettingsNotWritten(const std::string& host_path, int error_number) {
    std::fprintf(stderr, "yomitoria: the settings are kept in memory only: %s cannot be written (%s)\n",
                 host_path.c_str(), std::strerror(error_number));
    std::fflush(stderr);
}
