// SPDX-License-Identifier: MIT
// The window's scaling, sharp bilinear: a whole factor copies every pixel
// exactly; an uneven one (EGA's 350 lines to 4:3) gives every one-line
// stroke the same weight, solid in its middle, blended only at its edges.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/host.h"

namespace {

std::vector<uint32_t> Scale(const std::vector<uint32_t>& source, int width, int height, int target_width,
                            int target_height) {
    std::vector<ScaleStep> columns, rows;
    BuildScaleSteps(width, target_width, columns);
    BuildScaleSteps(height, target_height, rows);
    std::vector<uint32_t> target(static_cast<size_t>(target_width) * target_height, 0xDEADBEEF);
    std::vector<uint32_t> line;
    ScaleScreen(source.data(), width, columns, rows, target.data(), target_width, line);
    return target;
}

TEST(WindowScaleTest, AWholeFactorCopiesEveryPixel) {
    constexpr int W = 64, H = 48;
    std::vector<uint32_t> source(W * H);
    for (int i = 0; i < W * H; i++)
        source[static_cast<size_t>(i)] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
    for (int factor : {1, 2, 3, 5}) {
        std::vector<uint32_t> target = Scale(source, W, H, W * factor, H * factor);
        for (int y = 0; y < H * factor; y++)
            for (int x = 0; x < W * factor; x++)
                ASSERT_EQ(target[static_cast<size_t>(y) * W * factor + x],
                          source[(y / factor) * W + x / factor])
                    << "factor " << factor << " at " << x << "," << y;
    }
}

// One white line on black at every source row in turn, EGA's 350 lines to
// 4:3 at two window sizes. Nearest-pixel scaling makes such a stroke two
// lines here and three there; sharp bilinear gives every stroke about the
// same weight (the stretch, 2.74 or 3.09 lines of white, within a few per
// cent), at least one solid line, and a narrow edge of blended ones.
TEST(WindowScaleTest, EveryOneLineStrokeHasTheSameWeight) {
    constexpr int W = 4, H = 350;
    for (int target_height : {960, 1080}) {
        int whole = target_height / H;
        double stretch = static_cast<double>(target_height) / H;
        for (int stroke = 1; stroke < H - 1; stroke++) {
            std::vector<uint32_t> source(W * H, 0x000000);
            for (int x = 0; x < W; x++) source[static_cast<size_t>(stroke) * W + x] = 0xFFFFFF;
            std::vector<uint32_t> target = Scale(source, W, H, W, target_height);
            int solid = 0, touched = 0;
            double weight = 0;
            for (int y = 0; y < target_height; y++) {
                uint32_t pixel = target[static_cast<size_t>(y) * W];
                ASSERT_EQ(pixel & 0xFF, pixel >> 16) << "grey stays grey";
                weight += (pixel & 0xFF) / 255.0;
                solid += pixel == 0xFFFFFF;
                touched += pixel != 0;
            }
            EXPECT_NEAR(weight, stretch, 0.15)
                << "stroke at line " << stroke << ", " << target_height << " lines";
            EXPECT_GE(solid, 1) << "stroke at line " << stroke << ", " << target_height << " lines";
            EXPECT_LE(touched, whole + 3) << "stroke at line " << stroke << ", " << target_height << " lines";
        }
    }
}

TEST(WindowScaleTest, BlendsEachChannelOnItsOwn) {
    // Two pixels stretched to three: the middle one is half of each.
    std::vector<uint32_t> source = {0xFF0000, 0x00FF00};
    std::vector<uint32_t> target = Scale(source, 2, 1, 3, 1);
    EXPECT_EQ(target[0], 0xFF0000u);
    EXPECT_EQ(target[2], 0x00FF00u);
    EXPECT_EQ(target[1], 0x7F7F00u);
}

}  // namespace
