// SPDX-License-Identifier: MIT
// The fixture of the virtual PC's tests: every test starts from a machine
// rebuilt from the environment's settings (YT_VIDEO=headless in the test
// run), with the adapter, mouse and EMS a test asks for.
#pragma once

#include <gtest/gtest.h>

#include "host/host.h"
#include "platform/host_seam.h"
#include "platform/platform.h"
#include "platform/settings.h"
#include "support/host_records.h"

class MachineTest : public ::testing::Test {
protected:
    void SetUp() override { Rebuild(ADAPTER_VGA); }

    // Power-on state of a machine with this adapter; other settings as the
    // environment gives them, changed by the test before calling when needed.
    static void Rebuild(uint8_t adapter) {
        EnsureMachineStarted();
        ReadMachineSettings();
        machine_settings.adapter = adapter;
        ResetMachine();
        HostReset();
    }
    static void RebuildKeeping() {
        ResetMachine();
        HostReset();
    }
};

inline Registers CallInt(void (*service)(Registers&), Registers r) {
    service(r);
    return r;
}
