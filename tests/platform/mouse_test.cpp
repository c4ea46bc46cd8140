// SPDX-License-Identifier: MIT
// The mouse driver as the program uses it: the reset's answer and the
// pointer at the centre of the mode's screen, limits that clamp the position
// the host sets, the reading of position and buttons, no answer at all
// without a driver, the Hercules scaling of screen rows, and the wheel as
// the WheelAPI reports it.
#include "platform/mouse.h"

#include "machine_fixture.h"

namespace {

using Mouse = MachineTest;

TEST_F(Mouse, ResetAnswersAndCentresInTheMode) {
    CallInt(Int10, Registers{.ax = 0x0012});
    Registers reset = CallInt(Int33, Registers{.ax = 0x0000});
    EXPECT_EQ(reset.ax, 0xFFFF);
    EXPECT_EQ(reset.bx, 2);
    EXPECT_EQ(mouse_driver.x, 320);
    EXPECT_EQ(mouse_driver.y, 240);
    MachineMouseMoveTo(5000, 5000);
    EXPECT_EQ(mouse_driver.x, 639);
    EXPECT_EQ(mouse_driver.y, 479);
}

TEST_F(Mouse, ResetInEgaModeLimitsTo350Lines) {
    Rebuild(ADAPTER_EGA);
    CallInt(Int10, Registers{.ax = 0x0010});
    CallInt(Int33, Registers{.ax = 0x0000});
    EXPECT_EQ(mouse_driver.y, 175);
    MachineMouseMoveTo(0, 400);
    EXPECT_EQ(mouse_driver.y, 349);
}

TEST_F(Mouse, LimitsClampThePosition) {
    CallInt(Int10, Registers{.ax = 0x0012});
    CallInt(Int33, Registers{.ax = 0x0000});
    MachineMouseMoveTo(1, 1);
    CallInt(Int33, Registers{.ax = 0x0007, .cx = 4, .dx = 636});
    CallInt(Int33, Registers{.ax = 0x0008, .cx = 42, .dx = 460});
    EXPECT_EQ(mouse_driver.x, 4) << "the limits move a pointer outside them";
    EXPECT_EQ(mouse_driver.y, 42);
    MachineMouseMoveTo(700, 41);
    EXPECT_EQ(mouse_driver.x, 636);
    EXPECT_EQ(mouse_driver.y, 42);
    MachineMouseMoveTo(-3, 470);
    EXPECT_EQ(mouse_driver.x, 4);
    EXPECT_EQ(mouse_driver.y, 460);
    CallInt(Int33, Registers{.ax = 0x0008, .cx = 300, .dx = 100});  // swapped: a driver takes 100..300
    EXPECT_EQ(mouse_driver.y, 300);
}

TEST_F(Mouse, ReadingGivesButtonsAndPosition) {
    CallInt(Int10, Registers{.ax = 0x0012});
    CallInt(Int33, Registers{.ax = 0x0000});
    MachineMouseMoveTo(100, 200);
    MachineMouseButtons(1);
    MachineKeyStroke(0x011B);  // a waiting key: the host has no script command to run
    Registers read = CallInt(Int33, Registers{.ax = 0x0003});
    EXPECT_EQ(read.bx, 1);
    EXPECT_EQ(read.cx, 100);
    EXPECT_EQ(read.dx, 200);
}

// Each case: notches turned before the program asked for the wheel, the
// ask (function 0011h) or not, notches turned after, then two readings'
// BX: BH the notches as a signed byte, BL the buttons (left held).
struct WheelCase {
    const char* name;
    bool ask;
    int before, after;
    uint16_t first_bx, second_bx;
};
constexpr WheelCase WHEEL_CASES[] = {
    {"not asked: BH stays 0, the notches are lost", false, 0, 3, 0x0001, 0x0001},
    {"asked: one notch down", true, 0, 1, 0x0101, 0x0001},
    {"asked: two notches up", true, 0, -2, 0xFE01, 0x0001},
    {"notches before the ask are not counted", true, 5, 1, 0x0101, 0x0001},
    {"more than a signed byte: the rest at the next reading", true, 0, 130, 0x7F01, 0x0301},
    {"more than a signed byte up", true, 0, -200, 0x8001, 0xB801},
};

TEST_F(Mouse, WheelNotchesInBh) {
    for (const WheelCase& c : WHEEL_CASES) {
        SCOPED_TRACE(c.name);
        CallInt(Int10, Registers{.ax = 0x0012});
        CallInt(Int33, Registers{.ax = 0x0000});
        MachineMouseWheel(c.before);
        if (c.ask) {
            Registers answer = CallInt(Int33, Registers{.ax = 0x0011});
            EXPECT_EQ(answer.ax, 0x574D);
            EXPECT_EQ(answer.cx & 1, 1) << "the device has a wheel";
        }
        MachineMouseWheel(c.after);
        MachineMouseButtons(1);
        MachineKeyStroke(0x011B);  // a waiting key: the host has no script command to run
        EXPECT_EQ(CallInt(Int33, Registers{.ax = 0x0003}).bx, c.first_bx);
        EXPECT_EQ(CallInt(Int33, Registers{.ax = 0x0003}).bx, c.second_bx);
        MachineMouseButtons(0);
    }
}

TEST_F(Mouse, ResetForgetsTheWheel) {
    CallInt(Int10, Registers{.ax = 0x0012});
    CallInt(Int33, Registers{.ax = 0x0000});
    CallInt(Int33, Registers{.ax = 0x0011});
    MachineMouseWheel(2);
    CallInt(Int33, Registers{.ax = 0x0000});  // a program started anew has not asked
    MachineMouseWheel(1);
    MachineKeyStroke(0x011B);
    EXPECT_EQ(CallInt(Int33, Registers{.ax = 0x0003}).bx, 0x0000);
}

TEST_F(Mouse, MickeyRatioIsStored) {
    CallInt(Int33, Registers{.ax = 0x000F, .cx = 8, .dx = 16});
    EXPECT_EQ(mouse_driver.mickeys_x, 8);
    EXPECT_EQ(mouse_driver.mickeys_y, 16);
}

TEST_F(Mouse, WithoutDriverNothingAnswers) {
    machine_settings.mouse = 0;
    RebuildKeeping();
    Registers before{.ax = 0x0000, .bx = 0x1234, .cx = 0x5678, .dx = 0x9ABC};
    Registers after = CallInt(Int33, before);
    EXPECT_EQ(after.ax, 0x0000);
    EXPECT_EQ(after.bx, 0x1234);
    EXPECT_EQ(after.cx, 0x5678);
    EXPECT_EQ(after.dx, 0x9ABC);
}

TEST_F(Mouse, ScreenToMouse) {
    int x = 0, y = 0;
    MachineScreenToMouse(636, 479, x, y);
    EXPECT_EQ(x, 636);
    EXPECT_EQ(y, 479);
    Rebuild(ADAPTER_HERCULES);
    MachineScreenToMouse(719, 340, x, y);  // row 17's first scanline on the card
    EXPECT_EQ(x, 719);
    EXPECT_EQ(y, 323);  // row 17 of 19-pixel rows
    MachineScreenToMouse(0, 339, x, y);
    EXPECT_EQ(y / 19, 16);
}

TEST_F(Mouse, UnmodelledFunctionStopsLoudly) {
    EXPECT_DEATH(CallInt(Int33, Registers{.ax = 0x0001}), "INT 33h AX=0001h");
}

}  // namespace
