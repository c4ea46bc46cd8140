// SPDX-License-Identifier: MIT
// GlyphIndex against its range table, and against the system's CP932
// table: every code that names a character of JIS X 0208 (1983) or row 13
// must give that character's place in JIS order, every further character
// of code page 932 a glyph of its own after them (codes of one character
// sharing it), and the user-defined area and every other code glyph 95.
#include <gtest/gtest.h>
#include <iconv.h>

#include <map>
#include <vector>

#include "fonts/fonts.h"

namespace {

struct IndexCase {
    uint16_t code;
    uint16_t want;
};

// Per range: first code, last code, and one past each end.
constexpr IndexCase BOUNDARY_CASES[] = {
    // clang-format off
    {0x8140, 0},    {0x817E, 62},   {0x813F, 95},  {0x817F, 95},   {0x8180, 63},  {0x81AC, 107},
    {0x81AD, 95},   {0x81B7, 95},   {0x81B8, 108}, {0x81BF, 115},  {0x81C0, 95},  {0x81C7, 95},
    {0x81C8, 116},  {0x81CE, 122},  {0x81CF, 95},  {0x81D9, 95},   {0x81DA, 123}, {0x81E8, 137},
    {0x81E9, 95},   {0x81EF, 95},   {0x81F0, 138}, {0x81F7, 145},  {0x81F8, 95},  {0x81FB, 95},
    {0x81FC, 146},  {0x81FD, 95},   {0x824E, 95},  {0x824F, 147},  {0x8258, 156}, {0x8259, 95},
    {0x825F, 95},   {0x8260, 157},  {0x8279, 182}, {0x827A, 95},   {0x8280, 95},  {0x8281, 183},
    {0x829A, 208},  {0x829B, 95},   {0x829E, 95},  {0x829F, 209},  {0x82F1, 291}, {0x82F2, 95},
    {0x833F, 95},   {0x8340, 292},  {0x837E, 354}, {0x8380, 355},  {0x8396, 377}, {0x8397, 95},
    {0x839E, 95},   {0x839F, 378},  {0x83B6, 401}, {0x83B7, 95},   {0x83BE, 95},  {0x83BF, 402},
    {0x83D6, 425},  {0x83D7, 95},   {0x843F, 95},  {0x8440, 426},  {0x8460, 458}, {0x8461, 95},
    {0x846F, 95},   {0x8470, 459},  {0x847E, 473}, {0x8480, 474},  {0x8491, 491}, {0x8492, 95},
    {0x849E, 95},   {0x849F, 492},  {0x84BE, 523}, {0x84BF, 95},   {0x8540, 95},  {0x86FF, 95},
    {0x873F, 95},   {0x8740, 524},  {0x875D, 553}, {0x875E, 95},   {0x875F, 554}, {0x8775, 576},
    {0x8776, 95},   {0x877D, 95},   {0x8780, 577}, {0x879C, 605},  {0x879D, 95},  {0x889E, 95},
    {0x889F, 606},  {0x88FC, 699},  {0x8940, 700}, {0x9872, 3570}, {0x9873, 95},  {0x989E, 95},
    {0x989F, 3571}, {0x9FFC, 4980}, {0xA040, 95},  {0xDFFF, 95},   {0xE03F, 95},  {0xE040, 4981},
    {0xEAA2, 6958}, {0xFFFF, 95},   {0x0000, 95},  {0x8041, 95},   {0xA041, 95},
    {0x81A0, 95},  // the white square is itself glyph 95
    // The further characters of code page 932, and the codes around them.
    {0x877E, 6959}, {0xEAA3, 6960}, {0xEAA4, 6961}, {0xEAA5, 95},   {0xEB40, 95},  {0xECFC, 95},
    {0xED3F, 95},   {0xED40, 6975}, {0xEDFC, 7162}, {0xEE40, 7163}, {0xEEEC, 7334}, {0xEEED, 95},
    {0xEEEE, 95},   {0xEEEF, 6962}, {0xEEF8, 6971}, {0xEEF9, 118},  {0xEEFA, 6972}, {0xEEFC, 6974},
    {0xEF40, 95},   {0xEFFC, 95},   {0xF040, 95},   {0xF9FC, 95},   {0xFA3F, 95},  {0xFA40, 6962},
    {0xFA49, 6971}, {0xFA4A, 544},  {0xFA53, 553},  {0xFA54, 118},  {0xFA55, 6972}, {0xFA57, 6974},
    {0xFA58, 587},  {0xFA59, 579},  {0xFA5A, 581},  {0xFA5B, 135},  {0xFA5C, 6975}, {0xFC4B, 7334},
    {0xFC4C, 95},   {0xFCFC, 95},   {0xFB7F, 95},
    // clang-format on
};

TEST(GlyphIndexTest, RangeBoundaries) {
    for (const IndexCase& c : BOUNDARY_CASES)
        EXPECT_EQ(GlyphIndex(c.code), c.want) << std::hex << "code " << c.code;
}

TEST(GlyphIndexTest, BadTrailBytesGive95WhateverTheLead) {
    const uint8_t leads[] = {0x81, 0x84, 0x87, 0x88, 0x99, 0x9F, 0xE0, 0xEA};
    for (uint8_t lead : leads) {
        for (int trail = 0; trail < 0x40; ++trail)
            EXPECT_EQ(GlyphIndex(static_cast<uint16_t>(lead << 8 | trail)), MISSING_GLYPH);
        for (uint8_t trail : {0x7F, 0xFD, 0xFE, 0xFF})
            EXPECT_EQ(GlyphIndex(static_cast<uint16_t>(lead << 8 | trail)), MISSING_GLYPH)
                << std::hex << int(lead) << " " << int(trail);
    }
    EXPECT_EQ(GlyphIndex(0x9920), MISSING_GLYPH);
    EXPECT_EQ(GlyphIndex(0x99FD), MISSING_GLYPH);
}

// The Shift-JIS code of JIS row `ku`, cell `ten` (both 1 to 94).
uint16_t ShiftJisOf(int ku, int ten) {
    int lead = ((ku - 1) >> 1) + (ku <= 62 ? 0x81 : 0xC1);
    int trail = (ku & 1) ? ten + (ten <= 63 ? 0x3F : 0x40) : ten + 0x9E;
    return static_cast<uint16_t>(lead << 8 | trail);
}

// The character CP932 names for the code, or 0.
uint32_t Cp932Character(iconv_t cd, uint16_t code) {
    char in[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    uint8_t out[4] = {};
    char* in_p = in;
    char* out_p = reinterpret_cast<char*>(out);
    size_t in_left = 2, out_left = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &in_p, &in_left, &out_p, &out_left) == static_cast<size_t>(-1) || in_left != 0) return 0;
    return uint32_t{out[0]} | uint32_t{out[1]} << 8 | uint32_t{out[2]} << 16 | uint32_t{out[3]} << 24;
}

