// SPDX-License-Identifier: MIT
// Typed text as a DOS front-end processor delivered it to programs: the
// committed text of the desktop's input method (SDL text input) and the
// characters of the script's `type`; and the composition the input method
// is converting, which the machine's front-end processor holds for the
// program to draw (interrupt 16h AX=1302h), from SDL's text editing and the
// script's `compose`. An ASCII character is the keystroke
// its key gives on the US layout; any other becomes its code page 932
// bytes, each one keystroke of scan code 0 with the byte as its character.
// The BIOS buffer holds 15 keystrokes and a commit of twenty kanji is 40,
// so a commit waits in the host's queue and is fed as the program reads.
// The conversion is platform/encodings/'s, a character at a time.
#include "host/host.h"
#include "platform/encodings/utf8.h"
#include "platform/host_seam.h"
#include "platform/platform.h"

TextInputQueue text_input_queue;

void TextInputCommit(const std::string& utf8) {
    TextInputQueue& queue = text_input_queue;
    for (size_t i = 0; i < utf8.size();) {
        Cp932Character character = Utf8CharacterToCp932(utf8, i);
        i += character.utf8_bytes;
        if (!character.valid) continue;  // not UTF-8: skipped
        std::vector<uint16_t> words;
        if (character.utf8_bytes == 1) {
            uint8_t scan_code = 0;
            bool shifted = false;
            if (LayoutKey(character.bytes[0], scan_code, shifted))
                words.push_back(MakeWord(scan_code, static_cast<uint8_t>(character.bytes[0])));
        } else {
            for (uint8_t k = 0; k < character.length; ++k)
                words.push_back(static_cast<uint8_t>(character.bytes[k]));
        }
        if (queue.words.size() - queue.next + words.size() > TEXT_QUEUE_MAX_KEYSTROKES) continue;
        queue.words.insert(queue.words.end(), words.begin(), words.end());
    }
}

void TextInputCompose(const std::string& utf8, int start, int length) {
    std::string bytes;
    size_t caret = std::string::npos, segment_start = 0, segment_bytes = 0;
    int character = 0;
    bool segment = length > 0 && start >= 0;
    for (size_t i = 0; i <= utf8.size(); ++character) {
        if (character == start) {
            caret = bytes.size();
            segment_start = bytes.size();
        }
        if (segment && character == start + length) segment_bytes = bytes.size() - segment_start;
        if (i == utf8.size()) break;
        Cp932Character converted = Utf8CharacterToCp932(utf8, i);
        i += converted.utf8_bytes;
        if (!converted.valid) {  // not UTF-8: skipped, as no character
            --character;
            continue;
        }
        bytes.append(converted.bytes, converted.length);
    }
    if (caret == std::string::npos) caret = bytes.size();
    if (!segment) segment_bytes = 0;
    MachineComposition(bytes.data(), bytes.size(), caret, segment_start, segment_bytes);
}

bool TextInputFeed() {
    TextInputQueue& queue = text_input_queue;
    while (queue.next < queue.words.size() && !MachineKeyboardFull())
        MachineKeyStroke(queue.words[queue.next++]);
    if (queue.next == queue.words.size()) {
        queue.words.clear();
        queue.next = 0;
        return false;
    }
    return true;
}

void TextInputClear() { text_input_queue = TextInputQueue{}; }
