// SPDX-License-Identifier: MIT
// Lays a printer capture out on the printer's pages of US Letter size, one
// dot per pixel at the printer's dot pitch. ESC/P: the print head's position is
// tracked in 1/720 inch across and 1/1080 inch down (units in which every
// pitch and line spacing of 9-pin and 24-pin printers is whole), the paper
// is one fanfold of 11-inch forms starting at the top of the first, and a
// bit-image column prints its pins downward from the head's line. PCL: the
// cursor in 1/300 inch from the logical page's left edge, which on a
// portrait Letter sheet lies 75 dots (1/4 inch) in from the sheet's edge,
// and from the top margin, 150 dots (1/2 inch) down after a reset; raster
// rows go down one row at a time, and a reset or form feed ejects the sheet.
// A printer reset after a job (ESC @, ESC E) makes the next job start on a
// sheet of its own, as someone looking at the jobs wants them.
// Ref: Epson ESC/P Reference Manual; HP PCL 5 Printer Language Technical
//      Reference (parameterised escape syntax, raster graphics, logical page).
//
// Commands read, all others refused:
//     ESC/P   ESC @   ESC P   ESC A n   ESC 3 n   ESC * 6|39 nL nH data
//             CR  LF  FF  blank
//     PCL     ESC E   ESC *t#R   ESC *p#X   ESC *p#Y   ESC *r#A   ESC *rB|C
//             ESC *b#W data   ESC *b0M   CR  LF  FF
#include <langinfo.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>

#include "tools/printout/printout.h"

