// SPDX-License-Identifier: MIT
// The screen scaled to the window as PC emulators do it ("sharp bilinear"):
// each axis is stretched by the largest whole factor first, pixel for
// pixel, and only what remains of the stretch is filtered, on the rows or
// columns where one enlarged pixel meets the next. Every stroke of a glyph
// so keeps the same number of solid lines, one or two blended ones beside
// it, where plain nearest-pixel scaling by 350 to 480 makes some strokes
// one line and some two. A whole factor leaves nothing to filter: VGA at
// 2x is each pixel four times, exactly.
// A frame scales only the target rows that read a line RenderScreenChanges
// rendered anew, a blended row the line below it too, so that it equals a
// frame drawn whole, pixel for pixel, at every stretch.
// Ref: the "sharp-bilinear" shaders of libretro and DOSBox Staging
// (prescale by an integer, then bilinear), as a method, not as code.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/host.h"
#include "platform/host_seam.h"

namespace {

// a * (256 - weight) + b * weight, per 8-bit channel of 0xRRGGBB words.
inline uint32_t Blend(uint32_t a, uint32_t b, uint32_t weight) {
    uint32_t red_blue = ((a & 0xFF00FF) * (256 - weight) + (b & 0xFF00FF) * weight) >> 8 & 0xFF00FF;
    uint32_t green = ((a & 0x00FF00) * (256 - weight) + (b & 0x00FF00) * weight) >> 8 & 0x00FF00;
    return red_blue | green;
}

// A weight from 0 to 1 in 256ths, the nearest whole number with halves
// rounded up, as std::lround gives it: worked out here so that the program
// needs nothing of the maths library, which a start would then load.
inline uint16_t WeightIn256ths(double weight) {
    double scaled = weight * 256;
    auto whole = static_cast<uint16_t>(scaled);
    return scaled - whole >= 0.5 ? static_cast<uint16_t>(whole + 1) : whole;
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
        steps[static_cast<size_t>(i)].weight = WeightIn256ths(weight);
        if (steps[static_cast<size_t>(i)].weight == 256) {  // rounds to the next pixel whole
            steps[static_cast<size_t>(i)].first = static_cast<uint16_t>(first + 1);
            steps[static_cast<size_t>(i)].weight = 0;
        }
    }
}

void ScaleScreen(const uint32_t* source, int source_width, const std::vector<ScaleStep>& columns,
                 const std::vector<ScaleStep>& rows, uint32_t* target, int target_pitch,
                 std::vector<uint32_t>& line) {
    ScaleScreenRows(source, source_width, columns, rows, target, target_pitch, line, 0,
                    static_cast<int>(rows.size()));
}

void ScaleScreenRows(const uint32_t* source, int source_width, const std::vector<ScaleStep>& columns,
                     const std::vector<ScaleStep>& rows, uint32_t* target, int target_pitch,
                     std::vector<uint32_t>& line, int first_row, int end_row) {
    int width = static_cast<int>(columns.size());
    line.resize(static_cast<size_t>(source_width));
    const uint32_t* previous = nullptr;
    size_t end = static_cast<size_t>(std::clamp(end_row, 0, static_cast<int>(rows.size())));
    for (size_t y = static_cast<size_t>(std::max(first_row, 0)); y < end; y++) {
        uint32_t* out = target + y * static_cast<size_t>(target_pitch);
        const ScaleStep& row = rows[y];
        // A target line like the one above it (the whole-factor part of the
        // stretch) is a copy of it.
        if (previous && row.first == rows[y - 1].first && row.weight == rows[y - 1].weight) {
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

// Target rows closer than this are drawn and shown as one band: each band
// is a request to the display, and the rows between cost little.
constexpr int BAND_JOIN_ROWS = 8;

void DrawScreenChanges(ScaledScreen& screen, uint32_t* target, int target_pitch, int target_width,
                       int target_height, bool everything, std::vector<RowBand>& bands) {
    bands.clear();
    if (target_width <= 0 || target_height <= 0) return;
    screen.pixels.resize(SCREEN_MAX_PIXELS);
    screen.changed.resize(SCREEN_MAX_LINES);
    int width = 0, height = 0;
    bool resized = target_width != static_cast<int>(screen.columns.size()) ||
                   target_height != static_cast<int>(screen.rows.size());
    // A new size of the screen renders every line anyway.
    int rendered = RenderScreenChanges(screen.pixels.data(), screen.changed.data(), everything || resized,
                                       width, height);
    screen.width = width;
    screen.height = height;
    if (width != screen.steps_from_width || height != screen.steps_from_height || resized) {
        BuildScaleSteps(width, target_width, screen.columns);
        BuildScaleSteps(height, target_height, screen.rows);
        screen.steps_from_width = width;
        screen.steps_from_height = height;
        everything = true;
    }
    if (everything) {
        ScaleScreen(screen.pixels.data(), width, screen.columns, screen.rows, target, target_pitch, screen.line);
        bands.push_back(RowBand{0, target_height});
        return;
    }
    if (rendered == 0) return;
    // A target row reads its line and, blended, the next one: it changes
    // when either did. Rows are in the order of their lines.
    const uint8_t* changed = screen.changed.data();
    for (int y = 0; y < target_height; y++) {
        const ScaleStep& row = screen.rows[static_cast<size_t>(y)];
        if (!changed[row.first] && !(row.weight != 0 && changed[row.first + 1])) continue;
        if (!bands.empty() && y - bands.back().end <= BAND_JOIN_ROWS)
            bands.back().end = y + 1;
        else
            bands.push_back(RowBand{y, y + 1});
    }
    for (const RowBand& band : bands)
        ScaleScreenRows(screen.pixels.data(), width, screen.columns, screen.rows, target, target_pitch,
                        screen.line, band.first, band.end);
}
