// SPDX-License-Identifier: MIT
// Interrupt 2Fh's close command as a close-aware DOS program sees it, and
// the host's side: a request the program does not take up within the wait
// (or that it never enabled) stops the machine with status 0.
#include "machine_fixture.h"

namespace {

class CloseCommandTest : public MachineTest {};

Registers Close(uint16_t dx) {
    Registers r;
    r.ax = 0x168F;
    r.dx = dx;
    Int2F(r);
    return r;
}

constexpr uint16_t ENABLE = 0x0001, DISABLE = 0x0000, QUERY = 0x0100, ACKNOWLEDGE = 0x0200;

TEST_F(CloseCommandTest, QueryAnswersNotAskedThenAskedThenAcknowledged) {
    EXPECT_EQ(Close(ENABLE).ax, 0x0000);
    EXPECT_EQ(Close(QUERY).ax, 0x168F);
    EXPECT_EQ(Close(ACKNOWLEDGE).ax, 0x0001);  // nothing to acknowledge yet
    MachineRequestClose();
    EXPECT_EQ(Close(QUERY).ax, 0x0000);
    EXPECT_FALSE(MachineCloseAcknowledged());
    EXPECT_EQ(Close(ACKNOWLEDGE).ax, 0x0000);
    EXPECT_TRUE(MachineCloseAcknowledged());
    EXPECT_EQ(Close(QUERY).ax, 0x0001);
}

TEST_F(CloseCommandTest, EnableAndDisableFollowDlBitZero) {
    EXPECT_FALSE(MachineCloseEnabled());
    Close(ENABLE);
    EXPECT_TRUE(MachineCloseEnabled());
    Close(DISABLE);
    EXPECT_FALSE(MachineCloseEnabled());
    Close(ENABLE);
    RebuildKeeping();  // a reset forgets the command and any request
    EXPECT_FALSE(MachineCloseEnabled());
    EXPECT_EQ(Close(QUERY).ax, 0x168F);
}

TEST_F(CloseCommandTest, OtherFunctionsAreMachineFaults) {
    EXPECT_DEATH(Close(0x0300), "INT 2Fh AX=168Fh DH=03h is not modelled");
    Registers r;
    r.ax = 0x1600;
    EXPECT_DEATH(Int2F(r), "INT 2Fh AX=1600h is not modelled");
}

TEST_F(CloseCommandTest, HostWaitsForAnEnabledProgramThenStopsTheRun) {
    Close(ENABLE);
    HostAskToClose();
    HostCheckClose();  // within the wait: the program may still look
    EXPECT_TRUE(MachineCloseEnabled());
    host_state.virtual_ms += CLOSE_WAIT_MS;
    EXPECT_EXIT(HostCheckClose(), ::testing::ExitedWithCode(0), "");
}

TEST_F(CloseCommandTest, HostStopsAProgramThatNeverEnabledTheCommandAtOnce) {
    HostAskToClose();
    EXPECT_EXIT(HostCheckClose(), ::testing::ExitedWithCode(0), "");
}

TEST_F(CloseCommandTest, AnAcknowledgedRequestIsLeftToTheProgram) {
    Close(ENABLE);
    HostAskToClose();
    Close(ACKNOWLEDGE);
    host_state.virtual_ms += 10 * CLOSE_WAIT_MS;
    HostCheckClose();  // the program is on its way out: no stop from here
    EXPECT_TRUE(MachineCloseAcknowledged());
}

}  // namespace
