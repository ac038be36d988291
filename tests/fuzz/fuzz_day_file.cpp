// Feeds arbitrary bytes to the day-file reader. Whatever the file holds, the reader must stay
// inside the item storage, leave the record exactly as it was unless it accepts the file, and
// leave every text field it stores terminated. An accepted file is written back and must read
// back to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "Hourbook_TaskItem.h"

namespace {

constexpr int kCapacity = 100;

// Accepted inputs are written back, and every save syncs: a memory-backed folder keeps the
// fuzzer fast where there is one.
std::string scratch_path(const char *name) {
    const char *tmp = std::getenv("TMPDIR");
    std::string dir = tmp && *tmp ? tmp : access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return dir + "/fuzz_day_file_" + std::to_string(getpid()) + "_" + name;
}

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

struct ScratchFiles {
    std::string input = scratch_path("in.dat");
    std::string output = scratch_path("out.dat");
    ~ScratchFiles() {
        std::remove(input.c_str());
        std::remove(output.c_str());
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const ScratchFiles files;
    const std::string &input = files.input;
    const std::string &output = files.output;

    FILE *fp = std::fopen(input.c_str(), "wb");
    if (fp == nullptr)
        return 0;
    if (size > 0)
        std::fwrite(data, 1, size, fp);
    std::fclose(fp);

    Record record;
    Record before;
    int result = Open_Hourbook_Data(input.c_str(), &record.day);
    if (result != 1) {
        if (result != -1 && result != -2 && result != -3)
            std::abort();
        if (!same_header(record.day, before.day) || record.day.items != record.items ||
            std::memcmp(record.items, before.items, kCapacity * sizeof(TASK_ITEM)) != 0)
            std::abort();
        return 0;
    }

    if (record.day.count < 0 || record.day.count > kCapacity)
        std::abort();
    for (int i = 0; i < record.day.count; ++i) {
        const TASK_ITEM &it = record.items[i];
        if (!terminated(it.category, sizeof it.category) || !terminated(it.tag, sizeof it.tag) ||
            !terminated(it.summary, sizeof it.summary) ||
            !terminated(it.details, sizeof it.details))
            std::abort();
    }

    if (Save_Hourbook_Data(output.c_str(), &record.day) != 1)
        std::abort();
    Record again;
    if (Open_Hourbook_Data(output.c_str(), &again.day) != 1)
        std::abort();
    if (again.day.year != record.day.year || again.day.month != record.day.month ||
        again.day.day != record.day.day || again.day.count != record.day.count ||
        std::memcmp(again.items, record.items,
                    static_cast<size_t>(record.day.count) * sizeof(TASK_ITEM)) != 0)
        std::abort();
    return 0;
}
