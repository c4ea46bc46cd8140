// SPDX-License-Identifier: MIT
// What the host writes for scripts and tests: a PNG of the screen at the
// adapter's native resolution (one PNG pixel per screen pixel, 8-bit RGB,
// the same pixels the window shows before scaling), and the cells dump, the
// text of the view the program registered into its store
// (platform/debug_view.h), the one thing the host asks of the program.
//
// A screen is a few colours in long runs, and text repeats from one pixel
// row to the next, so the PNG is written here rather than by a general
// encoder: every row with the Up filter (what did not change from the row
// above becomes zero bytes), deflated as runs of the byte before (distance
// 1) and literals in one block of the fixed Huffman codes, row by row into
// IDAT chunks of 64 KB. That takes about a
// millisecond where zlib's fastest setting took several. The two checksums
// (a chunk's CRC-32, the stream's Adler-32) are computed here too, so the
// host needs no zlib (nor does a build where zlib is not to be had).
// Ref: PNG (ISO/IEC 15948) sections 5, 9.2, 11.2 and annex D; RFC 1950
// (zlib stream, Adler-32) and RFC 1951 sections 3.1.1 and 3.2.6 (fixed
// Huffman codes).
#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/host.h"
#include "platform/debug_view.h"
#include "platform/host_seam.h"

