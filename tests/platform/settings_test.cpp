// SPDX-License-Identifier: MIT
// The machine's settings from the environment: values understood, the
// default of YT_VIDEO from the display variables, and the refusal of a
// value not understood with one line naming the variable and status 2.
#include <cstdlib>
#include <string>

#include "machine_fixture.h"

namespace {

// Sets environment variables for one test and puts them back afterwards.
class Settings : public MachineTest {
protected:
    // Saves the variable's present state before changing it, so every change made through here can
    // be undone by TearDown. A null value unsets the variable, which is not the same as setting it
    // to an empty string. Nothing reaches machine_settings until the test calls
    // ReadMachineSettings.
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // The old value is copied into a string at once, because the pointer from getenv may stop
        // being valid after the setenv or unsetenv below.
        saved.push_back({name, old ? old : "", old != nullptr});
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Undoes the changes newest first. A variable set several times in one test has several
    // entries, and the oldest one, holding the value from before the test, must be applied last.
    // With YT_LPT1 unset, then "mine.prn", then unset again, going forwards would leave "mine.prn"
    // behind.
    void TearDown() override {
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->present)
                setenv(it->name.c_str(), it->value.c_str(), 1);
            else
                unsetenv(it->name.c_str());
        }
        // machine_settings is global, so it is read again from the restored environment; otherwise
        // this test's values would stay in it.
        ReadMachineSettings();
    }
    // The present flag keeps an unset variable apart from one set to an empty string, since both
    // are saved with an empty value.
    struct Saved {
        std::string name, value;
        bool present;
    };
    std::vector<Saved> saved;
};

TEST_F(Settings, ValuesUnderstood) {
    Set("YT_ADAPTER", "hercules");
    Set("YT_MOUSE", "off");
    Set("YT_EMS_KB", "0");
    Set("YT_CONV_KB", "576");
    Set("YT_LPT3", "/tmp/printer-three");
    Set("YT_SCRIPT", "run.txt");
    Set("YT_SCALE", "3");
    Set("YT_DATA_DIR", "/opt/yt");
    ReadMachineSettings();
    EXPECT_EQ(machine_settings.adapter, ADAPTER_HERCULES);
    EXPECT_EQ(machine_settings.mouse, 0);
    EXPECT_EQ(machine_settings.ems_kb, 0u);
    EXPECT_EQ(machine_settings.conv_kb, 576u);
    EXPECT_EQ(machine_settings.lpt[2], "/tmp/printer-three");
    EXPECT_EQ(machine_settings.lpt[0], "LPT1.PRN");
    EXPECT_EQ(machine_settings.script, "run.txt");
    EXPECT_EQ(machine_settings.scale, 3u);
    EXPECT_EQ(machine_settings.data_dir, "/opt/yt");
}

TEST_F(Settings, Defaults) {
    // The variables are unset, not emptied, so the defaults are tested whatever the environment of
    // the test run holds.
    for (const char* name : {"YT_ADAPTER", "YT_MOUSE", "YT_EMS_KB", "YT_CONV_KB", "YT_LPT1", "YT_DATA_DIR"})
        Set(name, nullptr);
    ReadMachineSettings();
    EXPECT_EQ(machine_settings.adapter, ADAPTER_VGA);
    EXPECT_EQ(machine_settings.mouse, 1);
    EXPECT_EQ(machine_settings.ems_kb, 8192u);
    EXPECT_EQ(machine_settings.conv_kb, CONV_KB_DEFAULT);
    EXPECT_EQ(machine_settings.lpt[0], "LPT1.PRN");
    EXPECT_FALSE(machine_settings.data_dir.empty());
}

// Where a port's jobs go: a file, or a CUPS destination named or the
// default one, rendered or raw.
TEST_F(Settings, PortsOnCups) {
    // value is the whole setting as the user writes it; destination is what should be left once
    // the "cups:" prefix and a "?raw" ending are taken off, and is empty for a file or the default
    // destination.
    struct PortCase {
        const char* value;
        uint8_t kind;
        const char* destination;
    };
    // "cupsfile.prn" begins with the letters cups but has no colon, so it stays a file name. An
    // instance after a slash remains part of the destination, and bytes above 7Fh are accepted in
    // a name.
    const PortCase cases[] = {
        {"/tmp/printer-one", PORT_FILE, ""},
        {"cupsfile.prn", PORT_FILE, ""},
        {"cups:", PORT_CUPS, ""},
        {"cups:?raw", PORT_CUPS_RAW, ""},
        {"cups:Office_Laser", PORT_CUPS, "Office_Laser"},
        {"cups:Office_Laser/duplex", PORT_CUPS, "Office_Laser/duplex"},
        {"cups:epson-lq?raw", PORT_CUPS_RAW, "epson-lq"},
        {"cups:\xE4\xBA\x8B\xE5\x8B\x99\xE6\x89\x80", PORT_CUPS, "\xE4\xBA\x8B\xE5\x8B\x99\xE6\x89\x80"},  // 事務所
    };
    for (const PortCase& c : cases) {
        SCOPED_TRACE(c.value);
        Set("YT_LPT2", c.value);
        ReadMachineSettings();
        // lpt keeps the setting's full text even for a CUPS port; the kind and destination are
        // separate fields at the same index. YT_LPT2 fills index 1, and index 0 must remain a file
        // throughout.
        EXPECT_EQ(machine_settings.lpt[1], c.value);
        EXPECT_EQ(machine_settings.lpt_kind[1], c.kind);
        EXPECT_EQ(machine_settings.lpt_destination[1], c.destination);
        EXPECT_EQ(machine_settings.lpt_kind[0], PORT_FILE);
    }
}

