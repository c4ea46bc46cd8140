// SPDX-License-Identifier: MIT
// The printer drivers: each turns the band buffer of one document row into
// the command language of its printer and sends it a byte at a time through
// the BIOS printer service (interrupt 17h) to the port of print_settings.
// The Epson drivers transpose the band into vertical pin columns in the
// printer line buffer and send each pass as an ESC/P bit image, then feed
// the paper by an exact amount; the LaserJet driver scales the band from
// 180 to 300 dots per inch and sends PCL raster rows at absolute positions.
// Ref: Epson ESC/P Reference Manual (ESC P, ESC A, ESC 3, ESC *);
//      HP LaserJet II Technical Reference (ESC *t R, *p X Y, *r A, *b W, *r B).
//
// Bytes of one Epson pass (9-pin; the 24-pin pass differs where noted):
//     1B 50 20 20 20 20           ESC P, 10 cpi, 4 blanks: 0.4 inch margin (24-pin: 6 blanks)
//     1B 2A 06 nL nH              ESC * 6: n columns at 90 dpi (24-pin: 27h, 180 dpi)
//     n bytes                     one per column, bit 7 the top pin (24-pin: 3 n bytes)
//     1B 41 08 | 1B 41 02         ESC A n: line spacing n/72 inch (24-pin: ESC 3 n, n/180)
//     0D 0A                       CR LF
// A blank pass sends only its line spacing and CR LF.
//
// Bytes of one LaserJet band (lines 0 to H, w bytes a row):
//     1B 2A 74 33 30 30 52        ESC *t300R
//     per line: ESC *p217x <Y> Y, ESC *r1A, twice ESC *b <w> W and w bytes
//     1B 2A 72 42                 ESC *rB
#include <cstring>

#include "printing/printing.h"

namespace {

constexpr uint8_t ESC = 0x1B;
constexpr uint8_t CR = 0x0D;
constexpr uint8_t LF = 0x0A;

constexpr uint16_t EPSON9_LINE_BYTES = 80;    // band bytes per raster line, 16-dot geometry
constexpr uint16_t EPSON24_LINE_BYTES = 160;  // 24-dot geometry
constexpr uint16_t EPSON9_COLUMNS = 640;
constexpr uint16_t EPSON24_COLUMNS = 1280;
constexpr uint16_t BAND_LINES_24 = 40;  // raster lines of a 24-dot band

// LaserJet: the scaled line has 267 bytes; Y counts 1/300 inch.
constexpr uint16_t LASERJET_BAND_BYTES = 6400;
constexpr uint16_t LASERJET_SCRATCH_BYTES = 267;
constexpr uint16_t LASERJET_LEFT_DOTS = 217;      // 1/300 inch from the left
constexpr uint16_t LASERJET_TOP_LINES_180 = 180;  // the page's first row 1 inch down
constexpr uint16_t ROWS_PER_PAGE = 40;

// The DOS program handed every byte over and dropped the status. Here a
// status with an error bit (off line, out of paper, no printer, a port that
// cannot take bytes) stops the job: nothing more is sent until the next
// job, and the page loop tells the user. Inline in the drivers' loops, so
// that a byte the port takes at once costs no call of its own.
[[gnu::always_inline]] inline void SendByte(uint8_t byte) {
    if (printer_status.failed) return;
    Registers r;
    r.ax = MakeWord(0x00, byte);  // print character AL, status in AH
    r.dx = static_cast<uint16_t>(print_settings.port);
    Int17(r);
    uint8_t status = HighByte(r.ax);
    if (status & PRINTER_ERROR_BITS) [[unlikely]] {
        printer_status.failed = 1;
        printer_status.status = status;
    }
}

void SendBytes(const uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) SendByte(bytes[i]);
}

void SendText(const char* text) {
    for (; *text; ++text) SendByte(static_cast<uint8_t>(*text));
}

// Decimal digits without sign, leading zeros or blanks.
void SendDecimal(uint16_t value) {
    char digits[6] = {};
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0) SendByte(static_cast<uint8_t>(digits[--count]));
}

