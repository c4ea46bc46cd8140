// SPDX-License-Identifier: MIT
// Build-time assembly of the package's copyright file (Debian's
// machine-readable format) from the notices kept in data/notices/: the
// program's own (the header paragraph and its Files: * paragraph) and one
// per source package the data files are made from. A data file made from
// several sources gets one Files paragraph holding every source's holders,
// licences and comments; each licence's text is written once, after them.
// Usage: yt_copyright_file OUTPUT NOTICE...
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/tool_output.h"

namespace {

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "yt_copyright_file: %s\n", what.c_str());
    std::exit(1);
}

// One field of a paragraph: its first line's value and its continuation
// lines as written (each starting with a blank).
struct Field {
    std::string name;
    std::string value;
    std::vector<std::string> more;
};
using Paragraph = std::vector<Field>;

const Field* Find(const Paragraph& paragraph, const std::string& name) {
    for (const Field& field : paragraph)
        if (field.name == name) return &field;
    return nullptr;
}

std::vector<Paragraph> ReadParagraphs(const std::string& path) {
    std::ifstream in(path);
    if (!in) Fail("cannot read the notice " + path);
    std::vector<Paragraph> paragraphs;
    Paragraph current;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.find_first_not_of(" \t") == std::string::npos) {
            if (!current.empty()) paragraphs.push_back(current);
            current.clear();
        } else if (line[0] == ' ' || line[0] == '\t') {
            if (current.empty()) Fail(path + ":" + std::to_string(number) + ": continuation line outside a field");
            current.back().more.push_back(line);
        } else {
            size_t colon = line.find(':');
            if (colon == std::string::npos || colon == 0)
                Fail(path + ":" + std::to_string(number) + ": not a field: " + line);
            size_t start = line.find_first_not_of(' ', colon + 1);
            current.push_back({line.substr(0, colon), start == std::string::npos ? "" : line.substr(start), {}});
        }
    }
    if (!current.empty()) paragraphs.push_back(current);
    return paragraphs;
}

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The licence names of an expression such as "M+Font and BSD-3-Clause" or
// "GPL-2+ with Font-exception-2.0 exception": each needs its text.
std::vector<std::string> LicenceNames(const std::string& expression) {
    std::vector<std::string> names;
    std::vector<std::string> words = Words(expression);
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "and" || word == "or") continue;
        if (word == "with") {  // "with NAME exception": part of the licence before it
            i += 2;
            continue;
        }
        names.push_back(word.back() == ',' ? word.substr(0, word.size() - 1) : word);
    }
    return names;
}

// What every source says about one file, in the order the notices came.
struct FileEntry {
    std::string name;
    std::vector<std::string> copyright;  // one holder a line
    std::vector<std::string> licences;   // expressions, each once
    std::vector<std::string> comment;    // lines, paragraphs parted by " ."
};

struct Licence {
    std::string name;
    std::vector<std::string> text;
    std::string notice;
};

void WriteField(std::string& out, const std::string& name, const std::vector<std::string>& lines) {
    out += name + ":";
    for (size_t i = 0; i < lines.size(); ++i) out += (i == 0 ? " " : "\n ") + lines[i];
    out += "\n";
}

std::vector<std::string> Lines(const Field& field) {
    std::vector<std::string> lines;
    if (!field.value.empty()) lines.push_back(field.value);
    for (const std::string& line : field.more) lines.push_back(line.substr(line.find_first_not_of(" \t")));
    return lines;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) Fail("usage: yt_copyright_file OUTPUT NOTICE...");
    std::string header;
    std::vector<FileEntry> files;
    std::vector<Licence> licences;
    std::vector<std::pair<std::string, std::string>> needed;  // licence, notice naming it

    for (int i = 2; i < argc; ++i) {
        std::string notice = argv[i];
        for (const Paragraph& paragraph : ReadParagraphs(notice)) {
            const std::string& first = paragraph.front().name;
            if (first == "Format") {
                if (!header.empty()) Fail(notice + ": a second header paragraph");
                for (const Field& field : paragraph) WriteField(header, field.name, Lines(field));
            } else if (first == "Files") {
                const Field* copyright = Find(paragraph, "Copyright");
                const Field* licence = Find(paragraph, "License");
                if (copyright == nullptr || licence == nullptr || licence->value.empty())
                    Fail(notice + ": a Files paragraph without Copyright or License");
                if (!licence->more.empty()) Fail(notice + ": licence text in a Files paragraph (give it a License paragraph)");
                const Field* comment = Find(paragraph, "Comment");
                for (const std::string& name : Words(paragraph.front().value)) {
                    FileEntry* entry = nullptr;
                    for (FileEntry& file : files)
                        if (file.name == name) entry = &file;
                    if (entry == nullptr) entry = &files.emplace_back(FileEntry{name, {}, {}, {}});
                    for (const std::string& line : Lines(*copyright)) entry->copyright.push_back(line);
                    bool known = false;
                    for (const std::string& expression : entry->licences) known = known || expression == licence->value;
                    if (!known) entry->licences.push_back(licence->value);
                    if (comment != nullptr) {
                        if (!entry->comment.empty()) entry->comment.push_back(".");
                        for (const std::string& line : Lines(*comment)) entry->comment.push_back(line);
                    }
                }
                for (const std::string& name : LicenceNames(licence->value)) needed.emplace_back(name, notice);
            } else if (first == "License") {
                std::string name = paragraph.front().value;
                std::vector<std::string> text = paragraph.front().more;
                if (paragraph.size() > 1 || text.empty()) Fail(notice + ": licence " + name + " has no text");
                bool seen = false;
                for (const Licence& licence : licences) {
                    if (licence.name != name) continue;
                    if (licence.text != text)
                        Fail("licence " + name + " has two different texts, in " + licence.notice + " and " + notice);
                    seen = true;
                }
                if (!seen) licences.push_back({name, text, notice});
            } else {
                Fail(notice + ": a paragraph that is neither a header, Files nor License: " + first);
            }
        }
    }
    if (header.empty()) Fail("no notice gives the header paragraph (Format: ...)");
    for (const auto& [name, notice] : needed) {
        bool found = false;
        for (const Licence& licence : licences) found = found || licence.name == name;
        if (!found) Fail(notice + " names the licence " + name + ", whose text no notice gives");
    }

    std::string out = header;
    for (const FileEntry& file : files) {
        out += "\n";
        WriteField(out, "Files", {file.name});
        WriteField(out, "Copyright", file.copyright);
        // "A or B, and C": the comma form keeps an "or" of one source apart.
        bool alternatives = false;
        for (const std::string& licence : file.licences)
            alternatives = alternatives || licence.find(" or ") != std::string::npos;
        std::string expression;
        for (const std::string& licence : file.licences)
            expression += (expression.empty() ? "" : alternatives ? ", and " : " and ") + licence;
        WriteField(out, "License", {expression});
        if (!file.comment.empty()) WriteField(out, "Comment", file.comment);
    }
    for (const Licence& licence : licences) {
        out += "\nLicense: " + licence.name + "\n";
        for (const std::string& line : licence.text) out += line + "\n";
    }
    std::string error;
    if (!WriteFileWhole(argv[1], std::vector<uint8_t>(out.begin(), out.end()), error)) Fail(error);
    return 0;
}
