// SPDX-License-Identifier: MIT
// The window's frames draw only what changed: after every one of a long
// run of random changes of display memory (scattered bytes, runs along a
// line, a text cursor's block turned, bytes written with what they held,
// the mode, the shown Hercules page, the screen gone dark and back), the
// frame drawn from the changes equals the frame drawn whole, pixel for
// pixel, on every adapter and at whole and uneven stretches; and a changed
// line draws exactly the target rows that read it.
#include <algorithm>
#include <random>

#include "host_fixture.h"
#include "platform/hercules.h"

namespace {

struct ChangesCase {
    const char* name;
    uint8_t adapter;
    uint16_t mode;  // interrupt 10h AX of the graphics mode; 0 for Hercules
};
constexpr ChangesCase CHANGES_CASES[] = {
    {"vga_mode_12h", ADAPTER_VGA, 0x0012},
    {"ega_mode_10h", ADAPTER_EGA, 0x0010},
    {"hercules", ADAPTER_HERCULES, 0},
};

struct TargetSize {
    int width;
    int height;
};
// Scale 2 of VGA (EGA's and Hercules' lines stretched unevenly), full HD's
// 4:3, scale 1, and a size that is no multiple of anything.
constexpr TargetSize TARGET_SIZES[] = {{1280, 960}, {1440, 1080}, {640, 480}, {1000, 750}};

class WindowChangesTest : public HostTest, public ::testing::WithParamInterface<ChangesCase> {
protected:
    void EnterGraphics(bool keep_dots = false) {
        const ChangesCase& c = GetParam();
        if (c.adapter == ADAPTER_HERCULES) {
            WritePortByte(0x3BF, 0x03);  // graphics and page 1 allowed
            WritePortByte(0x3B8, 0x0A);  // graphics, video on, page 0
            return;
        }
        Registers r;
        r.ax = static_cast<uint16_t>(c.mode | (keep_dots ? 0x80 : 0));
        Int10(r);
    }

    void FillRandom() {
        for (uint32_t& cell : vga_memory.planes) cell = static_cast<uint32_t>(random_());
        for (uint8_t& byte : hercules_card.memory) byte = static_cast<uint8_t>(random_());
    }

    int Below(int n) { return static_cast<int>(random_() % static_cast<uint32_t>(n)); }

    // Display memory's offset of screen line y, column byte x (of 80 or 90).
    bool Hercules() const { return GetParam().adapter == ADAPTER_HERCULES; }
    uint16_t Offset(int y, int x) const {
        if (Hercules()) {
            uint16_t page = HerculesShowsPage1() ? HERCULES_PAGE_1_OFFSET : 0;
            return static_cast<uint16_t>(page + 0x2000 * (y % 4) + 90 * (y / 4) + x);
        }
        return static_cast<uint16_t>(80 * y + x);
    }
    void Poke(int y, int x, uint32_t value) {
        if (Hercules())
            hercules_card.memory[Offset(y, x)] = static_cast<uint8_t>(value);
        else
            vga_memory.planes[Offset(y, x)] = value;
    }
    uint32_t Peek(int y, int x) const {
        return Hercules() ? hercules_card.memory[Offset(y, x)] : vga_memory.planes[Offset(y, x)];
    }

    // The screen's lines and bytes a line, as shown now.
    void Size(int& lines, int& bytes) const {
        int width = 0;
        RenderScreenLines(nullptr, 0, 0, width, lines);
        bytes = width / 8;
    }

    // One random change; says what it was.
    const char* Change(bool& dark) {
        int lines = 0, bytes = 0;
        Size(lines, bytes);
        if (dark) {  // the screen comes back
            dark = false;
            if (Hercules())
                WritePortByte(0x3B8, 0x0A);
            else
                EnterGraphics(true);
            return "the screen shown again";
        }
        switch (Below(8)) {
            case 0:
            case 1:
                for (int n = 1 + Below(6); n > 0; n--) Poke(Below(lines), Below(bytes), static_cast<uint32_t>(random_()));
                return "scattered bytes";
            case 2: {
                int y = Below(lines), x = Below(bytes), count = 1 + Below(bytes - x);
                uint32_t value = static_cast<uint32_t>(random_());
                for (int i = 0; i < count; i++) Poke(y, x + i, value);
                return "a run along a line";
            }
            case 3: {  // a text cursor's two cells on a text row, turned
                int cell_lines = Hercules() ? 20 : 19;
                int row = Below(lines / cell_lines), x = Below(bytes - 1);
                for (int k = 0; k < cell_lines; k++)
                    for (int i = 0; i < 2; i++) Poke(row * cell_lines + k, x + i, ~Peek(row * cell_lines + k, x + i));
                return "a cursor's block";
            }
            case 4:
                for (int y = 0; y < lines; y++) Poke(y, Below(bytes), Peek(y, 0));
                return "a byte of every line";
            case 5:
                for (int n = 0; n < 50; n++) {
                    int y = Below(lines), x = Below(bytes);
                    Poke(y, x, Peek(y, x));
                }
                return "bytes written with what they held";
            case 6:
                if (Hercules()) {
                    WritePortByte(0x3B8, HerculesShowsPage1() ? 0x0A : 0x8A);
                    return "the other page shown";
                }
                if (GetParam().adapter == ADAPTER_VGA) {  // 640 x 350 and back to 640 x 480
                    Registers r;
                    r.ax = lines == 480 ? 0x0090 : 0x0092;
                    Int10(r);
                    return "the other graphics mode";
                }
                return "nothing";
            default:
                dark = true;
                if (Hercules()) {
                    WritePortByte(0x3B8, 0x02);  // video off
                } else {
                    Registers r;
                    r.ax = 0x0083;  // text mode, keeping display memory
                    Int10(r);
                }
                return "the screen dark";
        }
    }

