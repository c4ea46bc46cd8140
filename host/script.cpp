// SPDX-License-Identifier: MIT
// The input script: a text file of commands that stands in for the user's
// hands. It is parsed whole when the host starts, so a bad line stops the
// run before the program has drawn anything. Commands run from HostPoll,
// only while the BIOS keyboard buffer is empty, so each one waits until the
// program has read and handled the keystroke before it; a snapshot or cells
// dump waits further, until the program has gone idle, so that it shows the
// screen a user would see (a dialog drawn whole, not half-way). Key names
// become PC scan codes (set 1) and shift flags, given to the BIOS keyboard
// interrupt as a key press would; characters of `type` follow the US layout.
// Ref: IBM PC/AT Technical Reference, "Keyboard scan codes, set 1".
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/host.h"
#include "platform/encodings/utf8.h"
#include "platform/host_seam.h"
#include "platform/settings.h"

InputScript input_script;

namespace {

// An input script is a text of commands typed by hand or by a test; 16 MB
// is far more than any needs, and keeps a wrong file from filling memory.
constexpr uint64_t SCRIPT_MAX_BYTES = 16u << 20;

// The US layout: scan code, the character unshifted and with Shift.
struct UsLayoutKey {
    uint8_t scan_code;
    char normal;
    char shifted;
};
// clang-format off
constexpr UsLayoutKey US_LAYOUT[] = {
    // clang-format off
    {0x02, '1', '!'},  {0x03, '2', '@'}, {0x04, '3', '#'}, {0x05, '4', '$'},  {0x06, '5', '%'},
    {0x07, '6', '^'},  {0x08, '7', '&'}, {0x09, '8', '*'}, {0x0A, '9', '('},  {0x0B, '0', ')'},
    {0x0C, '-', '_'},  {0x0D, '=', '+'}, {0x10, 'q', 'Q'}, {0x11, 'w', 'W'},  {0x12, 'e', 'E'},
    {0x13, 'r', 'R'},  {0x14, 't', 'T'}, {0x15, 'y', 'Y'}, {0x16, 'u', 'U'},  {0x17, 'i', 'I'},
    {0x18, 'o', 'O'},  {0x19, 'p', 'P'}, {0x1A, '[', '{'}, {0x1B, ']', '}'},  {0x1E, 'a', 'A'},
    {0x1F, 's', 'S'},  {0x20, 'd', 'D'}, {0x21, 'f', 'F'}, {0x22, 'g', 'G'},  {0x23, 'h', 'H'},
    {0x24, 'j', 'J'},  {0x25, 'k', 'K'}, {0x26, 'l', 'L'}, {0x27, ';', ':'},  {0x28, '\'', '"'},
    {0x29, '`', '~'},  {0x2B, '\\', '|'}, {0x2C, 'z', 'Z'}, {0x2D, 'x', 'X'}, {0x2E, 'c', 'C'},
    {0x2F, 'v', 'V'},  {0x30, 'b', 'B'}, {0x31, 'n', 'N'}, {0x32, 'm', 'M'},  {0x33, ',', '<'},
    {0x34, '.', '>'},  {0x35, '/', '?'}, {0x39, ' ', ' '},
    // clang-format on
};
// clang-format on

}  // namespace

bool LayoutKey(char c, uint8_t& scan_code, bool& shifted) {
    for (const UsLayoutKey& key : US_LAYOUT) {
        if (key.normal == c || key.shifted == c) {
            scan_code = key.scan_code;
            shifted = key.normal != c;
            return true;
        }
    }
    return false;
}

