// Typed text as a DOS front-end processor delivered it to programs: the
// committed text of the desktop's input method (SDL text input) and the
// characters of the script's `type`. An ASCII character is the keystroke
// its key gives on the US layout; any other becomes its code page 932
// bytes, each one keystroke of scan code 0 with the byte as its character.
// The BIOS buffer holds 15 keystrokes and a commit of twenty kanji is 40,
// so a commit waits in the host's queue and is fed as the program reads.
// Ref: iconv(3); RFC 3629 (UTF-8).
#include <iconv.h>

#include "host/host.h"
#include "platform/host_seam.h"
#include "platform/platform.h"

TextInputQueue text_input_queue;

size_t Utf8SequenceBytes(const std::string& text, size_t i) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    size_t length = 0;
    uint32_t code_point = 0;
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code_point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code_point = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code_point = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        unsigned char next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) return 0;
        code_point = code_point << 6 | (next & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
    static constexpr uint32_t SMALLEST[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (code_point < SMALLEST[length] || (code_point >= 0xD800 && code_point <= 0xDFFF) || code_point > 0x10FFFF)
        return 0;
    return length;
}

bool Cp932OfCharacter(const std::string& character, std::string& bytes) {
    static iconv_t converter = iconv_open("CP932", "UTF-8");
    bytes.clear();
    if (converter == reinterpret_cast<iconv_t>(-1) || character.empty()) return false;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    char in_buffer[8] = {};
    char out_buffer[8] = {};
    if (character.size() >= sizeof in_buffer) return false;
    character.copy(in_buffer, character.size());
    char* in = in_buffer;
    char* out = out_buffer;
    size_t in_left = character.size(), out_left = sizeof out_buffer;
    if (iconv(converter, &in, &in_left, &out, &out_left) == static_cast<size_t>(-1) || in_left != 0) return false;
    bytes.assign(out_buffer, static_cast<size_t>(out - out_buffer));
    return !bytes.empty() && bytes.size() <= 2;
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

bool TextInputFeed() {
    TextInputQueue& queue = text_input_queue;
    while (queue.next < queue.words.size() && !MachineKeyboardFull()) MachineKeyStroke(queue.words[queue.next++]);
    if (queue.next == queue.words.size()) {
        queue.words.clear();
        queue.next = 0;
        return false;
    }
    return true;
}

void TextInputClear() { text_input_queue = TextInputQueue{}; }
