// SPDX-License-Identifier: MIT
// Fuzz target of the command-line argument: any bytes as the host path the
// program is started with, through DosPathOfArgument (the DOS path: the
// directory part as given, the name as DOS shows it) into buffers of several
// sizes, and a path that fits through BuildTitle. The DOS path must end
// within its buffer and agree with the length returned; the title must be a
// name of at most 8 bytes and an extension of at most 4.
#include <cstring>
#include <string>

#include "core/core.h"
#include "fuzz/fuzz_common.h"
#include "platform/platform.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartMachine("vga", "0", "500");
    // Names for the path to meet: a long one (an alias), a Japanese one.
    static const uint8_t text[] = "x";
    fuzz::WriteFile("a long file name.text", text, 1);
    fuzz::WriteFile("\xe6\x97\xa5\xe6\x9c\xac.txt", text, 1);
    fuzz::WriteFile("DOC.TXT", text, 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const size_t SIZES[4] = {PATH_BYTES, 13, 1, 0};
    size_t buffer_size = SIZES[data[0] & 3];
    std::string host_path(reinterpret_cast<const char*>(data + 1), size - 1);
    host_path = host_path.c_str();  // an argument ends at its first NUL

    char dos_path[PATH_BYTES + 16];
    std::memset(dos_path, 0x5A, sizeof dos_path);
    size_t length = DosPathOfArgument(host_path.c_str(), dos_path, buffer_size);
    for (size_t i = buffer_size; i < sizeof dos_path; ++i)
        if (static_cast<uint8_t>(dos_path[i]) != 0x5A) fuzz::Fail("DosPathOfArgument wrote past its buffer");
    if (buffer_size == 0) return 0;
    size_t written = strnlen(dos_path, buffer_size);
    if (written == buffer_size) fuzz::Fail("the DOS path does not end within its buffer");
    if (length < buffer_size ? written != length : written != buffer_size - 1)
        fuzz::Fail("the DOS path's length does not agree with the result");

    if (buffer_size == PATH_BYTES && length < PATH_BYTES) {
        document_info = {};
        std::memcpy(document_info.path, dos_path, length + 1);
        std::memset(document_info.title, 0x5A, TITLE_BYTES);
        BuildTitle();
        if (strnlen(document_info.title, TITLE_BYTES) > 12) fuzz::Fail("a title longer than 8.3");
    }
    return 0;
}
