// SPDX-License-Identifier: MIT
// Summary by tag benchmark: 300 day files of 100 items, each item with a tag of its own (30,000
// tags in all, the worst a period can hold), summed up by hourbook-summary --by tag as text,
// CSV and JSON. Prints for each the wall and CPU time, the child's peak memory and the output's
// size; asserts nothing. Usage: bench_summary_tags [runs] [tool]   (the tool defaults to the
// hourbook-summary beside this program; name another build's to compare)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "Hourbook_DayFile.h"
#include "Hourbook_Summary.h"
#include "support/bench_support.h"

extern char **environ;

namespace {

using namespace bench;

constexpr int kDays = 300;
constexpr int kItems = HOURBOOK_CAPACITY; // a full day: 100 items

// Every item of every day gets a tag no other item has, unless shared: then the days share
// the same 100 tags.
bool write_days(const std::string &dir, const SUMMARY_DATE &first, bool shared) {
    std::vector<TASK_ITEM> items(kItems);
    DAY_RECORD record{};
    std::strcpy(record.signature, HOURBOOK_SIGNATURE);
    record.signature_length = static_cast<int32_t>(std::strlen(HOURBOOK_SIGNATURE));
    record.version = HOURBOOK_VERSION;
    record.capacity = kItems;
    record.items = items.data();
    std::vector<unsigned char> bytes;
    const int64_t start = Summary_Day_Number(first);
    for (int d = 0; d < kDays; ++d) {
        const SUMMARY_DATE date = Summary_Date_Of_Day_Number(start + d);
        record.year = static_cast<uint16_t>(date.year);
        record.month = static_cast<int8_t>(date.month);
        record.day = static_cast<int8_t>(date.day);
        record.count = kItems;
        for (int i = 0; i < kItems; ++i) {
            TASK_ITEM &it = items[static_cast<size_t>(i)];
            it = TASK_ITEM{};
            it.start = 6 * 3600 + i * 480;
            it.end = it.start + 420 + (d * 7 + i * 13) % 60;
            std::strcpy(it.category, "업무");
            if (shared)
                std::snprintf(it.tag, sizeof it.tag, "과제-%03d", i);
            else
                std::snprintf(it.tag, sizeof it.tag, "과제-%03d-%03d", d, i);
            std::snprintf(it.summary, sizeof it.summary, "item %d of day %d", i, d);
        }
        if (!Encode_Hourbook_Data(&record, &bytes))
            return false;
        if (!writeFile(dir + "/" + Summary_Day_File_Name(date),
                       std::string(bytes.begin(), bytes.end())))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string tool = argc > 2 ? argv[2] : besideMe(argv[0], "hourbook-summary");
    if (access(tool.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "no hourbook-summary at %s\n", tool.c_str());
        return 1;
    }
    const char *tmp = std::getenv("TMPDIR");
    const std::string base = std::string(tmp && *tmp ? tmp : "/tmp") + "/hourbook-bench-XXXXXX";
    std::string dir = base;
    if (mkdtemp(dir.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string out = dir + ".out";
    const SUMMARY_DATE first{2024, 1, 1};
    const SUMMARY_DATE last = Summary_Date_Of_Day_Number(Summary_Day_Number(first) + kDays - 1);
    std::printf("%s, median of %d runs (wall time also counts waits for a core on a shared "
                "machine; CPU is user and system time)\n",
                tool.c_str(), runs);

    int failed = 0;
    for (bool shared : {false, true}) {
        if (!write_days(dir, first, shared)) {
            std::perror("writing day files");
            failed = 1;
            break;
        }
        std::printf("%d day files of %d items, %s:\n", kDays, kItems,
                    shared ? "the same 100 tags every day"
                           : "100 tags a day, none shared (30,000 tags)");
        for (const char *format : {"text", "csv", "json"}) {
            std::vector<double> wall, cpu;
            long rss = 0;
            long long bytes = 0;
            for (int i = 0; i < runs; ++i) {
                const ChildRun r =
                    runChild(tool,
                             {"--dir", dir, "--from", Summary_Format_Date(first), "--to",
                              Summary_Format_Date(last), "--by", "tag", "--format", format},
                             out);
                if (r.status != 0) {
                    std::fprintf(stderr, "hourbook-summary failed with status %d\n", r.status);
                    failed = 1;
                }
                wall.push_back(r.wall_ms);
                cpu.push_back(r.cpu_ms);
                rss = std::max(rss, r.max_rss_kb);
                struct stat info {};
                if (stat(out.c_str(), &info) == 0)
                    bytes = static_cast<long long>(info.st_size);
                std::remove(out.c_str());
            }
            std::printf("  --by tag --format %-4s  wall %8.1f ms  CPU %8.1f ms  peak memory %7.1f "
                        "MiB  output %8.2f MiB\n",
                        format, median(wall), median(cpu), static_cast<double>(rss) / 1024.0,
                        static_cast<double>(bytes) / (1024.0 * 1024.0));
        }
    }
    removeTree(dir);
    return failed;
}
