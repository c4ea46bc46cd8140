// SPDX-License-Identifier: MIT
// The keyboard BIOS: interrupt 16h and the keyboard interrupt's translation
// of a key press into a keystroke word. The buffer is the BIOS data area's
// own: head at 0040:001Ah, tail at 0040:001Ch, sixteen slots from 001Eh
// wrapping at 003Eh, with no copy anywhere else, so a program that writes
// head, tail and a slot directly meets the host's key presses in the same
// place. One slot always stays free, so a full buffer holds 15 keystrokes
// and drops the next, as the BIOS does (with a beep we leave out).
// Interrupt 16h AH=13h is the DBCS shift control of a Japanese DOS's
// front-end processor: bit 7 of its shift status turns kana-kanji
// conversion on, which the host answers by taking the desktop's committed
// text (its input method) as keystrokes of scan code 0. A front-end
// processor in a graphics mode could not draw its composition over the
// program's screen, so this one hands it over instead (AX=1302h, this
// machine's own function): the program draws it in its field.
// Ref: IBM PC/AT Technical Reference, "Keyboard Scan Codes" and "INT 16h";
//      Ralf Brown's Interrupt List, INT 16h/AH=13h (DOS/V DBCS shift control).
#include <cstring>

#include "platform/host_seam.h"
#include "platform/machine_internal.h"
#include "platform/platform.h"
#include "platform/printer.h"
#include "platform/settings.h"
#include "platform/shift_jis_bytes.h"

FrontEndProcessor front_end_processor;

