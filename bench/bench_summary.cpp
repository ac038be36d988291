// SPDX-License-Identifier: MIT
// Period summary benchmark: writes ten years of day files (3,650 days, 10 items each) into a
// temporary folder and times hourbook-summary over one year and over ten, as a user runs it
// (a whole process, warm file cache), plus the summary core alone. Prints figures; asserts
// nothing. Usage: bench_summary [runs]   (hourbook-summary is looked for beside this program)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <ftw.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "Hourbook_DayFile.h"
#include "Hourbook_Summary.h"
#include "support/bench_support.h"

// Measures the cost of summing up a period in two ways over the same generated folder. main has
// write_days fill the folder, then time_tool starts the tool as a child process for each case, and
// time_core calls Summarize_Days inside this process. The first case covers no file, and its CPU
// median is taken off the later ones to give a cost per file. Both ways read the files from disk,
// so the folder has to stay until the last core run is over.
extern char **environ;

namespace {

using namespace bench;

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The ten items of a day pass each of the five entries twice, so the repeated category gets four
// items a day and the others two each.
const char *const kCategories[] = {"업무", "업무", "교회", "가정", "기타"};
// Ten items over eight entries use every tag once and two of them twice. The starting entry moves
// on by three each day, so the doubled pair changes from day to day.
const char *const kTags[] = {"A사", "B사", "C사", "회의", "성가대", "", "운동", "공부"};

// Writes one file per day from first onwards and stops at the first failure, leaving the files
// already written for the caller to remove.
bool write_days(const std::string &dir, const SUMMARY_DATE &first, int days) {
    std::vector<TASK_ITEM> items(10);
    DAY_RECORD record{};
    std::strcpy(record.signature, HOURBOOK_SIGNATURE);
    record.signature_length = static_cast<int32_t>(std::strlen(HOURBOOK_SIGNATURE));
    record.version = HOURBOOK_VERSION;
    record.capacity = static_cast<int32_t>(items.size());
    // The record only borrows the vector's storage, so items must not be resized while the record
    // is in use.
    record.items = items.data();
    std::vector<unsigned char> bytes;
    const int64_t start = Summary_Day_Number(first);
    for (int d = 0; d < days; ++d) {
        // Counting in day numbers carries the loop over month ends and leap days.
        const SUMMARY_DATE date = Summary_Date_Of_Day_Number(start + d);
        record.year = static_cast<uint16_t>(date.year);
        record.month = static_cast<int8_t>(date.month);
        record.day = static_cast<int8_t>(date.day);
        record.count = 10;
        for (int i = 0; i < 10; ++i) {
            TASK_ITEM &it = items[i];
            // The items are reused for every day; the reset keeps the end of a longer old string
            // from staying behind a shorter new one.
            it = TASK_ITEM{};
            // Seconds since midnight. For d = 10 and i = 2 this is 28800 + 7200 + 180 = 36180, or
            // 10:03, and the item ends at 10:53. The shift is at most 6 minutes and the next item
            // starts an hour later, so items never overlap.
            it.start = 8 * 3600 + i * 3600 + (d % 7) * 60;
            it.end = it.start + 50 * 60;
            std::strcpy(it.category, kCategories[(d + i) % 5]);
            std::strcpy(it.tag, kTags[(d * 3 + i) % 8]);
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

// Times are in milliseconds. The memory figure is the largest of all runs, not a median.
struct Figures {
    double median;
    double best;
    double cpu_median;
    long rss_kb;
};

// Needs runs to be at least 1, since the minimum of an empty list can't be read. A child that
// fails or doesn't start ends the whole benchmark.
Figures time_tool(const std::string &tool, const std::vector<std::string> &args, int runs) {
    std::vector<double> times, cpu;
    long rss = 0;
    for (int i = 0; i < runs; ++i) {
        const ChildRun r = runChild(tool, args, "/dev/null");
        if (r.status != 0) {
            std::fprintf(stderr, "hourbook-summary failed with status %d\n", r.status);
            std::exit(1);
        }
        times.push_back(r.wall_ms);
        cpu.push_back(r.cpu_ms);
        rss = std::max(rss, r.max_rss_kb);
    }
    return Figures{median(times), *std::min_element(times.begin(), times.end()), median(cpu), rss};
}

// Counts user and system time of all threads of this process; 2 s and 500,000,000 ns give 2500 ms.
double process_cpu_ms() {
    struct timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return 1000.0 * static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e6;
}

// Median CPU time of the summary core in this process.
double time_core(const std::string &dir, const SUMMARY_DATE &from, const SUMMARY_DATE &to,
                 SummaryGrouping by, int runs, size_t *days) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        // A new summary for each run keeps results from adding up, and it is destroyed after the
        // second clock reading, so freeing it isn't timed.
        SUMMARY s;
        const double start = process_cpu_ms();
        // The fixed moment in 2100 lies after every generated day, so the result doesn't depend on
        // the date the benchmark is run.
        Summarize_Days(dir.c_str(), from, to, by, SUMMARY_NOW{{2100, 1, 1}, 0}, &s);
        times.push_back(process_cpu_ms() - start);
        *days = s.days.size();
    }
    return median(times);
}

} // namespace

int main(int argc, char **argv) {
    // atoi gives 0 for text that is no number; raising it to 1 keeps the minimum in time_tool
    // valid.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const std::string tool = besideMe(argv[0], "hourbook-summary");
    if (access(tool.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "no hourbook-summary at %s\n", tool.c_str());
        return 1;
    }
    const char *tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp replaces the X's in this very string, so afterwards
    // dir holds the real folder name.
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/hourbook-bench-XXXXXX";
    if (mkdtemp(dir.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }

    const SUMMARY_DATE first{2015, 1, 1};
    const int days = 3650;
    Clock::time_point start = Clock::now();
    if (!write_days(dir, first, days)) {
        std::perror("writing day files");
        removeTree(dir);
        return 1;
    }
    // Both ends belong to the period, hence the - 1: 3650 days from 2015-01-01 end on 2024-12-28.
    const SUMMARY_DATE last = Summary_Date_Of_Day_Number(Summary_Day_Number(first) + days - 1);
    std::printf("%d day files of 10 items (%zu bytes each) written in %.0f ms to %s\n", days,
                Hourbook_Data_Max_Bytes(10), ms_since(start), dir.c_str());
    // On a shared machine wall time also counts the waits for a core; the CPU time (user and
    // system) is what the summary itself costs.
    std::printf("hourbook-summary, whole process, warm cache, %d runs: wall median (best), CPU "
                "median\n",
                runs);

    struct Case {
        const char *name;
        SUMMARY_DATE from, to;
        std::vector<std::string> extra;
    };
    // The case without files must stay first, because its CPU median becomes the start-up cost for
    // the rest.
    const Case cases[] = {
        {"no day (start-up)", {2014, 1, 1}, {2014, 1, 1}, {"--format", "csv"}},
        {"one year, csv", {2020, 1, 1}, {2020, 12, 31}, {"--format", "csv"}},
        {"one year, json by tag",
         {2020, 1, 1},
         {2020, 12, 31},
         {"--format", "json", "--by", "tag"}},
        {"one year, text", {2020, 1, 1}, {2020, 12, 31}, {}},
        {"ten years, csv", first, last, {"--format", "csv"}},
        {"ten years, json by tag", first, last, {"--format", "json", "--by", "tag"}},
    };
    double startup = 0;
    for (const Case &c : cases) {
        std::vector<std::string> args{
            "--dir", dir, "--from", Summary_Format_Date(c.from), "--to", Summary_Format_Date(c.to)};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const Figures f = time_tool(tool, args, runs);
        const int64_t span = Summary_Day_Number(c.to) - Summary_Day_Number(c.from) + 1;
        // Days of the period that have a file, given that no case ends after last. 2014-01-01
        // gives min(1, max(0, -364)) = 0; the year 2020 gives min(366, 2192) = 366.
        const int64_t files = std::min<int64_t>(
            span, std::max<int64_t>(0, Summary_Day_Number(c.to) - Summary_Day_Number(first) + 1));
        if (startup == 0)
            startup = f.cpu_median;
        std::printf("  %-24s wall %7.2f ms (%6.2f)  CPU %7.2f ms  peak memory %5ld KiB", c.name,
                    f.median, f.best, f.cpu_median, f.rss_kb);
        // Skips the start-up case, which would divide by zero. Milliseconds times 1000 are
        // microseconds: 36.6 ms above start-up over 366 files is 100 us each.
        if (files > 0)
            std::printf("  CPU %5.1f us per file",
                        1000.0 * (f.cpu_median - startup) / static_cast<double>(files));
        std::printf("\n");
    }

    std::printf("summary core alone (Summarize_Days in process), CPU median of %d runs:\n", runs);
    for (SummaryGrouping by : {SUMMARY_BY_CATEGORY, SUMMARY_BY_TAG}) {
        size_t n1 = 0, n10 = 0;
        const double one = time_core(dir, {2020, 1, 1}, {2020, 12, 31}, by, runs, &n1);
        const double ten = time_core(dir, first, last, by, runs, &n10);
        // No start-up cost is taken off here, as no process is started. The divisor is the number
        // of days the summary returned, with 1 in place of 0.
        std::printf("  by %-8s one year %7.2f ms (%zu days), ten years %7.2f ms (%zu days), "
                    "%5.1f us per file\n",
                    by == SUMMARY_BY_TAG ? "tag" : "category", one, n1, ten, n10,
                    1000.0 * ten / static_cast<double>(n10 ? n10 : 1));
    }

    removeTree(dir);
    return 0;
}
