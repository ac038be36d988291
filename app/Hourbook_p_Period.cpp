// SPDX-License-Identifier: MIT
#include "Hourbook_p_Period.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Hourbook.h"
#include "Hourbook_Holidays.h"
#include "Hourbook_Prefs.h"
#include "Hourbook_Summary_Export.h"
#include "Hourbook_WeekReport.h"
#include "Hourbook_p_Navigate.h"
#include "Hourbook_uir.h"
#include "platform/clipboard.h"
#include "platform/date_chart_controls.h"
#include "platform/savefile.h"
#include "platform/table_columns.h"

// Shows a report over a range of dates as a table, a bar chart and notes. Refresh is the centre:
// it reads the range from the two date controls, summarises the day files into view.summary, adds
// holidays and weekly limits, derives view.shown and fills the three displays from it. Exports,
// double clicks on rows and the weekly switch then work from what view holds, without summarising
// again. The panel has to be loaded before Refresh runs, and g_week_rules outlives each summary,
// so new rules take effect at the next Refresh.
#define HOURBOOK_UIR "Hourbook.uir"

// 업무 blue, 교회 purple, 가정 green, 기타 grey.
const int Period_Category_Color[DAY_CATEGORY_COUNT] = {0x3366CC, 0x8E44AD, 0x2E9E5B, 0x9E9E9E};

int pPeriod = 0;

namespace {

// A longer range is drawn one bar per week: a bar a day would be too thin to read.
constexpr int kMostDayBars = 62;

// What the window shows: the summary it was drawn from (the exports write exactly this), the
// columns it is shown with (by tag the largest tags and the rest together), its folder, and
// for each table row the day it stands for (rows of sums stand for none).
struct PeriodView {
    SummaryGrouping grouping = SUMMARY_BY_CATEGORY;
    // Holds all groups as summarised, and the work weeks that Work_Week_Of searches.
    SUMMARY summary;
    // Derived from summary at the end of a successful read. Table, chart and notes index their
    // groups by this one, so group numbers of the two must not be mixed.
    SUMMARY shown;
    std::string folder;
    // Entry row - 1 belongs to table row number row. Put_Row adds one for each row it inserts, and
    // whoever deletes the rows has to clear this too.
    std::vector<int64_t> row_day; // day number, or -1
    HOLIDAYS holidays;            // as read for this summary
    bool weekly = false;          // the user asked for a bar per week
};
PeriodView view;

// Tags have no colours of their own: a palette that tells neighbours apart, grey for the rest.
constexpr int kTagColor[] = {0x3366CC, 0xDC3912, 0xFF9900, 0x109618, 0x990099,
                             0x0099C6, 0xDD4477, 0x66AA00, 0x9E9E9E};

int Group_Color(const SUMMARY &s, size_t group) {
    if (s.grouping == SUMMARY_BY_CATEGORY && group < DAY_CATEGORY_COUNT)
        return Period_Category_Color[group];
    // With tags folded together the last group is the rest and takes the grey entry behind the tag
    // colours. kTagColor therefore has to hold SUMMARY_SHOWN_TAGS colours and then the grey; a
    // change of that constant needs a matching palette.
    if (s.other_tags > 0 && group + 1 == s.groups.size())
        return kTagColor[SUMMARY_SHOWN_TAGS];
    // The remainder makes further groups reuse the tag colours and keeps them off the grey entry.
    return kTagColor[group % SUMMARY_SHOWN_TAGS];
}

// The table's columns follow the groups: date, each group, 누적, 손실, 총시간, each group's share.
void Set_Columns(const SUMMARY &s) {
    // Put_Row writes its cells in this same order, and Mark_Row counts on the same number of
    // columns, so the three change together. Four groups make 1 + 4 + 3 + 4 = 12 columns.
    std::vector<std::string> titles{"날짜"};
    for (size_t g = 0; g < s.groups.size(); ++g)
        titles.push_back(Summary_Group_Label(s, g));
    titles.insert(titles.end(), {"누적", "손실", "총시간"});
    for (size_t g = 0; g < s.groups.size(); ++g)
        titles.push_back(Summary_Group_Label(s, g) + " %");
    // The pointers are taken once titles is complete, since adding to it could move the strings
    // they point into.
    std::vector<const char *> texts;
    for (const std::string &title : titles)
        texts.push_back(title.c_str());
    SetTableColumns(pPeriod, P_PERIOD_TABLE, texts.data(), static_cast<int>(texts.size()));
}

// Which categories count as work and the weekly limits; the preferences set them.
WEEK_RULES g_week_rules = Week_Rules_Default();

// Row colours: a holiday, a week over the normal hours, a week over the maximum.
constexpr int kHolidayRow = 0xFDE7E7;
constexpr int kOverNormalRow = 0xFFF0C8;
constexpr int kOverMaxRow = 0xF6B7B7;

SUMMARY_NOW Now(void) {
    // Date and time of day come from a single clock reading, so they cannot disagree around
    // midnight. The time is in seconds since midnight: 14:30:00 gives 50400 + 1800 = 52200.
    time_t now = PlatformTime(nullptr);
    struct tm *local = PlatformLocalTime(&now);
    if (local == nullptr)
        return SUMMARY_NOW{SUMMARY_DATE{1970, 1, 1}, 0};
    return SUMMARY_NOW{SUMMARY_DATE{local->tm_year + 1900, local->tm_mon + 1, local->tm_mday},
                       local->tm_hour * 3600 + local->tm_min * 60 + local->tm_sec};
}

// Paths are in the file system's encoding; the window's texts are CP949.
std::string Path_For_Display(const std::string &path) {
    char text[1024] = "";
    PathToText(path.c_str(), text, sizeof text);
    return text;
}

std::string Share_Text(int64_t part, int64_t span) {
    return Summary_Share_Text(part, span, "--.-") + " %";
}

std::string Day_Label(const SUMMARY_DATE &date) {
    return Summary_Format_Date(date) + " (" + Summary_Weekday_Name[Summary_Weekday(date)] + ")";
}

} // namespace

