// SPDX-License-Identifier: MIT
// Reading [data] folder= from Hourbook.conf by the program's own rules, for hourbook-summary.
#include "Hourbook_Conf_Folder.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace {

// Whitespace-only text comes back empty. The casts matter because isspace is undefined for
// negative char values, which bytes above 127 can be; a CR left by a CRLF line end is trimmed too.
std::string Trim(const std::string &text) {
    size_t first = 0, last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
        --last;
    return text.substr(first, last - first);
}

std::string Lower(std::string text) {
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

std::string Conf_Data_Folder(const std::string &text) {
    std::string folder, group;
    std::istringstream lines(text);
    for (std::string raw; std::getline(lines, raw);) {
        const std::string line = Trim(raw);
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        if (line[0] == '[') {
            // A header without its closing bracket sets the group to "?", which matches nothing,
            // so the lines below it are ignored until the next header; "[ Data ]" becomes "data".
            group = line.back() == ']' ? Lower(Trim(line.substr(1, line.size() - 2))) : "?";
            continue;
        }
        const size_t equals = line.find('=');
        if (group != "data" || equals == std::string::npos ||
            Lower(Trim(line.substr(0, equals))) != "folder")
            continue;
        const std::string value = Trim(line.substr(equals + 1));
        // As the program reads it: a relative folder would follow the working directory.
        const bool valid = value.empty() || (value[0] == '/' && value.size() < 260);
        // Every matching line overwrites the result, so an invalid folder= after a valid one
        // brings back the default. A value of 259 bytes passes, 260 does not.
        folder = valid ? value : "";
    }
    return folder;
}

std::string Conf_Data_Folder_Of_File(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "";
    std::ostringstream text;
    text << in.rdbuf();
    return Conf_Data_Folder(text.str());
}
