// The period summary: finding a range's day files, reading each with the day-file reader and
// adding up its figures; dates, weeks, totals and averages around it.
#include "Hourbook_Summary.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <map>

// Civil dates and day numbers after Howard Hinnant's public-domain algorithms: exact over the
// whole proleptic Gregorian calendar, no time zone, no table.
int64_t Summary_Day_Number(const SUMMARY_DATE &date) {
    const int64_t y = static_cast<int64_t>(date.year) - (date.month <= 2 ? 1 : 0);
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t mp = (date.month + 9) % 12;
    const int64_t doy = (153 * mp + 2) / 5 + date.day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

SUMMARY_DATE Summary_Date_Of_Day_Number(int64_t number) {
    const int64_t z = number + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
    return SUMMARY_DATE{year, month, day};
}

static int Days_In_Month(int year, int month) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

bool Summary_Date_Valid(const SUMMARY_DATE &date) {
    return date.year >= 1 && date.year <= 9999 && date.month >= 1 && date.month <= 12 &&
           date.day >= 1 && date.day <= Days_In_Month(date.year, date.month);
}

int Summary_Weekday(const SUMMARY_DATE &date) {
    // 1970-01-01 was a Thursday.
    const int64_t w = (Summary_Day_Number(date) + 3) % 7;
    return static_cast<int>(w < 0 ? w + 7 : w);
}

const char *const Summary_Weekday_Name[7] = {"월", "화", "수", "목", "금", "토", "일"};

static bool Digits(const char *text, int count, int *value) {
    *value = 0;
    for (int i = 0; i < count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        *value = *value * 10 + (text[i] - '0');
    }
    return true;
}

bool Summary_Parse_Date(const char *text, SUMMARY_DATE *date) {
    SUMMARY_DATE d{};
    if (std::strlen(text) != 10 || text[4] != '-' || text[7] != '-' || !Digits(text, 4, &d.year) ||
        !Digits(text + 5, 2, &d.month) || !Digits(text + 8, 2, &d.day) || !Summary_Date_Valid(d))
        return false;
    *date = d;
    return true;
}

std::string Summary_Format_Date(const SUMMARY_DATE &date) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

std::string Summary_Day_File_Name(const SUMMARY_DATE &date) {
    char text[32];
    std::snprintf(text, sizeof text, "HB_%04d%02d%02d.dat", date.year, date.month, date.day);
    return text;
}

// The date a day file's name gives, for names exactly of the form HB_YYYYMMDD.dat.
static bool Date_Of_File_Name(const char *name, SUMMARY_DATE *date) {
    SUMMARY_DATE d{};
    if (std::strlen(name) != 15 || std::strncmp(name, "HB_", 3) != 0 ||
        std::strcmp(name + 11, ".dat") != 0 || !Digits(name + 3, 4, &d.year) ||
        !Digits(name + 7, 2, &d.month) || !Digits(name + 9, 2, &d.day) || !Summary_Date_Valid(d))
        return false;
    *date = d;
    return true;
}

void Summary_Period(SummaryPeriod period, bool previous, const SUMMARY_DATE &today,
                    SUMMARY_DATE *from, SUMMARY_DATE *to) {
    switch (period) {
    case SUMMARY_PERIOD_WEEK: {
        const int64_t monday =
            Summary_Day_Number(today) - Summary_Weekday(today) - (previous ? 7 : 0);
        *from = Summary_Date_Of_Day_Number(monday);
        *to = Summary_Date_Of_Day_Number(monday + 6);
        break;
    }
    case SUMMARY_PERIOD_MONTH: {
        int year = today.year, month = today.month;
        if (previous && --month == 0) {
            month = 12;
            --year;
        }
        *from = SUMMARY_DATE{year, month, 1};
        *to = SUMMARY_DATE{year, month, Days_In_Month(year, month)};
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

struct DayFileEntry {
    int64_t number;
    SUMMARY_DATE date;
    std::string name;
};

// Today's open items run up to the moment of the summary; any other day's count nothing.
struct OpenEndRule {
    bool today;
    int32_t stime;
};

int32_t Open_End(const TASK_ITEM *item, void *context) {
    const OpenEndRule *rule = static_cast<const OpenEndRule *>(context);
    return rule->today ? rule->stime : item->start;
}

// Tags in the order they were met while reading; sorted into columns at the end.
struct TagColumns {
    std::map<std::string, size_t> index;
    std::vector<std::string> names;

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
                return static_cast<unsigned char>(p) < static_cast<unsigned char>(q);
            });
    });
    std::vector<size_t> column(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        column[order[i]] = i;
        out->groups.push_back(tags.names[order[i]]);
    }
    for (SUMMARY_DAY &day : out->days) {
        std::vector<int64_t> sorted(order.size(), 0);
        for (size_t i = 0; i < day.groups.size(); ++i)
            sorted[column[i]] = day.groups[i];
        day.groups.swap(sorted);
    }
}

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