namespace {

constexpr uint8_t SHIFT_ANY = SHIFT_LEFT | SHIFT_RIGHT;
constexpr uint8_t SHIFT_CAPSLOCK = 0x40;  // 0040:0017h bit 6

uint16_t NextSlot(uint16_t offset) {
    offset = static_cast<uint16_t>(offset + 2);
    return offset >= BDA_KEYBOARD_END ? BDA_KEYBOARD_FIRST : offset;
}

bool BufferEmpty() { return BdaWord(BDA_KEYBOARD_HEAD) == BdaWord(BDA_KEYBOARD_TAIL); }

uint16_t WordAtHead() { return BdaWord(BdaWord(BDA_KEYBOARD_HEAD)); }

// One row per scan code of the main block: the ASCII byte plain and with
// Shift, and the keystroke words with Ctrl and with Alt (0: no keystroke).
// US layout. Letters are marked by lower-case plain bytes (Caps Lock).
struct KeyRow {
    uint8_t plain;
    uint8_t shifted;
    uint16_t ctrl;
    uint16_t alt;
};
// clang-format off
constexpr KeyRow MAIN_KEYS[0x3A] = {
    /* 00 */ {0,    0,    0,      0     }, /* 01 Esc */ {0x1B, 0x1B, 0x011B, 0     },
    /* 02 1 */ {'1', '!', 0,      0x7800}, /* 03 2 */ {'2', '@', 0x0300, 0x7900},
    /* 04 3 */ {'3', '#', 0,      0x7A00}, /* 05 4 */ {'4', '$', 0,      0x7B00},
    /* 06 5 */ {'5', '%', 0,      0x7C00}, /* 07 6 */ {'6', '^', 0x071E, 0x7D00},
    /* 08 7 */ {'7', '&', 0,      0x7E00}, /* 09 8 */ {'8', '*', 0,      0x7F00},
    /* 0A 9 */ {'9', '(', 0,      0x8000}, /* 0B 0 */ {'0', ')', 0,      0x8100},
    /* 0C - */ {'-', '_', 0x0C1F, 0x8200}, /* 0D = */ {'=', '+', 0,      0x8300},
    /* 0E BS */ {0x08, 0x08, 0x0E7F, 0    }, /* 0F Tab */ {0x09, 0,  0,      0     },
    /* 10 q */ {'q', 'Q', 0x1011, 0x1000}, /* 11 w */ {'w', 'W', 0x1117, 0x1100},
    /* 12 e */ {'e', 'E', 0x1205, 0x1200}, /* 13 r */ {'r', 'R', 0x1312, 0x1300},
    /* 14 t */ {'t', 'T', 0x1414, 0x1400}, /* 15 y */ {'y', 'Y', 0x1519, 0x1500},
    /* 16 u */ {'u', 'U', 0x1615, 0x1600}, /* 17 i */ {'i', 'I', 0x1709, 0x1700},
    /* 18 o */ {'o', 'O', 0x180F, 0x1800}, /* 19 p */ {'p', 'P', 0x1910, 0x1900},
    /* 1A [ */ {'[', '{', 0x1A1B, 0     }, /* 1B ] */ {']', '}', 0x1B1D, 0     },
    /* 1C Enter */ {0x0D, 0x0D, 0x1C0A, 0 }, /* 1D Ctrl */ {0, 0,    0,      0     },
    /* 1E a */ {'a', 'A', 0x1E01, 0x1E00}, /* 1F s */ {'s', 'S', 0x1F13, 0x1F00},
    /* 20 d */ {'d', 'D', 0x2004, 0x2000}, /* 21 f */ {'f', 'F', 0x2106, 0x2100},
    /* 22 g */ {'g', 'G', 0x2207, 0x2200}, /* 23 h */ {'h', 'H', 0x2308, 0x2300},
    /* 24 j */ {'j', 'J', 0x240A, 0x2400}, /* 25 k */ {'k', 'K', 0x250B, 0x2500},
    /* 26 l */ {'l', 'L', 0x260C, 0x2600}, /* 27 ; */ {';', ':', 0,      0     },
    /* 28 ' */ {'\'', '"', 0,     0     }, /* 29 ` */ {'`', '~', 0,      0     },
    /* 2A LShift */ {0, 0,  0,      0     }, /* 2B \ */ {'\\', '|', 0x2B1C, 0    },
    /* 2C z */ {'z', 'Z', 0x2C1A, 0x2C00}, /* 2D x */ {'x', 'X', 0x2D18, 0x2D00},
    /* 2E c */ {'c', 'C', 0x2E03, 0x2E00}, /* 2F v */ {'v', 'V', 0x2F16, 0x2F00},
    /* 30 b */ {'b', 'B', 0x3002, 0x3000}, /* 31 n */ {'n', 'N', 0x310E, 0x3100},
    /* 32 m */ {'m', 'M', 0x320D, 0x3200}, /* 33 , */ {',', '<', 0,      0     },
    /* 34 . */ {'.', '>', 0,      0     }, /* 35 / */ {'/', '?', 0,      0     },
    /* 36 RShift */ {0, 0,  0,      0     }, /* 37 KP* */ {'*', '*', 0,     0     },
    /* 38 Alt */ {0,    0,    0,      0     }, /* 39 Space */ {' ', ' ', 0x3920, 0x3920},
};

// Keypad keys 47h to 53h: the cursor word, the digit word (NumLock), the
// Ctrl word (0: none under function 00h).
struct KeypadRow {
    uint16_t cursor;
    uint16_t digit;
    uint16_t ctrl;
};
constexpr KeypadRow KEYPAD_KEYS[0x0D] = {
    /* 47 Home */ {0x4700, 0x4737, 0x7700}, /* 48 Up    */ {0x4800, 0x4838, 0     },
    /* 49 PgUp */ {0x4900, 0x4939, 0x8400}, /* 4A -     */ {0x4A2D, 0x4A2D, 0     },
    /* 4B Left */ {0x4B00, 0x4B34, 0x7300}, /* 4C 5     */ {0,      0x4C35, 0     },
    /* 4D Right*/ {0x4D00, 0x4D36, 0x7400}, /* 4E +     */ {0x4E2B, 0x4E2B, 0     },
    /* 4F End  */ {0x4F00, 0x4F31, 0x7500}, /* 50 Down  */ {0x5000, 0x5032, 0     },
    /* 51 PgDn */ {0x5100, 0x5133, 0x7600}, /* 52 Ins   */ {0x5200, 0x5230, 0     },
    /* 53 Del  */ {0x5300, 0x532E, 0     },
};
// clang-format on

uint16_t MainKeyWord(uint8_t scan, uint8_t shift) {
    const KeyRow& key = MAIN_KEYS[scan];
    if (shift & SHIFT_ALT) return key.alt;
    if (shift & SHIFT_CTRL) return key.ctrl;
    bool letter = key.plain >= 'a' && key.plain <= 'z';
    bool upper = (shift & SHIFT_ANY) != 0;
    if (letter && (shift & SHIFT_CAPSLOCK)) upper = !upper;
    uint8_t ascii = upper ? key.shifted : key.plain;
    if (scan == 0x0F && upper) return 0x0F00;  // Shift+Tab: back tab
    if (ascii == 0) return 0;
    return MakeWord(scan, ascii);
}

// The function keys F1 to F10 (3Bh to 44h): plain 3Bh..44h, Shift 54h..5Dh,
// Ctrl 5Eh..67h, Alt 68h..71h in the scan byte, ASCII 00h.
uint16_t FunctionKeyWord(uint8_t scan, uint8_t shift) {
    uint8_t n = static_cast<uint8_t>(scan - 0x3B);
    if (shift & SHIFT_ALT) return MakeWord(static_cast<uint8_t>(0x68 + n), 0);
    if (shift & SHIFT_CTRL) return MakeWord(static_cast<uint8_t>(0x5E + n), 0);
    if (shift & SHIFT_ANY) return MakeWord(static_cast<uint8_t>(0x54 + n), 0);
    return MakeWord(scan, 0);
}

// A grey cursor key reaches here as its keypad scan code without
// SHIFT_NUMLOCK: the BIOS ignores NumLock for the E0-prefixed keys, so the
// host clears that bit for them. NumLock and Shift together give the
// cursor function again, as on the PC.
uint16_t KeypadWord(uint8_t scan, uint8_t shift) {
    const KeypadRow& key = KEYPAD_KEYS[scan - 0x47];
    if (shift & SHIFT_ALT) return 0;  // Alt+keypad composes a character code: not modelled, dropped
    if (shift & SHIFT_CTRL) return key.ctrl;
    bool digits = ((shift & SHIFT_NUMLOCK) != 0) != ((shift & SHIFT_ANY) != 0);
    return digits ? key.digit : key.cursor;
}

uint16_t KeystrokeWord(uint8_t scan, uint8_t shift) {
    if (scan < 0x3A) return MainKeyWord(scan, shift);
    if (scan >= 0x3B && scan <= 0x44) return FunctionKeyWord(scan, shift);
    if (scan >= 0x47 && scan <= 0x53) return KeypadWord(scan, shift);
    return 0;  // Caps Lock, NumLock, Scroll Lock, F11, F12, releases: no keystroke
}

}  // namespace

