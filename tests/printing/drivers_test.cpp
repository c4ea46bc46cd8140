// SPDX-License-Identifier: MIT
// The three band drivers over small bands, byte for byte: the pin
// transposition, the last inked column, blank passes, the margins and line
// spacings of the Epson passes, the LaserJet's widths, absolute Y positions
// and doubled rows; and PrinterSendByte's port and its stop after an error.
#include "printing_fixture.h"

using namespace printing_test;

namespace {

const Bytes MARGIN_9 = B({ESC, 'P', ' ', ' ', ' ', ' '});
const Bytes MARGIN_24 = B({ESC, 'P', ' ', ' ', ' ', ' ', ' ', ' '});
const Bytes BLANK_9PIN_BAND = B({ESC, 'A', 8}) + CRLF + B({ESC, 'A', 8}) + CRLF + B({ESC, 'A', 2}) + CRLF;
const Bytes BLANK_24PIN_BAND = B({ESC, '3', 24}) + CRLF + B({ESC, '3', 16}) + CRLF;

class DriversTest : public PrintingFixture {
protected:
    void SetDot9(int line, int dot) { band()[line * 80 + dot / 8] |= static_cast<uint8_t>(0x80 >> dot % 8); }
    void SetDot24(int line, int dot) {
        band()[line * 160 + dot / 8] |= static_cast<uint8_t>(0x80 >> dot % 8);
    }
};

TEST_F(DriversTest, Epson9PinInkInByteZeroOfLineZero) {
    print_settings.model = EPSON9PIN;
    band()[0] = 0xA4;  // dots 0, 2 and 5: the last printer column is 5, so n = 6
    SendEpson9PinBand();
    Bytes want = MARGIN_9 + B({ESC, '*', 6, 6, 0}) + B({0x80, 0, 0x80, 0, 0, 0x80}) + B({ESC, 'A', 8}) +
                 CRLF + B({ESC, 'A', 8}) + CRLF + B({ESC, 'A', 2}) + CRLF;
    Bytes got = Capture();
    EXPECT_EQ(got, want) << FirstDifference(got, want);
}

TEST_F(DriversTest, Epson9PinTransposesEightLinesIntoOneColumnByte) {
    print_settings.model = EPSON9PIN;
    // Printer column 25 (band byte 3, bit 6): lines 0, 2 and 7 of pass 0,
    // line 9 of pass 1, the gap lines 16 and 17 of pass 2. Lines 18 to 23
    // lie in the band buffer but are no part of a 9-pin band.
    for (int line : {0, 2, 7, 9, 16, 17, 18, 23}) SetDot9(line, 25);
    SendEpson9PinBand();
    Bytes column_25(26, 0);
    auto pass = [&](uint8_t dots, uint8_t spacing) {
        column_25[25] = dots;
        return MARGIN_9 + B({ESC, '*', 6, 26, 0}) + column_25 + B({ESC, 'A', spacing}) + CRLF;
    };
    Bytes want = pass(0xA1, 8) + pass(0x40, 8) + pass(0xC0, 2);
    Bytes got = Capture();
    EXPECT_EQ(got, want) << FirstDifference(got, want);
}

TEST_F(DriversTest, Epson9PinDotInTheLastColumn) {
    print_settings.model = EPSON9PIN;
    SetDot9(17, 639);
    SendEpson9PinBand();
    Bytes columns(640, 0);
    columns[639] = 0x40;  // line 17 is the second pin of the last pass
    Bytes want = B({ESC, 'A', 8}) + CRLF + B({ESC, 'A', 8}) + CRLF + MARGIN_9 + B({ESC, '*', 6, 0x80, 0x02}) +
                 columns + B({ESC, 'A', 2}) + CRLF;
    Bytes got = Capture();
    EXPECT_EQ(got, want) << FirstDifference(got, want);
}

TEST_F(DriversTest, BlankBandsSendOnlyTheirLineFeeds) {
    // The LaserJet's scratch line (bytes 6400 on) holds garbage: no driver may read it as ink.
    std::memset(band() + BAND_SCRATCH_OFFSET, 0xFF, BAND_BUFFER_BYTES - BAND_SCRATCH_OFFSET);
    print_settings.model = EPSON9PIN;
    SendEpson9PinBand();
    EXPECT_EQ(Capture(), BLANK_9PIN_BAND);
    std::filesystem::remove(PortPath(0));
    print_settings.model = EPSON24PIN;
    SendEpson24PinBand();
    EXPECT_EQ(Capture(), BLANK_24PIN_BAND);
    std::filesystem::remove(PortPath(0));
    print_settings.model = LASERJET;
    SendLaserJetBand(0);
    EXPECT_EQ(Capture(), Bytes{});
}

TEST_F(DriversTest, Epson24PinDotAtTheRightEdge) {
    print_settings.model = EPSON24PIN;
    band()[159] = 0x01;  // line 0, band byte 159, bit 0: printer column 1279
    SendEpson24PinBand();
    Bytes data(3 * 1280, 0);
    data[3 * 1279] = 0x80;
    Bytes want =
        MARGIN_24 + B({ESC, '*', 39, 0, 5}) + data + B({ESC, '3', 24}) + CRLF + B({ESC, '3', 16}) + CRLF;
    Bytes got = Capture();
    EXPECT_EQ(got, want) << FirstDifference(got, want);
}

TEST_F(DriversTest, Epson24PinGroupsTheLinesOfEachPass) {
    print_settings.model = EPSON24PIN;
    // Column 9 (byte 1, bit 6): line 0 (first byte, bit 7), line 15 (second
    // byte, bit 0), line 16 (third byte, bit 7); line 39 falls in pass 1,
    // second byte, bit 0, and the pass's third byte stays 0.
    for (int line : {0, 15, 16, 39}) SetDot24(line, 9);
    SendEpson24PinBand();
    Bytes pass0(30, 0), pass1(30, 0);
    pass0[27] = 0x80, pass0[28] = 0x01, pass0[29] = 0x80;
    pass1[28] = 0x01;
    Bytes want = MARGIN_24 + B({ESC, '*', 39, 10, 0}) + pass0 + B({ESC, '3', 24}) + CRLF + MARGIN_24 +
                 B({ESC, '*', 39, 10, 0}) + pass1 + B({ESC, '3', 16}) + CRLF;
    Bytes got = Capture();
    EXPECT_EQ(got, want) << FirstDifference(got, want);
}

// The LaserJet's line positions: the digits between "*p217x" and "Y".
std::vector<int> YPositions(const Bytes& stream) {
    std::string text(stream.begin(), stream.end());
    const std::string prefix = "\x1B*p217x";
    std::vector<int> out;
    for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1)) {
        size_t digits = at + prefix.size();
        size_t end = text.find('Y', digits);
        if (end == std::string::npos) break;
        out.push_back(std::stoi(text.substr(digits, end - digits)));
    }
    return out;
}