// The desktop's opener asks for CUPS's default destination on LPT1 only
// where the user has not named LPT1's place.
TEST_F(Settings, DesktopDefaultOnlyWithoutALpt1OfTheUsers) {
    // Three readings in a row: the request alone turns lpt1_desktop on, a named LPT1 turns it off
    // although the request still stands, and "file" leaves it off without a named LPT1. The middle
    // step also shows that a new reading resets an earlier 1.
    Set("YT_LPT1_DEFAULT", "cups");
    Set("YT_LPT1", nullptr);
    ReadMachineSettings();
    EXPECT_EQ(machine_settings.lpt1_desktop, 1);
    Set("YT_LPT1", "mine.prn");
    ReadMachineSettings();
    EXPECT_EQ(machine_settings.lpt1_desktop, 0);
    Set("YT_LPT1", nullptr);
    Set("YT_LPT1_DEFAULT", "file");
    ReadMachineSettings();
    EXPECT_EQ(machine_settings.lpt1_desktop, 0);
}

// Null in any of the three settings means the variable is unset. is_explicit is 1 where YT_VIDEO
// itself made the choice and 0 where the display variables did.
struct VideoCase {
    const char* name;
    const char* yt_video;
    const char* display;
    const char* wayland;
    uint8_t want;
    uint8_t is_explicit;
};

// The last two rows set YT_VIDEO against what the display variables would give: headless although
// DISPLAY is ":0", and window with no display at all. An empty display variable counts the same as
// a missing one.
constexpr VideoCase VIDEO_CASES[] = {
    {"no_display_is_headless", nullptr, nullptr, nullptr, VIDEO_HEADLESS, 0},
    {"empty_display_is_headless", nullptr, "", "", VIDEO_HEADLESS, 0},
    {"x11_display_is_window", nullptr, ":0", nullptr, VIDEO_WINDOW, 0},
    {"wayland_display_is_window", nullptr, nullptr, "wayland-0", VIDEO_WINDOW, 0},
    {"headless_given", "headless", ":0", nullptr, VIDEO_HEADLESS, 1},
    {"window_given", "window", nullptr, nullptr, VIDEO_WINDOW, 1},
};

class VideoSetting : public Settings, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(VideoSetting, DefaultFollowsTheDisplay) {
    const VideoCase& c = GetParam();
    Set("YT_VIDEO", c.yt_video);
    // Both display variables are set or unset in every case, so the desktop the tests run on
    // cannot decide the result.
    Set("DISPLAY", c.display);
    Set("WAYLAND_DISPLAY", c.wayland);
    ReadMachineSettings();
    EXPECT_EQ(machine_settings.video, c.want);
    EXPECT_EQ(machine_settings.video_explicit, c.is_explicit);
}

INSTANTIATE_TEST_SUITE_P(Table, VideoSetting, ::testing::ValuesIn(VIDEO_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusalCase {
    const char* name;
    const char* variable;
    const char* value;
};

// Each row is one value just outside what is understood. 577 is one above the 576 that
// ValuesUnderstood accepts, the twenty nines exceed what 64 bits can hold, and adapter names must
// match in case.
constexpr RefusalCase REFUSAL_CASES[] = {
    {"video", "YT_VIDEO", "fullscreen"},
    {"adapter", "YT_ADAPTER", "cga"},
    {"adapter_upper_case", "YT_ADAPTER", "VGA"},
    {"mouse", "YT_MOUSE", "yes"},
    {"ems_not_a_number", "YT_EMS_KB", "8M"},
    {"ems_negative", "YT_EMS_KB", "-16"},
    {"ems_too_large", "YT_EMS_KB", "99999999999999999999"},
    {"conv_above_576", "YT_CONV_KB", "577"},
    {"scale", "YT_SCALE", "2.5"},
    {"cups_name_with_a_blank", "YT_LPT1", "cups:office printer"},
    {"cups_name_with_a_hash", "YT_LPT2", "cups:laser#2"},
    {"cups_name_of_128_bytes", "YT_LPT1", "cups:aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
    {"cups_empty_instance", "YT_LPT1", "cups:laser/"},
    {"cups_two_instances", "YT_LPT1", "cups:laser/a/b"},
    {"cups_on_a_server", "YT_LPT1", "cups:laser@printhost"},
    {"cups_option_not_raw", "YT_LPT3", "cups:laser?pdf"},
    {"cups_raw_twice", "YT_LPT1", "cups:?raw?raw"},
    {"lpt1_default", "YT_LPT1_DEFAULT", "printer"},
};

class SettingRefused : public Settings, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SettingRefused, ExitsWithStatus2NamingTheVariable) {
    const RefusalCase& c = GetParam();
    // The variable is changed in the test process before the death test starts, so the child that
    // EXPECT_EXIT runs sees it, and TearDown can still restore it here.
    Set(c.variable, c.value);
    // The exit happens in a child process, so the test run goes on. The pattern is searched for in
    // the child's standard error, for example "YT_SCALE=" for the value 2.5.
    EXPECT_EXIT(ReadMachineSettings(), ::testing::ExitedWithCode(2), std::string(c.variable) + "=");
}

INSTANTIATE_TEST_SUITE_P(Table, SettingRefused, ::testing::ValuesIn(REFUSAL_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
