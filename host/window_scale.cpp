// SPDX-License-Identifier: MIT
// The screen scaled to the window as PC emulators do it ("sharp bilinear"):
// each axis is stretched by the largest whole factor first, pixel for
// pixel, and only what remains of the stretch is filtered, on the rows or
// columns where one enlarged pixel meets the next. Every stroke of a glyph
// so keeps the same number of solid lines, one or two blended ones beside
// it, where plain nearest-pixel scaling by 350 to 480 makes some strokes
// one line and some two. A whole factor leaves nothing to filter: VGA at
// 2x is each pixel four times, exactly.
// Ref: the "sharp-bilinear" shaders of libretro and DOSBox Staging
// (prescale by an integer, then bilinear), as a method, not as code.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/host.h"

namespace {

// a * (256 - weight) + b * weight, per 8-bit channel of 0xRRGGBB words.
inline uint32_t Blend(uint32_t a, uint32_t b, uint32_t weight) {
    uint32_t red_blue = ((a & 0xFF00FF) * (256 - weight) + (b & 0xFF00FF) * weight) >> 8 & 0xFF00FF;
    uint32_t green = ((a & 0x00FF00) * (256 - weight) + (b & 0x00FF00) * weight) >> 8 & 0x00FF00;
    return red_blue | green;
}

}  // namespace

void BuildScaleSteps(int source, int target, std::vector<ScaleStep>& steps) {
    steps.assign(static_cast<size_t>(std::max(target, 0)), ScaleStep{});
    if (source <= 0 || target <= 0) return;
    int whole = std::max(1, target / source);  // the pixel-for-pixel part of the stretch
    double flat = 0.5 - 0.5 / whole;           // half of a pixel's solid middle, in source pixels
    for (int i = 0; i < target; i++) {
        // The target pixel's centre in source pixels, its offset from the
        // centre of the source pixel it falls in, and that offset with the
        // solid middle taken out and the rest stretched back to a whole
        // pixel: 0 in the middle, up to half a pixel at the edges.
        double at = (i + 0.5) * source / target;
        double pixel = std::floor(at);
        double offset = at - pixel - 0.5;
        double edge = (offset - std::clamp(offset, -flat, flat)) * whole;
        // Bilinear between the two source pixels whose centres enclose it.
        double between = pixel + edge;
        int first = static_cast<int>(std::floor(between));
        double weight = between - first;
        if (first < 0) {
            first = 0;
            weight = 0;
        }
        if (first >= source - 1) {
            first = source - 1;
            weight = 0;
        }
        steps[static_cast<size_t>(i)].first = static_cast<uint16_t>(first);
        steps[static_cast<size_t>(i)].weight = static_cast<uint16_t>(std::lround(weight * 256));
        if (steps[static_cast<size_t>(i)].weight == 256) {  // rounds to the next pixel whole
            steps[static_cast<size_t>(i)].first = static_cast<uint16_t>(first + 1);
            steps[static_cast<size_t>(i)].weight = 0;
        }
    }
}

void ScaleScreen(const uint32_t* source, int source_width, const std::vector<ScaleStep>& columns,
                 const std::vector<ScaleStep>& rows, uint32_t* target, int target_pitch,
                 std::vector<uint32_t>& line) {
    int width = static_cast<int>(columns.size());
    line.resize(static_cast<size_t>(source_width));
    const uint32_t* previous = nullptr;
    for (size_t y = 0; y < rows.size(); y++) {
        uint32_t* out = target + y * static_cast<size_t>(target_pitch);
        const ScaleStep& row = rows[y];
        // A target line like the one above it (the whole-factor part of the
        // stretch) is a copy of it.
        if (previous && y > 0 && row.first == rows[y - 1].first && row.weight == rows[y - 1].weight) {
            std::memcpy(out, previous, static_cast<size_t>(width) * 4);
            previous = out;
            continue;
        }
        const uint32_t* above = source + static_cast<size_t>(row.first) * source_width;
        const uint32_t* in = above;
        if (row.weight != 0) {
            const uint32_t* below = above + source_width;
            for (int x = 0; x < source_width; x++)
                line[static_cast<size_t>(x)] = Blend(above[x], below[x], row.weight);
            in = line.data();
        }
        for (int x = 0; x < width; x++) {
            const ScaleStep& column = columns[static_cast<size_t>(x)];
            uint32_t left = in[column.first];
            out[x] = column.weight == 0 ? left : Blend(left, in[column.first + 1], column.weight);
        }
        previous = out;
    }
}