// The dots of band byte column j in LINES (at most 8) raster lines from
// first_line down, as one 8 x 8 bit matrix: the first line in the top
// byte, lines beyond LINES blank.
template <uint16_t LINES>
[[gnu::always_inline]] inline uint64_t GatherGroup(const uint8_t* band, uint16_t line_bytes, uint16_t first_line,
                                                   uint16_t j) {
    static_assert(LINES <= 8);
    const uint8_t* column = band + first_line * line_bytes + j;
    uint64_t x = 0;
#pragma GCC unroll 8
    for (uint16_t k = 0; k < LINES; ++k) x |= uint64_t{column[k * line_bytes]} << (56 - 8 * k);
    return x;
}

// The matrix transposed by swapping ever larger blocks across the diagonal
// (2 x 2 bits, then 4 x 4, then 8 x 8): byte i from the top is then dot
// column i of the band byte, its bit 7 from the group's first line.
[[gnu::always_inline]] inline uint64_t TransposeGroup(uint64_t x) {
    uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
    x = x ^ t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
    x = x ^ t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
    return x ^ t ^ (t << 28);
}

// Byte i from the top of a transposed group.
[[gnu::always_inline]] inline uint8_t ColumnByte(uint64_t group, int i) {
    return static_cast<uint8_t>(group >> (56 - 8 * i));
}

// The 8 printer columns of a transposed group, the top byte first.
[[gnu::always_inline]] inline void StoreColumns(uint8_t* columns, uint64_t group) {
    uint64_t in_order = __builtin_bswap64(group);
    std::memcpy(columns, &in_order, 8);
}

// Dot k of a 180-dpi line becomes dots 5k/3 and 5k/3 + 1 of the 300-dpi
// line. Every 3 band bytes (24 dots) become exactly 5 scaled bytes (40
// dots), so a line is scaled 3 bytes at a time through a table of what each
// value of the group's first, second and third byte sets among the 40 dots
// (bit 39 the first); the line's last band byte starts a group of its own,
// which fills the last 2 of the 267 scaled bytes.
struct LaserJetScaleTable {
    uint64_t dots[3][256] = {};
};

constexpr LaserJetScaleTable MakeLaserJetScaleTable() {
    LaserJetScaleTable table;
    for (int position = 0; position < 3; ++position) {
        for (int value = 0; value < 256; ++value) {
            uint64_t dots = 0;
            for (int bit = 0; bit < 8; ++bit) {
                if (!(value & (0x80 >> bit))) continue;
                int o = 5 * (8 * position + bit) / 3;
                dots |= uint64_t{1} << (39 - o);
                dots |= uint64_t{1} << (38 - o);
            }
            table.dots[position][value] = dots;
        }
    }
    return table;
}

constexpr LaserJetScaleTable LASERJET_SCALE = MakeLaserJetScaleTable();

void ScaleLaserJetLine(const uint8_t* line, uint8_t* scratch) {
    constexpr uint16_t GROUPS = EPSON24_LINE_BYTES / 3;  // 53, and one byte over
    static_assert(GROUPS * 5 + 2 == LASERJET_SCRATCH_BYTES);
    auto group_dots = [line](uint16_t g) {
        return LASERJET_SCALE.dots[0][line[3 * g]] | LASERJET_SCALE.dots[1][line[3 * g + 1]] |
               LASERJET_SCALE.dots[2][line[3 * g + 2]];
    };
    // A group's 5 bytes as one 8-byte store, the 3 blank bytes after them
    // overwritten by the next group; the last group's store would pass the
    // end of the line, and takes its 5 bytes one by one.
    for (uint16_t g = 0; g + 1 < GROUPS; ++g) {
        uint64_t in_order = __builtin_bswap64(group_dots(g) << 24);
        std::memcpy(scratch + 5 * g, &in_order, 8);
    }
    uint64_t last_group = group_dots(GROUPS - 1);
    for (int b = 0; b < 5; ++b) scratch[5 * (GROUPS - 1) + b] = static_cast<uint8_t>(last_group >> (32 - 8 * b));
    uint64_t dots = LASERJET_SCALE.dots[0][line[3 * GROUPS]];
    scratch[5 * GROUPS] = static_cast<uint8_t>(dots >> 32);
    scratch[5 * GROUPS + 1] = static_cast<uint8_t>(dots >> 24);
}

