// SPDX-License-Identifier: MIT
// The program's entry: checks the command line (one path), turns it into
// the DOS form the program keeps, has the adapter put into graphics mode,
// the fonts loaded and the cell store set up, makes sure the document can
// be opened, and runs the viewer for ever, once per chosen document, naming
// the window after each. Every way out goes through Terminate. "--help" and
// "--version" answer on standard output and leave before the virtual PC is
// started.
#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "display/display.h"
#include "document/document.h"
#include "fonts/fonts.h"
#include "platform/debug_view.h"
#include "platform/platform.h"

namespace {

constexpr const char* USAGE =
    "Usage: yomitoria PATH\n"
    "Shows the Shift-JIS text file PATH full-screen on a virtual PC.\n"
    "\n"
    "The virtual PC is set up from the environment:\n"
    "  YT_VIDEO     window or headless (default: window when a display is reachable)\n"
    "  YT_ADAPTER   vga, ega, hercules or none (default: vga)\n"
    "  YT_MOUSE     on or off: whether a mouse driver is installed (default: on)\n"
    "  YT_EMS_KB    expanded memory in KB; 0 installs no manager (default: 8192)\n"
    "  YT_CONV_KB   conventional memory in KB left for the program's far blocks\n"
    "  YT_LPT1      file the bytes sent to LPT1 are appended to (default: LPT1.PRN)\n"
    "  YT_LPT2      the same for LPT2 (default: LPT2.PRN)\n"
    "  YT_LPT3      the same for LPT3 (default: LPT3.PRN)\n"
    "  YT_LPT4      the same for LPT4 (default: LPT4.PRN)\n"
    "  YT_DATA_DIR  where YT31.FNT, YT32.FNT and YT3.DIC are looked for after the current directory\n"
    "  YT_SCRIPT    an input script that feeds the keyboard and the mouse\n"
    "  YT_SCALE     window scale factor (default: fits the desktop)\n"
    "\n"
    "Keys: arrows, PgUp, PgDn, Home and End move through the text;\n"
    "  F opens another file, D the kanji dictionary, P prints, Q quits;\n"
    "  S searches for text (typed in Japanese through the desktop's input method),\n"
    "  N finds the next match, B the one before, G goes to a row by its number.\n"
    "  F1 or ? lists every key and click.\n"
    "Mouse: a click on a key-bar word runs its command, a click on the text moves\n"
    "  the cursor there; the wheel scrolls three rows a notch; dragging selects text\n"
    "  and copies it to the clipboard when let go, and Ctrl+C copies it again.\n"
    "\n"
    "yomitoria --help shows this text; yomitoria --version shows the version.\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs("yomitoria " YT_VERSION "\n", stdout);
        return 0;
    }
    if (argc != 2) Terminate(EXIT_ARGUMENT_COUNT);
    RegisterCellsDump(DumpCells);  // the host's one view into the program, for scripts

    // The argument as DOS shows it; a path document_info.path cannot hold is
    // refused rather than cut, which would name another file.
    size_t dos_length = DosPathOfArgument(argv[1], document_info.path, PATH_BYTES);
    if (dos_length >= PATH_BYTES) Terminate(EXIT_ARGUMENT_TOO_LONG);
    BuildTitle();
    // The service reads the title from the machine's memory: one near block
    // for it, taken before anything else and reused for every document.
    char* title_block = static_cast<char*>(DosAllocNear(TITLE_BYTES));
    TellWindowTitle(title_block);

    // The window's close button is a request the viewer looks at (interrupt
    // 2Fh AX=168Fh, DH=00h, DL=01h: enable the close command).
    Registers close;
    close.ax = 0x168F;
    close.dx = 0x0001;
    Int2F(close);

    DetectDisplayAdapter();
    if (display_info.adapter == NONE) Terminate(EXIT_NO_ADAPTER);
    if (!LoadFontsAndStore()) Terminate(EXIT_NO_FONT);
    ResetGraphicsController();

    // Only a probe: the viewer reads the document through the same open.
    DosFile* probe = DosOpen(document_info.path, "r, ccs=932");
    if (!probe) Terminate(EXIT_CANNOT_OPEN);
    DosClose(probe);

    for (;;) {
        RunViewer();
        BuildTitle();  // the file dialog has put a new name in document_info.path
        TellWindowTitle(title_block);
    }
}
