// SPDX-License-Identifier: MIT
// Where the window tells the input method the field's caret stands: SDL's
// text input rectangle, in window pixels, is the BIOS cursor's cell as the
// window shows it (the screen at its 4:3 place, at any scale), told once
// each time it moves while kana-kanji conversion is on. SDL itself is not
// loaded: the two calls the window makes are stood in for.
// gtest first: the X11 headers SDL's window information brings define None.
#include "host_fixture.h"
// clang-format off
#include "host/sdl_library.h"
#include "host/window.h"
// clang-format on

namespace {

struct RectCase {
    const char* name;
    WindowRect cell;  // screen pixels
    int screen_width, screen_height, window_width, window_height;
    WindowRect want;  // window pixels
};
void PrintTo(const RectCase& c, std::ostream* os) { *os << c.name; }

// The search field's caret after two characters: column 21, row 7.
const RectCase RECT_CASES[] = {
    {"vga_at_scale_1", {168, 133, 8, 19}, 640, 480, 640, 480, {168, 133, 8, 19}},
    {"vga_at_scale_2", {168, 133, 8, 19}, 640, 480, 1280, 960, {336, 266, 16, 38}},
    // EGA's 350 lines are shown 480 high at scale 1, 960 at scale 2.
    {"ega_stretched_to_4_3", {168, 133, 8, 19}, 640, 350, 1280, 960, {336, 364, 16, 52}},
    // Hercules: 720 x 348 shown 960 x 720; rows of 20 scanlines.
    {"hercules_stretched_to_4_3", {168, 140, 8, 20}, 720, 348, 960, 720, {224, 289, 10, 42}},
    // A window wider than 4:3 has bars beside the screen.
    {"bars_beside_the_screen", {0, 0, 8, 19}, 640, 480, 1000, 480, {180, 0, 8, 19}},
};

class WindowCaretRect : public ::testing::TestWithParam<RectCase> {};

TEST_P(WindowCaretRect, IsTheCellAsTheWindowShowsIt) {
    const RectCase& c = GetParam();
    WindowRect got =
        WindowTextInputRect(c.cell, c.screen_width, c.screen_height, c.window_width, c.window_height);
    EXPECT_EQ(got.x, c.want.x);
    EXPECT_EQ(got.y, c.want.y);
    EXPECT_EQ(got.width, c.want.width);
    EXPECT_EQ(got.height, c.want.height);
}

INSTANTIATE_TEST_SUITE_P(Caret, WindowCaretRect, ::testing::ValuesIn(RECT_CASES),
                         [](const ::testing::TestParamInfo<RectCase>& info) { return info.param.name; });

// What the window told SDL.
std::vector<SDL_Rect> told;
void TellRect(const SDL_Rect* rect) { told.push_back(*rect); }
void WindowSize(SDL_Window*, int* width, int* height) {
    *width = 1280;
    *height = 960;
}

class WindowFollowsTheCaret : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        told.clear();
        static int loaded = 0;
        sdl = SdlLibrary{};
        sdl.handle = &loaded;  // as if SDL were loaded: only these two calls are made
        sdl.SetTextInputRect = TellRect;
        sdl.GetWindowSize = WindowSize;
    }
    void TearDown() override { sdl = SdlLibrary{}; }

    static void Call(void (*service)(Registers&), uint16_t ax, uint16_t dx = 0) {
        Registers r;
        r.ax = ax;
        r.dx = dx;
        service(r);
    }
};

TEST_F(WindowFollowsTheCaret, EachTimeItMovesWhileConversionIsOn) {
    Call(Int10, 0x0012);  // VGA 640 x 480
    Call(Int10, 0x0200, 0x0715);
    WindowFollowCaret();
    EXPECT_TRUE(told.empty()) << "conversion is off: no field";
    Call(Int16, 0x1300, 0x0080);
    WindowFollowCaret();
    WindowFollowCaret();
    ASSERT_EQ(told.size(), 1u) << "told once while it stays";
    EXPECT_EQ(told[0].x, 336);
    EXPECT_EQ(told[0].y, 266);
    EXPECT_EQ(told[0].w, 16);
    EXPECT_EQ(told[0].h, 38);
    Call(Int10, 0x0200, 0x0717);  // two cells on
    WindowFollowCaret();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1].x, 368);
}

}  // namespace
