// SPDX-License-Identifier: MIT
// Build-time converter of the program's texts: reads a texts.txt of lines
//     NAME "text in UTF-8"
// (blank lines and lines starting with # skipped; \xHH stands for a raw
// byte, \" and \\ for themselves) and writes a header of Shift-JIS byte
// strings, each with its UTF-8 text beside it in a comment, so that the
// source stays readable and the program gets the bytes DOS would have had.
// Conversion by iconv's CP932 table. Usage: yt_sjis_texts INPUT OUTPUT
#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    std::fprintf(stderr, "yt_sjis_texts: %s: %s\n", where.c_str(), what.c_str());
    std::exit(1);
}

// UTF-8 to CP932 through iconv; raw bytes (from \xHH) pass through unchanged.
std::string ToShiftJis(const std::vector<std::pair<bool, std::string>>& pieces, const std::string& where) {
    std::string out;
    for (const auto& [raw, text] : pieces) {
        if (raw) {
            out += text;
            continue;
        }
        iconv_t cd = iconv_open("CP932", "UTF-8");
        if (cd == reinterpret_cast<iconv_t>(-1)) Fail(where, "iconv has no CP932 table");
        std::string in = text;
        std::vector<char> buffer(in.size() * 2 + 16);
        char* inp = in.data();
        size_t inleft = in.size();
        char* outp = buffer.data();
        size_t outleft = buffer.size();
        if (iconv(cd, &inp, &inleft, &outp, &outleft) == static_cast<size_t>(-1)) {
            iconv_close(cd);
            Fail(where, "text has a character Shift-JIS cannot hold: " + text);
        }
        iconv_close(cd);
        out.append(buffer.data(), buffer.size() - outleft);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: yt_sjis_texts INPUT OUTPUT\n");
        return 2;
    }
    std::ifstream input(argv[1]);
    if (!input) Fail(argv[1], std::strerror(errno));
    std::ostringstream header;
    header << "// Generated from " << argv[1] << " by yt_sjis_texts: Shift-JIS bytes of the\n"
           << "// program's texts, each with its text beside it. Do not edit.\n#pragma once\n\n";
    std::string line;
    int number = 0;
    while (std::getline(input, line)) {
        ++number;
        std::string where = std::string(argv[1]) + ":" + std::to_string(number);
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        size_t space = line.find_first_of(" \t", first);
        if (space == std::string::npos) Fail(where, "expected NAME \"text\"");
        std::string name = line.substr(first, space - first);
        size_t open = line.find('"', space);
        size_t close = line.rfind('"');
        if (open == std::string::npos || close == open) Fail(where, "expected a quoted text");
        std::string body = line.substr(open + 1, close - open - 1);
        std::vector<std::pair<bool, std::string>> pieces;
        std::string plain;
        for (size_t i = 0; i < body.size(); ++i) {
            if (body[i] != '\\') {
                plain += body[i];
                continue;
            }
            if (i + 1 >= body.size()) Fail(where, "lone backslash");
            char e = body[i + 1];
            if (e == '"' || e == '\\') {
                plain += e;
                ++i;
            } else if (e == 'x' && i + 3 < body.size() + 0 && i + 3 <= body.size()) {
                if (!plain.empty()) pieces.push_back({false, plain});
                plain.clear();
                std::string hex = body.substr(i + 2, 2);
                pieces.push_back(
                    {true, std::string(1, static_cast<char>(std::strtol(hex.c_str(), nullptr, 16)))});
                i += 3;
            } else {
                Fail(where, "unknown escape");
            }
        }
        if (!plain.empty()) pieces.push_back({false, plain});
        std::string sjis = ToShiftJis(pieces, where);
        header << "inline constexpr char " << name << "[] = \"";
        for (unsigned char c : sjis) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            header << hex;
        }
        header << "\";  // \"" << body << "\" (" << sjis.size() << " bytes)\n";
    }
    std::string tmp = std::string(argv[2]) + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary);
        out << header.str();
        if (!out) Fail(argv[2], "cannot write");
    }
    if (std::rename(tmp.c_str(), argv[2]) != 0) Fail(argv[2], std::strerror(errno));
    return 0;
}