namespace {

// Named keys, matched without regard to case. The keypad digits are sent
// with NumLock on, so the BIOS gives their digits.
struct NamedKey {
    const char* name;
    uint8_t scan_code;
    uint8_t shift_flags;
};
// clang-format off
constexpr NamedKey NAMED_KEYS[] = {
    // clang-format off
    {"Esc", 0x01, 0},   {"Enter", 0x1C, 0},  {"Tab", 0x0F, 0},    {"Space", 0x39, 0},
    {"Backspace", 0x0E, 0},                  {"Up", 0x48, 0},     {"Down", 0x50, 0},
    {"Left", 0x4B, 0},  {"Right", 0x4D, 0},  {"Home", 0x47, 0},   {"End", 0x4F, 0},
    {"PgUp", 0x49, 0},  {"PgDn", 0x51, 0},   {"Ins", 0x52, 0},    {"Del", 0x53, 0},
    {"F1", 0x3B, 0},    {"F2", 0x3C, 0},     {"F3", 0x3D, 0},     {"F4", 0x3E, 0},
    {"F5", 0x3F, 0},    {"F6", 0x40, 0},     {"F7", 0x41, 0},     {"F8", 0x42, 0},
    {"F9", 0x43, 0},    {"F10", 0x44, 0},    {"F11", 0x57, 0},    {"F12", 0x58, 0},
    {"KP0", 0x52, SHIFT_NUMLOCK}, {"KP1", 0x4F, SHIFT_NUMLOCK}, {"KP2", 0x50, SHIFT_NUMLOCK},
    {"KP3", 0x51, SHIFT_NUMLOCK}, {"KP4", 0x4B, SHIFT_NUMLOCK}, {"KP5", 0x4C, SHIFT_NUMLOCK},
    {"KP6", 0x4D, SHIFT_NUMLOCK}, {"KP7", 0x47, SHIFT_NUMLOCK}, {"KP8", 0x48, SHIFT_NUMLOCK},
    {"KP9", 0x49, SHIFT_NUMLOCK},
    // clang-format on
};
// clang-format on

// Cells are 8 x 19 driver pixels; a move goes to the cell's centre.
constexpr int CELL_WIDTH_PIXELS = 8;
constexpr int CELL_HEIGHT_PIXELS = 19;
constexpr int SCRIPT_COLUMNS = 80;
constexpr int SCRIPT_ROWS = 25;
constexpr uint32_t WAIT_MS_MAX = 3600000;  // an hour: more is surely a typo

bool SameText(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); i++) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool StartsWithText(const std::string& text, const char* prefix) {
    size_t n = std::strlen(prefix);
    return text.size() > n && SameText(text.substr(0, n), prefix);
}

// A character on the US layout as a scan code and shift flags.
bool LayoutCharacter(char c, ScriptCommand& command) {
    uint8_t scan_code = 0;
    bool shifted = false;
    if (!LayoutKey(c, scan_code, shifted)) return false;
    command.op = SCRIPT_KEY;
    command.scan_code = scan_code;
    command.shift_flags = shifted ? SHIFT_LEFT : 0;
    return true;
}

bool ParseWhole(const std::string& text, uint32_t max, uint32_t& value) {
    if (text.empty() || text.size() > 9) return false;
    uint32_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + static_cast<uint32_t>(c - '0');
    }
    if (n > max) return false;
    value = n;
    return true;
}

bool EndsWithPng(const std::string& path) {
    return path.size() > 4 && SameText(path.substr(path.size() - 4), ".png");
}

// The words of a line, split at the blanks of the C locale's isspace (a
// stream's >>), without building a stream and its locale for each line.
std::vector<std::string> Words(const std::string& line) {
    constexpr const char* BLANKS = " \t\n\v\f\r";
    std::vector<std::string> words;
    size_t start = line.find_first_not_of(BLANKS);
    while (start != std::string::npos) {
        size_t end = line.find_first_of(BLANKS, start);
        words.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? end : line.find_first_not_of(BLANKS, end);
    }
    return words;
}

// The rest of the line after the command word, without the blanks around it.
std::string Argument(const std::string& line) {
    size_t start = line.find_first_not_of(" \t");
    start = line.find_first_of(" \t", start);
    if (start == std::string::npos) return "";
    start = line.find_first_not_of(" \t", start);
    if (start == std::string::npos) return "";
    size_t end = line.find_last_not_of(" \t");
    return line.substr(start, end - start + 1);
}

