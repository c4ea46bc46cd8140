// The number of the full-width glyph of a Shift-JIS code. The font holds
// JIS X 0208 (the 1983 repertoire) and 82 NEC characters of row 13 packed
// without gaps: the non-kanji of rows 1 to 8 (524), row 13 (82), then the
// level-1 and level-2 kanji. Non-kanji are found by comparisons on the lead
// and trail byte, kanji by one multiplication: 188 trail positions per lead
// byte. Every code the font does not hold gives glyph 95, the white square.
#include "fonts/fonts.h"

namespace {

// Trail position within a lead byte's 188 codes: 40h-7Eh, then 80h-FCh.
inline uint16_t TrailPosition(uint8_t trail) { return trail < 0x80 ? trail - 0x40 : trail - 0x41; }

inline bool In(uint8_t t, uint8_t first, uint8_t last) { return t >= first && t <= last; }

uint16_t NonKanji(uint8_t lead, uint8_t t) {
    switch (lead) {
        case 0x81:
            if (In(t, 0x40, 0x7E)) return 0 + (t - 0x40);    // ideographic space to x
            if (In(t, 0x80, 0xAC)) return 63 + (t - 0x80);   // division sign to geta mark
            if (In(t, 0xB8, 0xBF)) return 108 + (t - 0xB8);  // set symbols
            if (In(t, 0xC8, 0xCE)) return 116 + (t - 0xC8);  // logic symbols
            if (In(t, 0xDA, 0xE8)) return 123 + (t - 0xDA);  // mathematical symbols
            if (In(t, 0xF0, 0xF7)) return 138 + (t - 0xF0);  // angstrom to pilcrow
            if (t == 0xFC) return 146;                       // large circle
            break;
        case 0x82:
            if (In(t, 0x4F, 0x58)) return 147 + (t - 0x4F);  // full-width digits
            if (In(t, 0x60, 0x79)) return 157 + (t - 0x60);  // full-width capitals
            if (In(t, 0x81, 0x9A)) return 183 + (t - 0x81);  // full-width small letters
            if (In(t, 0x9F, 0xF1)) return 209 + (t - 0x9F);  // hiragana
            break;
        case 0x83:
            if (In(t, 0x40, 0x7E)) return 292 + (t - 0x40);  // katakana to mi
            if (In(t, 0x80, 0x96)) return 355 + (t - 0x80);  // katakana mu to small ke
            if (In(t, 0x9F, 0xB6)) return 378 + (t - 0x9F);  // Greek capitals
            if (In(t, 0xBF, 0xD6)) return 402 + (t - 0xBF);  // Greek small letters
            break;
        case 0x84:
            if (In(t, 0x40, 0x60)) return 426 + (t - 0x40);  // Cyrillic capitals
            if (In(t, 0x70, 0x7E)) return 459 + (t - 0x70);  // Cyrillic small a to n
            if (In(t, 0x80, 0x91)) return 474 + (t - 0x80);  // Cyrillic small o to ya
            if (In(t, 0x9F, 0xBE)) return 492 + (t - 0x9F);  // box drawing
            break;
        case 0x87:                                           // NEC row 13
            if (In(t, 0x40, 0x5D)) return 524 + (t - 0x40);  // circled numbers, Roman numerals
            if (In(t, 0x5F, 0x75)) return 554 + (t - 0x5F);  // unit symbols
            if (In(t, 0x80, 0x9C)) return 577 + (t - 0x80);  // quotation marks to union
            break;
        default:
            break;
    }
    return MISSING_GLYPH;
}

}  // namespace

uint16_t GlyphIndex(uint16_t code) {
    uint8_t lead = HighByte(code);
    uint8_t trail = LowByte(code);
    if (trail < 0x40 || trail == 0x7F || trail >= 0xFD) return MISSING_GLYPH;

    if (code >= 0x889F && code <= 0x9872)  // level-1 kanji
        return static_cast<uint16_t>(512 + 188 * (lead - 0x88) + TrailPosition(trail));
    if (code >= 0x989F && code <= 0x9FFC)  // level-2 kanji, first part
        return static_cast<uint16_t>(3477 + 188 * (lead - 0x98) + TrailPosition(trail));
    if (code >= 0xE040 && code <= 0xEAA2)  // level-2 kanji, second part
        return static_cast<uint16_t>(4981 + 188 * (lead - 0xE0) + TrailPosition(trail));
    return NonKanji(lead, trail);
}