HOLIDAYS Load_Program_Holidays(void) {
    // Both files are loaded into the same object, the shipped one first and the user's second. A
    // path that cannot be formed skips only its own file. Fill_Notes later lists the entries found
    // in problems.
    HOLIDAYS holidays;
    char path[1024] = "";
    if (GetProgramDataFile(HOLIDAYS_SHIPPED_FILE, path, sizeof path) == 0)
        Holidays_Load(path, &holidays);
    char settings[1024] = "";
    if (GetSettingsDir(settings, sizeof settings) == 0 && settings[0] != '\0' &&
        MakePathname(settings, HOLIDAYS_USER_FILE, path, sizeof path) == 0)
        Holidays_Load(path, &holidays);
    return holidays;
}

namespace {

// Finds the work week whose from and to, both included, enclose the date, or null when none does.
// The pointer leads into view.summary and is good only until the next Refresh replaces that.
const SUMMARY_WORK_WEEK *Work_Week_Of(const SUMMARY_DATE &date) {
    const int64_t n = Summary_Day_Number(date);
    for (const SUMMARY_WORK_WEEK &week : view.summary.work_weeks)
        if (Summary_Day_Number(week.from) <= n && n <= Summary_Day_Number(week.to))
            return &week;
    return nullptr;
}

// "근무 45:00:00, 40시간 초과 5:00:00, 52시간 초과 0:00:00, 근무일 5일"
std::string Work_Week_Text(const SUMMARY_WORK_WEEK &week) {
    const SUMMARY &s = view.summary;
    return "근무 " + Summary_HMS(week.work_seconds) + ", " + std::to_string(s.normal_hours) +
           "시간 초과 " + Summary_HMS(week.over_normal_seconds) + ", " +
           std::to_string(s.max_hours) + "시간 초과 " + Summary_HMS(week.over_max_seconds) +
           ", 근무일 " + std::to_string(week.workdays) + "일";
}

int Work_Week_Color(const SUMMARY_WORK_WEEK &week) {
    // The maximum is tested first, because a week beyond it is normally over the normal hours as
    // well. With limits of 40 and 52 hours, a week of 45 gets the milder colour and one of 53 the
    // stronger. -1 tells Mark_Row to leave the background alone.
    return week.over_max_seconds > 0      ? kOverMaxRow
           : week.over_normal_seconds > 0 ? kOverNormalRow
                                          : -1;
}

// Works on whichever row is last in the table, so it has to be called right after the Put_Row or
// Put_Totals it belongs to.
void Mark_Row(int color, const std::string &tooltip) {
    int row = 0;
    GetNumTableRows(pPeriod, P_PERIOD_TABLE, &row);
    // date, each group, 누적, 손실, 총시간, each group's share
    const int columns = static_cast<int>(2 * view.shown.groups.size()) + 4;
    // A negative colour ends the loop before its first step, yet the tooltip below is still set,
    // so an ordinary week also shows its figures.
    for (int c = 1; color >= 0 && c <= columns; ++c)
        SetTableCellBackground(pPeriod, P_PERIOD_TABLE, MakePoint(c, row), color);
    if (!tooltip.empty())
        SetTableCellTooltip(pPeriod, P_PERIOD_TABLE, MakePoint(1, row), tooltip.c_str());
}

void Put_Row(const std::string &label, const std::vector<int64_t> &groups, int64_t accumulated,
             int64_t lost, int64_t span, int64_t day) {
    // Index -1 appends the row, which makes the row count read next the number of the new row.
    InsertTableRows(pPeriod, P_PERIOD_TABLE, -1, 1, VAL_USE_DEFAULT_CELL_TYPE);
    int row = 0;
    GetNumTableRows(pPeriod, P_PERIOD_TABLE, &row);
    std::vector<std::string> cells{label};
    for (int64_t sum : groups)
        cells.push_back(Summary_HMS(sum));
    cells.push_back(Summary_HMS(accumulated));
    cells.push_back(Summary_HMS(lost));
    cells.push_back(Summary_HMS(span));
    for (int64_t sum : groups)
        cells.push_back(Share_Text(sum, span));
    for (size_t c = 0; c < cells.size(); ++c)
        SetTableCellVal(pPeriod, P_PERIOD_TABLE, MakePoint(static_cast<int>(c) + 1, row),
                        cells[c].c_str());
    // Rows of sums get an entry as well, or the days below them would open the wrong date on a
    // double click.
    view.row_day.push_back(day);
}

void Put_Totals(const std::string &label, const SUMMARY_TOTALS &t) {
    // The -1 marks a row without a day, which PeriodTableCB ignores.
    Put_Row(label, t.groups, t.accumulated, t.lost, t.span, -1);
}

void Fill_Table(const std::vector<SUMMARY_WEEK> &weeks) {
    const SUMMARY &s = view.shown;
    DeleteTableRows(pPeriod, P_PERIOD_TABLE, 1, -1);
    Set_Columns(s);
    // Emptied together with the table's rows, so that both count from the first row again.
    view.row_day.clear();
    for (const SUMMARY_WEEK &week : weeks) {
        // A week names its days as a half-open range of indexes into s.days: first 3 and end 6
        // cover the days at 3, 4 and 5.
        for (size_t i = week.first; i < week.end; ++i) {
            const SUMMARY_DAY &d = s.days[i];
            std::string label = Day_Label(d.date);
            if (!d.holiday.empty())
                label += " " + d.holiday;
            // The star marks a day with items still open or running past midnight.
            if (d.open_items > 0 || d.past_midnight_items > 0)
                label += " *";
            std::vector<int64_t> groups(s.groups.size());
            for (size_t g = 0; g < groups.size(); ++g)
                groups[g] = Summary_Day_Group(d, g);
            Put_Row(label, groups, d.figures.accumulated, d.figures.lost, d.figures.span,
                    Summary_Day_Number(d.date));
            if (!d.holiday.empty())
                Mark_Row(kHolidayRow, d.holiday);
        }
        // The week is looked up by its first recorded day rather than by its Monday, which can lie
        // before the start of the range. This relies on the week holding at least one day.
        const SUMMARY_WORK_WEEK *work = Work_Week_Of(s.days[week.first].date);
        if (weeks.size() > 1) {
            const SUMMARY_DATE sunday =
                Summary_Date_Of_Day_Number(Summary_Day_Number(week.monday) + 6);
            // The label names the whole week from Monday to Sunday, even where the range covers
            // only part of it. Dropping the first five characters removes the year and its
            // separator.
            Put_Totals("주 합계 " + Summary_Format_Date(week.monday).substr(5) + " ~ " +
                           Summary_Format_Date(sunday).substr(5),
                       week.totals);
            if (work != nullptr)
                Mark_Row(Work_Week_Color(*work), Work_Week_Text(*work));
        }
    }
    const SUMMARY_TOTALS total = Summary_Totals(s);
    Put_Totals("합계 (" + std::to_string(total.days) + "일)", total);
    // A range of one week has no week row: its total row stands for the week.
    if (weeks.size() == 1 && !s.days.empty())
        if (const SUMMARY_WORK_WEEK *work = Work_Week_Of(s.days.front().date))
            Mark_Row(Work_Week_Color(*work), Work_Week_Text(*work));
    // Added only after the total row was marked, since Mark_Row would otherwise colour this row
    // instead.
    Put_Totals("하루 평균", Summary_Average(total));
}

// Hours for the chart; a sum below zero (items typed end before start) draws as nothing.
double Hours(int64_t seconds) {
    // 5400 seconds become 1.5.
    return seconds > 0 ? static_cast<double>(seconds) / 3600.0 : 0.0;
}

// A bar's tooltip: what it stands for, then its figures per column and their sum.
std::string Bar_Tip(const std::string &title, const std::vector<int64_t> &groups) {
    const SUMMARY &s = view.shown;
    std::string tip = title;
    int64_t all = 0;
    for (size_t g = 0; g < groups.size() && g < s.groups.size(); ++g) {
        tip += "\n" + Summary_Group_Label(s, g) + " " + Summary_HMS(groups[g]);
        // Sums below zero count here as they are, while Hours draws them as nothing. With groups
        // of 3600 and -600 seconds the bar is one hour high, but the tooltip's sum is 0:50:00.
        all += groups[g];
    }
    return tip + "\n합계 " + Summary_HMS(all);
}

std::string Bar_Tip(const std::string &title, const SUMMARY_DAY &day) {
    std::vector<int64_t> groups(view.shown.groups.size());
    for (size_t g = 0; g < groups.size(); ++g)
        groups[g] = Summary_Day_Group(day, g);
    return Bar_Tip(title, groups);
}

void Fill_Chart(const std::vector<SUMMARY_WEEK> &weeks) {
    const SUMMARY &s = view.shown;
    const int64_t first = Summary_Day_Number(s.from);
    const int64_t last = Summary_Day_Number(s.to);
    // Both ends count: 1 July to 31 August is 62 days and still gets a bar a day. One day more
    // switches to weeks, whatever the user chose.
    const bool by_day = last - first + 1 <= kMostDayBars && !view.weekly;
    std::vector<std::string> tips;
    const bool one_year = s.from.year == s.to.year;
    std::vector<std::string> labels;
    std::vector<std::vector<double>> values(s.groups.size());
    auto label_of = [one_year](const SUMMARY_DATE &date) {
        const std::string text = Summary_Format_Date(date);
        // The year is left out when the whole range lies in one; a range across New Year keeps it,
        // as month and day alone could be ambiguous.
        return one_year ? text.substr(5) : text;
    };
    if (by_day) {
        // Walks s.days alongside the calendar, which needs the days in ascending order and within
        // the range. With records on the 1st and 3rd only, next goes to 1 after the 1st, waits
        // there over the 2nd and matches again on the 3rd.
        size_t next = 0;
        for (int64_t n = first; n <= last; ++n) {
            const SUMMARY_DATE date = Summary_Date_Of_Day_Number(n);
            labels.push_back(label_of(date));
            const bool has = next < s.days.size() && Summary_Day_Number(s.days[next].date) == n;
            for (size_t g = 0; g < s.groups.size(); ++g)
                values[g].push_back(has ? Hours(Summary_Day_Group(s.days[next], g)) : 0.0);
            std::string title = Day_Label(date);
            if (const std::string *holiday = Holiday_Name(view.holidays, date))
                title += " " + *holiday;
            tips.push_back(has ? Bar_Tip(title, s.days[next]) : title + "\n기록 없음");
            next += has ? 1 : 0;
        }
    } else {
        for (const SUMMARY_WEEK &week : weeks) {
            labels.push_back(label_of(week.monday) + "~");
            for (size_t g = 0; g < s.groups.size(); ++g)
                values[g].push_back(Hours(week.totals.groups[g]));
            const SUMMARY_DATE sunday =
                Summary_Date_Of_Day_Number(Summary_Day_Number(week.monday) + 6);
            std::string tip = Bar_Tip("주 " + Summary_Format_Date(week.monday) + " ~ " +
                                          Summary_Format_Date(sunday),
                                      week.totals.groups);
            // A range starting on a Wednesday has its first week's Monday outside it, where no
            // work week may be found; the first day of the range stands in for that Monday.
            const bool cut = Summary_Day_Number(week.monday) < first;
            if (const SUMMARY_WORK_WEEK *work = Work_Week_Of(cut ? s.from : week.monday))
                tip += "\n" + Work_Week_Text(*work);
            tips.push_back(tip);
        }
    }
    std::vector<const char *> texts;
    for (const std::string &label : labels)
        texts.push_back(label.c_str());
    SetBarChartCategories(pPeriod, P_PERIOD_CHART, texts.data(), static_cast<int>(texts.size()));
    for (size_t g = 0; g < s.groups.size(); ++g)
        AddBarChartSeries(pPeriod, P_PERIOD_CHART, Summary_Group_Label(s, g).c_str(),
                          values[g].data(), static_cast<int>(values[g].size()), Group_Color(s, g));
    std::vector<const char *> tip_texts;
    for (const std::string &tip : tips)
        tip_texts.push_back(tip.c_str());
    SetBarChartTooltips(pPeriod, P_PERIOD_CHART, tip_texts.data(),
                        static_cast<int>(tip_texts.size()));
    SetBarChartValueTitle(pPeriod, P_PERIOD_CHART, "시간");
    // A week's bar stands against the weekly limits, 업무 at its foot. By tag no part of the bar
    // is the work time, so lines there would compare the wrong thing.
    if (!by_day && s.grouping == SUMMARY_BY_CATEGORY) {
        // The lines are in hours, the same unit Hours gives the bars.
        const double levels[] = {static_cast<double>(s.normal_hours),
                                 static_cast<double>(s.max_hours)};
        const std::string normal = std::to_string(s.normal_hours) + "시간",
                          most = std::to_string(s.max_hours) + "시간";
        const char *names[] = {normal.c_str(), most.c_str()};
        SetBarChartLines(pPeriod, P_PERIOD_CHART, levels, names, 2);
    }
}

std::string Week_Categories_Text(void) {
    std::string names;
    for (const std::string &name : g_week_rules.work_categories)
        names += (names.empty() ? "" : ", ") + name;
    return names;
}

void Fill_Notes(void) {
    const SUMMARY &s = view.shown;
    const SUMMARY_TOTALS total = Summary_Totals(s);
    // Both ends belong to the range, hence the 1: from the 1st to the 31st is 31 days.
    const int64_t days = Summary_Day_Number(s.to) - Summary_Day_Number(s.from) + 1;
    std::string text = "기간 비율 (총시간 대비)\n";
    for (size_t g = 0; g < s.groups.size(); ++g)
        text +=
            "  " + Summary_Group_Label(s, g) + " " + Share_Text(total.groups[g], total.span) + "\n";
    text += "  누적 " + Share_Text(total.accumulated, total.span) + ", 손실 " +
            Share_Text(total.lost, total.span) + "\n\n";
    if (s.other_tags > 0)
        text += "그 밖의 태그: " + std::to_string(s.other_tags) +
                "개 (태그마다의 시간은 CSV나 JSON으로 내보내 볼 수 있습니다)\n\n";
    text +=
        "기록이 있는 날: " + std::to_string(total.days) + "일 / " + std::to_string(days) + "일\n";
    text += "\n주별 근무 시간 (" + Week_Categories_Text() + ")\n";
    for (const SUMMARY_WORK_WEEK &week : s.work_weeks) {
        text += "  " + Summary_Format_Date(week.from).substr(5) + " ~ " +
                Summary_Format_Date(week.to).substr(5) + " " + Summary_HMS(week.work_seconds);
        // Only the higher limit passed is named here; the tooltip from Work_Week_Text gives the
        // excess over both.
        if (week.over_max_seconds > 0)
            text += " (" + std::to_string(s.max_hours) + "시간 초과 " +
                    Summary_HMS(week.over_max_seconds) + ")";
        else if (week.over_normal_seconds > 0)
            text += " (" + std::to_string(s.normal_hours) + "시간 초과 " +
                    Summary_HMS(week.over_normal_seconds) + ")";
        text += ", 근무일 " + std::to_string(week.workdays) + "일\n";
    }
    std::string days_off;
    // Goes through every date of the range, so holidays without a record are listed too, whereas
    // the table has rows only for the days in s.days.
    for (int64_t n = Summary_Day_Number(s.from); n <= Summary_Day_Number(s.to); ++n)
        if (const std::string *name = Holiday_Name(view.holidays, Summary_Date_Of_Day_Number(n)))
            days_off += "  " + Day_Label(Summary_Date_Of_Day_Number(n)) + " " + *name + "\n";
    if (!days_off.empty())
        text += "\n공휴일:\n" + days_off;
    if (!view.holidays.problems.empty()) {
        text += "\n공휴일 파일에서 건너뛴 줄:\n";
        for (const HOLIDAY_PROBLEM &p : view.holidays.problems)
            text += "  " + Path_For_Display(p.file) +
                    (p.line > 0 ? ":" + std::to_string(p.line) : std::string()) + ": " + p.reason +
                    "\n";
    }
    text += Summary_Notes_Text(s);
    ResetTextBox(pPeriod, P_PERIOD_NOTES, text.c_str());
}

void Refresh(void) {
    char from_text[16] = "", to_text[16] = "";
    SUMMARY_DATE from, to;
    // A date that cannot be read or parsed leaves the window and view as they were.
    if (GetCtrlVal(pPeriod, P_PERIOD_FROM, from_text, sizeof from_text) < 0 ||
        GetCtrlVal(pPeriod, P_PERIOD_TO, to_text, sizeof to_text) < 0 ||
        !Summary_Parse_Date(from_text, &from) || !Summary_Parse_Date(to_text, &to))
        return;
    view.folder = Shown_Day_Folder();
    SetCtrlVal(pPeriod, P_PERIOD_FOLDER, ("폴더: " + Path_For_Display(view.folder)).c_str());
    // Both start empty, so that a failed read leaves no figures of the previous range behind for
    // the export or the weekly switch.
    view.summary = SUMMARY();
    view.shown = SUMMARY();
    if (Summarize_Days(view.folder.c_str(), from, to, view.grouping, Now(), &view.summary) != 0) {
        // Kept at once, because the calls that clear the window may change errno before the
        // message is built.
        const int reason = errno;
        DeleteTableRows(pPeriod, P_PERIOD_TABLE, 1, -1);
        view.row_day.clear();
        ClearBarChart(pPeriod, P_PERIOD_CHART);
        ResetTextBox(pPeriod, P_PERIOD_NOTES,
                     ("폴더를 읽을 수 없습니다: " + std::string(std::strerror(reason))).c_str());
        return;
    }
    // Read anew on each refresh, so changes to the holiday files appear without a restart.
    view.holidays = Load_Program_Holidays();
    // Has to come before Summary_Shown_Groups: the table and the notes take holiday names and work
    // weeks from view.shown, which is made from this summary.
    Summary_Add_Calendar(&view.summary, view.holidays, g_week_rules);
    view.shown = Summary_Shown_Groups(view.summary);
    const std::vector<SUMMARY_WEEK> weeks = Summary_Weeks(view.shown);
    // Hidden while it is filled cell by cell, so the half-built table is not seen; both calls have
    // to stay paired.
    SetCtrlAttribute(pPeriod, P_PERIOD_TABLE, ATTR_VISIBLE, 0);
    Fill_Table(weeks);
    SetCtrlAttribute(pPeriod, P_PERIOD_TABLE, ATTR_VISIBLE, 1);
    Fill_Chart(weeks);
    Fill_Notes();
}

bool Load_Panel(void) {
    int visible = 0;
    // A handle that still answers is reused, shown or hidden, and with it the range in its date
    // controls.
    if (pPeriod > 0 && GetPanelAttribute(pPeriod, ATTR_VISIBLE, &visible) >= 0)
        return true;
    pPeriod = LoadPanel(0, HOURBOOK_UIR, P_PERIOD);
    view.weekly = false;
    if (pPeriod > 0)
        return true;
    // Other functions take a handle above 0 for a loaded panel, so a failure must not leave an
    // error code here.
    pPeriod = 0;
    // A part of the installation missing (the chart's library, say) must not look like a menu
    // item that does nothing; the reason itself goes to the error output.
    MessagePopup("정보", "기간 보고서 창을 열 수 없습니다. 프로그램 설치가 온전한지 확인하세요.");
    return false;
}

void Set_Range(const SUMMARY_DATE &from, const SUMMARY_DATE &to) {
    // Accepts the ends in either order and puts the earlier one in the from control. It sets only
    // the controls; the callers run Refresh afterwards.
    const bool swap = Summary_Day_Number(from) > Summary_Day_Number(to);
    SetCtrlVal(pPeriod, P_PERIOD_FROM, Summary_Format_Date(swap ? to : from).c_str());
    SetCtrlVal(pPeriod, P_PERIOD_TO, Summary_Format_Date(swap ? from : to).c_str());
}

// Writes the shown summary to a file the user chooses; the file is replaced only whole.
void Export(bool csv) {
    // Takes the full summary, not view.shown, so tags folded into the rest on screen are written
    // separately.
    const SUMMARY &s = view.summary;
    const std::string name = "hourbook_" + Summary_Format_Date(s.from) + "_" +
                             Summary_Format_Date(s.to) + (csv ? ".csv" : ".json");
    char path[1024] = "";
    if (FileSelectPopup(view.folder.c_str(), name.c_str(), csv ? "*.csv" : "*.json",
                        csv ? "CSV로 내보내기" : "JSON으로 내보내기", VAL_SAVE_BUTTON, 0, 0, 1, 1,
                        path, sizeof path) <= 0)
        return;
    // Once opened, the file goes to exactly one of commit and discard. Failing to open, to write
    // or to commit all leave written false and lead to the one message below, while a cancelled
    // dialog has already returned without any.
    SaveFile *file = SaveFileOpen(path);
    bool written = false;
    if (file != nullptr) {
        // The byte-order mark lets spreadsheet programs read the Korean as UTF-8.
        bool ok = csv ? Summary_Write_CSV(SaveFileStream(file), s, true)
                      : Summary_Write_JSON(SaveFileStream(file), s);
        if (ok)
            written = SaveFileCommit(file) == 1;
        else
            SaveFileDiscard(file);
    }
    if (!written)
        MessagePopup("정보", ("파일을 저장하지 못했습니다.\n" + Path_For_Display(path) +
                              "\n폴더에 쓸 수 있는지 확인하세요.")
                                 .c_str());
}

// The week to report: the one holding today when the range does, else the range's last.
SUMMARY_DATE Report_Week_Day(void) {
    const SUMMARY &s = view.summary;
    const SUMMARY_DATE today = Today_By_Clock();
    const int64_t n = Summary_Day_Number(today);
    return Summary_Day_Number(s.from) <= n && n <= Summary_Day_Number(s.to) ? today : s.to;
}

void Copy_Week_Report(void) {
    const SUMMARY_DATE day = Report_Week_Day();
    const std::string text =
        Week_Report_Text(view.folder.c_str(), day, view.holidays, g_week_rules, Now());
    // The weekday counts from Monday as 0. Thursday 7 March 2024 has weekday 3, which leads back
    // to Monday the 4th, and 6 days on to Sunday the 10th.
    const int64_t monday = Summary_Day_Number(day) - Summary_Weekday(day);
    const std::string week = Summary_Format_Date(Summary_Date_Of_Day_Number(monday)).substr(5) +
                             " ~ " +
                             Summary_Format_Date(Summary_Date_Of_Day_Number(monday + 6)).substr(5);
    // Success is announced in the folder line, where the next Refresh puts the folder back.
    if (CopyTextToClipboard(text.c_str()) == 0)
        SetCtrlVal(
            pPeriod, P_PERIOD_FOLDER,
            ("주간 보고(" + week + ")를 복사했습니다. 메일이나 메신저에 붙여 넣으세요.").c_str());
    else
        MessagePopup("정보", "클립보드에 복사하지 못했습니다.");
}

} // namespace