int Summarize_Days(const char *folder, const SUMMARY_DATE &from, const SUMMARY_DATE &to,
                   SummaryGrouping grouping, const SUMMARY_NOW &now, SUMMARY *out) {
    *out = SUMMARY{};
    out->from = from;
    out->to = to;
    out->grouping = grouping;

    DIR *dir = opendir(folder);
    if (dir == nullptr)
        return -1;
    const int64_t first = Summary_Day_Number(from), last = Summary_Day_Number(to);
    std::vector<DayFileEntry> files;
    errno = 0;
    while (const struct dirent *entry = readdir(dir)) {
        DayFileEntry file{0, {}, entry->d_name};
        if (!Date_Of_File_Name(entry->d_name, &file.date))
            continue;
        file.number = Summary_Day_Number(file.date);
        if (file.number >= first && file.number <= last)
            files.push_back(std::move(file));
    }
    const int listing_error = errno;
    closedir(dir);
    if (listing_error != 0) {
        errno = listing_error;
        return -1;
    }
    std::sort(files.begin(), files.end(),
              [](const DayFileEntry &a, const DayFileEntry &b) { return a.number < b.number; });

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
        path.resize(folder_length);
        path += file.name;
        record.count = 0;
        const int result = Open_Hourbook_Data(path.c_str(), &record);
        if (result != 1) {
            out->skipped.push_back(SUMMARY_SKIPPED{file.date, file.name, result});
            continue;
        }
        OpenEndRule rule{file.number == today, now.stime};
        SUMMARY_DAY day{};
        day.date = file.date;
        day.figures = Day_Figures(record.items, record.count, Open_End, &rule);
        if (grouping == SUMMARY_BY_CATEGORY)
            day.groups.assign(day.figures.sum, day.figures.sum + DAY_CATEGORY_COUNT);
        for (int i = 0; i < record.count; ++i) {
            const TASK_ITEM &item = record.items[i];
            const DAY_ITEM_TIME t = Day_Measure_Item(&item, Open_End, &rule);
            if (t.open && !rule.today)
                ++day.open_items;
            if (t.past_midnight)
                ++day.past_midnight_items;
            Add_Category_Time(&day.categories, item, t.duration);
            if (grouping == SUMMARY_BY_TAG) {
                const size_t column = tags.of(item.tag, sizeof item.tag);
                if (day.groups.size() <= column)
                    day.groups.resize(column + 1, 0);
                day.groups[column] += t.duration;
            }
        }
        out->days.push_back(std::move(day));
    }
    if (grouping == SUMMARY_BY_TAG)
        Sort_Tag_Columns(tags, out);
    return 0;
}

std::string Summary_Group_Label(const SUMMARY &summary, size_t group) {
    const std::string &name = summary.groups[group];
    if (name.empty() && summary.grouping == SUMMARY_BY_TAG)
        return "(태그 없음)";
    return name;
}

SUMMARY_TOTALS Summary_Totals(const SUMMARY &summary, size_t first, size_t end) {
    SUMMARY_TOTALS t{};
    t.groups.assign(summary.groups.size(), 0);
    end = std::min(end, summary.days.size());
    for (size_t i = first; i < end; ++i) {
        const SUMMARY_DAY &day = summary.days[i];
        ++t.days;
        for (size_t g = 0; g < t.groups.size() && g < day.groups.size(); ++g)
            t.groups[g] += day.groups[g];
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

int64_t Summary_Per_Day(int64_t total, int days) {
    if (days <= 0)
        return 0;
    int64_t q = total / days;
    const int64_t r = total % days;
    if (2 * (r < 0 ? -r : r) >= days)
        q += total < 0 ? -1 : 1;
    return q;
}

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

bool Summary_Share(int64_t part, int64_t span, double *percent) {
    if (span == 0)
        return false;
    *percent = 100.0 * static_cast<double>(part) / static_cast<double>(span);
    return true;
}

std::string Summary_HMS(int64_t seconds) {
    const uint64_t magnitude =
        seconds < 0 ? 0 - static_cast<uint64_t>(seconds) : static_cast<uint64_t>(seconds);
    char text[48];
    std::snprintf(text, sizeof text, "%s%llu:%02u:%02u", seconds < 0 ? "-" : "",
                  static_cast<unsigned long long>(magnitude / 3600),
                  static_cast<unsigned>(magnitude / 60 % 60),
                  static_cast<unsigned>(magnitude % 60));
    return text;
}
