// SPDX-License-Identifier: MIT
// What the recovery journal costs: bytes written per edit and time per write for a full day of
// 100 items, on the folder given (default: a fresh folder under /tmp), plus the cost of a clock
// tick that finds nothing new. Writes go the way the journal timer's tick takes them. Prints
// figures; it asserts nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Hourbook.h"
#include "Hourbook_INI.h"
#include "Hourbook_Recovery.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Counting in double keeps the fraction of a millisecond that a whole-number count would drop.
double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Sorts its own copy, so the caller's order stays. Median and p95 are read by index: for 200
// times, entries 100 and 190 counted from zero. Needs at least one time, as it divides by the
// count and reads the last entry.
void report(const char *what, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double t : times)
        sum += t;
    std::printf("%-34s n=%zu  mean %.3f ms  median %.3f ms  p95 %.3f ms  max %.3f ms\n", what,
                times.size(), sum / static_cast<double>(times.size()), times[times.size() / 2],
                times[times.size() * 95 / 100], times.back());
}

} // namespace

int main(int argc, char **argv) {
    std::string folder = argc > 1 ? argv[1] : "";
    // Remembered for the end: only a folder made here is removed, while one named on the command
    // line stays.
    bool own = folder.empty();
    if (own) {
        // A writable array, because mkdtemp puts the chosen name over the six X's in place.
        char pattern[] = "/tmp/hourbook-bench-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return 1;
        folder = pattern;
    }
    HOURBOOK_INI_SETTING &s = hourbook_ini_setting;
    const std::string ini = folder + "/Hourbook.ini";
    const std::string day = folder + "/HB_20260314.dat";
    // An equal length is refused too, since the copy below also takes the terminating zero.
    if (day.size() >= sizeof s.DataFilenameFullPath)
        return 1;
    std::memcpy(s.ini_pathname, ini.c_str(), ini.size() + 1);
    std::memcpy(s.DataFilenameFullPath, day.c_str(), day.size() + 1);
    std::memcpy(s.DataFilenameOnly, "HB_20260314.dat", sizeof "HB_20260314.dat");

    std::vector<TASK_ITEM> items(HOURBOOK_CAPACITY);
    DAY_RECORD &r = hourbook_data;
    r.capacity = HOURBOOK_CAPACITY;
    // The record only points at the vector's storage, so the vector must neither grow nor go away
    // while the journal calls run.
    r.items = items.data();
    r.signature_length = static_cast<int32_t>(std::strlen(HOURBOOK_SIGNATURE));
    std::memcpy(r.signature, HOURBOOK_SIGNATURE, sizeof HOURBOOK_SIGNATURE);
    r.version = HOURBOOK_VERSION;
    r.year = 2026;
    r.month = 3;
    r.day = 14;
    r.count = HOURBOOK_CAPACITY;
    for (int i = 0; i < r.count; ++i) {
        // Items start five minutes apart and last four: item 0 runs 09:00 to 09:04, item 99 17:15
        // to 17:19.
        items[i].start = 9 * 3600 + i * 300;
        items[i].end = items[i].start + 240;
        std::snprintf(items[i].category, sizeof items[i].category, "work");
        std::snprintf(items[i].summary, sizeof items[i].summary, "item %d", i);
    }
    s.g_modified = 1;

    const std::string journal = Recovery_Journal_Path(s.DataFilenameFullPath);
    constexpr int kWrites = 200;
    std::vector<double> writes;
    std::uintmax_t bytes = 0;
    for (int i = 0; i < kWrites; ++i) {
        // A new number each pass makes the record differ from what the last write held. Past the
        // last item the index wraps, so item 0 gets "edit 0" and later "edit 100".
        std::snprintf(items[i % r.count].details, sizeof items[0].details, "edit %d", i);
        const auto start = Clock::now();
        Recovery_Write_Now();
        writes.push_back(ms(Clock::now() - start));
        std::error_code ec;
        // Read after the time is taken, so the size lookup is not in the figure. The whole file
        // counts for each edit.
        bytes += fs::file_size(journal, ec);
    }
    std::vector<double> idle;
    // Nothing is edited between the last write and these ticks.
    for (int i = 0; i < kWrites; ++i) {
        const auto start = Clock::now();
        Recovery_Tick();
        idle.push_back(ms(Clock::now() - start));
    }
    // Ten edits within the journal timer's wait: one write.
    for (int i = 0; i < 10; ++i)
        std::snprintf(items[i].tag, sizeof items[0].tag, "burst %d", i);
    // A changed modification time is the sign that the call wrote; without it the burst counts as
    // 0 bytes.
    const auto before = fs::last_write_time(journal);
    Recovery_Write_Now();
    const bool wrote = fs::last_write_time(journal) != before;
    const std::uintmax_t burst = wrote ? fs::file_size(journal) : 0;

    std::printf("journal of a %d-item day in %s\n", r.count, folder.c_str());
    std::printf("bytes written per edit (one edit a write): %ju\n",
                static_cast<std::uintmax_t>(bytes / kWrites));
    // Ten edits share one file, so each bears a tenth of its size, rounded down.
    std::printf("bytes written per edit (a burst of 10 within one wait): %ju\n", burst / 10);
    report("write (temp + fsync + rename + dir)", writes);
    report("clock tick with nothing new", idle);

    Recovery_Forget();
    if (own)
        fs::remove_all(folder);
    return 0;
}