// The width holds the last scaled dot that the last inked byte column can
// set: w = (5 (8W + 7) / 3 + 1) / 8 + 1. Dot 7 of byte column 0 becomes
// dots 11 and 12, in byte 1, so a band inked only in byte column 0 sends 2
// bytes, not the 5 (W + 1) / 3 = 1 of the DOS program, which lost that dot
// (a lone "." at the end of a line vanished).
TEST_F(DriversTest, LaserJetInkInByteColumnZero) {
    struct InkCase {
        const char* name;
        uint8_t byte0;
        Bytes scaled;
    };
    const InkCase cases[] = {
        {"dot 0: 300-dpi dots 0 and 1", 0x80, B({0xC0, 0x00})},
        {"dot 7: 300-dpi dots 11 and 12, past the first byte", 0x01, B({0x00, 0x18})},
    };
    print_settings.model = LASERJET;
    for (const InkCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(PortPath(0));
        band()[0] = c.byte0;
        SendLaserJetBand(0);
        Bytes row = S("\x1B*b2W") + c.scaled;
        Bytes want = S("\x1B*t300R") + S("\x1B*p217x300Y") + S("\x1B*r1A") + row + row + S("\x1B*rB");
        Bytes got = Capture();
        EXPECT_EQ(got, want) << FirstDifference(got, want);
    }
}

TEST_F(DriversTest, LaserJetScalesEachDotToTwoOfFive) {
    print_settings.model = LASERJET;
    // Dots 0..5 at 180 dpi: o = 0, 1, 3, 5, 6, 8, each with o + 1.
    band()[0] = 0xFC;
    band()[1] = 0x00;
    band()[2] = 0x01;  // dot 23: o = 38, its dot 39 in byte 4, so w = 5 bytes
    SendLaserJetBand(0);
    Bytes scaled = B({0xFF, 0xC0, 0x00, 0x00, 0x03});  // dots 0..9, then 38 and 39
    Bytes row = S("\x1B*b5W") + scaled;
    Bytes want = S("\x1B*t300R\x1B*p217x300Y\x1B*r1A") + row + row + S("\x1B*rB");
    Bytes got = Capture();
    EXPECT_EQ(got, want) << FirstDifference(got, want);
}

