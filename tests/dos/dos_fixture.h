// SPDX-License-Identifier: MIT
// The fixture of the DOS tests: a machine reset to power-on and a fresh
// temporary directory made the current one, so that DOS names are looked
// up in a directory holding only what the test put there.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/host.h"
#include "platform/platform.h"
#include "platform/settings.h"
#include "support/host_records.h"
#include "support/temp_directory.h"

class DosTest : public ::testing::Test {
protected:
    yt_test::TempDirectory scratch;
    std::string directory = scratch.path().string();  // the temporary current directory
    MachineSettings saved_settings;

    void SetUp() override {
        EnsureMachineStarted();
        saved_settings = machine_settings;
        ResetMachine();
        HostReset();
    }

    void TearDown() override {
        DosCloseAll();
        machine_settings = saved_settings;
        ResetMachine();
    }

    static void WriteHostFile(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }

    static std::string ReadHostFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Every byte DosGetc gives until the end of the file.
    static std::string ReadAll(DosFile* file) {
        std::string got;
        for (int c = DosGetc(file); c != DOS_EOF; c = DosGetc(file)) got.push_back(char(c));
        return got;
    }
};
