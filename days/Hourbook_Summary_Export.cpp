// SPDX-License-Identifier: MIT
// Writing a period summary as UTF-8 CSV, JSON and text. Everything is put together in CP949
// as the program holds its texts, and converted on the way out; JSON and CSV quoting work on
// the converted UTF-8, where every byte below 0x80 is the character it looks like.
#include "Hourbook_Summary_Export.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace {

// One CP949 → UTF-8 descriptor for a whole export.
class Utf8 {
public:
    Utf8() : cd_(iconv_open("UTF-8", "CP949")) {}
    ~Utf8() {
        if (ok())
            iconv_close(cd_);
    }
    Utf8(const Utf8 &) = delete;
    Utf8 &operator=(const Utf8 &) = delete;

    std::string operator()(const std::string &cp949) {
        std::string out;
        if (!ok()) {
            // Without the code page only plain ASCII can be passed on unchanged.
            for (char c : cp949)
                out += static_cast<unsigned char>(c) < 0x80 ? std::string(1, c) : kReplacement;
            return out;
        }
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char *src = const_cast<char *>(cp949.data());
        size_t left = cp949.size();
        char buffer[256];
        while (left > 0) {
            char *dst = buffer;
            size_t room = sizeof buffer;
            const size_t r = iconv(cd_, &src, &left, &dst, &room);
            out.append(buffer, static_cast<size_t>(dst - buffer));
            if (r != static_cast<size_t>(-1) || errno == E2BIG)
                continue;
            // An invalid or cut-off sequence: one replacement character, then on with the next
            // byte, so a damaged field never swallows the text after it.
            out += kReplacement;
            ++src;
            --left;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }

private:
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    static constexpr const char *kReplacement = "\xEF\xBF\xBD";
    iconv_t cd_;
};

bool Put(FILE *out, const std::string &text) {
    return std::fwrite(text.data(), 1, text.size(), out) == text.size();
}

std::string Number(int64_t value) {
    return std::to_string(value);
}

std::string Weekday(const SUMMARY_DATE &date) {
    return Summary_Weekday_Name[Summary_Weekday(date)];
}

// A row's times in column order: the groups, then accumulated, lost and span.
std::vector<int64_t> Day_Times(const SUMMARY_DAY &day, size_t groups) {
    std::vector<int64_t> times(groups, 0);
    for (const SUMMARY_GROUP_TIME &time : day.groups)
        if (time.group < groups)
            times[time.group] = time.seconds;
    times.push_back(day.figures.accumulated);
    times.push_back(day.figures.lost);
    times.push_back(day.figures.span);
    return times;
}

std::vector<int64_t> Total_Times(const SUMMARY_TOTALS &totals) {
    std::vector<int64_t> times = totals.groups;
    times.push_back(totals.accumulated);
    times.push_back(totals.lost);
    times.push_back(totals.span);
    return times;
}

// The time columns' labels (CP949): the groups, then 누적, 손실, 총시간.
std::vector<std::string> Time_Labels(const SUMMARY &summary) {
    std::vector<std::string> labels;
    for (size_t g = 0; g < summary.groups.size(); ++g)
        labels.push_back(Summary_Group_Label(summary, g));
    labels.push_back("누적");
    labels.push_back("손실");
    labels.push_back("총시간");
    return labels;
}

// ---- CSV

std::string Csv_Cell(const std::string &utf8) {
    std::string cell = utf8;
    // A spreadsheet would run a cell that starts like a formula.
    if (!cell.empty() && std::string("=+-@\t\r").find(cell[0]) != std::string::npos)
        cell.insert(0, "'");
    if (cell.find_first_of(",\"\r\n") == std::string::npos)
        return cell;
    std::string quoted = "\"";
    for (char c : cell) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string Csv_Times(const std::vector<int64_t> &times) {
    std::string row;
    for (int64_t t : times)
        row += "," + Number(t) + "," + Summary_HMS(t);
    return row;
}

// A file name as the folder gives it is in the system's encoding, not CP949: its ASCII is kept
// and any other byte shown as '?', so a name never garbles the text around it.
std::string Plain_File_Name(const std::string &name) {
    std::string shown = name;
    for (char &c : shown)
        if (static_cast<unsigned char>(c) >= 0x80 || static_cast<unsigned char>(c) < 0x20)
            c = '?';
    return shown;
}

// ---- JSON

std::string Json_String(const std::string &utf8) {
    std::string out = "\"";
    for (unsigned char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

// A time's members: seconds, h:mm:ss and, with shares, its share of the span (null without
// one).
std::string Json_Time(int64_t seconds, bool share, int64_t span) {
    std::string out =
        "\"seconds\": " + Number(seconds) + ", \"hms\": \"" + Summary_HMS(seconds) + "\"";
    if (share)
        out += ", \"share\": " + Summary_Share_Text(seconds, span, "null");
    return out;
}

// The groups and the three day times of a day, the totals or the average, as object members
// at the given indent; with shares, each time also gives its share of the span.
std::string Json_Times(const std::vector<std::string> &names, const std::vector<int64_t> &times,
                       const std::string &indent, bool shares) {
    const size_t groups = names.size();
    const int64_t span = times[groups + 2];
    auto time = [&](int64_t t) { return Json_Time(t, shares, span); };
    std::string out = indent + "\"groups\": [";
    for (size_t g = 0; g < groups; ++g)
        out += std::string(g ? "," : "") + "\n" + indent + "  {\"name\": " + names[g] + ", " +
               time(times[g]) + "}";
    out += std::string(groups ? "\n" + indent : "") + "],\n";
    out += indent + "\"accumulated\": {" + time(times[groups]) + "},\n";
    out += indent + "\"lost\": {" + time(times[groups + 1]) + "},\n";
    out += indent + "\"span\": {" + time(times[groups + 2]) + "}";
    return out;
}

// A day's members: only the groups the day has (by tag its own tags), so a day of a period
// with thousands of tags costs what its items do.
std::string Json_Day_Times(const std::vector<std::string> &names, const SUMMARY_DAY &day) {
    std::vector<std::string> listed;
    std::vector<int64_t> times;
    for (const SUMMARY_GROUP_TIME &time : day.groups) {
        listed.push_back(names[time.group]);
        times.push_back(time.seconds);
    }
    times.push_back(day.figures.accumulated);
    times.push_back(day.figures.lost);
    times.push_back(day.figures.span);
    return Json_Times(listed, times, "      ", false);
}

// ---- text

// A terminal takes C0 controls (ESC above all), DEL and C1 controls as commands: one in a tag
// could retitle the window, clear the screen or worse. Each shows as U+FFFD instead; tab and
// line feed stay, the text's own layout.
std::string Terminal_Safe(const std::string &utf8) {
    static const char kReplacement[] = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        const bool c0 = (c < 0x20 && c != '\t' && c != '\n') || c == 0x7F;
        // C1 controls U+0080..U+009F are C2 80..C2 9F in UTF-8.
        const bool c1 = c == 0xC2 && i + 1 < utf8.size() &&
                        static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(utf8[i + 1]) <= 0x9F;
        if (c0 || c1) {
            out += kReplacement;
            i += c1 ? 1 : 0;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// A table cell is one line: a tab or line break in a tag would tear its row apart.
std::string One_Line(std::string cell) {
    std::replace(cell.begin(), cell.end(), '\t', ' ');
    std::replace(cell.begin(), cell.end(), '\n', ' ');
    return cell;
}

struct TextTable {
    // CP949 cells; an empty row is a rule, a row of one cell a note that spans the columns.
    std::vector<std::vector<std::string>> rows;

    // CP949 takes as many bytes as a terminal takes columns (two for Hangul, one for ASCII),
    // so padding by bytes lines the columns up.
    std::string render() const {
        std::vector<size_t> width;
        for (const auto &row : rows)
            for (size_t c = 0; row.size() > 1 && c < row.size(); ++c) {
                if (width.size() <= c)
                    width.resize(c + 1, 0);
                width[c] = std::max(width[c], row[c].size());
            }
        size_t total = 0;
        for (size_t w : width)
            total += w + 2;
        std::string out;
        for (const auto &row : rows) {
            if (row.empty()) {
                out += std::string(total > 2 ? total - 2 : 0, '-') + "\n";
                continue;
            }
            if (row.size() == 1) {
                out += row[0] + "\n";
                continue;
            }
            std::string line;
            for (size_t c = 0; c < row.size(); ++c) {
                const std::string pad(width[c] - row[c].size(), ' ');
                line += c == 0 ? row[c] + pad : "  " + pad + row[c];
            }
            out += line + "\n";
        }
        return out;
    }
};

std::vector<std::string> Text_Times(const std::vector<int64_t> &times) {
    std::vector<std::string> cells;
    for (int64_t t : times)
        cells.push_back(Summary_HMS(t));
    return cells;
}

std::string Date_With_Weekday(const SUMMARY_DATE &date) {
    return Summary_Format_Date(date) + " (" + Weekday(date) + ")";
}

// ---- weeks against the limits (when the summary has them)

bool Has_Calendar(const SUMMARY &summary) {
    return summary.normal_hours > 0;
}

const SUMMARY_WORK_WEEK *Work_Week_Of(const SUMMARY &summary, const SUMMARY_DATE &date) {
    const int64_t n = Summary_Day_Number(date);
    for (const SUMMARY_WORK_WEEK &week : summary.work_weeks)
        if (Summary_Day_Number(week.from) <= n && n <= Summary_Day_Number(week.to))
            return &week;
    return nullptr;
}

// "근무 41:30:00 (40시간 초과 1:30:00, 52시간 초과 0:00:00), 근무일 4일"
std::string Work_Week_Text(const SUMMARY &summary, const SUMMARY_WORK_WEEK &week) {
    return "근무 " + Summary_HMS(week.work_seconds) + " (" + Number(summary.normal_hours) +
           "시간 초과 " + Summary_HMS(week.over_normal_seconds) + ", " + Number(summary.max_hours) +
           "시간 초과 " + Summary_HMS(week.over_max_seconds) + "), 근무일 " +
           Number(week.workdays) + "일";
}

} // namespace

std::string Summary_UTF8(const std::string &cp949) {
    Utf8 convert;
    return convert(cp949);
}

std::string Summary_Terminal_Safe(const std::string &utf8) {
    return Terminal_Safe(utf8);
}

bool Summary_Write_CSV(FILE *out, const SUMMARY &summary, bool bom) {
    Utf8 utf8;
    bool ok = !bom || Put(out, "\xEF\xBB\xBF");
    if (summary.grouping == SUMMARY_BY_TAG) {
        // One row per tag a day has: a column per tag would make every row as wide as the
        // period has tags. No total rows, which a pivot table or a SUM would count twice.
        ok = ok && Put(out, utf8("날짜,태그,초,h:mm:ss\r\n"));
        for (const SUMMARY_DAY &day : summary.days) {
            const std::string date = Summary_Format_Date(day.date) + ",";
            for (const SUMMARY_GROUP_TIME &time : day.groups)
                ok =
                    ok &&
                    Put(out, date + Csv_Cell(utf8(Summary_Group_Label(summary, time.group))) + "," +
                                 Number(time.seconds) + "," + Summary_HMS(time.seconds) + "\r\n");
        }
        return ok && std::fflush(out) == 0 && !std::ferror(out);
    }
    // With the calendar, a holiday column after the weekday, and after each week's days a
    // week row whose last columns hold the work time against the limits.
    const bool calendar = Has_Calendar(summary);
    std::string head = utf8(calendar ? "날짜,요일,공휴일" : "날짜,요일");
    for (const std::string &label : Time_Labels(summary))
        head += "," + Csv_Cell(utf8(label + " (초)")) + "," + Csv_Cell(utf8(label));
    head += utf8(",끝나지 않은 항목,자정을 넘긴 항목");
    if (calendar) {
        const std::string normal = Number(summary.normal_hours) + "시간 초과";
        const std::string most = Number(summary.max_hours) + "시간 초과";
        head += utf8(",주 근무 (초),주 근무," + normal + " (초)," + normal + "," + most + " (초)," +
                     most + ",근무일");
    }
    ok = ok && Put(out, head + "\r\n");
    const std::vector<SUMMARY_WEEK> weeks = Summary_Weeks(summary);
    for (const SUMMARY_WEEK &week : weeks) {
        for (size_t i = week.first; i < week.end; ++i) {
            const SUMMARY_DAY &day = summary.days[i];
            std::string row = Summary_Format_Date(day.date) + "," + utf8(Weekday(day.date));
            if (calendar)
                row += "," + Csv_Cell(utf8(day.holiday));
            row += Csv_Times(Day_Times(day, summary.groups.size())) + "," + Number(day.open_items) +
                   "," + Number(day.past_midnight_items);
            if (calendar)
                row += ",,,,,,,";
            ok = ok && Put(out, row + "\r\n");
        }
        const SUMMARY_WORK_WEEK *work =
            calendar ? Work_Week_Of(summary, summary.days[week.first].date) : nullptr;
        if (work == nullptr)
            continue;
        const std::string row =
            utf8("주 합계,") + Summary_Format_Date(work->from) + "~" +
            Summary_Format_Date(work->to) + "," + Csv_Times(Total_Times(week.totals)) + "," +
            Number(week.totals.open_items) + "," + Number(week.totals.past_midnight_items) +
            Csv_Times({work->work_seconds, work->over_normal_seconds, work->over_max_seconds}) +
            "," + Number(work->workdays) + "\r\n";
        ok = ok && Put(out, row);
    }
    const SUMMARY_TOTALS totals = Summary_Totals(summary);
    ok = ok && Put(out, utf8(calendar ? "합계,," : "합계,") + Csv_Times(Total_Times(totals)) + "," +
                            Number(totals.open_items) + "," + Number(totals.past_midnight_items) +
                            (calendar ? ",,,,,,," : "") + "\r\n");
    return ok && std::fflush(out) == 0 && !std::ferror(out);
}

bool Summary_Write_JSON(FILE *out, const SUMMARY &summary) {
    Utf8 utf8;
    std::vector<std::string> names;
    for (size_t g = 0; g < summary.groups.size(); ++g)
        names.push_back(Json_String(utf8(Summary_Group_Label(summary, g))));

    std::string head = "{\n  \"from\": \"" + Summary_Format_Date(summary.from) +
                       "\",\n  \"to\": \"" + Summary_Format_Date(summary.to) + "\",\n  \"by\": \"" +
                       (summary.grouping == SUMMARY_BY_TAG ? "tag" : "category") +
                       "\",\n  \"groups\": [";
    for (size_t g = 0; g < names.size(); ++g)
        head += (g ? ", " : "") + names[g];
    head += "],\n  \"days\": [";
    bool ok = Put(out, head);
    for (size_t i = 0; i < summary.days.size(); ++i) {
        const SUMMARY_DAY &day = summary.days[i];
        std::string text =
            std::string(i ? "," : "") + "\n    {\n      \"date\": \"" +
            Summary_Format_Date(day.date) +
            "\",\n      \"weekday\": " + Json_String(utf8(Weekday(day.date))) +
            ",\n      \"file\": \"" + Summary_Day_File_Name(day.date) + "\",\n" +
            (day.holiday.empty() ? std::string()
                                 : "      \"holiday\": " + Json_String(utf8(day.holiday)) + ",\n") +
            Json_Day_Times(names, day) + ",\n      \"open_items\": " + Number(day.open_items) +
            ",\n      \"past_midnight_items\": " + Number(day.past_midnight_items) + "\n    }";
        ok = ok && Put(out, text);
    }
    const SUMMARY_TOTALS totals = Summary_Totals(summary);
    const SUMMARY_TOTALS average = Summary_Average(totals);
    std::string tail = std::string(summary.days.empty() ? "" : "\n  ") + "],\n";
    if (Has_Calendar(summary)) {
        tail += "  \"normal_hours\": " + Number(summary.normal_hours) +
                ",\n  \"max_hours\": " + Number(summary.max_hours) + ",\n  \"weeks\": [";
        for (size_t i = 0; i < summary.work_weeks.size(); ++i) {
            const SUMMARY_WORK_WEEK &w = summary.work_weeks[i];
            tail += std::string(i ? "," : "") + "\n    {\"from\": \"" +
                    Summary_Format_Date(w.from) + "\", \"to\": \"" + Summary_Format_Date(w.to) +
                    "\", \"partial\": " + (w.partial ? "true" : "false") +
                    ", \"work_seconds\": " + Number(w.work_seconds) +
                    ", \"over_40_seconds\": " + Number(w.over_normal_seconds) +
                    ", \"over_52_seconds\": " + Number(w.over_max_seconds) +
                    ", \"workdays\": " + Number(w.workdays) + "}";
        }
        tail += std::string(summary.work_weeks.empty() ? "" : "\n  ") + "],\n";
    }
    tail += "  \"totals\": {\n    \"days\": " + Number(totals.days) + ",\n" +
            Json_Times(names, Total_Times(totals), "    ", true) +
            ",\n    \"open_items\": " + Number(totals.open_items) +
            ",\n    \"past_midnight_items\": " + Number(totals.past_midnight_items) + "\n  },\n";
    tail += "  \"average\": {\n" + Json_Times(names, Total_Times(average), "    ", false) +
            "\n  },\n  \"skipped\": [";
    for (size_t i = 0; i < summary.skipped.size(); ++i) {
        const SUMMARY_SKIPPED &s = summary.skipped[i];
        tail += std::string(i ? "," : "") + "\n    {\"date\": \"" + Summary_Format_Date(s.date) +
                "\", \"file\": " + Json_String(s.file_name) +
                ", \"reason\": " + Json_String(utf8(Open_Failure_Text(s.result))) + "}";
    }
    tail += std::string(summary.skipped.empty() ? "" : "\n  ") + "],\n  \"conflicts\": [";
    for (size_t i = 0; i < summary.conflicts.size(); ++i) {
        const SUMMARY_CONFLICT &c = summary.conflicts[i];
        tail += std::string(i ? "," : "") + "\n    {\"date\": \"" + Summary_Format_Date(c.date) +
                "\", \"files\": [";
        for (size_t f = 0; f < c.files.size(); ++f)
            tail += std::string(f ? ", " : "") + Json_String(Plain_File_Name(c.files[f]));
        tail += "]}";
    }
    tail += std::string(summary.conflicts.empty() ? "" : "\n  ") + "]\n}\n";
    ok = ok && Put(out, tail);
    return ok && std::fflush(out) == 0 && !std::ferror(out);
}

bool Summary_Write_Text(FILE *out, const SUMMARY &all) {
    // A terminal line holds a few columns: the largest tags and the rest together.
    const SUMMARY summary = Summary_Shown_Groups(all);
    const SUMMARY_TOTALS totals = Summary_Totals(summary);
    std::string text = "기간: " + Date_With_Weekday(summary.from) + " ~ " +
                       Date_With_Weekday(summary.to) + ", 기록된 날 " + Number(totals.days) +
                       "일\n\n";

    TextTable table;
    std::vector<std::string> head{"날짜"};
    for (const std::string &label : Time_Labels(summary))
        head.push_back(One_Line(label));
    table.rows.push_back(head);
    table.rows.push_back({});
    const std::vector<SUMMARY_WEEK> weeks = Summary_Weeks(summary);
    const size_t groups = summary.groups.size();
    for (const SUMMARY_WEEK &week : weeks) {
        for (size_t i = week.first; i < week.end; ++i) {
            const SUMMARY_DAY &day = summary.days[i];
            std::vector<std::string> row{Date_With_Weekday(day.date) +
                                         (day.holiday.empty() ? "" : " " + day.holiday)};
            for (const std::string &cell : Text_Times(Day_Times(summary.days[i], groups)))
                row.push_back(cell);
            table.rows.push_back(row);
        }
        if (weeks.size() > 1) {
            std::vector<std::string> row{"주 합계 (" + Number(week.totals.days) + "일)"};
            for (const std::string &cell : Text_Times(Total_Times(week.totals)))
                row.push_back(cell);
            table.rows.push_back(row);
        }
        const SUMMARY_WORK_WEEK *work =
            Has_Calendar(summary) ? Work_Week_Of(summary, summary.days[week.first].date) : nullptr;
        if (work != nullptr)
            table.rows.push_back({"  " + Work_Week_Text(summary, *work)});
        if (weeks.size() > 1)
            table.rows.push_back({});
    }
    if (weeks.size() == 1)
        table.rows.push_back({});
    std::vector<std::string> total{"합계 (" + Number(totals.days) + "일)"};
    for (const std::string &cell : Text_Times(Total_Times(totals)))
        total.push_back(cell);
    table.rows.push_back(total);
    std::vector<std::string> average{"하루 평균"};
    for (const std::string &cell : Text_Times(Total_Times(Summary_Average(totals))))
        average.push_back(cell);
    table.rows.push_back(average);
    std::vector<std::string> shares{"비율"};
    for (int64_t t : Total_Times(totals))
        shares.push_back(Summary_Share_Text(t, totals.span, "--.-") + " %");
    table.rows.push_back(shares);
    text += table.render();
    if (summary.other_tags > 0)
        text += "\n그 밖의 태그: " + Number(static_cast<int64_t>(summary.other_tags)) +
                "개 (태그마다의 시간은 --format csv 또는 json으로 볼 수 있습니다)\n";

    text += Summary_Notes_Text(summary);
    return Put(out, Terminal_Safe(Summary_UTF8(text))) && std::fflush(out) == 0 &&
           !std::ferror(out);
}

std::string Summary_Share_Text(int64_t part, int64_t span, const char *undefined) {
    double percent = 0;
    if (!Summary_Share(part, span, &percent))
        return undefined;
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", percent);
    return text;
}

std::string Summary_Notes_Text(const SUMMARY &summary) {
    std::string text;
    if (!summary.skipped.empty()) {
        text += "\n읽지 못한 파일:\n";
        for (const SUMMARY_SKIPPED &s : summary.skipped)
            text += "  " + s.file_name + ": " + Open_Failure_Text(s.result) + "\n";
    }
    if (!summary.conflicts.empty()) {
        text += "\n충돌한 사본이 있는 날 (그날의 파일만 셈, 프로그램에서 합치기):\n";
        for (const SUMMARY_CONFLICT &c : summary.conflicts) {
            text += "  " + Date_With_Weekday(c.date) + ": 충돌한 사본 " +
                    Number(static_cast<int>(c.files.size())) + "개\n";
            for (const std::string &file : c.files)
                text += "    " + Plain_File_Name(file) + "\n";
        }
    }
    bool flagged = false;
    for (const SUMMARY_DAY &day : summary.days) {
        if (day.open_items == 0 && day.past_midnight_items == 0)
            continue;
        if (!flagged)
            text += "\n확인할 날:\n";
        flagged = true;
        text += "  " + Date_With_Weekday(day.date) + ":";
        if (day.open_items > 0)
            text += " 끝나지 않은 항목 " + Number(day.open_items) + "개(0으로 계산)";
        if (day.past_midnight_items > 0)
            text += " 자정을 넘긴 항목 " + Number(day.past_midnight_items) + "개";
        text += "\n";
    }
    return text;
}