    std::mt19937 random_{20270102};
};

// The frame drawn whole, as a window without changed rows would.
std::vector<uint32_t> WholeFrame(int width, int height) {
    std::vector<uint32_t> pixels(SCREEN_MAX_PIXELS);
    int screen_width = 0, screen_height = 0;
    RenderScreen(pixels.data(), screen_width, screen_height);
    std::vector<ScaleStep> columns, rows;
    BuildScaleSteps(screen_width, width, columns);
    BuildScaleSteps(screen_height, height, rows);
    std::vector<uint32_t> target(static_cast<size_t>(width) * height), line;
    ScaleScreen(pixels.data(), screen_width, columns, rows, target.data(), width, line);
    return target;
}

TEST_P(WindowChangesTest, AFrameOfTheChangesEqualsTheFrameDrawnWhole) {
    for (const TargetSize& size : TARGET_SIZES) {
        Rebuild(GetParam().adapter);
        EnterGraphics();
        FillRandom();
        ScaledScreen screen;
        std::vector<RowBand> bands;
        // The target is wider than the picture, as a surface with bars is.
        const int pitch = size.width + 3;
        std::vector<uint32_t> target(static_cast<size_t>(pitch) * size.height, 0xDEADBEEF);
        DrawScreenChanges(screen, target.data(), pitch, size.width, size.height, true, bands);
        bool dark = false;
        for (int step = 0; step < 80; step++) {
            const char* change = Change(dark);
            DrawScreenChanges(screen, target.data(), pitch, size.width, size.height, false, bands);
            std::vector<uint32_t> whole = WholeFrame(size.width, size.height);
            for (int y = 0; y < size.height; y++)
                for (int x = 0; x < size.width; x++)
                    ASSERT_EQ(target[static_cast<size_t>(y) * pitch + x], whole[static_cast<size_t>(y) * size.width + x])
                        << size.width << " x " << size.height << ", step " << step << " (" << change << "), pixel "
                        << x << "," << y;
            for (int y = 0; y < size.height; y++)
                ASSERT_EQ(target[static_cast<size_t>(y) * pitch + size.width], 0xDEADBEEFu)
                    << "nothing drawn beside the picture, row " << y;
        }
    }
}

TEST_P(WindowChangesTest, AChangedLineDrawsExactlyTheRowsThatReadIt) {
    for (const TargetSize& size : TARGET_SIZES) {
        Rebuild(GetParam().adapter);
        EnterGraphics();
        FillRandom();
        ScaledScreen screen;
        std::vector<RowBand> bands;
        std::vector<uint32_t> target(static_cast<size_t>(size.width) * size.height);
        DrawScreenChanges(screen, target.data(), size.width, size.width, size.height, true, bands);
        int lines = 0, bytes = 0;
        Size(lines, bytes);
        for (int y : {0, 1, lines / 2, lines - 2, lines - 1}) {
            int x = Below(bytes);
            Poke(y, x, ~Peek(y, x));
            DrawScreenChanges(screen, target.data(), size.width, size.width, size.height, false, bands);
            int first = size.height, end = 0;
            for (int row = 0; row < size.height; row++) {
                const ScaleStep& step = screen.rows[static_cast<size_t>(row)];
                if (step.first == y || (step.weight != 0 && step.first + 1 == y)) {
                    first = std::min(first, row);
                    end = row + 1;
                }
            }
            ASSERT_EQ(bands.size(), 1u) << size.width << " x " << size.height << ", line " << y;
            EXPECT_EQ(bands[0].first, first) << size.width << " x " << size.height << ", line " << y;
            EXPECT_EQ(bands[0].end, end) << size.width << " x " << size.height << ", line " << y;
            EXPECT_LE(end - first, size.height / lines + 3) << "a line's rows are a few";
        }
        // Nothing changed: nothing drawn.
        DrawScreenChanges(screen, target.data(), size.width, size.width, size.height, false, bands);
        EXPECT_TRUE(bands.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Adapters, WindowChangesTest, ::testing::ValuesIn(CHANGES_CASES),
                         [](const ::testing::TestParamInfo<ChangesCase>& info) { return info.param.name; });

}  // namespace
