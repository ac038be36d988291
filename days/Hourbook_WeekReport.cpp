// SPDX-License-Identifier: MIT
// Putting the weekly report together from the week's day files.
#include "Hourbook_WeekReport.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <vector>

#include "Hourbook_DayFile.h"

namespace {

// An item's 내용 and its time, merged when the same 내용 comes again that day.
struct Entry {
    std::string text;
    int64_t seconds;
};

// Three outcomes: missing, read, or neither, and then result holds the code that Open_Failure_Text
// puts into words. Entries and sums are filled just for a day that was read.
struct DayReport {
    bool missing = false; // no file for the day: nothing was recorded
    bool read = false;
    int result = 0;
    std::vector<Entry> entries[DAY_CATEGORY_COUNT];
    int64_t sums[DAY_CATEGORY_COUNT] = {};
    int64_t work = 0;
    // Set by the first item even if its time is 0, so a day can hold items and still add no time.
    bool any = false;
};

// strnlen stops at size, since a field filled to its end has no terminator. Working byte by byte
// suits CP949: the second byte of a character is never a blank, a tab or a line break. A text of
// blanks gives an empty string.
std::string Field(const char *field, size_t size) {
    std::string text(field, strnlen(field, size));
    // One line per entry: a line break typed into a cell would break the layout.
    for (char &c : text)
        if (c == '\r' || c == '\n' || c == '\t')
            c = ' ';
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// items is the caller's buffer, with room for HOURBOOK_CAPACITY elements, and is reused from day
// to day. The returned report holds its own copies of the texts, so it stays valid when the next
// day is read.
DayReport Read_Day(const std::string &folder, const SUMMARY_DATE &date, const WEEK_RULES &rules,
                   const SUMMARY_NOW &now, TASK_ITEM *items) {
    DayReport day;
    DAY_RECORD record{};
    record.items = items;
    record.capacity = HOURBOOK_CAPACITY;
    const std::string path =
        folder + (folder.empty() || folder.back() == '/' ? "" : "/") + Summary_Day_File_Name(date);
    struct stat info {};
    // Just ENOENT means that nothing was recorded. Another stat failure goes on to
    // Open_Hourbook_Data, so the day is not reported as missing when its file may exist.
    if (stat(path.c_str(), &info) != 0 && errno == ENOENT) {
        day.missing = true;
        return day;
    }
    day.result = Open_Hourbook_Data(path.c_str(), &record);
    day.read = day.result == 1;
    if (!day.read)
        return day;
    DAY_OPEN_END_RULE rule{Summary_Day_Number(date) == Summary_Day_Number(now.today), now.stime};
    for (int i = 0; i < record.count; ++i) {
        const TASK_ITEM &item = record.items[i];
        const int64_t seconds = Day_Measure_Item(&item, Day_Open_End_Of_Day, &rule).duration;
        const DayCategory category = Day_Category_Of(&item);
        std::string text = Field(item.summary, sizeof item.summary);
        if (text.empty())
            text = "(내용 없음)";
        std::vector<Entry> &entries = day.entries[category];
        // Merging works within one category and on the cleaned text, keeping the order of first
        // appearance: items of 1800 and 600 seconds with the same text become one entry of 2400.
        auto found = std::find_if(entries.begin(), entries.end(),
                                  [&](const Entry &e) { return e.text == text; });
        if (found != entries.end())
            found->seconds += seconds;
        else
            entries.push_back(Entry{text, seconds});
        day.sums[category] += seconds;
        const std::string name(item.category, strnlen(item.category, sizeof item.category));
        if (std::find(rules.work_categories.begin(), rules.work_categories.end(), name) !=
            rules.work_categories.end())
            day.work += seconds;
        day.any = true;
    }
    return day;
}

std::string Short_Date(const SUMMARY_DATE &date) {
    return std::to_string(date.month) + "/" + std::to_string(date.day) + " (" +
           Summary_Weekday_Name[Summary_Weekday(date)] + ")";
}

} // namespace

// Half a minute rounds up, on the magnitude: 5370 seconds give (5370 + 30) / 60 = 90 minutes, "1시간
// 30분". Whole hours drop the minutes, so 3600 gives "1시간", but 29 seconds still print "0분".
std::string Week_Report_Duration(int64_t seconds) {
    const bool negative = seconds < 0;
    const int64_t minutes = ((negative ? -seconds : seconds) + 30) / 60;
    std::string text = negative ? "-" : "";
    if (minutes >= 60)
        text += std::to_string(minutes / 60) + "시간";
    if (minutes % 60 != 0 || minutes == 0)
        text += std::string(minutes >= 60 ? " " : "") + std::to_string(minutes % 60) + "분";
    return text;
}

std::string Week_Report_Text(const char *folder, const SUMMARY_DATE &day, const HOLIDAYS &holidays,
                             const WEEK_RULES &rules, const SUMMARY_NOW &now) {
    // Summary_Weekday counts from Monday as 0, so a Thursday steps back 3. Day numbers let the
    // week cross the end of a month or year.
    const int64_t monday = Summary_Day_Number(day) - Summary_Weekday(day);
    const SUMMARY_DATE first = Summary_Date_Of_Day_Number(monday);
    const SUMMARY_DATE last = Summary_Date_Of_Day_Number(monday + 6);
    std::string text =
        "주간 업무 보고 (" + Summary_Format_Date(first) + " ~ " + Summary_Format_Date(last) + ")\n";

    std::vector<TASK_ITEM> items(HOURBOOK_CAPACITY);
    int64_t sums[DAY_CATEGORY_COUNT] = {};
    int64_t work = 0;
    int workdays = 0;
    std::string days_off;
    for (int64_t n = monday; n < monday + 7; ++n) {
        const SUMMARY_DATE date = Summary_Date_Of_Day_Number(n);
        const bool weekend = Summary_Weekday(date) >= 5;
        const std::string *holiday = Holiday_Name(holidays, date);
        if (!weekend && holiday == nullptr)
            ++workdays;
        if (holiday != nullptr)
            days_off += (days_off.empty() ? "" : ", ") + std::to_string(date.month) + "/" +
                        std::to_string(date.day) + " " + *holiday;
        const DayReport report = Read_Day(folder, date, rules, now, items.data());
        // A weekend day whose file is there but did not open is still listed, so the failure
        // shows. Its holiday was noted above already and appears in the last line even when the
        // day is skipped.
        if (weekend && !report.any && (report.read || report.missing))
            continue;
        text += "\n■ " + Short_Date(date) + (holiday != nullptr ? " " + *holiday : "") + "\n";
        if (report.missing) {
            text += "  (기록 없음)\n";
            continue;
        }
        if (!report.read) {
            text += "  (파일을 읽지 못했습니다: " + std::string(Open_Failure_Text(report.result)) +
                    ")\n";
            continue;
        }
        if (!report.any)
            text += "  (항목 없음)\n";
        for (int c = 0; c < DAY_CATEGORY_COUNT; ++c) {
            // Tests for entries, not time: a category whose items add up to 0 seconds is listed
            // here, while the weekly line skips a category whose sum is 0.
            if (report.entries[c].empty())
                continue;
            text += "  [" + std::string(Day_Category_Name[c]) + "] " +
                    Week_Report_Duration(report.sums[c]) + "\n";
            // Each figure is rounded on its own, so the shown parts may not add up: two entries of
            // 90 seconds show as 2분 each under a sum of 3분.
            for (const Entry &entry : report.entries[c])
                text += "    - " + entry.text + " (" + Week_Report_Duration(entry.seconds) + ")\n";
            sums[c] += report.sums[c];
        }
        work += report.work;
    }

    text += "\n■ 주간 합계\n";
    int64_t all = 0;
    std::string line;
    // Categories without time are left out: the line is read, not filled in.
    for (int c = 0; c < DAY_CATEGORY_COUNT; ++c) {
        if (sums[c] == 0)
            continue;
        line += std::string(line.empty() ? "  " : ", ") + Day_Category_Name[c] + " " +
                Week_Report_Duration(sums[c]);
        all += sums[c];
    }
    text += line.empty() ? "  기록된 시간 없음\n"
                         : line + " (합계 " + Week_Report_Duration(all) + ")\n";
    const int64_t normal = static_cast<int64_t>(rules.normal_hours) * 3600;
    const int64_t most = static_cast<int64_t>(rules.max_hours) * 3600;
    std::string names;
    for (const std::string &name : rules.work_categories)
        names += (names.empty() ? "" : ", ") + name;
    text += "  근무 시간(" + names + ") " + Week_Report_Duration(work) + ": ";
    // The higher limit is tested first, because time above it is above the normal hours too; this
    // relies on max_hours being at least normal_hours, as Week_Rules_Check ensures. With 40 and
    // 52, 45 hours are 5 over with 7 left, and exactly 52 still takes the second branch with "0분"
    // left.
    if (work > most)
        text += "주 " + std::to_string(rules.max_hours) + "시간을 " +
                Week_Report_Duration(work - most) + " 넘었습니다\n";
    else if (work > normal)
        text += "주 " + std::to_string(rules.normal_hours) + "시간 초과 " +
                Week_Report_Duration(work - normal) + " (" + std::to_string(rules.max_hours) +
                "시간까지 " + Week_Report_Duration(most - work) + " 남음)\n";
    else
        text += "주 " + std::to_string(rules.normal_hours) + "시간까지 " +
                Week_Report_Duration(normal - work) + " 남음\n";
    text += "  근무일 " + std::to_string(workdays) + "일" +
            (days_off.empty() ? "" : " (공휴일: " + days_off + ")") + "\n";
    return text;
}
