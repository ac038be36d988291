// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the checks of a journal's names: as the content of a `.path` file
// and as a journal's file name. A `.path` accepted names one absolute path of the bytes it was
// read from, without a control byte and short enough for the path field; a name accepted
// stands for the stem it begins with.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Hourbook_JournalOwner.h"

namespace {

constexpr std::size_t kRoom = 260;

void check(bool holds) {
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string path = "stale";
    if (Parse_Journal_Owner(data, size, kRoom, &path)) {
        check(!path.empty() && path[0] == '/' && path.size() < kRoom);
        check(std::memcmp(path.data(), data, path.size()) == 0);
        check(size == path.size() || (size == path.size() + 1 && data[size - 1] == '\n'));
        for (unsigned char c : path)
            check(c >= 0x20 && c != 0x7f);
    } else {
        check(path.empty());
    }

    const std::string name(reinterpret_cast<const char *>(data), size);
    bool set_aside = false;
    const std::string stem = Journal_Stem(name, &set_aside);
    if (!stem.empty()) {
        check(name.compare(0, stem.size() + 8, stem + ".journal") == 0);
        check(set_aside == (name.size() > stem.size() + 8));
    } else {
        check(!set_aside);
    }
    if (Is_Day_File_Name(stem))
        check(stem.size() == 15 && stem.compare(0, 3, "HB_") == 0);
    return 0;
}