void SendEpsonPass(const uint8_t* margin, size_t margin_bytes, uint8_t graphics_mode,
                   uint16_t bytes_per_column, uint16_t columns, const uint8_t (&spacing)[3]) {
    const uint8_t* line_buffer = print_buffers.printer_line_buffer;
    // n: one past the last printer column with a dot.
    uint16_t n = 0;
    for (uint32_t i = static_cast<uint32_t>(columns) * bytes_per_column; i > 0; --i) {
        if (line_buffer[i - 1] != 0) {
            n = static_cast<uint16_t>((i - 1) / bytes_per_column + 1);
            break;
        }
    }
    if (n > 0) {
        SendBytes(margin, margin_bytes);
        const uint8_t command[] = {ESC, '*', graphics_mode, LowByte(n), HighByte(n)};
        SendBytes(command, sizeof command);
        SendBytes(line_buffer, static_cast<size_t>(n) * bytes_per_column);
    }
    SendBytes(spacing, sizeof spacing);
    const uint8_t line_end[] = {CR, LF};
    SendBytes(line_end, sizeof line_end);
}

}  // namespace

void PrinterSendByte(uint8_t byte) { SendByte(byte); }

void CheckPrinterStatus() {
    // Asked after the job's last byte: the port writes out what it still
    // holds before it answers, so a job whose end could not be written is
    // told as a failure too, not only one whose bytes came back refused.
    Registers r;
    r.ax = MakeWord(0x02, 0x00);  // read status, in AH
    r.dx = static_cast<uint16_t>(print_settings.port);
    Int17(r);
    uint8_t status = HighByte(r.ax);
    if ((status & PRINTER_ERROR_BITS) && !printer_status.failed) {
        printer_status.failed = 1;
        printer_status.status = status;
    }
}

void SendEpson9PinBand() {
    constexpr uint8_t MARGIN[] = {ESC, 'P', ' ', ' ', ' ', ' '};
    // 8/72, 8/72 and 2/72 inch: 18/72, one text row.
    constexpr uint8_t SPACING[3][3] = {{ESC, 'A', 8}, {ESC, 'A', 8}, {ESC, 'A', 2}};
    const uint8_t* band = print_buffers.band_buffer;
    uint8_t* line_buffer = print_buffers.printer_line_buffer;
    for (uint16_t pass = 0; pass < 3; ++pass) {
        // The last pass takes only the two gap lines 16 and 17.
        uint16_t first_line = static_cast<uint16_t>(8 * pass);
        for (uint16_t j = 0; j < EPSON9_LINE_BYTES; ++j) {
            uint64_t dots = pass == 2 ? GatherGroup<2>(band, EPSON9_LINE_BYTES, first_line, j)
                                      : GatherGroup<8>(band, EPSON9_LINE_BYTES, first_line, j);
            StoreColumns(line_buffer + 8 * j, TransposeGroup(dots));
        }
        SendEpsonPass(MARGIN, sizeof MARGIN, 6, 1, EPSON9_COLUMNS, SPACING[pass]);
    }
}