namespace {

// CRC-32 of PNG's chunks (polynomial EDB88320h, reflected), a byte a step
// through a table of the 256 bytes' remainders: a chunk is what deflate
// made of its rows, a few kilobytes for a screen.
struct CrcTable {
    uint32_t entry[256];
};
constexpr CrcTable MakeCrcTable() {
    CrcTable table{};
    for (uint32_t n = 0; n < 256; n++) {
        uint32_t c = n;
        for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table.entry[n] = c;
    }
    return table;
}
constexpr CrcTable CRC_TABLE = MakeCrcTable();

// `crc` is the running value as PNG stores it (0 before the first byte).
uint32_t Crc32(uint32_t crc, const uint8_t* p, size_t n) {
    uint32_t c = ~crc;
    for (size_t i = 0; i < n; i++) c = CRC_TABLE.entry[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return ~c;
}

// Adler-32 of the filtered rows (1 before the first byte): the two sums are
// taken modulo 65521 once per 5552 bytes, the most that cannot overflow 32
// bits in between.
uint32_t Adler32(uint32_t adler, const uint8_t* p, size_t n) {
    constexpr uint32_t BASE = 65521;
    constexpr size_t MOST_BEFORE_MODULO = 5552;
    uint32_t a = adler & 0xFFFF;
    uint32_t b = adler >> 16;
    while (n > 0) {
        size_t step = std::min(n, MOST_BEFORE_MODULO);
        for (size_t i = 0; i < step; i++) {
            a += p[i];
            b += a;
        }
        a %= BASE;
        b %= BASE;
        p += step;
        n -= step;
    }
    return (b << 16) | a;
}

// Bits into bytes, least significant bit first, as deflate packs them, into
// a buffer the caller keeps large enough; whole 32-bit groups are stored.
struct BitWriter {
    uint8_t* at;
    uint64_t bits = 0;
    int count = 0;

    void Put(uint32_t value, int width) {
        bits |= uint64_t{value} << count;
        count += width;
        if (count >= 32) {
            for (int i = 0; i < 4; i++) *at++ = static_cast<uint8_t>(bits >> (8 * i));
            bits >>= 32;
            count -= 32;
        }
    }
    void Flush() {
        for (; count > 0; count -= 8) {
            *at++ = static_cast<uint8_t>(bits);
            bits >>= 8;
        }
        count = 0;
    }
};

// The fixed literal/length code of symbol 0-287: Huffman codes are sent
// most significant bit first, so each is kept reversed for the
// least-significant-first stream.
struct FixedCode {
    uint16_t bits;
    uint8_t width;
};
struct FixedCodes {
    FixedCode symbol[288];
};
constexpr FixedCodes MakeFixedCodes() {
    FixedCodes codes{};
    for (uint32_t s = 0; s < 288; s++) {
        uint32_t code = s < 144 ? 0x30 + s : s < 256 ? 0x190 + s - 144 : s < 280 ? s - 256 : 0xC0 + s - 280;
        int width = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
        uint32_t reversed = 0;
        for (int i = 0; i < width; i++) reversed |= ((code >> i) & 1) << (width - 1 - i);
        codes.symbol[s] = {static_cast<uint16_t>(reversed), static_cast<uint8_t>(width)};
    }
    return codes;
}
constexpr FixedCodes FIXED_CODES = MakeFixedCodes();

inline void PutSymbol(BitWriter& w, uint32_t symbol) {
    w.Put(FIXED_CODES.symbol[symbol].bits, FIXED_CODES.symbol[symbol].width);
}

// A copy of the byte before, `length` (3-258) times: its length code and
// extra bits, then distance code 0 (distance 1, five zero bits).
void PutRun(BitWriter& w, uint32_t length) {
    static constexpr uint16_t BASE[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                          31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static constexpr uint8_t EXTRA[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                          2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    int code = 28;
    while (BASE[code] > length) code--;
    PutSymbol(w, 257 + static_cast<uint32_t>(code));
    if (EXTRA[code] > 0) w.Put(length - BASE[code], EXTRA[code]);
    w.Put(0, 5);
}

// The IDAT chunks of one zlib stream: one final block of fixed codes, fed a
// filtered row at a time. A literal takes at most 9 bits and a run less
// than one a byte, so a row of n bytes needs at most n * 9 / 8 + 8 bytes
// of room; a chunk is written out when the next row might not fit.
struct IdatWriter {
    static constexpr size_t CHUNK_BYTES = 65536;
    std::FILE* file;
    bool ok = true;
    uint32_t adler = 1;  // adler32 of no bytes
    std::vector<uint8_t> chunk;
    BitWriter w{nullptr};

    IdatWriter(std::FILE* f, size_t row_bytes) : file(f), chunk(CHUNK_BYTES + row_bytes * 9 / 8 + 64) {
        chunk[0] = 0x78;  // deflate, 32 KB window
        chunk[1] = 0x01;  // no dictionary, fastest; 7801h is a multiple of 31
        w.at = chunk.data() + 2;
        w.Put(1, 1);  // final block
        w.Put(1, 2);  // fixed Huffman codes
    }
    size_t Used() const { return static_cast<size_t>(w.at - chunk.data()); }
    void WriteOut();
    void Row(const uint8_t* p, size_t n);
    void Finish();
};

void PutBigEndian(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; i++) at[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

void WriteChunk(std::FILE* file, bool& ok, const char* type, const uint8_t* body, size_t size) {
    uint8_t head[8];
    PutBigEndian(head, static_cast<uint32_t>(size));
    std::copy(type, type + 4, head + 4);
    uint32_t crc = Crc32(0, head + 4, 4);
    if (size > 0) crc = Crc32(crc, body, size);
    uint8_t tail[4];
    PutBigEndian(tail, crc);
    ok = ok && std::fwrite(head, 1, 8, file) == 8 &&
         (size == 0 || std::fwrite(body, 1, size, file) == size) && std::fwrite(tail, 1, 4, file) == 4;
}

void IdatWriter::WriteOut() {
    WriteChunk(file, ok, "IDAT", chunk.data(), Used());
    w.at = chunk.data();  // the bits short of a whole 32 stay in the writer
}

// The first position from `i` on whose byte is not `b` (n when none is),
// eight bytes a step.
size_t RunEnd(const uint8_t* p, size_t i, size_t n, uint8_t b) {
    const uint64_t all_b = 0x0101010101010101u * b;
    while (i + 8 <= n) {
        uint64_t eight;
        std::memcpy(&eight, p + i, 8);
        uint64_t differ = eight ^ all_b;
        if (differ != 0) return i + static_cast<size_t>(std::countr_zero(differ) / 8);  // little-endian
        i += 8;
    }
    while (i < n && p[i] == b) i++;
    return i;
}

void IdatWriter::Row(const uint8_t* p, size_t n) {
    if (Used() > CHUNK_BYTES) WriteOut();
    adler = Adler32(adler, p, n);
    size_t i = 0;
    while (i < n) {
        uint8_t b = p[i];
        PutSymbol(w, b);
        size_t end = RunEnd(p, i + 1, n, b);
        size_t run = end - i - 1;
        i = end;
        while (run >= 3) {
            uint32_t length = static_cast<uint32_t>(std::min<size_t>(run, 258));
            if (run - length > 0 && run - length < 3) length -= 3;  // leave a tail that is a run
            PutRun(w, length);
            run -= length;
        }
        for (; run > 0; run--) PutSymbol(w, b);
    }
}

void IdatWriter::Finish() {
    PutSymbol(w, 256);  // end of block
    w.Flush();
    PutBigEndian(w.at, adler);
    w.at += 4;
    WriteOut();
}

}  // namespace

bool WriteSnapshot(const std::string& path) {
    // The picture a band of lines at a time: a whole screen of pixels would
    // be more than a megabyte of fresh memory for every snapshot.
    constexpr int BAND_LINES = 16;
    std::vector<uint32_t> band(static_cast<size_t>(SCREEN_MAX_PIXELS / SCREEN_MAX_LINES) * BAND_LINES);
    int width = 0, height = 0;
    RenderScreenLines(band.data(), 0, BAND_LINES, width, height);
    if (width <= 0 || height <= 0 || width * height > SCREEN_MAX_PIXELS) return false;

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool ok = std::fwrite("\x89PNG\r\n\x1A\n", 1, 8, file) == 8;
    uint8_t header[13] = {0, 0, 0, 0, 0, 0, 0,
                          0, 8, 2, 0, 0, 0};  // 8-bit, truecolour, deflate, adaptive filters, no interlace
    PutBigEndian(header, static_cast<uint32_t>(width));
    PutBigEndian(header + 4, static_cast<uint32_t>(height));
    WriteChunk(file, ok, "IHDR", header, sizeof header);

    // Each row as its filter type byte and RGB bytes: every row less the
    // row above (2, Up; above the first, PNG counts a row of zeros), a byte
    // at a time with no borrow between them (each lane's top bit kept apart).
    const size_t row_bytes = static_cast<size_t>(width) * 3;
    std::vector<uint32_t> above(static_cast<size_t>(width), 0);
    std::vector<uint8_t> filtered(row_bytes + 1);
    filtered[0] = 2;
    IdatWriter idat(file, row_bytes + 1);
    for (int y = 0; y < height; y++) {
        if (y > 0 && y % BAND_LINES == 0) RenderScreenLines(band.data(), y, BAND_LINES, width, height);
        const uint32_t* row = band.data() + static_cast<size_t>(y % BAND_LINES) * width;
        uint8_t* out = filtered.data() + 1;
        for (int x = 0; x < width; x++, out += 3) {
            uint32_t a = row[x], b = above[x];
            uint32_t d = ((a | 0x80808080u) - (b & 0x7F7F7F7Fu)) ^ ((a ^ ~b) & 0x80808080u);
            out[0] = static_cast<uint8_t>(d >> 16);
            out[1] = static_cast<uint8_t>(d >> 8);
            out[2] = static_cast<uint8_t>(d);
        }
        idat.Row(filtered.data(), filtered.size());
        std::copy(row, row + width, above.begin());
    }
    idat.Finish();
    ok = ok && idat.ok;
    WriteChunk(file, ok, "IEND", nullptr, 0);
    if (std::fclose(file) != 0) ok = false;
    return ok;
}

// The program's own view of its rows (platform/debug_view.h): false when
// the program registered none, or the file cannot be written.
bool WriteCellsDump(const std::string& path) {
    std::string text;
    if (!MachineCellsDump(text)) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (std::fclose(file) != 0) ok = false;
    return ok;
}
