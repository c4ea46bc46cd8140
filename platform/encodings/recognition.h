// SPDX-License-Identifier: MIT
// Which encoding a document is in, judged from its first bytes alone: a
// pure function over bytes, so that the open of a document, the tests and
// the benchmarks all ask the same thing. Shift-JIS is also the answer for
// plain ASCII, for binary data and in any doubt: such a file is read as it
// stands.
#pragma once

#include <cstddef>
#include <cstdint>

enum DocumentEncoding : uint8_t {
    ENCODING_SHIFT_JIS = 0,  // also plain ASCII and binary data: read as they stand
    ENCODING_UTF8 = 1,
    ENCODING_EUC_JP = 2,
    ENCODING_ISO_2022_JP = 3,
    ENCODING_UTF16LE = 4,
    ENCODING_UTF16BE = 5,
};

// How much of a file recognition looks at.
constexpr size_t RECOGNITION_PREFIX_BYTES = 65536;

struct Recognition {
    DocumentEncoding encoding = ENCODING_SHIFT_JIS;
    uint32_t skip_bytes = 0;  // a byte-order mark, not part of the text
};

// The encoding of a file whose first bytes are prefix[0 .. size). A
// sequence cut by the end of the prefix counts neither way: it may be the
// prefix's cut or the end of a truncated file.
Recognition RecognizeEncoding(const uint8_t* prefix, size_t size);
