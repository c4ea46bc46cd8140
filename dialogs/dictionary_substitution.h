// SPDX-License-Identifier: MIT
// DictionarySubstitution: the byte table through which every byte of
// "YT3.DIC" is stored; entry s is the plain byte of stored byte s. 21h ("!",
// the record end) stands for itself and no other stored byte gives 21h, so
// records end at the same byte in stored and plain form. The other bytes
// are XORed with 6Ch; 4Dh, which that would turn into 21h, stays itself.
// The program's reader uses DICTIONARY_SUBSTITUTION, the writer in tools/
// stores through DICTIONARY_SUBSTITUTION_INVERSE.
#pragma once

#include <array>
#include <cstdint>

constexpr uint8_t DICTIONARY_RECORD_END = 0x21;

constexpr std::array<uint8_t, 256> MakeDictionarySubstitution() {
    std::array<uint8_t, 256> table{};
    for (int s = 0; s < 256; ++s) table[s] = static_cast<uint8_t>(s ^ 0x6C);
    table[0x21] = 0x21;
    table[0x4D] = 0x4D;
    return table;
}

constexpr std::array<uint8_t, 256> MakeDictionarySubstitutionInverse() {
    std::array<uint8_t, 256> forward = MakeDictionarySubstitution();
    std::array<uint8_t, 256> inverse{};
    for (int s = 0; s < 256; ++s) inverse[forward[s]] = static_cast<uint8_t>(s);
    return inverse;
}

inline constexpr std::array<uint8_t, 256> DICTIONARY_SUBSTITUTION = MakeDictionarySubstitution();
inline constexpr std::array<uint8_t, 256> DICTIONARY_SUBSTITUTION_INVERSE =
    MakeDictionarySubstitutionInverse();

static_assert(DICTIONARY_SUBSTITUTION[0x21] == 0x21);
static_assert(DICTIONARY_SUBSTITUTION_INVERSE[0x4D] == 0x4D);
static_assert(DICTIONARY_SUBSTITUTION[DICTIONARY_SUBSTITUTION_INVERSE[0x83]] == 0x83);
