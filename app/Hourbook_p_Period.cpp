#include "Hourbook_p_Period.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Hourbook.h"
#include "Hourbook_Summary_Export.h"
#include "Hourbook_p_Navigate.h"
#include "Hourbook_uir.h"
#include "platform/date_chart_controls.h"
#include "platform/savefile.h"

#define HOURBOOK_UIR "Hourbook.uir"

// 업무 blue, 교회 purple, 가정 green, 기타 grey.
const int Period_Category_Color[DAY_CATEGORY_COUNT] = {0x3366CC, 0x8E44AD, 0x2E9E5B, 0x9E9E9E};

int pPeriod = 0;

namespace {

// A longer range is drawn one bar per week: a bar a day would be too thin to read.
constexpr int kMostDayBars = 62;

// What the window shows: the summary it was drawn from (the exports write exactly this), its
// folder, and for each table row the day it stands for (rows of sums stand for none).
struct PeriodView {
    SUMMARY summary;
    std::string folder;
    std::vector<int64_t> row_day; // day number, or -1
};
PeriodView view;

const int kColumns = 12; // date, four categories, 누적, 손실, 총시간, four shares

SUMMARY_NOW Now(void) {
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

void Put_Row(const std::string &label, const std::vector<int64_t> &groups, int64_t accumulated,
             int64_t lost, int64_t span, int64_t day) {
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
    for (size_t c = 0; c < cells.size() && c < static_cast<size_t>(kColumns); ++c)
        SetTableCellVal(pPeriod, P_PERIOD_TABLE, MakePoint(static_cast<int>(c) + 1, row),
                        cells[c].c_str());
    view.row_day.push_back(day);
}

void Put_Totals(const std::string &label, const SUMMARY_TOTALS &t) {
    Put_Row(label, t.groups, t.accumulated, t.lost, t.span, -1);
}

void Fill_Table(const std::vector<SUMMARY_WEEK> &weeks) {
    const SUMMARY &s = view.summary;
    DeleteTableRows(pPeriod, P_PERIOD_TABLE, 1, -1);
    view.row_day.clear();
    for (const SUMMARY_WEEK &week : weeks) {
        for (size_t i = week.first; i < week.end; ++i) {
            const SUMMARY_DAY &d = s.days[i];
            std::string label = Day_Label(d.date);
            if (d.open_items > 0 || d.past_midnight_items > 0)
                label += " *";
            Put_Row(label, d.groups, d.figures.accumulated, d.figures.lost, d.figures.span,
                    Summary_Day_Number(d.date));
        }
        if (weeks.size() > 1) {
            const SUMMARY_DATE sunday =
                Summary_Date_Of_Day_Number(Summary_Day_Number(week.monday) + 6);
            Put_Totals("주 합계 " + Summary_Format_Date(week.monday).substr(5) + " ~ " +
                           Summary_Format_Date(sunday).substr(5),
                       week.totals);
        }
    }
    const SUMMARY_TOTALS total = Summary_Totals(s);
    Put_Totals("합계 (" + std::to_string(total.days) + "일)", total);
    Put_Totals("하루 평균", Summary_Average(total));
}

// Hours for the chart; a sum below zero (items typed end before start) draws as nothing.
double Hours(int64_t seconds) {
    return seconds > 0 ? static_cast<double>(seconds) / 3600.0 : 0.0;
}

void Fill_Chart(const std::vector<SUMMARY_WEEK> &weeks) {
    const SUMMARY &s = view.summary;
    const int64_t first = Summary_Day_Number(s.from);
    const int64_t last = Summary_Day_Number(s.to);
    const bool by_day = last - first + 1 <= kMostDayBars;
    const bool one_year = s.from.year == s.to.year;
    std::vector<std::string> labels;
    std::vector<std::vector<double>> values(s.groups.size());
    auto label_of = [one_year](const SUMMARY_DATE &date) {
        const std::string text = Summary_Format_Date(date);
        return one_year ? text.substr(5) : text;
    };
    if (by_day) {
        size_t next = 0;
        for (int64_t n = first; n <= last; ++n) {
            const SUMMARY_DATE date = Summary_Date_Of_Day_Number(n);
            labels.push_back(label_of(date));
            const bool has = next < s.days.size() && Summary_Day_Number(s.days[next].date) == n;
            for (size_t g = 0; g < s.groups.size(); ++g)
                values[g].push_back(has ? Hours(s.days[next].groups[g]) : 0.0);
            next += has ? 1 : 0;
        }
    } else {
        for (const SUMMARY_WEEK &week : weeks) {
            labels.push_back(label_of(week.monday) + "~");
            for (size_t g = 0; g < s.groups.size(); ++g)
                values[g].push_back(Hours(week.totals.groups[g]));
        }
    }
    std::vector<const char *> texts;
    for (const std::string &label : labels)
        texts.push_back(label.c_str());
    SetBarChartCategories(pPeriod, P_PERIOD_CHART, texts.data(), static_cast<int>(texts.size()));
    for (size_t g = 0; g < s.groups.size() && g < DAY_CATEGORY_COUNT; ++g)
        AddBarChartSeries(pPeriod, P_PERIOD_CHART, Summary_Group_Label(s, g).c_str(),
                          values[g].data(), static_cast<int>(values[g].size()),
                          Period_Category_Color[g]);
}

void Fill_Notes(void) {
    const SUMMARY &s = view.summary;
    const SUMMARY_TOTALS total = Summary_Totals(s);
    const int64_t days = Summary_Day_Number(s.to) - Summary_Day_Number(s.from) + 1;
    std::string text = "기간 비율 (총시간 대비)\n";
    for (size_t g = 0; g < s.groups.size(); ++g)
        text +=
            "  " + Summary_Group_Label(s, g) + " " + Share_Text(total.groups[g], total.span) + "\n";
    text += "  누적 " + Share_Text(total.accumulated, total.span) + ", 손실 " +
            Share_Text(total.lost, total.span) + "\n\n";
    text +=
        "기록이 있는 날: " + std::to_string(total.days) + "일 / " + std::to_string(days) + "일\n";
    text += Summary_Notes_Text(s);
    ResetTextBox(pPeriod, P_PERIOD_NOTES, text.c_str());
}

void Refresh(void) {
    char from_text[16] = "", to_text[16] = "";
    SUMMARY_DATE from, to;
    if (GetCtrlVal(pPeriod, P_PERIOD_FROM, from_text, sizeof from_text) < 0 ||
        GetCtrlVal(pPeriod, P_PERIOD_TO, to_text, sizeof to_text) < 0 ||
        !Summary_Parse_Date(from_text, &from) || !Summary_Parse_Date(to_text, &to))
        return;
    view.folder = Shown_Day_Folder();
    SetCtrlVal(pPeriod, P_PERIOD_FOLDER, ("폴더: " + Path_For_Display(view.folder)).c_str());
    view.summary = SUMMARY();
    if (Summarize_Days(view.folder.c_str(), from, to, SUMMARY_BY_CATEGORY, Now(), &view.summary) !=
        0) {
        const int reason = errno;
        DeleteTableRows(pPeriod, P_PERIOD_TABLE, 1, -1);
        view.row_day.clear();
        ClearBarChart(pPeriod, P_PERIOD_CHART);
        ResetTextBox(pPeriod, P_PERIOD_NOTES,
                     ("폴더를 읽을 수 없습니다: " + std::string(std::strerror(reason))).c_str());
        return;
    }
    const std::vector<SUMMARY_WEEK> weeks = Summary_Weeks(view.summary);
    SetCtrlAttribute(pPeriod, P_PERIOD_TABLE, ATTR_VISIBLE, 0);
    Fill_Table(weeks);
    SetCtrlAttribute(pPeriod, P_PERIOD_TABLE, ATTR_VISIBLE, 1);
    Fill_Chart(weeks);
    Fill_Notes();
}

bool Load_Panel(void) {
    int visible = 0;
    if (pPeriod > 0 && GetPanelAttribute(pPeriod, ATTR_VISIBLE, &visible) >= 0)
        return true;
    pPeriod = LoadPanel(0, HOURBOOK_UIR, P_PERIOD);
    if (pPeriod > 0)
        return true;
    pPeriod = 0;
    return false;
}

void Set_Range(const SUMMARY_DATE &from, const SUMMARY_DATE &to) {
    const bool swap = Summary_Day_Number(from) > Summary_Day_Number(to);
    SetCtrlVal(pPeriod, P_PERIOD_FROM, Summary_Format_Date(swap ? to : from).c_str());
    SetCtrlVal(pPeriod, P_PERIOD_TO, Summary_Format_Date(swap ? from : to).c_str());
}

// Writes the shown summary to a file the user chooses; the file is replaced only whole.
void Export(bool csv) {
    const SUMMARY &s = view.summary;
    const std::string name = "hourbook_" + Summary_Format_Date(s.from) + "_" +
                             Summary_Format_Date(s.to) + (csv ? ".csv" : ".json");
    char path[1024] = "";
    if (FileSelectPopup(view.folder.c_str(), name.c_str(), csv ? "*.csv" : "*.json",
                        csv ? "CSV로 내보내기" : "JSON으로 내보내기", VAL_SAVE_BUTTON, 0, 0, 1, 1,
                        path, sizeof path) <= 0)
        return;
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

} // namespace

void Show_Period_Report(const SUMMARY_DATE &from, const SUMMARY_DATE &to) {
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
    if (event != EVENT_LEFT_DOUBLE_CLICK || row < 1 ||
        static_cast<size_t>(row) > view.row_day.size() || view.row_day[row - 1] < 0)
        return 0;
    if (Go_To_Day(view.folder, Summary_Date_Of_Day_Number(view.row_day[row - 1])) == 1)
        DisplayPanel(panelHandle);
    return 0;
}

int cmdPeriodExport(int, int control, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        Export(control == P_PERIOD_CSV);
    return 0;
}
