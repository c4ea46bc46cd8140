// SPDX-License-Identifier: MIT
// Fuzz target of the dictionary reader: any "YT3.DIC", read for the record
// of an ordinal taken from the input's first two bytes (the rest is the
// file), and the on/kun split over the same bytes as a plain 160-byte
// record. Both buffers are checked to have been written within their size
// (AddressSanitizer) and to end their text before any stray byte: zeros
// after the first 0.
#include <cstring>

#include "dialogs/dialogs.h"
#include "fuzz/fuzz_common.h"
#include "platform/platform.h"

namespace {

// Canaries on both sides of each buffer.
struct Guarded {
    uint8_t before[16];
    char on[ON_BUFFER_BYTES];
    uint8_t middle[16];
    char kun[KUN_BUFFER_BYTES];
    uint8_t after[16];
};

void CheckBuffers(const Guarded& g) {
    for (int i = 0; i < 16; ++i)
        if (g.before[i] != 0xA5 || g.middle[i] != 0xA5 || g.after[i] != 0xA5) fuzz::Fail("a canary was hit");
    auto zeros_after_end = [](const char* text, size_t size) {
        const void* end = std::memchr(text, 0, size);
        if (!end) return true;
        for (const char* p = static_cast<const char*>(end); p < text + size; ++p)
            if (*p != 0) return false;
        return true;
    };
    if (!zeros_after_end(g.on, ON_BUFFER_BYTES)) fuzz::Fail("bytes left after the end of the on text");
    if (!zeros_after_end(g.kun, KUN_BUFFER_BYTES)) fuzz::Fail("bytes left after the end of the kun text");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartMachine("vga", "0", "500");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // The ordinals a level-1 kanji can have, 0 to 2964, and a few beyond.
    uint16_t ordinal = static_cast<uint16_t>((data[0] << 8 | data[1]) % 3000);
    fuzz::WriteFile("YT3.DIC", data + 2, size - 2);

    Guarded g;
    std::memset(&g, 0xA5, sizeof g);
    uint16_t read = ReadDictionaryReadings(ordinal, g.on, g.kun);
    CheckBuffers(g);
    if (read == 0 && (g.on[0] != 0 || g.kun[0] != 0)) fuzz::Fail("a failed read left readings");

    uint8_t record[DICTIONARY_RECORD_BYTES] = {};
    std::memcpy(record, data + 2, size - 2 < sizeof record ? size - 2 : sizeof record);
    std::memset(&g, 0xA5, sizeof g);
    SplitDictionaryRecord(record, g.on, g.kun);
    CheckBuffers(g);
    DosCloseAll();
    return 0;
}
