// SPDX-License-Identifier: MIT
// The journal's names, checked: no Qt, no platform, so the fuzzer compiles it alone.
#include "Hourbook_JournalOwner.h"

#include "Hourbook_DayFiles.h"

#include <cstring>

namespace {

constexpr char kJournal[] = ".journal";
constexpr char kSetAside[] = ".old";

// *value is set only when all count characters are digits. The caller allows at most four, so v
// stays below 10000 and cannot overflow.
bool Digits(const std::string &text, std::size_t from, std::size_t count, int *value) {
    if (from + count > text.size())
        return false;
    int v = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        v = v * 10 + (text[i] - '0');
    }
    *value = v;
    return true;
}

bool Ends_With(const std::string &text, const char *tail) {
    const std::size_t n = std::strlen(tail);
    // The sizes are compared first, since the subtraction would wrap round for a text shorter than
    // the tail.
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

} // namespace

bool Parse_Journal_Owner(const unsigned char *bytes, std::size_t size, std::size_t room,
                         std::string *path) {
    path->clear();
    if (bytes == nullptr || size == 0 || size > kJournalOwnerFileLimit)
        return false;
    std::size_t length = size;
    // Only one newline is taken off; a second one, or a '\r' before it, still counts in length and
    // is refused below as a control byte.
    if (bytes[length - 1] == '\n')
        --length;
    if (length == 0 || length >= room || bytes[0] != '/')
        return false;
    for (std::size_t i = 0; i < length; ++i)
        if (bytes[i] < 0x20 || bytes[i] == 0x7f)
            return false;
    path->assign(reinterpret_cast<const char *>(bytes), length);
    return true;
}

bool Is_Day_File_Name(const std::string &name) {
    SUMMARY_DATE date;
    // c_str() ends at the first NUL, so a name with one inside would be judged by its front part
    // alone.
    return name.find('\0') == std::string::npos && Day_File_Date(name.c_str(), &date);
}

std::string Journal_Stem(const std::string &journal_name, bool *set_aside) {
    *set_aside = false;
    std::string rest = journal_name;
    const std::string old = std::string(kJournal) + kSetAside;
    // ".journal.old.N": a number from 2 on, as moving aside counts.
    const std::size_t dot = rest.rfind('.');
    if (dot != std::string::npos && dot + 1 < rest.size() &&
        Ends_With(rest.substr(0, dot), old.c_str())) {
        int n = 0;
        const std::size_t digits = rest.size() - dot - 1;
        // Takes 2 to 9999 without a leading zero: ".old.3" passes and loses its ".3", while
        // ".old.1" and ".old.02" make the whole name fail.
        if (digits > 4 || rest[dot + 1] == '0' || !Digits(rest, dot + 1, digits, &n) || n < 2)
            return std::string();
        rest.erase(dot);
    }
    const bool aside = Ends_With(rest, old.c_str());
    // Only ".old" goes here; the ".journal" before it is cut below, for both forms alike.
    if (aside)
        rest.erase(rest.size() - std::strlen(kSetAside));
    else if (rest.size() != journal_name.size() || !Ends_With(rest, kJournal))
        return std::string();
    rest.erase(rest.size() - std::strlen(kJournal));
    if (rest.empty())
        return std::string();
    *set_aside = aside;
    return rest;
}