void Period_Set_Week_Rules(const WEEK_RULES &rules) {
    // The rules are copied and checked before the window is redrawn, so a visible report uses the
    // checked values.
    g_week_rules = rules;
    Week_Rules_Check(&g_week_rules);
    Period_Follow_Main_Window();
}

void Period_Apply_Prefs(void) {
    Period_Set_Week_Rules(Prefs_Week_Rules(hourbook_prefs));
}

const WEEK_RULES &Period_Week_Rules(void) {
    return g_week_rules;
}

void Period_Follow_Main_Window(void) {
    int visible = 0;
    // A hidden window is left alone; it catches up when opened, since both ways of showing it
    // refresh first.
    if (pPeriod > 0 && GetPanelAttribute(pPeriod, ATTR_VISIBLE, &visible) >= 0 && visible)
        Refresh();
}

void Show_Period_Report(const SUMMARY_DATE &from, const SUMMARY_DATE &to) {
    // The panel must exist before its date controls can be set, and it is displayed last so that
    // it appears already filled.
    if (!Load_Panel())
        return;
    Set_Range(from, to);
    Refresh();
    DisplayPanel(pPeriod);
}

void Register_Period_Callbacks(void) {
    RegisterMenuCallback("mnuFPeriodReport", mnuFPeriodReport);
    RegisterPanelCallback("P_PeriodCB", P_PeriodCB);
    RegisterCtrlCallback("PeriodDateCB", PeriodDateCB);
    RegisterCtrlCallback("cmdPeriodPreset", cmdPeriodPreset);
    RegisterCtrlCallback("PeriodTableCB", PeriodTableCB);
    RegisterCtrlCallback("cmdPeriodExport", cmdPeriodExport);
    RegisterCtrlCallback("cmdPeriodGrouping", cmdPeriodGrouping);
    RegisterCtrlCallback("cmdPeriodWeekReport", cmdPeriodWeekReport);
    RegisterCtrlCallback("cmdPeriodWeekly", cmdPeriodWeekly);
}