TEST(GlyphIndexTest, EveryCodeGivesItsCharactersPlace) {
    iconv_t cd = iconv_open("UTF-32LE", "CP932");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1)) << "iconv has no CP932";
    // The font's first repertoire in JIS order: rows 1 to 8 and 16 to 84 of
    // JIS X 0208 as of 1983, and NEC row 13 except 13-63 (the Heisei era
    // sign).
    std::map<uint16_t, uint16_t> place;
    std::map<uint32_t, uint16_t> glyph_of_character;
    uint16_t next = 0;
    for (int ku = 1; ku <= 84; ++ku) {
        if ((ku > 8 && ku < 13) || ku == 14 || ku == 15) continue;
        for (int ten = 1; ten <= 94; ++ten) {
            if (ku == 13 && ten == 63) continue;
            if (ku == 84 && ten >= 5) continue;
            uint16_t code = ShiftJisOf(ku, ten);
            if (uint32_t character = Cp932Character(cd, code); character != 0) {
                glyph_of_character.emplace(character, next);
                place[code] = next++;
            }
        }
    }
    ASSERT_EQ(next, FIRST_CP932_GLYPH);
    // Then every other double-byte code CP932 maps, but for the user-defined
    // area, in code order with IBM's extensions (FAh to FCh) taken before
    // NEC's selection of them (EDh, EEh): a character met before keeps its
    // glyph.
    std::vector<uint32_t> codes;
    for (uint32_t code = 0x8140; code <= 0xECFC; ++code) codes.push_back(code);
    for (uint32_t code = 0xFA40; code <= 0xFCFC; ++code) codes.push_back(code);
    for (uint32_t code = 0xED40; code <= 0xF9FC; ++code) codes.push_back(code);
    for (uint32_t code : codes) {
        if (place.count(static_cast<uint16_t>(code)) || (code >= 0xF040 && code <= 0xF9FC)) continue;
        uint32_t character = Cp932Character(cd, static_cast<uint16_t>(code));
        if (character == 0) continue;
        auto [it, added] = glyph_of_character.emplace(character, next);
        if (added) ++next;
        place[static_cast<uint16_t>(code)] = it->second;
    }
    iconv_close(cd);
    ASSERT_EQ(next, FULL_WIDTH_GLYPHS);
    EXPECT_EQ(place.at(0x81A0), MISSING_GLYPH);  // the white square

    uint32_t wrong = 0;
    for (uint32_t code = 0; code <= 0xFFFF; ++code) {
        auto it = place.find(static_cast<uint16_t>(code));
        uint16_t want = it == place.end() ? MISSING_GLYPH : it->second;
        if (GlyphIndex(static_cast<uint16_t>(code)) != want && wrong++ < 10)
            ADD_FAILURE() << std::hex << "code " << code << std::dec << ": got " << GlyphIndex(code)
                          << ", want " << want;
    }
    EXPECT_EQ(wrong, 0u);
}

}  // namespace