std::string Printable(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

// One line into commands; false with the reason in error.
bool ParseLine(const std::string& line, int line_number, std::vector<ScriptCommand>& out,
               std::string& error) {
    std::vector<std::string> words = Words(line);
    if (words.empty() || words[0][0] == '#') return true;
    const std::string& verb = words[0];
    ScriptCommand command;
    command.line = line_number;

    if (verb == "key") {
        if (words.size() != 2) {
            error = "key takes one key name, as in 'key Enter' or 'key q'";
            return false;
        }
        if (!ScriptKeyName(words[1], command)) {
            error = "unknown key name '" + Printable(words[1]) + "'";
            return false;
        }
        command.line = line_number;
        out.push_back(command);
        return true;
    }
    if (verb == "type") {
        // The text is everything after "type " as written, inner blanks kept.
        size_t start = line.find("type") + 4;
        if (start >= line.size() || (line[start] != ' ' && line[start] != '\t') || start + 1 >= line.size()) {
            error = "type needs the text to type";
            return false;
        }
        std::string text = line.substr(start + 1);
        std::vector<ScriptCommand> keys;
        for (size_t i = 0; i < text.size();) {
            char c = text[i];
            if (static_cast<unsigned char>(c) >= 0x80) {
                // Typed through the front-end processor: the character's
                // code page 932 bytes, each a keystroke of scan code 0.
                Cp932Character character = Utf8CharacterToCp932(text, i);
                if (!character.valid) {
                    error = "type: '" + Printable(text.substr(i, 1)) + "' is not UTF-8";
                    return false;
                }
                if (character.length == 0) {
                    error = "type: '" + text.substr(i, character.utf8_bytes) + "' has no code page 932 code";
                    return false;
                }
                for (uint8_t k = 0; k < character.length; ++k) {
                    ScriptCommand key;
                    key.line = line_number;
                    key.op = SCRIPT_KEY_WORD;
                    key.word = static_cast<uint8_t>(character.bytes[k]);
                    keys.push_back(key);
                }
                i += character.utf8_bytes;
                continue;
            }
            ScriptCommand key;
            key.line = line_number;
            if (!LayoutCharacter(c, key)) {
                error = "type: '" + Printable(std::string(1, c)) + "' has no key on the US layout";
                return false;
            }
            keys.push_back(key);
            ++i;
        }
        out.insert(out.end(), keys.begin(), keys.end());
        return true;
    }
    if (verb == "move" || verb == "click") {
        uint32_t column = 0, row = 0;
        if (words.size() != 3 || !ParseWhole(words[1], SCRIPT_COLUMNS - 1, column) ||
            !ParseWhole(words[2], SCRIPT_ROWS - 1, row)) {
            error = verb + " takes a column 0 to 79 and a row 0 to 24";
            return false;
        }
        command.op = verb == "move" ? SCRIPT_MOVE : SCRIPT_MOVE_PRESS;
        command.x = CELL_WIDTH_PIXELS * static_cast<int>(column) + CELL_WIDTH_PIXELS / 2;
        command.y = CELL_HEIGHT_PIXELS * static_cast<int>(row) + CELL_HEIGHT_PIXELS / 2;
        out.push_back(command);
        if (verb == "click") {
            ScriptCommand release;
            release.op = SCRIPT_RELEASE;
            release.line = line_number;
            release.click_release = 1;
            out.push_back(release);
        }
        return true;
    }
    if (verb == "press" || verb == "release") {
        if (words.size() != 1) {
            error = verb + " takes nothing after it";
            return false;
        }
        command.op = verb == "press" ? SCRIPT_PRESS : SCRIPT_RELEASE;
        out.push_back(command);
        return true;
    }
    if (verb == "compose") {
        // compose [TEXT]: the input method's composition, as SDL reports it;
        // "|" marks its caret (the end without one) and "[...]" the segment
        // being converted. Nothing after it ends the composition.
        size_t start = line.find("compose") + 7;
        std::string marked = start < line.size() ? line.substr(start + 1) : "";
        command.op = SCRIPT_COMPOSE;
        int characters = 0;
        int open = -1;
        for (size_t i = 0; i < marked.size();) {
            char c = marked[i];
            if (c == '|' || c == '[' || c == ']') {
                bool bad = (c == '|' && (command.start >= 0 || open >= 0 || command.length > 0)) ||
                           (c == '[' && (open >= 0 || command.start >= 0)) || (c == ']' && open < 0);
                if (bad) {
                    error =
                        "compose takes one caret '|' or one segment '[...]', as in 'compose とう|きょう' "
                        "or 'compose [東京]と'";
                    return false;
                }
                if (c == '|') command.start = characters;
                if (c == '[') open = characters;
                if (c == ']') {
                    command.start = open;
                    command.length = characters - open;
                    open = -1;
                }
                ++i;
                continue;
            }
            Cp932Character character = Utf8CharacterToCp932(marked, i);
            if (!character.valid) {
                error = "compose: '" + Printable(marked.substr(i, 1)) + "' is not UTF-8";
                return false;
            }
            if (character.length == 0) {
                error = "compose: '" + marked.substr(i, character.utf8_bytes) + "' has no code page 932 code";
                return false;
            }
            command.text += marked.substr(i, character.utf8_bytes);
            ++characters;
            i += character.utf8_bytes;
        }
        if (open >= 0) {
            error = "compose: the segment '[' is not closed by ']'";
            return false;
        }
        out.push_back(command);
        return true;
    }
    if (verb == "wheel") {
        // wheel down|up [NOTCHES]: the wheel turned towards the user (down)
        // or away (up), one notch unless a count 1 to 127 is given.
        uint32_t count = 1;
        bool down = words.size() >= 2 && SameText(words[1], "down");
        bool up = words.size() >= 2 && SameText(words[1], "up");
        if (words.size() < 2 || words.size() > 3 || (!down && !up) ||
            (words.size() == 3 && (!ParseWhole(words[2], 127, count) || count == 0))) {
            error =
                "wheel takes down or up and a count of notches 1 to 127, as in 'wheel down' or 'wheel up 2'";
            return false;
        }
        command.op = SCRIPT_WHEEL;
        command.notches = down ? static_cast<int>(count) : -static_cast<int>(count);
        out.push_back(command);
        return true;
    }
    if (verb == "wait") {
        if (words.size() != 2 || !ParseWhole(words[1], WAIT_MS_MAX, command.wait_ms)) {
            error = "wait takes a whole number of milliseconds up to 3600000";
            return false;
        }
        command.op = SCRIPT_WAIT;
        out.push_back(command);
        return true;
    }
    if (verb == "clipboard") {
        command.path = Argument(line);
        if (command.path.empty()) {
            error = "clipboard needs a file name";
            return false;
        }
        command.op = SCRIPT_CLIPBOARD;
        out.push_back(command);
        return true;
    }
    if (verb == "snapshot" || verb == "cells" || verb == "mark") {
        command.path = Argument(line);
        if (command.path.empty()) {
            error = verb + " needs a file name";
            return false;
        }
        if (verb == "snapshot" && !EndsWithPng(command.path)) {
            error = "snapshot writes a PNG: its file name must end in .png";
            return false;
        }
        command.op = verb == "snapshot" ? SCRIPT_SNAPSHOT : verb == "cells" ? SCRIPT_CELLS : SCRIPT_MARK;
        out.push_back(command);
        return true;
    }
    error = "unknown command '" + Printable(verb) + "'";
    return false;
}

[[noreturn]] void ScriptFault(const ScriptCommand& command, const std::string& what) {
    std::fprintf(stderr, "yomitoria: %s line %d: %s\n", input_script.file_name.c_str(), command.line,
                 what.c_str());
    MachineStop(2);
}

bool KeyboardPoll(uint8_t device) { return device == POLL_KEYBOARD || device == POLL_KEY_WAIT; }

bool WriteEmptyFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    return file != nullptr && std::fclose(file) == 0;
}