void ResetKeyboard() {
    SetBdaWord(BDA_KEYBOARD_HEAD, BDA_KEYBOARD_FIRST);
    SetBdaWord(BDA_KEYBOARD_TAIL, BDA_KEYBOARD_FIRST);
    *BdaAddress(BDA_SHIFT_FLAGS) = 0;
    bool converting = front_end_processor.shift_status & DBCS_KANJI_CONVERSION;
    uint16_t serial = front_end_processor.serial;
    front_end_processor = {};
    front_end_processor.serial = static_cast<uint16_t>(serial + 1);
    if (converting) HostTextInput(0);
}

bool MachineKeyStroke(uint16_t word) {
    EnsureMachineStarted();
    uint16_t tail = BdaWord(BDA_KEYBOARD_TAIL);
    uint16_t next = NextSlot(tail);
    if (next == BdaWord(BDA_KEYBOARD_HEAD)) return false;  // buffer full: the keystroke is lost
    SetBdaWord(tail, word);
    SetBdaWord(BDA_KEYBOARD_TAIL, next);
    return true;
}

bool MachineKeyboardFull() {
    EnsureMachineStarted();
    return NextSlot(BdaWord(BDA_KEYBOARD_TAIL)) == BdaWord(BDA_KEYBOARD_HEAD);
}

bool MachineTextInputOn() { return (front_end_processor.shift_status & DBCS_KANJI_CONVERSION) != 0; }

namespace {

// A byte offset into the composition, moved back to the start of the
// character it falls in and kept within the text.
uint8_t CharacterOffset(const char* text, size_t bytes, size_t offset) {
    size_t at = 0;
    while (at < bytes && at < offset) {
        size_t width = IsSjisLead(static_cast<uint8_t>(text[at])) ? 2 : 1;
        if (at + width > offset) break;
        at += width;
    }
    return static_cast<uint8_t>(at);
}

void ClearComposition() {
    FrontEndProcessor& fep = front_end_processor;
    if (fep.composition_bytes == 0 && fep.segment_bytes == 0 && fep.caret == 0) return;
    fep.composition_bytes = 0;
    fep.caret = fep.segment_start = fep.segment_bytes = 0;
    fep.serial = static_cast<uint16_t>(fep.serial + 1);
}

}  // namespace

