// SPDX-License-Identifier: MIT
// The period summary: finding a range's day files, reading each with the day-file reader and
// adding up its figures; dates, weeks, totals and averages around it.
#include "Hourbook_Summary.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

// Gives both ends of the range inclusively. A period that is still running reaches its last day,
// even when that lies after today.
void Summary_Period(SummaryPeriod period, bool previous, const SUMMARY_DATE &today,
                    SUMMARY_DATE *from, SUMMARY_DATE *to) {
    switch (period) {
    case SUMMARY_PERIOD_WEEK: {
        // Summary_Weekday counts from Monday as 0, so subtracting it lands on the week's Monday.
        // On a Thursday that is 3 days back, or 10 for the previous week. Day numbers carry this
        // over month and year ends.
        const int64_t monday =
            Summary_Day_Number(today) - Summary_Weekday(today) - (previous ? 7 : 0);
        *from = Summary_Date_Of_Day_Number(monday);
        *to = Summary_Date_Of_Day_Number(monday + 6);
        break;
    }
    case SUMMARY_PERIOD_MONTH: {
        int year = today.year, month = today.month;
        // January steps back to month 0, which becomes December of the year before. The decrement
        // happens only when previous is set.
        if (previous && --month == 0) {
            month = 12;
            --year;
        }
        *from = SUMMARY_DATE{year, month, 1};
        *to = SUMMARY_DATE{year, month, Summary_Days_In_Month(year, month)};
        break;
    }
    case SUMMARY_PERIOD_YEAR: {
        const int year = today.year - (previous ? 1 : 0);
        *from = SUMMARY_DATE{year, 1, 1};
        *to = SUMMARY_DATE{year, 12, 31};
        break;
    }
    }
}

namespace {

// A day file inside the range, with its day number kept so that the comparison with today needs no
// second conversion.
struct DayFileEntry {
    int64_t number;
    SUMMARY_DATE date;
    std::string name;
};

// Tags in the order they were met while reading; sorted into columns at the end.
struct TagColumns {
    std::map<std::string, size_t> index;
    std::vector<std::string> names;

    // Returns the tag's provisional column, adding one at its first appearance. strnlen bounds the
    // read in case the tag fills its field without a terminator.
    size_t of(const char *tag, size_t size) {
        std::string key(tag, strnlen(tag, size));
        auto found = index.find(key);
        if (found != index.end())
            return found->second;
        index.emplace(key, names.size());
        names.push_back(key);
        return names.size() - 1;
    }
};

// Turns the provisional columns into sorted ones. Tags met as "b", "" and "a" give order 2, 0, 1,
// so column becomes 1, 2, 0 and the groups read "a", "b", "". Run it once, after the last file,
// since later tags would still carry provisional numbers.
void Sort_Tag_Columns(const TagColumns &tags, SUMMARY *out) {
    std::vector<size_t> order(tags.names.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Byte order (KS X 1001 keeps Hangul in dictionary order); the empty tag last.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const std::string &x = tags.names[a], &y = tags.names[b];
        if (x.empty() != y.empty())
            return y.empty();
        return std::lexicographical_compare(
            x.begin(), x.end(), y.begin(), y.end(), [](char p, char q) {
                // Where char is signed, CP949 lead bytes would be negative and Hangul would sort
                // before ASCII letters.
                return static_cast<unsigned char>(p) < static_cast<unsigned char>(q);
            });
    });
    std::vector<size_t> column(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        column[order[i]] = i;
        out->groups.push_back(tags.names[order[i]]);
    }
    for (SUMMARY_DAY &day : out->days) {
        for (SUMMARY_GROUP_TIME &time : day.groups)
            time.group = column[time.group];
        // Summary_Day_Group does a binary search, so each day's entries must be ascending by
        // column again after the renumbering.
        std::sort(day.groups.begin(), day.groups.end(),
                  [](const SUMMARY_GROUP_TIME &a, const SUMMARY_GROUP_TIME &b) {
                      return a.group < b.group;
                  });
    }
}

// Adds seconds to the day's entry for the column, making the entry when the day has none yet.
// A day holds at most a day file's items, so a look through them is quick enough.
void Add_To_Group(SUMMARY_DAY *day, size_t group, int64_t seconds) {
    for (SUMMARY_GROUP_TIME &time : day->groups)
        if (time.group == group) {
            time.seconds += seconds;
            return;
        }
    // Appended at the end without regard to column order, so callers sort the entries once they
    // have added them all.
    day->groups.push_back(SUMMARY_GROUP_TIME{group, seconds});
}