namespace printout {

namespace {

constexpr uint8_t ESC = 0x1B;
constexpr uint8_t CR = 0x0D;
constexpr uint8_t LF = 0x0A;
constexpr uint8_t FF = 0x0C;
constexpr uint8_t BLANK = 0x20;

std::string At(size_t offset) {
    char text[48];
    std::snprintf(text, sizeof text, "at byte %zu (0x%zX)", offset, offset);
    return text;
}

std::string ByteName(uint8_t b) {
    char text[24];
    if (b >= 0x21 && b < 0x7F)
        std::snprintf(text, sizeof text, "%02Xh '%c'", b, b);
    else
        std::snprintf(text, sizeof text, "%02Xh", b);
    return text;
}

// The dots of a length of paper (never negative), the nearest whole number
// with halves rounded up, as std::lround gives it: worked out here so that
// the program, which counts a job's sheets with this layout, needs nothing
// of the maths library, which its start would then load.
long PaperDots(double dots) {
    auto whole = static_cast<long>(dots);
    return dots - static_cast<double>(whole) >= 0.5 ? whole + 1 : whole;
}

// A sheet counted only (no_ink) keeps its size and no dots.
Page MakePage(int dpi_x, int dpi_y, bool no_ink) {
    Page page;
    page.width_dots = static_cast<int>(PaperDots(PAPER_WIDTH_INCHES * dpi_x));
    page.height_dots = static_cast<int>(PaperDots(PAPER_HEIGHT_INCHES * dpi_y));
    page.row_bytes = (page.width_dots + 7) / 8;
    if (!no_ink) page.bits.assign(static_cast<size_t>(page.row_bytes) * page.height_dots, 0);
    return page;
}

void Ink(Page& page, int x, int y) {
    if (!page.bits.empty()) SetPageDot(page, x, y);
}

// ---------------------------------------------------------------------------
// ESC/P.

enum EscpKind : uint8_t {
    ESCP_INIT,
    ESCP_PITCH_10,
    ESCP_SPACING_72,
    ESCP_SPACING_3,
    ESCP_IMAGE,
    ESCP_CR,
    ESCP_LF,
    ESCP_FF,
    ESCP_BLANK
};

struct EscpCommand {
    EscpKind kind = ESCP_INIT;
    uint8_t value = 0;     // n of ESC A / ESC 3, mode of ESC *
    uint16_t columns = 0;  // ESC *: nL + 256 nH
    size_t data = 0;       // ESC *: offset of the first data byte
};

constexpr uint8_t MODE_9PIN = 6;    // 90 dpi, 8 pins, one byte a column
constexpr uint8_t MODE_24PIN = 39;  // 180 dpi, 24 pins, three bytes a column

bool Tokenize(std::span<const uint8_t> in, std::vector<EscpCommand>& out, std::string& error) {
    size_t i = 0;
    auto need = [&](size_t count, const char* what) {
        if (i + count <= in.size()) return true;
        error = std::string(what) + " cut off by the end of the capture " + At(i);
        return false;
    };
    while (i < in.size()) {
        uint8_t b = in[i];
        EscpCommand command;
        if (b == CR || b == LF || b == FF || b == BLANK) {
            command.kind = b == CR ? ESCP_CR : b == LF ? ESCP_LF : b == FF ? ESCP_FF : ESCP_BLANK;
            out.push_back(command);
            ++i;
            continue;
        }
        if (b != ESC) {
            error = "text or control byte " + ByteName(b) + " " + At(i) +
                    ": only ESC/P bit images can be shown, not the printer's own characters";
            return false;
        }
        if (!need(2, "ESC command")) return false;
        uint8_t c = in[i + 1];
        switch (c) {
            case '@':
                command.kind = ESCP_INIT;
                i += 2;
                break;
            case 'P':
                command.kind = ESCP_PITCH_10;
                i += 2;
                break;
            case 'A':
            case '3':
                if (!need(3, c == 'A' ? "ESC A" : "ESC 3")) return false;
                command.kind = c == 'A' ? ESCP_SPACING_72 : ESCP_SPACING_3;
                command.value = in[i + 2];
                i += 3;
                break;
            case '*': {
                if (!need(5, "ESC *")) return false;
                uint8_t mode = in[i + 2];
                if (mode != MODE_9PIN && mode != MODE_24PIN) {
                    error = "ESC * bit-image mode " + std::to_string(mode) + " " + At(i) +
                            " is not one this viewer renders (6 and 39 only)";
                    return false;
                }
                command.kind = ESCP_IMAGE;
                command.value = mode;
                command.columns = static_cast<uint16_t>(in[i + 3] | in[i + 4] << 8);
                command.data = i + 5;
                size_t bytes = static_cast<size_t>(command.columns) * (mode == MODE_24PIN ? 3 : 1);
                i += 5;
                if (!need(bytes, "ESC * bit-image data")) return false;
                i += bytes;
                break;
            }
            default:
                error = "ESC/P command ESC " + ByteName(c) + " " + At(i) + " is not one this viewer reads";
                return false;
        }
        out.push_back(command);
    }
    return true;
}

// 9-pin or 24-pin from the bit-image modes, else from the line spacing
// commands (ESC A is the 9-pin program's, ESC 3 the 24-pin's).
Language EscpFamily(const std::vector<EscpCommand>& commands, std::string& error) {
    int mode = -1;
    for (const EscpCommand& c : commands) {
        if (c.kind != ESCP_IMAGE) continue;
        if (mode >= 0 && c.value != mode) {
            error = "the capture mixes 9-pin (ESC * 6) and 24-pin (ESC * 39) bit images";
            return LANGUAGE_UNKNOWN;
        }
        mode = c.value;
    }
    if (mode == MODE_9PIN) return LANGUAGE_ESCP_9PIN;
    if (mode == MODE_24PIN) return LANGUAGE_ESCP_24PIN;
    for (const EscpCommand& c : commands) {
        if (c.kind == ESCP_SPACING_72) return LANGUAGE_ESCP_9PIN;
        if (c.kind == ESCP_SPACING_3) return LANGUAGE_ESCP_24PIN;
    }
    return LANGUAGE_ESCP_9PIN;
}

// The fanfold: sheets appended as the paper moves on.
struct Fanfold {
    Printout& out;
    int64_t width = 0;  // dots of one sheet
    int64_t height = 0;
    void Plot(int64_t x, int64_t y) {
        if (x < 0 || y < 0 || x >= width) {
            ++out.clipped_dots;
            return;
        }
        size_t sheet = static_cast<size_t>(y / height);
        Reach(sheet);
        Ink(out.pages[sheet], static_cast<int>(x), static_cast<int>(y % height));
    }
    void Reach(size_t sheet) {
        while (out.pages.size() <= sheet) out.pages.push_back(MakePage(out.dpi_x, out.dpi_y, no_ink));
    }
    bool no_ink = false;
};

// The lowest pin (0 the top one) that inks a dot of the image on the
// sheet's width, or -1 when none does; the image starts at dot column
// first_x (never negative: the head only moves right of the left edge).
int LowestInkedPin(std::span<const uint8_t> in, const EscpCommand& c, int64_t first_x, int64_t width,
                   int bytes_per_column) {
    int64_t columns = std::min<int64_t>(c.columns, std::max<int64_t>(width - first_x, 0));
    uint8_t pins[3] = {};
    const uint8_t* data = in.data() + c.data;
    for (int64_t column = 0; column < columns; ++column)
        for (int byte = 0; byte < bytes_per_column; ++byte) pins[byte] |= data[column * bytes_per_column + byte];
    for (int byte = bytes_per_column - 1; byte >= 0; --byte)
        for (int k = 7; k >= 0; --k)
            if (pins[byte] & (0x80 >> k)) return 8 * byte + k;
    return -1;
}

void RenderEscp(std::span<const uint8_t> in, const std::vector<EscpCommand>& commands, bool no_ink,
                Printout& out) {
    bool pins24 = out.language == LANGUAGE_ESCP_24PIN;
    out.dpi_x = pins24 ? 180 : 90;
    out.dpi_y = pins24 ? 180 : 72;
    // Positions: x in 1/720 inch, y in 1/1080 inch.
    constexpr int64_t DEFAULT_SPACING = 180;  // 1/6 inch
    constexpr int64_t PITCH_10 = 72;          // a blank at 10 characters per inch
    const int64_t y_per_dot = 1080 / out.dpi_y;
    const int64_t x_per_column = 720 / out.dpi_x;
    const int64_t spacing_72 = pins24 ? 18 : 15;  // ESC A n: n/60 on 24-pin printers, n/72 on 9-pin
    const int64_t spacing_3 = pins24 ? 6 : 5;     // ESC 3 n: n/180 on 24-pin printers, n/216 on 9-pin
    const int64_t form_length = static_cast<int64_t>(PAPER_HEIGHT_INCHES * 1080);
    const int pins = pins24 ? 24 : 8;
    const int bytes_per_column = pins / 8;

    Fanfold fanfold{out, PaperDots(PAPER_WIDTH_INCHES * out.dpi_x),
                    PaperDots(PAPER_HEIGHT_INCHES * out.dpi_y), no_ink};
    int64_t x = 0;
    int64_t y = 0;
    int64_t spacing = DEFAULT_SPACING;
    // A reset ends the job before it: whatever comes after it starts at the
    // top of the next form, unless the paper is at the top of one already.
    bool job_ended = false;
    for (const EscpCommand& c : commands) {
        if (job_ended && c.kind != ESCP_INIT) {
            y = (y + form_length - 1) / form_length * form_length;
            x = 0;
            job_ended = false;
        }
        switch (c.kind) {
            case ESCP_INIT:
                spacing = DEFAULT_SPACING;
                job_ended = true;
                break;
            case ESCP_PITCH_10: break;
            case ESCP_SPACING_72: spacing = spacing_72 * c.value; break;
            case ESCP_SPACING_3: spacing = spacing_3 * c.value; break;
            case ESCP_CR: x = 0; break;
            case ESCP_LF:
                y += spacing;
                x = 0;
                break;
            case ESCP_FF:
                y = (y / form_length + 1) * form_length;
                x = 0;
                break;
            case ESCP_BLANK: x += PITCH_10; break;
            case ESCP_IMAGE: {
                int64_t top = y / y_per_dot;
                if (no_ink) {
                    // Counting: the image's dots matter only where they
                    // would reach a sheet beyond those reached so far.
                    if ((top + pins - 1) / fanfold.height >= static_cast<int64_t>(out.pages.size())) {
                        int lowest = LowestInkedPin(in, c, x / x_per_column, fanfold.width, bytes_per_column);
                        if (lowest >= 0) fanfold.Reach(static_cast<size_t>((top + lowest) / fanfold.height));
                    }
                    x += c.columns * x_per_column;
                    break;
                }
                for (uint16_t column = 0; column < c.columns; ++column) {
                    int64_t dot_x = (x + column * x_per_column) / x_per_column;
                    for (int byte = 0; byte < bytes_per_column; ++byte) {
                        uint8_t dots = in[c.data + static_cast<size_t>(column) * bytes_per_column + byte];
                        for (int k = 0; k < 8; ++k)
                            if (dots & (0x80 >> k)) fanfold.Plot(dot_x, top + 8 * byte + k);
                    }
                }
                x += c.columns * x_per_column;
                break;
            }
        }
    }
    // The sheets the paper has moved onto, blank ones included.
    int64_t end = y / y_per_dot;
    if (end > 0) fanfold.Reach(static_cast<size_t>((end + fanfold.height - 1) / fanfold.height - 1));
    // Broken off: the sheet under the head is only as far as the stream came.
    if (!out.error.empty() && !out.pages.empty())
        out.cut_page = static_cast<size_t>(end / fanfold.height) + 1 >= out.pages.size();
}

// ---------------------------------------------------------------------------
// PCL.

constexpr int PCL_DPI = 300;
constexpr int LOGICAL_PAGE_LEFT = 75;  // portrait Letter: 1/4 inch in from the sheet's edge
constexpr int TOP_MARGIN_DOTS = 150;   // Y = 0: the default top margin, 1/2 inch down
constexpr int PCL_LINE_DOTS = 50;      // LF at the default 6 lines per inch

struct PclState {
    int resolution = 75;  // raster dots per inch; 75 after a reset
    int64_t x = 0;        // cursor in 1/300 inch on the logical page
    int64_t y = 0;
    bool raster = false;  // raster graphics started
    int64_t raster_left = 0;
    bool marked = false;  // the sheet has had raster data
    bool no_ink = false;  // sheets are counted, not drawn
    Page page;
};

void Eject(PclState& s, Printout& out) {
    out.pages.push_back(std::move(s.page));
    s.page = MakePage(PCL_DPI, PCL_DPI, s.no_ink);
    s.marked = false;
}

void PlotPcl(PclState& s, Printout& out, int64_t x, int64_t y) {
    int64_t sheet_x = x + LOGICAL_PAGE_LEFT;
    int64_t sheet_y = y + TOP_MARGIN_DOTS;
    if (sheet_x < 0 || sheet_y < 0 || sheet_x >= s.page.width_dots || sheet_y >= s.page.height_dots) {
        ++out.clipped_dots;
        return;
    }
    Ink(s.page, static_cast<int>(sheet_x), static_cast<int>(sheet_y));
}

void RasterRow(PclState& s, Printout& out, const uint8_t* data, size_t count) {
    if (!s.raster) {
        // Raster data outside raster graphics starts it at the left edge.
        s.raster = true;
        s.raster_left = 0;
    }
    int scale = PCL_DPI / s.resolution;
    // A sheet with raster rows is ejected whatever their dots: counting
    // sheets needs none of them.
    for (size_t i = 0; i < count && !s.no_ink; ++i) {
        for (int k = 0; k < 8; ++k) {
            if (!(data[i] & (0x80 >> k))) continue;
            int64_t dot = static_cast<int64_t>(8 * i + k);
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                    PlotPcl(s, out, s.raster_left + dot * scale + dx, s.y + dy);
        }
    }
    s.y += scale;
    s.marked = true;
}

// Reads the stream into sheets; false where it breaks off (out.error says
// where), with the sheet in progress left in s.page.
bool ReadPcl(std::span<const uint8_t> in, Printout& out, PclState& s) {
    size_t i = 0;
    while (i < in.size()) {
        uint8_t b = in[i];
        if (b == CR) {
            s.x = 0;
            ++i;
            continue;
        }
        if (b == LF) {
            s.y += PCL_LINE_DOTS;
            ++i;
            continue;
        }
        if (b == FF) {
            Eject(s, out);
            s.x = 0;
            s.y = 0;
            s.raster = false;
            ++i;
            continue;
        }
        if (b != ESC) {
            out.error = "text or control byte " + ByteName(b) + " " + At(i) +
                        ": only PCL raster graphics can be shown, not the printer's own characters";
            return false;
        }
        size_t start = i;
        if (i + 1 >= in.size()) {
            out.error = "ESC cut off by the end of the capture " + At(i);
            return false;
        }
        uint8_t c = in[i + 1];
        if (c == 'E') {
            if (s.marked) Eject(s, out);
            // Everything back to its power-on state; the sheet stays loaded.
            Page page = std::move(s.page);
            bool no_ink = s.no_ink;
            s = PclState{};
            s.page = std::move(page);
            s.no_ink = no_ink;
            i += 2;
            continue;
        }
        if (c < 0x21 || c > 0x2F || i + 2 >= in.size() || in[i + 2] < 0x60 || in[i + 2] > 0x7E) {
            out.error = "PCL command ESC " + ByteName(c) + " " + At(i) + " is not one this viewer reads";
            return false;
        }
        uint8_t group = in[i + 2];
        i += 3;
        // Parameter fields: [sign] digits [. digits] letter; a lower-case
        // letter continues the command with another field, an upper-case
        // one ends it.
        for (;;) {
            int sign = 0;
            if (i < in.size() && (in[i] == '+' || in[i] == '-')) sign = in[i++] == '+' ? 1 : -1;
            int64_t value = 0;
            while (i < in.size() && in[i] >= '0' && in[i] <= '9') {
                value = value * 10 + (in[i++] - '0');
                if (value > 1000000000) value = 1000000000;
            }
            if (i < in.size() && in[i] == '.') {
                ++i;
                while (i < in.size() && in[i] >= '0' && in[i] <= '9') ++i;
            }
            if (i >= in.size()) {
                out.error = "PCL command cut off by the end of the capture " + At(start);
                return false;
            }
            uint8_t letter = in[i++];
            bool last = letter >= 0x40 && letter <= 0x5E;
            if (!last && !(letter >= 0x60 && letter <= 0x7E)) {
                out.error = "malformed PCL command " + At(start);
                return false;
            }
            uint8_t key = last ? letter : static_cast<uint8_t>(letter - 0x20);
            // The command as an error names it, made only for one.
            auto name = [&] {
                return std::string("ESC ") + static_cast<char>(c) + static_cast<char>(group) +
                       std::to_string(sign < 0 ? -value : value) + static_cast<char>(key);
            };
            if (c == '*' && group == 't' && key == 'R') {
                if (value != 75 && value != 100 && value != 150 && value != 300) {
                    out.error = name() + " " + At(start) + ": raster resolution not one of 75, 100, 150, 300";
                    return false;
                }
                if (!s.raster) s.resolution = static_cast<int>(value);
            } else if (c == '*' && group == 'p' && (key == 'X' || key == 'Y')) {
                // Moving the cursor ends raster graphics.
                s.raster = false;
                int64_t& axis = key == 'X' ? s.x : s.y;
                axis = sign == 0 ? value : axis + sign * value;
            } else if (c == '*' && group == 'r' && key == 'A') {
                if (!s.raster) {
                    s.raster = true;
                    s.raster_left = value == 1 ? s.x : 0;
                }
            } else if (c == '*' && group == 'r' && (key == 'B' || key == 'C')) {
                s.raster = false;
            } else if (c == '*' && group == 'b' && key == 'M') {
                if (value != 0) {
                    out.error =
                        name() + " " + At(start) + ": compressed raster data is not one this viewer reads";
                    return false;
                }
            } else if (c == '*' && group == 'b' && key == 'W') {
                if (in.size() - i < static_cast<size_t>(value)) {
                    out.error = "raster data of " + name() + " cut off by the end of the capture " + At(start);
                    return false;
                }
                RasterRow(s, out, in.data() + i, static_cast<size_t>(value));
                i += static_cast<size_t>(value);
            } else {
                out.error = "PCL command " + name() + " " + At(start) + " is not one this viewer reads";
                return false;
            }
            if (last) break;
        }
    }
    return true;
}

// A stream that breaks off keeps the sheets before the break, and the sheet
// in progress as far as it came (a printer prints it at its time-out).
void RenderPcl(std::span<const uint8_t> in, bool no_ink, Printout& out) {
    out.dpi_x = PCL_DPI;
    out.dpi_y = PCL_DPI;
    PclState s;
    s.no_ink = no_ink;
    s.page = MakePage(PCL_DPI, PCL_DPI, no_ink);
    bool whole = ReadPcl(in, out, s);
    if (s.marked) {
        out.unejected_page = whole;
        out.cut_page = !whole;
        Eject(s, out);
    }
}

}  // namespace

bool PageDot(const Page& page, int x, int y) {
    if (x < 0 || y < 0 || x >= page.width_dots || y >= page.height_dots) return false;
    return page.bits[static_cast<size_t>(y) * page.row_bytes + x / 8] & (0x80 >> (x % 8));
}

void SetPageDot(Page& page, int x, int y) {
    page.bits[static_cast<size_t>(y) * page.row_bytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
}

const char* LanguageName(Language language) {
    switch (language) {
        case LANGUAGE_ESCP_9PIN: return "Epson ESC/P, 9-pin bit images (ESC * 6, 90 x 72 dpi)";
        case LANGUAGE_ESCP_24PIN: return "Epson ESC/P, 24-pin bit images (ESC * 39, 180 x 180 dpi)";
        case LANGUAGE_PCL: return "HP PCL raster graphics (300 dpi)";
        default: return "unknown";
    }
}

Language DetectLanguage(std::span<const uint8_t> capture, std::string& why) {
    if (capture.empty()) {
        why = "the capture is empty";
        return LANGUAGE_UNKNOWN;
    }
    size_t i = 0;
    while (i < capture.size() && (capture[i] == CR || capture[i] == LF || capture[i] == FF)) ++i;
    if (i == capture.size()) {
        why = "the capture holds only line and form feeds, no printer command";
        return LANGUAGE_UNKNOWN;
    }
    if (capture[i] != ESC || i + 1 >= capture.size()) {
        why = "the capture does not start with an ESC/P or PCL command (first byte " + ByteName(capture[i]) +
              ")";
        return LANGUAGE_UNKNOWN;
    }
    uint8_t c = capture[i + 1];
    bool pcl = c == 'E' || (c >= 0x21 && c <= 0x2F && i + 2 < capture.size() && capture[i + 2] >= 0x60 &&
                            capture[i + 2] <= 0x7E);
    if (pcl) return LANGUAGE_PCL;
    // A stream that breaks off later (a job cut short) is told by what
    // comes before the break.
    std::vector<EscpCommand> commands;
    std::string broken;
    if (!Tokenize(capture, commands, broken) && commands.empty()) {
        why = broken;
        return LANGUAGE_UNKNOWN;
    }
    return EscpFamily(commands, why);
}

namespace {

Printout Render(std::span<const uint8_t> capture, bool no_ink) {
    Printout out;
    out.language = DetectLanguage(capture, out.error);
    if (out.language == LANGUAGE_UNKNOWN) return out;
    if (out.language == LANGUAGE_PCL) {
        RenderPcl(capture, no_ink, out);
        return out;
    }
    // Up to the break, if the stream breaks off: the paper has moved on
    // as far as the commands before it took it.
    std::vector<EscpCommand> commands;
    Tokenize(capture, commands, out.error);
    RenderEscp(capture, commands, no_ink, out);
    return out;
}

}  // namespace

Printout RenderCapture(std::span<const uint8_t> capture) { return Render(capture, false); }

size_t CountSheets(std::span<const uint8_t> capture) { return Render(capture, true).pages.size(); }

// glibc's LC_PAPER gives the paper's height and width in millimetres (the C
// locale's are A4's, 297 x 210; US Letter is 279 x 216). A locale that is
// not installed gives none, and A4 is taken then, as it is by a C library
// without the category (musl, emscripten's).
Paper LocalePaper() {
    Paper paper = PAPER_A4;
#ifdef LC_PAPER
    // The category is set from the environment only while it is read, and
    // put back as it was (glibc keeps what it loaded for a later call).
    const char* current = std::setlocale(LC_PAPER, nullptr);
    std::string before = current ? current : "C";
    if (!std::setlocale(LC_PAPER, "")) return paper;
    // A word item comes back in the low 32 bits of the pointer.
    auto height_mm = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(nl_langinfo(_NL_PAPER_HEIGHT)));
    auto width_mm = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(nl_langinfo(_NL_PAPER_WIDTH)));
    if (height_mm == 279 && width_mm == 216) paper = PAPER_LETTER;
    std::setlocale(LC_PAPER, before.c_str());
#endif
    return paper;
}

bool PaperByName(const std::string& name, Paper& paper) {
    for (const Paper& known : {PAPER_A4, PAPER_LETTER}) {
        if (name == known.name) {
            paper = known;
            return true;
        }
    }
    return false;
}

}  // namespace printout
