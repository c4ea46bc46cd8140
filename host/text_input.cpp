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
// Ref: RFC 3629 (UTF-8); code page 932 (platform/encodings/).
#include "host/host.h"
#include "platform/encodings/cp932.h"
#include "platform/encodings/utf8.h"
#include "platform/host_seam.h"
#include "platform/platform.h"

TextInputQueue text_input_queue;

size_t Utf8SequenceBytes(const std::string& text, size_t i) {
    uint32_t code_point = 0;
    size_t length =
        DecodeUtf8(reinterpret_cast<const uint8_t*>(text.data()) + i, text.size() - i, true, code_point);
    return code_point == INVALID_CODE_POINT ? 0 : length;
}

bool Cp932OfCharacter(const std::string& character, std::string& bytes) {
    bytes.clear();
    if (character.empty() || Utf8SequenceBytes(character, 0) != character.size()) return false;
    uint32_t code_point = 0;
    DecodeUtf8(reinterpret_cast<const uint8_t*>(character.data()), character.size(), true, code_point);
    uint16_t code = Cp932FromUnicode(code_point);
    if (code == 0) return false;
    if (code > 0xFF) bytes += static_cast<char>(code >> 8);
    bytes += static_cast<char>(code & 0xFF);
    return true;
}

void TextInputCommit(const std::string& utf8) {
    TextInputQueue& queue = text_input_queue;
    for (size_t i = 0; i < utf8.size();) {
        size_t length = Utf8SequenceBytes(utf8, i);
        if (length == 0) {  // not UTF-8: the byte is skipped
            ++i;
            continue;
        }
        std::vector<uint16_t> words;
        if (length == 1) {
            uint8_t scan_code = 0;
            bool shifted = false;
            if (LayoutKey(utf8[i], scan_code, shifted))
                words.push_back(MakeWord(scan_code, static_cast<uint8_t>(utf8[i])));
        } else {
            std::string bytes;
            if (Cp932OfCharacter(utf8.substr(i, length), bytes))
                for (unsigned char b : bytes) words.push_back(b);
        }
        i += length;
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
        size_t sequence = Utf8SequenceBytes(utf8, i);
        if (sequence == 0) {  // not UTF-8: the byte is skipped, as no character
            ++i;
            --character;
            continue;
        }
        std::string code;
        if (Cp932OfCharacter(utf8.substr(i, sequence), code)) bytes += code;
        i += sequence;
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