// Every dot of every byte column, at each place in the 3-byte groups the
// scaling works in: random lines against dot k becoming dots 5k/3 and
// 5k/3 + 1, one dot at a time. The last byte column is inked in the last
// line, so that every line is sent 267 bytes wide.
TEST_F(DriversTest, LaserJetScalesRandomLinesDotByDot) {
    print_settings.model = LASERJET;
    constexpr int LINES = 40, LINE_BYTES = 160, WIDTH = 267;
    uint32_t seed = 12345;
    for (int i = 0; i < LINES * LINE_BYTES; ++i) {
        seed = seed * 1103515245u + 12345u;
        band()[i] = static_cast<uint8_t>(seed >> 16);
    }
    band()[LINES * LINE_BYTES - 1] |= 0x01;
    Bytes want = S("\x1B*t300R");
    for (int line = 0; line < LINES; ++line) {
        Bytes scaled(WIDTH, 0);
        for (int k = 0; k < 8 * LINE_BYTES; ++k) {
            if (!(band()[line * LINE_BYTES + k / 8] & (0x80 >> k % 8))) continue;
            for (int o : {5 * k / 3, 5 * k / 3 + 1}) scaled[o / 8] |= static_cast<uint8_t>(0x80 >> o % 8);
        }
        Bytes row = S("\x1B*b267W") + scaled;
        want = want + S("\x1B*p217x" + std::to_string(5 * (180 + line) / 3) + "Y") + S("\x1B*r1A") + row + row;
    }
    want = want + S("\x1B*rB");
    SendLaserJetBand(0);
    Bytes got = Capture();
    EXPECT_EQ(got, want) << FirstDifference(got, want);
}

struct PositionCase {
    const char* name;
    uint16_t line_on_page;
    int ink_line;
    std::vector<int> first_positions;
    int last_position;
};

TEST_F(DriversTest, LaserJetYPositions) {
    const PositionCase cases[] = {
        {"first row of a page", 0, 1, {300, 301}, 301},
        {"40th row of a page", 39, 39, {2900, 2901, 2903}, 2965},
        {"second row, ink in line 2", 1, 2, {366, 368, 370}, 370},
    };
    print_settings.model = LASERJET;
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(band(), 0, BAND_BUFFER_BYTES);
        std::filesystem::remove(PortPath(0));
        SetDot24(c.ink_line, 100);
        SendLaserJetBand(c.line_on_page);
        std::vector<int> y = YPositions(Capture());
        ASSERT_EQ(y.size(), static_cast<size_t>(c.ink_line + 1))
            << "lines 0 to H, blank lines above H included";
        for (size_t i = 0; i < c.first_positions.size(); ++i)
            EXPECT_EQ(y[i], c.first_positions[i]) << "line " << i;
        EXPECT_EQ(y.back(), c.last_position);
    }
}

TEST_F(DriversTest, LaserJetWidths) {
    struct WidthCase {
        const char* name;
        int last_column;
        const char* count;
    };
    const WidthCase cases[] = {
        {"byte column 0", 0, "\x1B*b2W"},
        {"byte column 2", 2, "\x1B*b5W"},
        {"byte column 158", 158, "\x1B*b265W"},
        // Dot 1279 becomes dots 2131 and 2132: byte 266, the scratch line's
        // last; the DOS program's 266 bytes dropped the band's last dots.
        {"all 160 byte columns", 159, "\x1B*b267W"},
    };
    print_settings.model = LASERJET;
    for (const WidthCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(band(), 0, BAND_BUFFER_BYTES);
        std::filesystem::remove(PortPath(0));
        for (int j = 0; j <= c.last_column; ++j) band()[j] = 0xFF;
        SendLaserJetBand(0);
        std::string stream = [&] {
            Bytes b = Capture();
            return std::string(b.begin(), b.end());
        }();
        size_t first = stream.find(c.count);
        ASSERT_NE(first, std::string::npos);
        EXPECT_NE(stream.find(c.count, first + 1), std::string::npos) << "each line is sent twice";
        size_t data = first + std::strlen(c.count);
        int width = std::atoi(c.count + 3);
        // Full dots all across: every sent byte but the last is FFh.
        for (int i = 0; i + 1 < width; ++i) ASSERT_EQ(static_cast<uint8_t>(stream[data + i]), 0xFF) << i;
        EXPECT_NE(stream[data + width - 1], 0) << "the last byte sent holds the last dot";
    }
}

TEST_F(DriversTest, PrinterSendByteGoesToThePortOfTheSettings) {
    print_settings.port = 2;
    PrinterSendByte(0x41);
    PrinterSendByte(0x00);
    EXPECT_EQ(Capture(2), B({0x41, 0x00}));
    EXPECT_FALSE(std::filesystem::exists(PortPath(0)));
    EXPECT_EQ(printer_status.failed, 0);
}

TEST_F(DriversTest, APrinterErrorStopsTheBytes) {
    // The port's file lies in a directory that does not exist: the BIOS
    // answers every byte with time-out, I/O error and out of paper.
    machine_settings.lpt[0] = (dir_.path() / "missing" / "LPT1.PRN").string();
    PrinterSendByte(0x41);
    EXPECT_EQ(printer_status.failed, 1);
    EXPECT_EQ(printer_status.status & PRINTER_ERROR_BITS, PRINTER_ERROR_BITS);
    // Once failed, nothing more goes out, even when the port would work again.
    machine_settings.lpt[0] = PortPath(0).string();
    FlushPrinters();
    PrinterSendByte(0x42);
    EXPECT_EQ(Capture(), Bytes{});
}

}  // namespace
