// SPDX-License-Identifier: MIT
// hourbook-summary: the period summary of a folder of day files on the command line, as text,
// CSV or JSON on standard output. Built on hourbook_days alone, so it needs no display.
// Exit status: 0 done (files that do not read are reported, not fatal), 1 the folder cannot be
// read or the output cannot be written, 2 bad arguments.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <string>

#include "Hourbook_Holidays.h"
#include "Hourbook_PrefsText.h"
#include "Hourbook_Summary.h"
#include "Hourbook_Summary_Export.h"
#include "Hourbook_WeekReport.h"
#include "Hourbook_Weeks.h"
#include "userdirs.h"

namespace {

const char *const kName = "hourbook-summary";

const char *const kHelp =
    "사용법: hourbook-summary [기간] [--dir 폴더] [--by category|tag]\n"
    "                         [--format text|csv|json] [--excel]\n"
    "       hourbook-summary --report week [--week [--last] | --from YYYY-MM-DD] [--dir 폴더]\n"
    "\n"
    "Hourbook의 날짜별 파일(HB_YYYYMMDD.dat)을 기간으로 모아 하루마다 업무, 교회, 가정,\n"
    "기타, 누적, 손실, 총시간을 일일 보고서와 같은 방식으로 계산하고, 합계와 하루 평균을\n"
    "보여 줍니다.\n"
    "\n"
    "기간 (하나만 고릅니다. 주지 않으면 이번 주):\n"
    "  --from YYYY-MM-DD   첫날\n"
    "  --to YYYY-MM-DD     마지막 날 (주지 않으면 오늘; --from이 있어야 합니다)\n"
    "  --week              이번 주 (월요일부터 일요일까지)\n"
    "  --month             이번 달\n"
    "  --year              올해\n"
    "  --last              --week, --month, --year와 함께: 지난 주, 지난 달, 작년\n"
    "\n"
    "그 밖의 옵션:\n"
    "  --dir 폴더          날짜별 파일이 있는 폴더. 기본값은 Hourbook이 파일을 두는 곳:\n"
    "                      Hourbook.conf의 [data] folder=로 고른 폴더, 고르지 않았으면\n"
    "                      이 프로그램의 폴더에 쓸 수 있고 설치된 트리가 아니면 그 폴더,\n"
    "                      아니면 $XDG_DATA_HOME/hourbook (기본 ~/.local/share/hourbook)\n"
    "  --by category|tag   열을 분류(기본)로 나눌지 태그로 나눌지\n"
    "  --format text|csv|json\n"
    "                      text(기본): 읽기 쉬운 표, 주별 소계, 합계, 하루 평균, 비율\n"
    "                      (--by tag: 가장 큰 태그 8개와 나머지를 모은 '그 밖의 태그')\n"
    "                      csv: 하루에 한 줄과 합계 줄\n"
    "                      (--by tag: 날짜,태그,초,h:mm:ss로 날짜와 태그마다 한 줄;\n"
    "                      공휴일과 주별 근무 시간은 text나 json에 나옵니다)\n"
    "                      json: 날짜별 값, 합계, 비율, 하루 평균, 읽지 못한 파일과 이유\n"
    "  --excel             CSV 앞에 바이트 순서 표시(BOM)를 붙여 스프레드시트 프로그램이\n"
    "                      한글을 바르게 읽게 합니다 (--format csv를 뜻합니다)\n"
    "  --report week       주간 업무 보고: 그 주(--from 날짜가 든 주, 주지 않으면 이번 주)의\n"
    "                      날마다 분류별 내용과 시간, 주간 합계와 주 40/52시간 대비.\n"
    "                      메일이나 메신저에 붙여 넣을 수 있는 텍스트입니다\n"
    "  --help              이 도움말\n"
    "\n"
    "출력은 UTF-8입니다. 시간은 초와 h:mm:ss로 함께 씁니다. 끝 시각이 없는 항목은 오늘\n"
    "파일에서는 지금까지, 다른 날에는 0으로 계산하고 표시합니다. 끝이 시작보다 이른 항목은\n"
    "자정을 넘긴 것으로 보고 끝에 24시간을 더합니다. 읽지 못한 파일은 이유와 함께 알리고\n"
    "건너뜁니다.\n"
    "\n"
    "공휴일은 함께 설치된 holidays_kr.tsv에서, 자기 쉬는 날은 설정 폴더(이 프로그램의\n"
    "폴더에 쓸 수 있고 설치된 트리가 아니면 그 폴더, 아니면 $XDG_CONFIG_HOME/hourbook)의\n"
    "holidays.tsv에서 읽습니다 (한 줄에 YYYY-MM-DD<탭>이름, UTF-8). 주별로 업무 시간과\n"
    "40시간·52시간을 넘은 시간, 공휴일이 아닌 평일 수(근무일)를 보여 줍니다.\n"
    "\n"
    "종료 상태: 0 완료, 1 폴더를 읽거나 출력을 쓸 수 없음, 2 잘못된 인자\n"
    "\n"
    "예: hourbook-summary --last --month --format csv --excel > 지난달.csv\n";

// Everything the user sees is CP949 inside and UTF-8 on the terminal.
void Say(FILE *stream, const std::string &cp949) {
    std::fputs(Summary_UTF8(cp949).c_str(), stream);
}

// message is CP949; what the user typed (raw) is passed on as it came.
int Usage_Error(const std::string &message, const std::string &raw = "") {
    Say(stderr, std::string(kName) + ": " + message);
    std::fputs(raw.c_str(), stderr);
    Say(stderr, " (--help 참고)\n");
    return 2;
}

SUMMARY_NOW Now() {
    const time_t t = std::time(nullptr);
    struct tm local {};
    localtime_r(&t, &local);
    return SUMMARY_NOW{{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
                       local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec};
}

// The preferences the program keeps beside its settings, read by the program's own rules:
// the data folder and the work week come from there. What does not read is told, as the
// program's window tells it, and keeps its default.
HOURBOOK_PREFS Load_Prefs() {
    const std::string path =
        userdirs::configDirPath(userdirs::runningProgramDir()) + "/" HOURBOOK_PREFS_FILE;
    std::string text;
    const int read = Prefs_Read_File(path.c_str(), &text);
    if (read > 0) {
        std::fprintf(stderr, "%s: %s: ", kName, path.c_str());
        Say(stderr, read == 2 ? "파일이 너무 커서 읽지 않고 모두 기본값을 씁니다\n"
                              : "파일을 읽을 수 없어 모두 기본값을 씁니다\n");
        return Prefs_Defaults();
    }
    std::vector<PREFS_PROBLEM> problems;
    const HOURBOOK_PREFS prefs = Prefs_Parse(text, &problems);
    for (const PREFS_PROBLEM &p : problems) {
        std::fprintf(stderr, "%s: %s", kName, path.c_str());
        if (p.line > 0)
            std::fprintf(stderr, ":%d", p.line);
        Say(stderr, ": " + p.text + "\n");
    }
    return prefs;
}

// Where Hourbook keeps its day files: the data folder chosen in the preferences, else the
// program's own rule, read from beside this program (both are installed in one bin/ folder,
// or sit together in a build or a portable copy).
std::string Default_Folder(const HOURBOOK_PREFS &prefs) {
    return !prefs.data_folder.empty() ? prefs.data_folder
                                      : userdirs::dataDirPath(userdirs::runningProgramDir());
}

// The shipped list beside the program or in the installed tree's shared data, then the
// user's own days off beside the settings. A line that does not read is told and skipped.
HOLIDAYS Load_Holidays() {
    HOLIDAYS holidays;
    const std::string program = userdirs::runningProgramDir();
    if (!program.empty() &&
        Holidays_Load((program + "/" HOLIDAYS_SHIPPED_FILE).c_str(), &holidays) == 0)
        Holidays_Load((userdirs::sharedDataDir(program) + "/" HOLIDAYS_SHIPPED_FILE).c_str(),
                      &holidays);
    const std::string settings = userdirs::configDirPath(program);
    if (!settings.empty())
        Holidays_Load((settings + "/" HOLIDAYS_USER_FILE).c_str(), &holidays);
    for (const HOLIDAY_PROBLEM &p : holidays.problems) {
        std::fprintf(stderr, "%s: %s", kName, p.file.c_str());
        if (p.line > 0)
            std::fprintf(stderr, ":%d", p.line);
        Say(stderr, ": " + p.reason + " (건너뜀)\n");
    }
    return holidays;
}

struct Options {
    const char *from = nullptr;
    const char *to = nullptr;
    int periods = 0; // how many of --week, --month, --year
    SummaryPeriod period = SUMMARY_PERIOD_WEEK;
    bool last = false;
    const char *dir = nullptr;
    SummaryGrouping by = SUMMARY_BY_CATEGORY;
    const char *format = nullptr;
    const char *report = nullptr;
    bool excel = false;
    bool help = false;
};

// A bad argument: the message (CP949) and, after it, what the user typed.
struct Bad {
    std::string message;
    std::string raw;
};

// Parses argv into options; the message is empty when the arguments are good.
Bad Parse(int argc, char **argv, Options *o) {
    bool by_seen = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        const char *value = nullptr;
        const size_t equals = arg.find('=');
        if (arg.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            value = argv[i] + equals + 1;
            arg.resize(equals);
        }
        const bool takes_value = arg == "--from" || arg == "--to" || arg == "--dir" ||
                                 arg == "--by" || arg == "--format" || arg == "--report";
        const bool flag = arg == "--week" || arg == "--month" || arg == "--year" ||
                          arg == "--last" || arg == "--excel" || arg == "--help" || arg == "-h";
        if (!takes_value && !flag)
            return {arg[0] == '-' ? "알 수 없는 옵션입니다: " : "알 수 없는 인자입니다: ", arg};
        if (takes_value && value == nullptr) {
            if (i + 1 >= argc)
                return {arg + " 다음에 값이 있어야 합니다", ""};
            value = argv[++i];
        } else if (!takes_value && value != nullptr) {
            return {arg + "에는 값을 줄 수 없습니다", ""};
        }

        const char **slot = arg == "--from"     ? &o->from
                            : arg == "--to"     ? &o->to
                            : arg == "--dir"    ? &o->dir
                            : arg == "--format" ? &o->format
                            : arg == "--report" ? &o->report
                                                : nullptr;
        if (slot != nullptr) {
            if (*slot != nullptr)
                return {arg + "이(가) 두 번 주어졌습니다", ""};
            *slot = value;
        } else if (arg == "--by") {
            if (by_seen)
                return {arg + "이(가) 두 번 주어졌습니다", ""};
            by_seen = true;
            if (std::strcmp(value, "category") == 0)
                o->by = SUMMARY_BY_CATEGORY;
            else if (std::strcmp(value, "tag") == 0)
                o->by = SUMMARY_BY_TAG;
            else
                return {"--by에는 category 또는 tag를 씁니다: ", value};
        } else if (arg == "--week" || arg == "--month" || arg == "--year") {
            ++o->periods;
            o->period = arg == "--week"    ? SUMMARY_PERIOD_WEEK
                        : arg == "--month" ? SUMMARY_PERIOD_MONTH
                                           : SUMMARY_PERIOD_YEAR;
        } else if (arg == "--last") {
            o->last = true;
        } else if (arg == "--excel") {
            o->excel = true;
        } else {
            o->help = true;
        }
    }

    if (o->periods > 1)
        return {"--week, --month, --year 중 하나만 쓸 수 있습니다", ""};
    if (o->periods == 1 && (o->from != nullptr || o->to != nullptr))
        return {"--from/--to와 --week/--month/--year는 함께 쓸 수 없습니다", ""};
    if (o->last && o->periods == 0)
        return {"--last는 --week, --month 또는 --year와 함께 씁니다", ""};
    if (o->to != nullptr && o->from == nullptr)
        return {"--to에는 --from이 있어야 합니다", ""};
    if (o->format != nullptr && std::strcmp(o->format, "text") != 0 &&
        std::strcmp(o->format, "csv") != 0 && std::strcmp(o->format, "json") != 0)
        return {"--format에는 text, csv 또는 json을 씁니다: ", o->format};
    if (o->excel && o->format != nullptr && std::strcmp(o->format, "csv") != 0)
        return {"--excel은 CSV 출력에만 씁니다", ""};
    if (o->report != nullptr && std::strcmp(o->report, "week") != 0)
        return {"--report에는 week를 씁니다: ", o->report};
    if (o->report != nullptr && (o->format != nullptr || o->excel || o->to != nullptr))
        return {"--report week는 텍스트 한 주만 씁니다 (--format, --excel, --to 없이)", ""};
    if (o->report != nullptr && o->periods == 1 && o->period != SUMMARY_PERIOD_WEEK)
        return {"--report week에는 --week 또는 --from으로 주를 고릅니다", ""};
    return {"", ""};
}

} // namespace

