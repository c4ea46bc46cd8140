// SPDX-License-Identifier: MIT
// The number of the full-width glyph of a Shift-JIS code. The font holds
// JIS X 0208 (the 1983 repertoire) and 82 NEC characters of row 13 packed
// without gaps, range after range of fonts/glyph_ranges.h: the non-kanji of
// rows 1 to 8 (524), row 13 (82), then the level-1 and level-2 kanji; after
// them the 376 further characters of code page 932, whose twin codes share
// one glyph. A code is found by a binary search over the ranges; within a
// range the glyphs follow the trail positions, 188 to a lead byte (the kanji
// blocks run over several). Every code the font does not hold gives glyph
// 95, the white square.
#include <algorithm>
#include <iterator>

#include "fonts/fonts.h"
#include "fonts/glyph_ranges.h"

namespace {

constexpr uint16_t TRAIL_POSITIONS = 188;  // 40h-7Eh, then 80h-FCh

// Trail position within a lead byte's 188 codes: 40h-7Eh, then 80h-FCh.
inline int TrailPosition(uint8_t trail) { return trail < 0x80 ? trail - 0x40 : trail - 0x41; }

}  // namespace

uint16_t GlyphIndex(uint16_t code) {
    uint8_t lead = HighByte(code);
    uint8_t trail = LowByte(code);
    if (!IsSjisTrail(trail)) return MISSING_GLYPH;
    const GlyphRange* end = std::end(GLYPH_RANGES);
    const GlyphRange* range = std::lower_bound(
        std::begin(GLYPH_RANGES), end, code, [](const GlyphRange& r, uint16_t c) { return r.last_code < c; });
    if (range == end || code < range->first_code) return MISSING_GLYPH;
    int lead_steps = lead - HighByte(range->first_code);
    int trail_steps = TrailPosition(trail) - TrailPosition(LowByte(range->first_code));
    return static_cast<uint16_t>(range->first_index + TRAIL_POSITIONS * lead_steps + trail_steps);
}
