// SPDX-License-Identifier: MIT
// Fuzz target of the input-script parser: any text as a script file. It
// must either give commands, each naming a line of the text, or refuse with
// one line of explanation that names the file and a line.
#include <string>
#include <vector>

#include "fuzz/fuzz_common.h"
#include "host/host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ScriptCommand> commands;
    std::string error;
    int lines = 1;
    for (char c : text) lines += c == '\n';
    if (ScriptParse(text, "fuzz.script", commands, error)) {
        for (const ScriptCommand& command : commands) {
            if (command.line < 1 || command.line > lines) fuzz::Fail("a command names no line of the text");
            if (command.op > SCRIPT_LAST_OP) fuzz::Fail("a command of no kind");
            // A segment always has its start.
            if (command.op == SCRIPT_COMPOSE && command.length > 0 && command.start < 0)
                fuzz::Fail("a segment with no start");
        }
    } else {
        if (!commands.empty()) fuzz::Fail("a refused script left commands");
        if (error.rfind("fuzz.script line ", 0) != 0) fuzz::Fail("the error does not name the file and line");
        if (error.find('\n') != std::string::npos) fuzz::Fail("the error is more than one line");
    }
    return 0;
}
