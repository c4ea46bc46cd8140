// SPDX-License-Identifier: MIT
// The fixture of the host's tests: a headless machine reset to power-on with
// the adapter a test asks for, the host's records (script, virtual clock)
// back at their start, and a fresh directory for the files a test writes.
#pragma once

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "document/document.h"
#include "host/host.h"
#include "platform/debug_view.h"
#include "platform/host_seam.h"
#include "platform/platform.h"
#include "platform/settings.h"
#include "support/host_records.h"
#include "support/png_file.h"
#include "support/temp_directory.h"

class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        Rebuild(ADAPTER_VGA);
        RegisterCellsDump(DumpCells);  // as the program does at start-up
    }

    static void Rebuild(uint8_t adapter) {
        EnsureMachineStarted();
        ReadMachineSettings();
        machine_settings.adapter = adapter;
        ResetMachine();
        HostReset();
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    yt_test::TempDirectory temp_{false};
    std::filesystem::path dir_ = temp_.path();
};

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

using yt_test::Picture;
using yt_test::ReadPicture;