void MachineComposition(const char* shift_jis, size_t bytes, size_t caret, size_t segment_start,
                        size_t segment_bytes) {
    EnsureMachineStarted();
    if (!MachineTextInputOn() || bytes == 0) {
        ClearComposition();
        return;
    }
    FrontEndProcessor& fep = front_end_processor;
    // Whole characters only: a lead byte left without its trail goes too.
    size_t limit = bytes < COMPOSITION_BYTES ? bytes : COMPOSITION_BYTES;
    size_t kept = CharacterOffset(shift_jis, limit, limit);
    uint8_t start = CharacterOffset(shift_jis, kept, segment_start);
    uint8_t end = CharacterOffset(shift_jis, kept, segment_start + segment_bytes);
    FrontEndProcessor next = fep;
    std::memset(next.composition, 0, sizeof next.composition);
    std::memcpy(next.composition, shift_jis, kept);
    next.composition_bytes = static_cast<uint8_t>(kept);
    next.caret = CharacterOffset(shift_jis, kept, caret);
    next.segment_start = end > start ? start : 0;
    next.segment_bytes = static_cast<uint8_t>(end > start ? end - start : 0);
    if (next.composition_bytes == fep.composition_bytes && next.caret == fep.caret &&
        next.segment_start == fep.segment_start && next.segment_bytes == fep.segment_bytes &&
        std::memcmp(next.composition, fep.composition, kept) == 0)
        return;
    next.serial = static_cast<uint16_t>(fep.serial + 1);
    fep = next;
}

void MachineKeyEvent(uint8_t scan_code, uint8_t shift_flags) {
    EnsureMachineStarted();
    *BdaAddress(BDA_SHIFT_FLAGS) = shift_flags;
    uint16_t word = KeystrokeWord(scan_code, shift_flags);
    if (word != 0) MachineKeyStroke(word);
}

bool MachineKeyboardEmpty() {
    EnsureMachineStarted();
    return BufferEmpty();
}

void Int16(Registers& r) {
    EnsureMachineStarted();
    switch (HighByte(r.ax)) {
        case 0x00: {  // read keystroke: AX = word, removed; waits while the buffer is empty
            FlushPrinters();
            while (BufferEmpty()) {
                HostPoll(POLL_KEY_WAIT);
                CheckMachineStop();
                StartStopWatcher();
            }
            r.ax = WordAtHead();
            SetBdaWord(BDA_KEYBOARD_HEAD, NextSlot(BdaWord(BDA_KEYBOARD_HEAD)));
            break;
        }
        case 0x01:  // peek: ZF set when empty, else AX = the waiting word, left in the buffer
            FlushPrinters();
            if (BufferEmpty()) HostPoll(POLL_KEYBOARD);
            CheckMachineStop();
            StartStopWatcher();
            if (BufferEmpty()) {
                r.flags |= FLAG_ZERO;
            } else {
                r.ax = WordAtHead();
                r.flags &= static_cast<uint16_t>(~FLAG_ZERO);
            }
            break;
        case 0x02:  // shift flags: AL = 0040:0017h
            r.ax = MakeWord(HighByte(r.ax), *BdaAddress(BDA_SHIFT_FLAGS));
            break;
        case 0x13:  // DBCS shift control: AL = 00h set the status from DX, 01h get it into DX
            if (LowByte(r.ax) == 0x00) {
                bool was = MachineTextInputOn();
                front_end_processor.shift_status = r.dx;
                bool now = MachineTextInputOn();
                if (!now) ClearComposition();  // what was being typed goes with the field
                if (was != now) HostTextInput(now ? 1 : 0);
            } else if (LowByte(r.ax) == 0x01) {
                r.dx = front_end_processor.shift_status;
            } else if (LowByte(r.ax) == 0x02) {
                // This machine's own: the composition. ES:DI a buffer of CX
                // bytes (CX 0: none); returns CX = the composition's bytes
                // (the first of them copied, as many as fit), BL = the caret's
                // byte offset, BH = the segment being converted's first byte
                // and DL its bytes (0: none), SI = the serial number that
                // changes with every change of the composition.
                const FrontEndProcessor& fep = front_end_processor;
                for (uint16_t i = 0; i < r.cx && i < fep.composition_bytes; ++i)
                    PokeByte(r.es, static_cast<uint16_t>(r.di + i), static_cast<uint8_t>(fep.composition[i]));
                r.cx = fep.composition_bytes;
                r.bx = MakeWord(fep.segment_start, fep.caret);
                r.dx = MakeWord(HighByte(r.dx), fep.segment_bytes);
                r.si = fep.serial;
            } else {
                MachineFault("INT 16h AX=%04Xh is not modelled", r.ax);
            }
            break;
        default: MachineFault("INT 16h AH=%02Xh is not modelled", HighByte(r.ax));
    }
}