// The commands that write what the program has done, once it is idle: the
// screen, the cells, the clipboard.
bool IsDump(uint8_t op) { return op == SCRIPT_SNAPSHOT || op == SCRIPT_CELLS || op == SCRIPT_CLIPBOARD; }

// A snapshot or cells dump is next and the buffer is empty: true once the
// program is idle (the counting starts at the first such poll).
bool ProgramIdle(uint8_t device) {
    InputScript& script = input_script;
    if (script.polls_since_due == 0) {
        script.polls_since_due = 1;
        script.empty_key_polls = KeyboardPoll(device) ? 1 : 0;
    }
    // A program still at work between its polls (laying out the rest of a
    // document) says so by a critical section, and is not idle in it.
    if (MachineBusy()) return false;
    return device == POLL_KEY_WAIT || script.empty_key_polls >= SCRIPT_IDLE_KEYBOARD_POLLS ||
           script.polls_since_due >= SCRIPT_IDLE_POLLS_MAX;
}

// Runs every snapshot and cells dump in a row at the script's next command;
// true when it ran one. They change nothing the program sees.
bool RunDumps() {
    InputScript& script = input_script;
    bool ran = false;
    while (script.next < script.commands.size() && IsDump(script.commands[script.next].op)) {
        const ScriptCommand& command = script.commands[script.next++];
        if (command.op == SCRIPT_SNAPSHOT && !WriteSnapshot(command.path))
            ScriptFault(command, "cannot write the snapshot " + command.path);
        if (command.op == SCRIPT_CELLS && !WriteCellsDump(command.path))
            ScriptFault(command, "cannot write the cells dump " + command.path);
        if (command.op == SCRIPT_CLIPBOARD && !WriteClipboardFile(command.path))
            ScriptFault(command, "cannot write the clipboard file " + command.path);
        ran = true;
    }
    script.polls_since_due = 0;
    return ran;
}