void SendEpson24PinBand() {
    constexpr uint8_t MARGIN[] = {ESC, 'P', ' ', ' ', ' ', ' ', ' ', ' '};
    // 24/180 and 16/180 inch: 40/180, one text row.
    constexpr uint8_t SPACING[2][3] = {{ESC, '3', 24}, {ESC, '3', 16}};
    const uint8_t* band = print_buffers.band_buffer;
    uint8_t* line_buffer = print_buffers.printer_line_buffer;
    for (uint16_t pass = 0; pass < 2; ++pass) {
        // Pass 1 takes lines 24 to 39: its third byte of every column is 0.
        uint16_t first_line = static_cast<uint16_t>(24 * pass);
        for (uint16_t j = 0; j < EPSON24_LINE_BYTES; ++j) {
            // The 8 printer columns of band byte j, three bytes each, one
            // from each group of 8 lines.
            static_assert(BAND_LINES_24 == 24 + 16);
            uint64_t groups[3] = {
                TransposeGroup(GatherGroup<8>(band, EPSON24_LINE_BYTES, first_line, j)),
                TransposeGroup(GatherGroup<8>(band, EPSON24_LINE_BYTES, static_cast<uint16_t>(first_line + 8), j)),
                pass == 0 ? TransposeGroup(GatherGroup<8>(band, EPSON24_LINE_BYTES, 16, j)) : 0,
            };
            uint8_t* columns = line_buffer + 24 * j;
#pragma GCC unroll 8
            for (int k = 0; k < 8; ++k) {
                columns[3 * k] = ColumnByte(groups[0], k);
                columns[3 * k + 1] = ColumnByte(groups[1], k);
                columns[3 * k + 2] = ColumnByte(groups[2], k);
            }
        }
        SendEpsonPass(MARGIN, sizeof MARGIN, 39, 3, EPSON24_COLUMNS, SPACING[pass]);
    }
}

void SendLaserJetBand(uint16_t line_on_page) {
    uint8_t* band = print_buffers.band_buffer;
    // The ink's extent: the rightmost byte column W and the lowest line H.
    // Every line's bytes are or-ed into one line of 8-byte words: its last
    // byte with a dot is W.
    constexpr uint16_t LINE_WORDS = EPSON24_LINE_BYTES / 8;
    uint64_t ink[LINE_WORDS] = {};
    int32_t last_line = -1;
    for (uint16_t i = 0; i < LASERJET_BAND_BYTES / EPSON24_LINE_BYTES; ++i) {
        uint64_t line_ink = 0;
        for (uint16_t w = 0; w < LINE_WORDS; ++w) {
            uint64_t word;
            std::memcpy(&word, band + i * EPSON24_LINE_BYTES + 8 * w, 8);
            ink[w] |= word;
            line_ink |= word;
        }
        if (line_ink != 0) last_line = i;
    }
    if (last_line < 0) return;
    uint8_t ink_bytes[EPSON24_LINE_BYTES];
    std::memcpy(ink_bytes, ink, sizeof ink_bytes);
    int32_t last_column = EPSON24_LINE_BYTES - 1;
    while (ink_bytes[last_column] == 0) --last_column;
    // Enough bytes to hold the last scaled dot that byte column W can set:
    // its dot 8W + 7 becomes dots o and o + 1 with o = 5 (8W + 7) / 3. The
    // DOS program sent 5 (W + 1) / 3 bytes, which cut off up to five scaled
    // dots of the last inked column (a closing "." vanished).
    uint16_t last_dot = static_cast<uint16_t>(5 * (8 * last_column + 7) / 3 + 1);
    uint16_t width_bytes = static_cast<uint16_t>(last_dot / 8 + 1);
    if (width_bytes > LASERJET_SCRATCH_BYTES) width_bytes = LASERJET_SCRATCH_BYTES;

    SendText("\x1B*t300R");
    uint8_t* scratch = band + BAND_SCRATCH_OFFSET;
    for (uint16_t i = 0; i <= last_line; ++i) {
        // Lines are 1/180 inch apart; the page's first row starts 1 inch down.
        uint32_t line_180 = static_cast<uint32_t>(ROWS_PER_PAGE) * line_on_page + i + LASERJET_TOP_LINES_180;
        uint16_t y_300 = static_cast<uint16_t>(5 * line_180 / 3);
        SendText("\x1B*p");
        SendDecimal(LASERJET_LEFT_DOTS);
        SendByte('x');
        SendDecimal(y_300);
        SendByte('Y');
        SendText("\x1B*r1A");

        ScaleLaserJetLine(band + i * EPSON24_LINE_BYTES, scratch);
        // Sent twice: each 180-dpi line becomes two 300-dpi rows.
        for (int copy = 0; copy < 2; ++copy) {
            SendText("\x1B*b");
            SendDecimal(width_bytes);
            SendByte('W');
            SendBytes(scratch, width_bytes);
        }
    }
    SendText("\x1B*rB");
}
