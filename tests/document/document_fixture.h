// SPDX-License-Identifier: MIT
// The fixture of the document tests: a machine reset with the chosen
// expanded and conventional memory, a temporary directory made current for
// the documents the tests write, and the store set up as start-up does it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/core.h"
#include "document/document.h"
#include "host/host.h"
#include "platform/ems.h"
#include "platform/platform.h"
#include "platform/settings.h"
#include "support/documents.h"
#include "support/host_records.h"
#include "support/temp_directory.h"

class DocumentTest : public ::testing::Test {
protected:
    MachineSettings saved_settings;
    yt_test::TempDirectory scratch;
    std::string directory = scratch.path().string();

    void SetUp() override {
        EnsureMachineStarted();
        saved_settings = machine_settings;
        Reset(0, saved_settings.conv_kb);
    }
    void TearDown() override {
        DosCloseAll();
        page_table = {};
        document_info = {};
        machine_settings = saved_settings;
        ResetMachine();
    }

    // A machine with this memory, and the store over all of it.
    void Reset(uint32_t ems_kb, uint32_t conv_kb) {
        machine_settings.ems_kb = ems_kb;
        machine_settings.conv_kb = conv_kb;
        ResetMachine();
        HostReset();
        page_table = {};
        document_info = {};
        view_state = {};
    }
    static void SetUpStore() { yt_test::StartCellStore(); }
    static void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(name, std::ios::binary) << bytes;
    }
    static void SetPath(const char* name) { std::snprintf(document_info.path, PATH_BYTES, "%s", name); }
};