void MouseStepRan(uint8_t device) {
    // The poll that ran the step answers with the new state if it is the
    // mouse's own; otherwise the program has yet to read it.
    input_script.mouse_unseen = device == POLL_MOUSE ? 0 : 1;
    input_script.polls_since_mouse = 0;
}

}  // namespace

bool ScriptKeyName(const std::string& name, ScriptCommand& command) {
    command = ScriptCommand{};
    // A raw keystroke word: exactly four hex digits after 0x.
    if (name.size() == 6 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X')) {
        unsigned value = 0;
        for (size_t i = 2; i < 6; i++) {
            char c = name[i];
            int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
            if (digit < 0) return false;
            value = value * 16 + static_cast<unsigned>(digit);
        }
        command.op = SCRIPT_KEY_WORD;
        command.word = static_cast<uint16_t>(value);
        return true;
    }
    // Modifiers in front, in any order: Alt+, Ctrl+, Shift+.
    std::string rest = name;
    uint8_t modifiers = 0;
    for (;;) {
        if (StartsWithText(rest, "Alt+")) {
            modifiers |= SHIFT_ALT;
            rest = rest.substr(4);
        } else if (StartsWithText(rest, "Ctrl+")) {
            modifiers |= SHIFT_CTRL;
            rest = rest.substr(5);
        } else if (StartsWithText(rest, "Shift+")) {
            modifiers |= SHIFT_LEFT;
            rest = rest.substr(6);
        } else {
            break;
        }
    }
    if (rest.size() == 1) {
        if (!LayoutCharacter(rest[0], command)) return false;
        command.shift_flags |= modifiers;
        return true;
    }
    for (const NamedKey& key : NAMED_KEYS) {
        if (SameText(rest, key.name)) {
            command.op = SCRIPT_KEY;
            command.scan_code = key.scan_code;
            command.shift_flags = static_cast<uint8_t>(key.shift_flags | modifiers);
            return true;
        }
    }
    return false;
}

bool ScriptParse(const std::string& text, const std::string& file_name, std::vector<ScriptCommand>& commands,
                 std::string& error) {
    std::vector<ScriptCommand> parsed;
    int line_number = 0;
    // Line by line as getline splits them: a last line without its LF
    // counts, an LF at the very end starts none.
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        line_number++;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string why;
        if (!ParseLine(line, line_number, parsed, why)) {
            error = file_name + " line " + std::to_string(line_number) + ": " + why;
            return false;
        }
    }
    commands = std::move(parsed);
    return true;
}

// YT_SCRIPT at start: a file that cannot be read is a bad setting.
void ScriptLoadFile(const std::string& path) {
    // A regular file only: a device such as /dev/zero would be read for
    // ever, and a FIFO would hold the start until someone writes to it.
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info = {};
    if (fd < 0 || fstat(fd, &info) != 0) {
        std::fprintf(stderr, "yomitoria: YT_SCRIPT=%s cannot be read\n", path.c_str());
        MachineStop(2);
    }
    if (!S_ISREG(info.st_mode)) {
        std::fprintf(stderr, "yomitoria: YT_SCRIPT=%s is not a regular file\n", path.c_str());
        MachineStop(2);
    }
    // Read one byte past the limit, so a file that grew after the fstat is
    // refused as well.
    std::string text;
    bool too_large = static_cast<uint64_t>(info.st_size) > SCRIPT_MAX_BYTES;
    // On the heap, as a small stack cannot hold 64 KB; no larger than the
    // file and the byte that shows its end, so a short script costs little.
    uint64_t chunk_bytes = std::min<uint64_t>(static_cast<uint64_t>(info.st_size) + 1, 65536);
    std::vector<char> chunk(static_cast<size_t>(chunk_bytes));
    while (!too_large) {
        ssize_t got = read(fd, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            std::fprintf(stderr, "yomitoria: YT_SCRIPT=%s cannot be read\n", path.c_str());
            MachineStop(2);
        }
        if (got == 0) break;
        text.append(chunk.data(), static_cast<size_t>(got));
        too_large = text.size() > SCRIPT_MAX_BYTES;
    }
    close(fd);
    if (too_large) {
        std::fprintf(stderr, "yomitoria: YT_SCRIPT=%s is larger than 16 MB\n", path.c_str());
        MachineStop(2);
    }
    input_script = InputScript{};
    input_script.file_name = path;
    std::string error;
    if (!ScriptParse(text, path, input_script.commands, error)) {
        std::fprintf(stderr, "yomitoria: %s\n", error.c_str());
        MachineStop(2);
    }
}