// Keyed by the category's text, in order of first appearance and whatever the grouping, so these
// times are there for a summary by tag too.
void Add_Category_Time(std::vector<std::pair<std::string, int64_t>> *categories,
                       const TASK_ITEM &item, int64_t seconds) {
    const std::string text(item.category, strnlen(item.category, sizeof item.category));
    for (auto &category : *categories)
        if (category.first == text) {
            category.second += seconds;
            return;
        }
    categories->emplace_back(text, seconds);
}

} // namespace

// Clears out first, then lists the folder, keeps what falls in the range and reads those files one
// after another. A file that does not read goes to skipped and the rest still count; only a failed
// listing returns -1, with no days filled in.
int Summarize_Days(const char *folder, const SUMMARY_DATE &from, const SUMMARY_DATE &to,
                   SummaryGrouping grouping, const SUMMARY_NOW &now, SUMMARY *out) {
    *out = SUMMARY{};
    out->from = from;
    out->to = to;
    out->grouping = grouping;

    std::vector<DAY_FILE> listed, copies;
    if (List_Day_Files(folder, &listed, &copies) != 0)
        return -1;
    const int64_t first = Summary_Day_Number(from), last = Summary_Day_Number(to);
    for (DAY_FILE &copy : copies) {
        const int64_t number = Summary_Day_Number(copy.date);
        if (number < first || number > last)
            continue;
        // Only the last conflict is compared, so copies of one day share an entry when they come
        // next to each other in the list.
        if (out->conflicts.empty() || Summary_Day_Number(out->conflicts.back().date) != number)
            out->conflicts.push_back(SUMMARY_CONFLICT{copy.date, {}});
        out->conflicts.back().files.push_back(std::move(copy.name));
    }
    std::vector<DayFileEntry> files;
    for (DAY_FILE &file : listed) {
        const int64_t number = Summary_Day_Number(file.date);
        if (number >= first && number <= last)
            files.push_back(DayFileEntry{number, file.date, std::move(file.name)});
    }

    if (grouping == SUMMARY_BY_CATEGORY)
        out->groups.assign(Day_Category_Name, Day_Category_Name + DAY_CATEGORY_COUNT);
    TagColumns tags;

    // One record, reused for every file: memory does not grow with the number of files.
    std::vector<TASK_ITEM> items(HOURBOOK_CAPACITY);
    DAY_RECORD record{};
    record.items = items.data();
    record.capacity = HOURBOOK_CAPACITY;
    std::string path = folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    const size_t folder_length = path.size();
    const int64_t today = Summary_Day_Number(now.today);

    out->days.reserve(files.size());
    for (const DayFileEntry &file : files) {
        // Cuts the path back to the folder before adding the next name, reusing the same buffer.
        path.resize(folder_length);
        path += file.name;
        record.count = 0;
        const int result = Open_Hourbook_Data(path.c_str(), &record);
        if (result != 1) {
            out->skipped.push_back(SUMMARY_SKIPPED{file.date, file.name, result});
            continue;
        }
        // Tells the callback where an item still open ends: whether this file is today's, and the
        // current time. The same rule goes to Day_Figures and Day_Measure_Item, so the totals and
        // the per-item times treat open items alike.
        DAY_OPEN_END_RULE rule{file.number == today, now.stime};
        SUMMARY_DAY day{};
        day.date = file.date;
        day.figures = Day_Figures(record.items, record.count, Day_Open_End_Of_Day, &rule);
        // Every category gets an entry, zeros included, already in column order. By tag, a day
        // holds only the tags it used and is sorted later by Sort_Tag_Columns.
        if (grouping == SUMMARY_BY_CATEGORY)
            for (size_t g = 0; g < DAY_CATEGORY_COUNT; ++g)
                day.groups.push_back(SUMMARY_GROUP_TIME{g, day.figures.sum[g]});
        for (int i = 0; i < record.count; ++i) {
            const TASK_ITEM &item = record.items[i];
            const DAY_ITEM_TIME t = Day_Measure_Item(&item, Day_Open_End_Of_Day, &rule);
            // An open item today is simply work in progress, so only those on other days are
            // counted.
            if (t.open && !rule.today)
                ++day.open_items;
            if (t.past_midnight)
                ++day.past_midnight_items;
            Add_Category_Time(&day.categories, item, t.duration);
            if (grouping == SUMMARY_BY_TAG)
                Add_To_Group(&day, tags.of(item.tag, sizeof item.tag), t.duration);
        }
        out->days.push_back(std::move(day));
    }
    if (grouping == SUMMARY_BY_TAG)
        Sort_Tag_Columns(tags, out);
    return 0;
}

