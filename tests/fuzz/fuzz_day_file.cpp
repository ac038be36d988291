// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the day-file parser. Whatever the bytes hold, the parser must stay
// inside the item storage, leave the record exactly as it was unless it accepts them, and
// leave every text field it stores terminated. An accepted file is encoded again and must
// parse back to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Hourbook_DayFile.h"

namespace {

constexpr int kCapacity = 100;

struct Record {
    DAY_RECORD day{};
    TASK_ITEM *items;
    Record() {
        items = static_cast<TASK_ITEM *>(std::calloc(kCapacity, sizeof(TASK_ITEM)));
        day.items = items;
        day.capacity = kCapacity;
        std::strcpy(day.signature, HOURBOOK_SIGNATURE);
        day.signature_length = static_cast<int32_t>(std::strlen(HOURBOOK_SIGNATURE));
        day.version = HOURBOOK_VERSION;
        day.year = 1999;
        day.month = 12;
        day.day = 31;
        day.count = 3;
        // Slots hold recognisable leftovers, so a rejected file that touched them shows.
        std::memset(items, 0xA5, kCapacity * sizeof(TASK_ITEM));
    }
    ~Record() { std::free(items); }
};

bool same_header(const DAY_RECORD &a, const DAY_RECORD &b) {
    return std::memcmp(a.signature, b.signature, sizeof a.signature) == 0 &&
           a.signature_length == b.signature_length && a.version == b.version && a.year == b.year &&
           a.month == b.month && a.day == b.day && a.capacity == b.capacity && a.count == b.count;
}

bool terminated(const char *field, size_t size) {
    return std::memchr(field, 0, size) != nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Record record;
    Record before;
    int result = Parse_Hourbook_Data(data, size, &record.day);
    if (result != 1) {
        if (result != -1 && result != -2 && result != -3)
            std::abort();
        if (!same_header(record.day, before.day) || record.day.items != record.items ||
            std::memcmp(record.items, before.items, kCapacity * sizeof(TASK_ITEM)) != 0)
            std::abort();
        return 0;
    }

    if (record.day.count < 0 || record.day.count > kCapacity ||
        size < Hourbook_Data_Max_Bytes(record.day.count))
        std::abort();
    for (int i = 0; i < record.day.count; ++i) {
        const TASK_ITEM &it = record.items[i];
        if (!terminated(it.category, sizeof it.category) || !terminated(it.tag, sizeof it.tag) ||
            !terminated(it.summary, sizeof it.summary) ||
            !terminated(it.details, sizeof it.details))
            std::abort();
    }

    std::vector<unsigned char> bytes;
    if (!Encode_Hourbook_Data(&record.day, &bytes) ||
        bytes.size() != Hourbook_Data_Max_Bytes(record.day.count))
        std::abort();
    Record again;
    if (Parse_Hourbook_Data(bytes.data(), bytes.size(), &again.day) != 1)
        std::abort();
    if (again.day.year != record.day.year || again.day.month != record.day.month ||
        again.day.day != record.day.day || again.day.count != record.day.count ||
        std::memcmp(again.items, record.items,
                    static_cast<size_t>(record.day.count) * sizeof(TASK_ITEM)) != 0)
        std::abort();
    return 0;
}