// Opened again, the window keeps the range the user last looked at, with the files as they
// are now; the first time it shows this month.
void mnuFPeriodReport(int, int, void *, int) {
    if (pPeriod > 0 && Load_Panel()) {
        Refresh();
        DisplayPanel(pPeriod);
        return;
    }
    SUMMARY_DATE from, to;
    Summary_Period(SUMMARY_PERIOD_MONTH, false, Today_By_Clock(), &from, &to);
    Show_Period_Report(from, to);
}

int P_PeriodCB(int panel, int event, void *, int, int) {
    // Hiding keeps the panel and its chosen range for the next opening.
    if (event == EVENT_CLOSE)
        HidePanel(panel);
    return 0;
}

// A range the wrong way round is never shown: the other end follows the one the user moved.
int PeriodDateCB(int panel, int control, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    char from_text[16] = "", to_text[16] = "";
    GetCtrlVal(panel, P_PERIOD_FROM, from_text, sizeof from_text);
    GetCtrlVal(panel, P_PERIOD_TO, to_text, sizeof to_text);
    SUMMARY_DATE from, to;
    // If the user moves the start to the 10th while the end is the 5th, the end becomes the 10th
    // too, leaving a range of one day. When either text is no date nothing is adjusted, and
    // Refresh then returns without drawing.
    if (Summary_Parse_Date(from_text, &from) && Summary_Parse_Date(to_text, &to) &&
        Summary_Day_Number(from) > Summary_Day_Number(to))
        SetCtrlVal(panel, control == P_PERIOD_FROM ? P_PERIOD_TO : P_PERIOD_FROM,
                   control == P_PERIOD_FROM ? from_text : to_text);
    Refresh();
    return 0;
}