// The folded column made by Summary_Shown_Groups has an empty name as well, so it must be
// recognised before the test for untagged time, or it would be labelled as that.
std::string Summary_Group_Label(const SUMMARY &summary, size_t group) {
    if (summary.other_tags > 0 && group + 1 == summary.groups.size())
        return "그 밖의 태그";
    const std::string &name = summary.groups[group];
    if (name.empty() && summary.grouping == SUMMARY_BY_TAG)
        return "(태그 없음)";
    return name;
}

// Needs day.groups ascending by column. A column the day has no entry for gives 0.
int64_t Summary_Day_Group(const SUMMARY_DAY &day, size_t group) {
    const auto found =
        std::lower_bound(day.groups.begin(), day.groups.end(), group,
                         [](const SUMMARY_GROUP_TIME &time, size_t g) { return time.group < g; });
    return found != day.groups.end() && found->group == group ? found->seconds : 0;
}

SUMMARY Summary_Shown_Groups(const SUMMARY &summary) {
    const size_t tags = summary.groups.size();
    // Folding leaves SUMMARY_SHOWN_TAGS + 1 columns, so with no more tags than that nothing would
    // be saved and the summary is returned as it is. An already folded one is returned too, so the
    // call can be repeated.
    if (summary.grouping != SUMMARY_BY_TAG || summary.other_tags > 0 ||
        tags <= SUMMARY_SHOWN_TAGS + 1)
        return summary;
    const std::vector<int64_t> totals = Summary_Totals(summary).groups;
    std::vector<size_t> largest(tags);
    for (size_t g = 0; g < tags; ++g)
        largest[g] = g;
    // Equal totals go to the lower column, which keeps the choice stable from run to run. Were the
    // limit 2, totals 10, 50, 20, 50, 5 would pick columns 1 and 3.
    std::partial_sort(
        largest.begin(), largest.begin() + SUMMARY_SHOWN_TAGS, largest.end(),
        [&](size_t a, size_t b) { return totals[a] != totals[b] ? totals[a] > totals[b] : a < b; });
    largest.resize(SUMMARY_SHOWN_TAGS);
    // Back from order of size to column order, so the kept tags stay sorted by name.
    std::sort(largest.begin(), largest.end());

    // Every tag's new column: its own for the largest, the last one for all others.
    const size_t other = SUMMARY_SHOWN_TAGS;
    std::vector<size_t> column(tags, other);
    SUMMARY shown;
    shown.from = summary.from;
    shown.to = summary.to;
    shown.grouping = summary.grouping;
    shown.skipped = summary.skipped;
    shown.conflicts = summary.conflicts;
    // The weeks' work time comes from the categories, which folding tags leaves alone.
    shown.work_weeks = summary.work_weeks;
    shown.normal_hours = summary.normal_hours;
    shown.max_hours = summary.max_hours;
    for (size_t i = 0; i < largest.size(); ++i) {
        column[largest[i]] = i;
        shown.groups.push_back(summary.groups[largest[i]]);
    }
    shown.groups.emplace_back();
    shown.other_tags = tags - SUMMARY_SHOWN_TAGS;
    shown.days.reserve(summary.days.size());
    for (const SUMMARY_DAY &day : summary.days) {
        SUMMARY_DAY folded = day;
        folded.groups.clear();
        // Several old columns can map to the last one, and Add_To_Group sums them there. The day's
        // own figures are copied unchanged.
        for (const SUMMARY_GROUP_TIME &time : day.groups)
            Add_To_Group(&folded, column[time.group], time.seconds);
        std::sort(folded.groups.begin(), folded.groups.end(),
                  [](const SUMMARY_GROUP_TIME &a, const SUMMARY_GROUP_TIME &b) {
                      return a.group < b.group;
                  });
        shown.days.push_back(std::move(folded));
    }
    return shown;
}

