// SPDX-License-Identifier: MIT
// A small stand-in for the viewer: it draws a pattern through the graphics
// controller's ports and VgaStore (or Hercules memory), then polls the mouse
// driver and the keyboard BIOS in turns as the viewer's loop does, writing
// every keystroke word and every new mouse cell and button word to a log
// file, until Esc. It looks at the close command (interrupt 2Fh AX=168Fh)
// as the viewer does, and leaves through the program's Quit when asked. Run headless with a script and in a
// window with real (xdotool) input, both logs and screens must match. Usage: yt_draw_and_poll LOG run,
// logging to LOG
//        yt_draw_and_poll --same-png A B   exit 0 when A and B have the same pixels
#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/core.h"
#include "platform/platform.h"
#include "platform/settings.h"
#include "support/png_file.h"

namespace {

Registers Call(void (*service)(Registers&), uint16_t ax, uint16_t cx = 0, uint16_t dx = 0) {
    Registers r;
    r.ax = ax;
    r.cx = cx;
    r.dx = dx;
    service(r);
    return r;
}

// Text cells of 8 x 19 dots, each filled with colour (column + row) mod 16,
// with a white dot at the cell's top left so the cell grid shows.
void DrawPlanar(int height) {
    WritePortWord(0x3CE, 0x0205);  // write mode 2: the CPU byte's low nibble is the colour
    for (int y = 0; y < height; y++) {
        for (int column = 0; column < 80; column++) {
            uint16_t offset = static_cast<uint16_t>(80 * y + column);
            uint8_t colour = static_cast<uint8_t>((column + y / 19) % 16);
            WritePortWord(0x3CE, 0xFF08);  // bit mask: all 8 dots
            VgaLoad(offset);
            VgaStore(offset, colour);
            if (y % 19 == 0) {
                WritePortWord(0x3CE, 0x8008);  // bit mask: the first dot only
                VgaLoad(offset);
                VgaStore(offset, 0x0F);
            }
        }
    }
    WritePortWord(0x3CE, 0x0005);  // back to write mode 0
    WritePortWord(0x3CE, 0xFF08);
}

// Hercules: lines interleaved over four banks; cells of 9 bytes' worth of
// stripes whose pattern changes with the text row (20 scanlines).
void DrawHercules() {
    WritePortByte(0x3BF, 0x01);  // graphics allowed
    WritePortByte(0x3B8, 0x0A);  // graphics, video on, page 0
    for (int y = 0; y < 348; y++) {
        uint16_t line = static_cast<uint16_t>(0x2000 * (y % 4) + 90 * (y / 4));
        for (int x = 0; x < 90; x++) {
            uint8_t pattern = (y / 20 + x) % 3 == 0 ? 0xFF : ((y / 20) % 2 ? 0xAA : 0x81);
            HerculesStore(static_cast<uint16_t>(line + x), pattern);
        }
    }
}

int SamePng(const char* a, const char* b) {
    yt_test::Picture pa, pb;
    if (!yt_test::ReadPicture(a, pa) || !yt_test::ReadPicture(b, pb)) {
        std::printf("cannot read %s or %s\n", a, b);
        return 1;
    }
    if (pa.width != pb.width || pa.height != pb.height) {
        std::printf("%s is %ux%u, %s is %ux%u\n", a, pa.width, pa.height, b, pb.width, pb.height);
        return 1;
    }
    for (size_t i = 0; i < pa.rgb.size(); i += 3) {
        if (std::memcmp(&pa.rgb[i], &pb.rgb[i], 3) != 0) {
            size_t pixel = i / 3;
            std::printf("first different pixel x=%zu y=%zu: %02X%02X%02X in %s, %02X%02X%02X in %s\n",
                        pixel % pa.width, pixel / pa.width, pa.rgb[i], pa.rgb[i + 1], pa.rgb[i + 2], a,
                        pb.rgb[i], pb.rgb[i + 1], pb.rgb[i + 2], b);
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--same-png") == 0) return SamePng(argv[2], argv[3]);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s LOG | --same-png A B\n", argv[0]);
        return 2;
    }
    std::FILE* log = std::fopen(argv[1], "w");
    if (!log) return 2;

    EnsureMachineStarted();
    switch (machine_settings.adapter) {
        case ADAPTER_HERCULES: DrawHercules(); break;
        case ADAPTER_EGA:
            Call(Int10, 0x0010);
            DrawPlanar(350);
            break;
        default:
            Call(Int10, 0x0012);
            DrawPlanar(480);
            break;
    }
    bool mouse = Call(Int33, 0x0000).ax == 0xFFFF;
    Call(Int2F, 0x168F, 0, 0x0001);  // enable the close command

    int last_column = -1, last_row = -1, last_buttons = -1;
    for (;;) {
        if (mouse) {
            Registers m = Call(Int33, 0x0003);
            int column = m.cx / 8, row = m.dx / 19, buttons = m.bx;
            if (column != last_column || row != last_row || buttons != last_buttons) {
                std::fprintf(log, "mouse %d %d %d\n", column, row, buttons);
                std::fflush(log);
                last_column = column;
                last_row = row;
                last_buttons = buttons;
            }
        }
        if (Call(Int2F, 0x168F, 0, 0x0100).ax == 0x0000) {  // the user asked to close
            Call(Int2F, 0x168F, 0, 0x0200);
            std::fclose(log);
            Terminate(EXIT_QUIT);
        }
        Registers peek = Call(Int16, 0x0100);
        if (peek.flags & FLAG_ZERO) continue;
        uint16_t word = Call(Int16, 0x0000).ax;
        std::fprintf(log, "key %04X\n", word);
        std::fflush(log);
        if (HighByte(word) == 0x01) break;
    }
    std::fclose(log);
    DosExit(0);
}