int cmdPeriodPreset(int, int control, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    // These starting values already mean the current week, so that button's case has nothing to
    // set.
    SummaryPeriod period = SUMMARY_PERIOD_WEEK;
    bool previous = false;
    switch (control) {
    case P_PERIOD_THIS_WEEK:
        break;
    case P_PERIOD_LAST_WEEK:
        previous = true;
        break;
    case P_PERIOD_THIS_MONTH:
        period = SUMMARY_PERIOD_MONTH;
        break;
    case P_PERIOD_LAST_MONTH:
        period = SUMMARY_PERIOD_MONTH;
        previous = true;
        break;
    case P_PERIOD_THIS_YEAR:
        period = SUMMARY_PERIOD_YEAR;
        break;
    // A commit from another control leaves the range as it is.
    default:
        return 0;
    }
    SUMMARY_DATE from, to;
    Summary_Period(period, previous, Today_By_Clock(), &from, &to);
    Set_Range(from, to);
    Refresh();
    return 0;
}

// A double click on a day's row shows that day in the main window, by Open's path.
int PeriodTableCB(int, int, int event, void *, int row, int) {
    // Table rows count from 1 and row_day from 0. The bounds are tested before the lookup, and a
    // negative entry is a row of sums.
    if (event != EVENT_LEFT_DOUBLE_CLICK || row < 1 ||
        static_cast<size_t>(row) > view.row_day.size() || view.row_day[row - 1] < 0)
        return 0;
    // Uses the folder the report was made from, as the main window may since have moved to a day
    // elsewhere. If the user keeps the shown day, or its file does not read, the main window is
    // not brought up.
    if (Go_To_Day(view.folder, Summary_Date_Of_Day_Number(view.row_day[row - 1])) == 1)
        DisplayPanel(panelHandle);
    return 0;
}

int cmdPeriodExport(int, int control, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        Export(control == P_PERIOD_CSV);
    return 0;
}

// Columns by category or by tag; the exports follow.
int cmdPeriodGrouping(int, int control, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    // The grouping is an input of Summarize_Days, so the change takes a full Refresh and not just
    // a redraw.
    view.grouping = control == P_PERIOD_BY_TAG ? SUMMARY_BY_TAG : SUMMARY_BY_CATEGORY;
    Refresh();
    return 0;
}

int cmdPeriodWeekReport(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        Copy_Week_Report();
    return 0;
}

// A bar a day or a bar a week, for ranges short enough to draw by day.
int cmdPeriodWeekly(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    // The choice survives later refreshes until the panel is loaded anew. For ranges over
    // kMostDayBars days it changes nothing visible, as those are drawn by week anyway.
    view.weekly = !view.weekly;
    // Only the chart depends on this choice, so it is redrawn from the summary at hand without
    // reading the day files again.
    Fill_Chart(Summary_Weeks(view.shown));
    return 0;
}
