// SPDX-License-Identifier: MIT
// The window's title: the program names it through interrupt 2Fh AX=168Eh
// with ES:DI at a string in the machine's memory, and the host shows it
// converted from Shift-JIS beside the machine's name.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/host.h"
#include "host_fixture.h"
#include "platform/platform.h"

namespace {

// A null block leaves ES:DI as a fresh Registers holds them, which is how the null pointer case is
// made. The registers come back so that a test can check AX.
Registers SetTitle(const void* block) {
    Registers r;
    r.ax = 0x168E;
    r.dx = 0x0000;
    if (block != nullptr) FarPointerOf(block, r.es, r.di);
    Int2F(r);
    return r;
}

using TitleTest = HostTest;

TEST_F(TitleTest, ANearBlockHandsItsTitleToTheHost) {
    char* block = static_cast<char*>(DosAllocNear(30));
    ASSERT_NE(block, nullptr);
    std::strcpy(block, "SAMPLE.TXT");
    uint16_t segment = 0, offset = 0;
    FarPointerOf(block, segment, offset);
    // The segment carries the paragraph and the offset only the remainder: linear 12345h would be
    // 1234h:0005h.
    EXPECT_LT(offset, 16);
    EXPECT_EQ(PeekByte(segment, offset), 'S');  // the far address reaches the same bytes
    Registers r = SetTitle(block);
    EXPECT_EQ(r.ax, 0x0001);
    EXPECT_EQ(host_state.title, "SAMPLE.TXT");
}

TEST_F(TitleTest, AStringWithoutItsEndIsCutAt79Bytes) {
    auto* block = static_cast<char*>(DosAllocFar(200));
    ASSERT_NE(block, nullptr);
    // No zero byte anywhere in the block, so only the host's own limit can end the title.
    std::memset(block, 'A', 200);
    SetTitle(block);
    EXPECT_EQ(host_state.title, std::string(79, 'A'));
}

TEST_F(TitleTest, ANullPointerRemovesTheTitle) {
    char* block = static_cast<char*>(DosAllocNear(30));
    std::strcpy(block, "SAMPLE.TXT");
    SetTitle(block);
    // The title set just before makes the empty result show a removal, not a title that was never
    // set.
    SetTitle(nullptr);
    EXPECT_EQ(host_state.title, "");
}

struct TitleTextCase {
    const char* name;
    const char* shift_jis;
    const char* shown;
};
// 93h with nothing after it becomes one U+FFFD. 20h cannot be a trail byte, so only the 81h before
// it is replaced and the space stays.
const TitleTextCase TITLE_TEXT_CASES[] = {
    {"ascii_name", "SAMPLE.TXT", "SAMPLE.TXT - Yomitoria 3.0"},
    {"no_title_is_the_machine_alone", "", "Yomitoria 3.0"},
    {"kanji_name", "\x93\xfa\x96\x7b.TXT", "日本.TXT - Yomitoria 3.0"},  // 日本.TXT
    {"half_width_katakana", "\xb6\xc5.TXT", "ｶﾅ.TXT - Yomitoria 3.0"},   // ｶﾅ.TXT
    {"lead_byte_at_the_end", "A\x93", "A\uFFFD - Yomitoria 3.0"},
    {"bad_trail_byte", "\x81\x20X", "\uFFFD X - Yomitoria 3.0"},
};

class TitleTextTest : public ::testing::TestWithParam<TitleTextCase> {};

TEST_P(TitleTextTest, ShownInUtf8BesideTheMachinesName) {
    EXPECT_EQ(WindowTitleText(GetParam().shift_jis), GetParam().shown);
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Titles, TitleTextTest, ::testing::ValuesIn(TITLE_TEXT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
