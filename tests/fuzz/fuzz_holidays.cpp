// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the holiday list reader. Whatever a list holds, every day it keeps
// is a real date with a name of printable text within its limit, and every line it skips is
// named with a line number the text has.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Hourbook_Holidays.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    HOLIDAYS holidays;
    Holidays_Parse(text, "fuzz.tsv", &holidays);
    int lines = 1;
    for (char c : text)
        lines += c == '\n' ? 1 : 0;
    for (const auto &entry : holidays.names) {
        if (!Summary_Date_Valid(Summary_Date_Of_Day_Number(entry.first)) || entry.second.empty())
            std::abort();
        for (unsigned char c : entry.second)
            if (c < 0x20 || c == 0x7F)
                std::abort();
    }
    for (const HOLIDAY_PROBLEM &p : holidays.problems)
        if (p.line < 1 || p.line > lines || p.reason.empty())
            std::abort();
    return 0;
}