int main(int argc, char **argv) {
    Options o;
    const Bad bad = Parse(argc, argv, &o);
    if (o.help) {
        Say(stdout, kHelp);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (!bad.message.empty())
        return Usage_Error(bad.message, bad.raw);

    const SUMMARY_NOW now = Now();
    SUMMARY_DATE from = now.today, to = now.today;
    if (o.from != nullptr) {
        if (!Summary_Parse_Date(o.from, &from))
            return Usage_Error("날짜가 올바르지 않습니다 (YYYY-MM-DD): ", o.from);
        if (o.to != nullptr && !Summary_Parse_Date(o.to, &to))
            return Usage_Error("날짜가 올바르지 않습니다 (YYYY-MM-DD): ", o.to);
        if (Summary_Day_Number(from) > Summary_Day_Number(to))
            return Usage_Error("시작 날짜가 끝 날짜보다 늦습니다: " + Summary_Format_Date(from) +
                               " > " + Summary_Format_Date(to));
    } else {
        Summary_Period(o.periods == 1 ? o.period : SUMMARY_PERIOD_WEEK, o.last, now.today, &from,
                       &to);
    }

    const HOURBOOK_PREFS prefs = Load_Prefs();
    const std::string dir = o.dir != nullptr ? o.dir : Default_Folder(prefs);
    const HOLIDAYS holidays = Load_Holidays();
    const WEEK_RULES rules = Prefs_Week_Rules(prefs);
    if (o.report != nullptr) {
        // A folder that cannot be read is an error here too, not a week without records.
        if (DIR *folder = opendir(dir.c_str())) {
            closedir(folder);
        } else {
            const int reason = errno;
            std::fprintf(stderr, "%s: ", kName);
            Say(stderr, "폴더를 읽을 수 없습니다: ");
            std::fprintf(stderr, "%s: %s\n", dir.c_str(), std::strerror(reason));
            return 1;
        }
        const std::string text = Week_Report_Text(dir.c_str(), from, holidays, rules, now);
        // Items' texts are the user's own, but a day file may come from anywhere.
        if (std::fputs(Summary_Terminal_Safe(Summary_UTF8(text)).c_str(), stdout) < 0 ||
            std::fflush(stdout) != 0) {
            std::fprintf(stderr, "%s: ", kName);
            Say(stderr, "출력을 쓸 수 없습니다: ");
            std::fprintf(stderr, "%s\n", std::strerror(errno));
            return 1;
        }
        return 0;
    }
    SUMMARY summary;
    if (Summarize_Days(dir.c_str(), from, to, o.by, now, &summary) != 0) {
        const int reason = errno;
        std::fprintf(stderr, "%s: ", kName);
        Say(stderr, "폴더를 읽을 수 없습니다: ");
        std::fprintf(stderr, "%s: %s\n", dir.c_str(), std::strerror(reason));
        return 1;
    }

    Summary_Add_Calendar(&summary, holidays, rules);

    const std::string format = o.format != nullptr ? o.format : o.excel ? "csv" : "text";
    bool written;
    if (format == "csv") {
        written = Summary_Write_CSV(stdout, summary, o.excel);
        // A CSV has no place for them; the skipped files are told on the side.
        for (const SUMMARY_SKIPPED &s : summary.skipped)
            Say(stderr, std::string(kName) + ": " + s.file_name + ": " +
                            Open_Failure_Text(s.result) + "\n");
    } else if (format == "json") {
        written = Summary_Write_JSON(stdout, summary);
    } else {
        written = Summary_Write_Text(stdout, summary);
    }
    if (!written) {
        std::fprintf(stderr, "%s: ", kName);
        Say(stderr, "출력을 쓸 수 없습니다: ");
        std::fprintf(stderr, "%s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