bool ScriptFinished() {
    return input_script.next >= input_script.commands.size() && !input_script.mouse_unseen &&
           HostNowMs() >= input_script.resume_ms;
}

bool ScriptWantsPolls() { return !ScriptFinished() && HostNowMs() >= input_script.resume_ms; }

bool ScriptStep(uint8_t device) {
    InputScript& script = input_script;
    if (script.mouse_unseen) {
        if (device == POLL_MOUSE) {
            // This poll hands the program the mouse step; the next may follow.
            script.mouse_unseen = 0;
            return false;
        }
        if (++script.polls_since_mouse < SCRIPT_MOUSE_UNSEEN_POLLS) return false;
        script.mouse_unseen = 0;  // the program is not reading the mouse now
    }
    if (HostNowMs() < script.resume_ms) return false;
    // While a snapshot or cells dump waits for the program to go idle, every
    // poll counts, and a keyboard poll that finds a key (one the program
    // placed itself) starts the run of empty ones again.
    if (script.polls_since_due > 0 && !MachineBusy()) {
        script.polls_since_due++;
        if (KeyboardPoll(device))
            script.empty_key_polls = MachineKeyboardEmpty() ? script.empty_key_polls + 1 : 0;
    }
    if (script.next < script.commands.size()) {
        const ScriptCommand& next = script.commands[script.next];
        // The button of a click goes up at the next poll, whatever the
        // keyboard holds: a click turned into an injected keystroke must not
        // wait for that keystroke to be read.
        if (next.click_release && device == POLL_MOUSE) {
            script.next++;
            MachineMouseButtons(0);
            MouseStepRan(device);
            return true;
        }
    }
    // A marker is written at the first keyboard poll it meets, whatever the
    // program is doing: it tells when the program first looked for a key.
    while (script.next < script.commands.size() && script.commands[script.next].op == SCRIPT_MARK &&
           KeyboardPoll(device)) {
        const ScriptCommand& command = script.commands[script.next++];
        if (!WriteEmptyFile(command.path)) ScriptFault(command, "cannot write the mark " + command.path);
    }
    if (!MachineKeyboardEmpty()) {
        // A dump due this long runs even while the program's own keystroke
        // waits in the buffer; the commands after it wait for the buffer.
        return script.polls_since_due >= SCRIPT_IDLE_POLLS_MAX && !MachineBusy() && RunDumps();
    }
    bool acted = false;
    if (script.next < script.commands.size() && IsDump(script.commands[script.next].op)) {
        if (!ProgramIdle(device)) return false;
        acted = RunDumps();  // and the command after them follows in this poll
    }
    if (script.next >= script.commands.size()) return acted;
    const ScriptCommand& command = script.commands[script.next];
    // A keystroke is typed when the program looks at the keyboard, not
    // while it reads the mouse: a program that reads the mouse and then
    // writes its own keystroke into the buffer would otherwise throw the
    // typed one away before it had looked for it. A composition comes of
    // keys too.
    if ((command.op == SCRIPT_KEY || command.op == SCRIPT_KEY_WORD || command.op == SCRIPT_MARK ||
         command.op == SCRIPT_COMPOSE) &&
        !KeyboardPoll(device))
        return acted;
    script.next++;
    switch (command.op) {
        case SCRIPT_KEY: MachineKeyEvent(command.scan_code, command.shift_flags); return true;
        case SCRIPT_KEY_WORD: MachineKeyStroke(command.word); return true;
        case SCRIPT_MOVE:
            MachineMouseMoveTo(command.x, command.y);
            MouseStepRan(device);
            return true;
        case SCRIPT_MOVE_PRESS:
            MachineMouseMoveTo(command.x, command.y);
            MachineMouseButtons(1);
            MouseStepRan(device);
            return true;
        case SCRIPT_PRESS:
            MachineMouseButtons(1);
            MouseStepRan(device);
            return true;
        case SCRIPT_RELEASE:
            MachineMouseButtons(0);
            MouseStepRan(device);
            return true;
        case SCRIPT_WHEEL:
            MachineMouseWheel(command.notches);
            MouseStepRan(device);
            return true;
        case SCRIPT_COMPOSE: TextInputCompose(command.text, command.start, command.length); return true;
        case SCRIPT_WAIT: script.resume_ms = HostNowMs() + command.wait_ms; return true;
        case SCRIPT_MARK:
            if (!WriteEmptyFile(command.path)) ScriptFault(command, "cannot write the mark " + command.path);
            return acted;
        default: ScriptFault(command, "internal: unknown script step");
    }
    return true;
}