// Adds up the days from first up to but not including end. An end past the last day is cut back,
// and an empty range gives zeros with one entry per group.
SUMMARY_TOTALS Summary_Totals(const SUMMARY &summary, size_t first, size_t end) {
    SUMMARY_TOTALS t{};
    t.groups.assign(summary.groups.size(), 0);
    end = std::min(end, summary.days.size());
    for (size_t i = first; i < end; ++i) {
        const SUMMARY_DAY &day = summary.days[i];
        ++t.days;
        for (const SUMMARY_GROUP_TIME &time : day.groups)
            if (time.group < t.groups.size())
                t.groups[time.group] += time.seconds;
        t.accumulated += day.figures.accumulated;
        t.lost += day.figures.lost;
        t.span += day.figures.span;
        t.open_items += day.open_items;
        t.past_midnight_items += day.past_midnight_items;
    }
    return t;
}

SUMMARY_TOTALS Summary_Totals(const SUMMARY &summary) {
    return Summary_Totals(summary, 0, summary.days.size());
}

// Needs the days in ascending order, since a week ends at the first day on or after the next
// Monday. Days on a Wednesday, that Friday and the next Monday give the ranges 0 to 2 and 2 to 3.
// Weeks without any day are left out.
std::vector<SUMMARY_WEEK> Summary_Weeks(const SUMMARY &summary) {
    std::vector<SUMMARY_WEEK> weeks;
    size_t first = 0;
    while (first < summary.days.size()) {
        const SUMMARY_DATE &date = summary.days[first].date;
        const int64_t monday = Summary_Day_Number(date) - Summary_Weekday(date);
        size_t end = first + 1;
        while (end < summary.days.size() && Summary_Day_Number(summary.days[end].date) < monday + 7)
            ++end;
        weeks.push_back(SUMMARY_WEEK{Summary_Date_Of_Day_Number(monday), first, end,
                                     Summary_Totals(summary, first, end)});
        first = end;
    }
    return weeks;
}

// Rounds to the nearest second, halves away from zero: 7 over 2 days gives 4 and -7 gives -4,
// while 10 over 3 gives 3. No days gives 0 rather than a division by zero.
int64_t Summary_Per_Day(int64_t total, int days) {
    if (days <= 0)
        return 0;
    int64_t q = total / days;
    const int64_t r = total % days;
    if (2 * (r < 0 ? -r : r) >= days)
        q += total < 0 ? -1 : 1;
    return q;
}

// Each figure is rounded on its own, so the averaged groups need not add up to the averaged whole:
// two groups of 1 second over 2 days both round to 1, and so does their sum of 2. The item counts
// are not averaged and stay 0.
SUMMARY_TOTALS Summary_Average(const SUMMARY_TOTALS &totals) {
    SUMMARY_TOTALS a{};
    a.days = totals.days > 0 ? 1 : 0;
    for (int64_t g : totals.groups)
        a.groups.push_back(Summary_Per_Day(g, totals.days));
    a.accumulated = Summary_Per_Day(totals.accumulated, totals.days);
    a.lost = Summary_Per_Day(totals.lost, totals.days);
    a.span = Summary_Per_Day(totals.span, totals.days);
    return a;
}

// Returns false and leaves percent alone when span is 0. The result is not limited to 100.
bool Summary_Share(int64_t part, int64_t span, double *percent) {
    if (span == 0)
        return false;
    *percent = 100.0 * static_cast<double>(part) / static_cast<double>(span);
    return true;
}

// Hours are neither padded nor wrapped at a day: 90000 gives "25:00:00" and -3661 gives
// "-1:01:01".
std::string Summary_HMS(int64_t seconds) {
    // Negating as unsigned also works for the smallest int64_t, whose magnitude does not fit the
    // signed type.
    const uint64_t magnitude =
        seconds < 0 ? 0 - static_cast<uint64_t>(seconds) : static_cast<uint64_t>(seconds);
    char text[48];
    std::snprintf(text, sizeof text, "%s%llu:%02u:%02u", seconds < 0 ? "-" : "",
                  static_cast<unsigned long long>(magnitude / 3600),
                  static_cast<unsigned>(magnitude / 60 % 60),
                  static_cast<unsigned>(magnitude % 60));
    return text;
}
