// SPDX-License-Identifier: MIT
// The period summary written out: CSV and JSON of the fixture folder against golden files in
// tests/days/data/period, and hourbook-summary run as a process: its outputs, its errors and
// their exit statuses.
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Hourbook_Summary_Export.h"
#include "Hourbook_WeekReport.h"
#include "Hourbook_Weeks.h"
#include "app/support/app_fixture.h"
#include "days/support/period_folder.h"
#include "support/test_files.h"

extern char **environ;

namespace {

const SUMMARY_NOW kLater{{2026, 12, 16}, 12 * 3600};

std::string golden(const std::string &name) {
    return testfiles::readAll(std::string(HB_TEST_SOURCE_DIR) + "/data/period/" + name);
}

// Runs a writer into a temporary stream and returns what it wrote.
template <typename Writer> std::string written(Writer write) {
    FILE *f = std::tmpfile();
    EXPECT_TRUE(write(f));
    std::string text;
    std::rewind(f);
    for (int c; (c = std::fgetc(f)) != EOF;)
        text += static_cast<char>(c);
    std::fclose(f);
    return text;
}

constexpr int kHung = -2;

struct ToolRun {
    int status; // the exit status; -1 killed or not started, kHung stopped after a minute
    std::string out;
    std::string err;
};

// hourbook-summary with the arguments, its output and error streams caught in files.
ToolRun summaryTool(const std::string &dir, const std::vector<std::string> &args,
                    const std::string &exe = HB_SUMMARY_EXE) {
    const std::string out = dir + "/.out", err = dir + "/.err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> all{exe};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ToolRun run{-1, "", ""};
    if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        // A tool that hangs (on a named pipe, say) is stopped after a generous minute and
        // reported as kHung, so the test fails instead of waiting with it.
        const int exited = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
        pollfd wait{exited, POLLIN, 0};
        if (exited >= 0 && poll(&wait, 1, 60000) == 0) {
            kill(pid, SIGKILL);
            run.status = kHung;
        }
        if (exited >= 0)
            close(exited);
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status) && run.status != kHung)
            run.status = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = testfiles::readAll(out);
    run.err = testfiles::readAll(err);
    std::remove(out.c_str());
    std::remove(err.c_str());
    return run;
}

class SummaryExport : public AppEnvironment {
protected:
    void SetUp() override {
        AppEnvironment::SetUp();
        periodfolder::write(dir);
        SUMMARY_DATE from{}, to{};
        ASSERT_TRUE(Summary_Parse_Date(periodfolder::kFrom, &from));
        ASSERT_TRUE(Summary_Parse_Date(periodfolder::kTo, &to));
        ASSERT_EQ(Summarize_Days(dir.c_str(), from, to, SUMMARY_BY_CATEGORY, kLater, &byCategory),
                  0);
        ASSERT_EQ(Summarize_Days(dir.c_str(), from, to, SUMMARY_BY_TAG, kLater, &byTag), 0);
        // What hourbook-summary adds: the shipped holidays (none in this range) and the weeks
        // against 40 and 52 hours.
        HOLIDAYS holidays;
        ASSERT_EQ(
            Holidays_Load((apptest::builtDir() + "/" HOLIDAYS_SHIPPED_FILE).c_str(), &holidays), 1);
        weeksByCategory = byCategory;
        Summary_Add_Calendar(&weeksByCategory, holidays, Week_Rules_Default());
        weeksByTag = byTag;
        Summary_Add_Calendar(&weeksByTag, holidays, Week_Rules_Default());
    }
    ToolRun tool(std::vector<std::string> args) { return summaryTool(dir, args); }
    // A portable copy of the tool in a folder of its own under the fixture's: its settings,
    // Hourbook.conf, sit beside it. Empty when it cannot be made.
    std::string portableCopy(const char *name) {
        const std::string copy = dir + "/" + name;
        if (mkdir(copy.c_str(), 0700) != 0)
            return std::string();
        testfiles::writeAll(copy + "/hourbook-summary", testfiles::readAll(HB_SUMMARY_EXE));
        return chmod((copy + "/hourbook-summary").c_str(), 0700) == 0 ? copy : std::string();
    }
    std::vector<std::string> range() {
        return {"--dir", dir, "--from", periodfolder::kFrom, "--to", periodfolder::kTo};
    }
    SUMMARY byCategory;
    SUMMARY byTag;
    SUMMARY weeksByCategory;
    SUMMARY weeksByTag;
};

TEST_F(SummaryExport, GoldenFiles) {
    const struct {
        const char *file;
        std::function<bool(FILE *)> write;
    } cases[] = {
        {"week.csv", [&](FILE *f) { return Summary_Write_CSV(f, byCategory, false); }},
        {"week_by_tag.csv", [&](FILE *f) { return Summary_Write_CSV(f, byTag, false); }},
        {"week.json", [&](FILE *f) { return Summary_Write_JSON(f, byCategory); }},
        {"week_by_tag.json", [&](FILE *f) { return Summary_Write_JSON(f, byTag); }},
        {"week.txt", [&](FILE *f) { return Summary_Write_Text(f, byCategory); }},
        {"week_by_tag.txt", [&](FILE *f) { return Summary_Write_Text(f, byTag); }},
        {"week_weeks.csv", [&](FILE *f) { return Summary_Write_CSV(f, weeksByCategory, false); }},
        {"week_weeks.json", [&](FILE *f) { return Summary_Write_JSON(f, weeksByCategory); }},
        {"week_by_tag_weeks.json", [&](FILE *f) { return Summary_Write_JSON(f, weeksByTag); }},
        {"week_weeks.txt", [&](FILE *f) { return Summary_Write_Text(f, weeksByCategory); }},
        {"week_by_tag_weeks.txt", [&](FILE *f) { return Summary_Write_Text(f, weeksByTag); }},
        // The long form by tag has a row per day and tag and no room for week rows.
        {"week_by_tag.csv", [&](FILE *f) { return Summary_Write_CSV(f, weeksByTag, false); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(written(c.write), golden(c.file));
    }
}

TEST_F(SummaryExport, DaysWithConflictCopiesAreListedInJsonAndText) {
    // A folder of its own: the fixture's folder stays as the other cases expect it.
    const std::string synced = dir + "/synced";
    ASSERT_EQ(mkdir(synced.c_str(), 0700), 0);
    periodfolder::write(synced);
    for (const char *name : {"HB_20240305 (conflicted copy 2024-03-05 101500).dat",
                             "HB_20240305 (J\xc3\xbcrgen's conflicted copy 2024-03-06).dat",
                             "HB_20240311.sync-conflict-20240311-101500-ABCDEFG.dat"})
        testfiles::writeAll(synced + "/" + name, "x");
    SUMMARY_DATE from{}, to{};
    ASSERT_TRUE(Summary_Parse_Date(periodfolder::kFrom, &from));
    ASSERT_TRUE(Summary_Parse_Date(periodfolder::kTo, &to));
    SUMMARY s;
    ASSERT_EQ(Summarize_Days(synced.c_str(), from, to, SUMMARY_BY_CATEGORY, kLater, &s), 0);

    const std::string json = written([&](FILE *f) { return Summary_Write_JSON(f, s); });
    // A name's bytes outside ASCII are shown as '?', so no name can break the JSON.
    EXPECT_NE(json.find("  \"conflicts\": [\n"
                        "    {\"date\": \"2024-03-05\", \"files\": [\"HB_20240305 (J??rgen's "
                        "conflicted copy 2024-03-06).dat\", \"HB_20240305 (conflicted copy "
                        "2024-03-05 101500).dat\"]},\n"
                        "    {\"date\": \"2024-03-11\", \"files\": "
                        "[\"HB_20240311.sync-conflict-20240311-101500-ABCDEFG.dat\"]}\n"
                        "  ]\n}\n"),
              std::string::npos)
        << json.substr(json.size() > 600 ? json.size() - 600 : 0);
    EXPECT_EQ(json.find("\xc3\xbc"), std::string::npos);

    const std::string text = written([&](FILE *f) { return Summary_Write_Text(f, s); });
    EXPECT_NE(text.find(Summary_UTF8("충돌한 사본이 있는 날 (그날의 파일만 셈, 프로그램에서 "
                                     "합치기):\n") +
                        "  2024-03-05 (" + Summary_UTF8("화") +
                        "): " + Summary_UTF8("충돌한 사본 2개") + "\n"),
              std::string::npos)
        << text;
    // The days still count once each, from their own files.
    EXPECT_EQ(Summary_Totals(s).days, Summary_Totals(byCategory).days);
}

TEST_F(SummaryExport, WithoutDirTheToolSumsUpTheDataFolderChosenInHourbookConf) {
    // A portable copy of the tool: its settings, Hourbook.conf, sit beside it, and its own
    // folder (holding no day files) is the default.
    const std::string copy = portableCopy("portable");
    ASSERT_FALSE(copy.empty());
    const std::string exe = copy + "/hourbook-summary";
    const struct {
        const char *conf; // nullptr: no Hourbook.conf; "$" stands for the fixture's folder
        bool chosen;
    } cases[] = {
        {"[data]\nfolder=$\n", true},
        {"# the synced folder\n[ Data ]\n  FOLDER = $  \n", true},
        {"[data]\nfolder=$\nfolder=\n", false}, // the last line wins
        {"[data]\nfolder=\n", false},
        {"[data]\nfolder=relative/days\n", false}, // a relative folder is no choice
        {"[data]\nfolder=relative/days\n[data]\nfolder=$\n", true},
        {"[tray]\nfolder=$\n", false},
        {"; [data]\n; folder=$\n", false},
        {nullptr, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.conf != nullptr ? c.conf : "no Hourbook.conf");
        std::remove((copy + "/Hourbook.conf").c_str());
        if (c.conf != nullptr) {
            std::string conf = c.conf;
            for (size_t at; (at = conf.find('$')) != std::string::npos;)
                conf.replace(at, 1, dir);
            testfiles::writeAll(copy + "/Hourbook.conf", conf);
        }
        const ToolRun run = summaryTool(
            copy, {"--from", periodfolder::kFrom, "--to", periodfolder::kTo, "--format", "json"},
            exe);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(c.chosen ? "\"totals\": {\n    \"days\": 5,"
                                        : "\"totals\": {\n    \"days\": 0,"),
                  std::string::npos);
    }
}

// The work week of the weekly report is the one the program's preferences set; a value that
// does not read keeps its default and is named on the side, as the program's window names it.
TEST_F(SummaryExport, TheWeeklyReportCountsTheWorkWeekOfHourbookConf) {
    const std::string copy = portableCopy("portable-week");
    ASSERT_FALSE(copy.empty());
    const std::string folder = dir + "/week";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    testfiles::writeAll(folder + "/HB_20240304.dat",
                        daybytes::header(10, 2024, 3, 4, 2) +
                            daybytes::item(9 * 3600, 10 * 3600, "업무", "", "a") +
                            daybytes::item(10 * 3600, 12 * 3600, "교회", "", "b"));
    const struct {
        const char *conf; // nullptr: no Hourbook.conf
        const char *line;
        const char *err; // on stderr, "" for nothing
    } cases[] = {
        {nullptr, "  근무 시간(업무) 1시간: 주 40시간까지 39시간 남음\n", ""},
        {"[week]\nwork_categories=업무, 교회\nnormal_hours=35\nmax_hours=48\n",
         "  근무 시간(업무, 교회) 3시간: 주 35시간까지 32시간 남음\n", ""},
        {"[week]\nnormal_hours=abc\n", "  근무 시간(업무) 1시간: 주 40시간까지 39시간 남음\n",
         "Hourbook.conf:2: [week] normal_hours: 1부터 168까지의 시간이어야 합니다. 기본값을 "
         "씁니다\n"},
        {"[week]\nnormal_hours=50\nmax_hours=45\n",
         "  근무 시간(업무) 1시간: 주 40시간까지 39시간 남음\n",
         "[week] max_hours가 normal_hours보다 작아 둘 다 기본값을 씁니다\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.conf != nullptr ? c.conf : "no Hourbook.conf");
        std::remove((copy + "/Hourbook.conf").c_str());
        if (c.conf != nullptr)
            testfiles::writeAll(copy + "/Hourbook.conf", Summary_UTF8(c.conf));
        const ToolRun run =
            summaryTool(copy, {"--report", "week", "--from", "2024-03-04", "--dir", folder},
                        copy + "/hourbook-summary");
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(Summary_UTF8(c.line)), std::string::npos) << run.out;
        if (*c.err == '\0')
            EXPECT_EQ(run.err, "");
        else
            EXPECT_NE(run.err.find(Summary_UTF8(c.err)), std::string::npos) << run.err;
    }
}

TEST_F(SummaryExport, ExcelCsvStartsWithTheByteOrderMark) {
    const std::string plain =
        written([&](FILE *f) { return Summary_Write_CSV(f, byCategory, false); });
    const std::string excel =
        written([&](FILE *f) { return Summary_Write_CSV(f, byCategory, true); });
    EXPECT_EQ(excel, "\xEF\xBB\xBF" + plain);
}

TEST_F(SummaryExport, InvalidCodePageBytesBecomeReplacementCharacters) {
    // A lead byte followed by a byte no CP949 character continues with, and a cut-off lead byte.
    EXPECT_EQ(Summary_UTF8("a\x81\x20z"), "a\xEF\xBF\xBD z");
    EXPECT_EQ(Summary_UTF8("ok\xB0"), "ok\xEF\xBF\xBD");
    EXPECT_EQ(Summary_UTF8("업무"), "\xEC\x97\x85\xEB\xAC\xB4");
}

TEST_F(SummaryExport, WriteErrorIsReported) {
    FILE *full = std::fopen("/dev/full", "w");
    if (full == nullptr)
        GTEST_SKIP() << "no /dev/full";
    EXPECT_FALSE(Summary_Write_CSV(full, byCategory, true));
    std::fclose(full);
}

TEST_F(SummaryExport, ToolWritesWhatTheWritersWrite) {
    const struct {
        std::vector<std::string> args;
        const char *golden;
        const char *prefix;
    } cases[] = {
        {{"--format", "csv"}, "week_weeks.csv", ""},
        {{"--excel"}, "week_weeks.csv", "\xEF\xBB\xBF"},
        {{"--format=json", "--by=tag"}, "week_by_tag_weeks.json", ""},
        {{"--format", "csv", "--by", "tag"}, "week_by_tag.csv", ""},
        {{"--by", "tag"}, "week_by_tag_weeks.txt", ""},
        {{}, "week_weeks.txt", ""},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = range();
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.golden);
        const ToolRun run = tool(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.prefix + golden(c.golden));
    }
    // The CSV has no room for the files it skipped; they are told on the error stream.
    const ToolRun csv = tool([&] {
        auto a = range();
        a.push_back("--excel");
        return a;
    }());
    EXPECT_EQ(csv.err,
              Summary_UTF8("hourbook-summary: HB_20240307.dat: 데이터 파일이 손상되어 읽을 수 "
                           "없습니다.\n"
                           "hourbook-summary: HB_20240310.dat: Hourbook 데이터 파일이 아닙니다.\n"
                           "hourbook-summary: HB_20240312.dat: 지원하지 않는 버전의 데이터 "
                           "파일입니다.\n"));
}

// One day file in a folder of its own under dir, with an item of an hour for each tag.
std::string dayWithTags(const std::string &dir, const std::vector<std::string> &tags) {
    const std::string folder = dir + "/tags";
    mkdir(folder.c_str(), 0700);
    std::string items;
    for (size_t i = 0; i < tags.size(); ++i)
        items += daybytes::item(static_cast<int32_t>(i) * 3600,
                                static_cast<int32_t>(i + 1) * 3600 - static_cast<int32_t>(i) * 60,
                                "업무", tags[i], "x");
    testfiles::writeAll(folder + "/HB_20240304.dat",
                        daybytes::header(10, 2024, 3, 4, static_cast<int>(tags.size())) + items);
    return folder;
}

// A tag holding terminal commands (retitle the window, clear the screen), DEL, a tab and a line
// break. The text shows each control as U+FFFD and keeps every row on its line; CSV and JSON
// carry the tag as their formats do, the formula guard included.
TEST_F(SummaryExport, ControlCharactersFromTheFilesNeverReachTheTerminal) {
    const std::string escape = "\x1b]0;pwned\x07\x1b[2J";
    const std::string folder = dayWithTags(dir, {escape,
                                                 "a\x7f"
                                                 "b",
                                                 "c\td", "e\nf", "=1+2"});
    SUMMARY s;
    ASSERT_EQ(Summarize_Days(folder.c_str(), SUMMARY_DATE{2024, 3, 4}, SUMMARY_DATE{2024, 3, 4},
                             SUMMARY_BY_TAG, kLater, &s),
              0);
    // The tool adds the holidays and the weeks; 2024-03-04 is no holiday.
    Summary_Add_Calendar(&s, HOLIDAYS{}, Week_Rules_Default());
    const std::string text = written([&](FILE *f) { return Summary_Write_Text(f, s); });
    const ToolRun run =
        tool({"--dir", folder, "--from", "2024-03-04", "--to", "2024-03-04", "--by", "tag"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, text) << "the tool prints what the writer writes";
    const std::string r = "\xEF\xBF\xBD";
    for (const std::string &shown : {r + "]0;pwned" + r + r + "[2J", "a" + r + "b",
                                     std::string("c d"), std::string("e f"), std::string("=1+2")})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    for (unsigned char c : text)
        EXPECT_TRUE((c >= 0x20 && c != 0x7F) || c == '\n') << "raw control " << int(c);
    // No tag breaks a row: the header is followed by its rule, the day's row, the week's work
    // time and the next rule.
    std::vector<std::string> lines;
    for (size_t at = 0, end; at < text.size(); at = end + 1) {
        end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
    }
    size_t h = 0;
    while (h < lines.size() && lines[h].rfind(Summary_UTF8("날짜"), 0) != 0)
        ++h;
    ASSERT_LT(h + 4, lines.size()) << text;
    EXPECT_EQ(lines[h + 1].find_first_not_of('-'), std::string::npos) << lines[h + 1];
    EXPECT_EQ(lines[h + 2].rfind("2024-03-04 (", 0), 0u) << lines[h + 2];
    EXPECT_EQ(lines[h + 3].rfind(Summary_UTF8("  근무 "), 0), 0u) << lines[h + 3];
    EXPECT_EQ(lines[h + 4].find_first_not_of('-'), std::string::npos) << lines[h + 4];

    const std::string json = written([&](FILE *f) { return Summary_Write_JSON(f, s); });
    EXPECT_NE(json.find("\"\\u001b]0;pwned\\u0007\\u001b[2J\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"c\\td\""), std::string::npos);
    EXPECT_NE(json.find("\"e\\nf\""), std::string::npos);
    const std::string csv = written([&](FILE *f) { return Summary_Write_CSV(f, s, false); });
    EXPECT_NE(csv.find("2024-03-04,\"e\nf\",3420,0:57:00\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("2024-03-04,'=1+2,"), std::string::npos) << csv;
}

// The weekly report prints the items' 내용 as they are; one holding terminal commands shows
// each control as U+FFFD, the report's own line breaks kept.
TEST_F(SummaryExport, TheWeeklyReportNeverCommandsTheTerminal) {
    const std::string folder = dir + "/report";
    mkdir(folder.c_str(), 0700);
    testfiles::writeAll(folder + "/HB_20240304.dat",
                        daybytes::header(10, 2024, 3, 4, 1) +
                            daybytes::item(9 * 3600, 10 * 3600, "업무", "",
                                           "\x1b]0;pwned\x07\x1b[2J\x9b"
                                           "6n"));
    const ToolRun run = tool({"--report", "week", "--from", "2024-03-04", "--dir", folder});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string r = "\xEF\xBF\xBD";
    EXPECT_NE(run.out.find(r + "]0;pwned" + r + r + "[2J"), std::string::npos) << run.out;
    for (unsigned char c : run.out)
        EXPECT_TRUE((c >= 0x20 && c != 0x7F) || c == '\n') << "raw control " << int(c);
    EXPECT_EQ(run.out.find("\xC2\x9B"), std::string::npos) << "C1 CSI reached the terminal";
}

// More tags than a line holds: the text shows the eight largest and the rest as one column,
// and says how many are in it; JSON keeps every tag.
TEST_F(SummaryExport, TextByTagShowsTheLargestTagsAndTheRestTogether) {
    std::vector<std::string> tags;
    for (int i = 0; i < 12; ++i)
        tags.push_back("tag" + std::to_string(10 + i));
    // The item of tags[i] lasts 60 - i minutes: tag10 ... tag17 are the eight largest.
    const std::string folder = dayWithTags(dir, tags);
    SUMMARY s;
    ASSERT_EQ(Summarize_Days(folder.c_str(), SUMMARY_DATE{2024, 3, 4}, SUMMARY_DATE{2024, 3, 4},
                             SUMMARY_BY_TAG, kLater, &s),
              0);
    const std::string text = written([&](FILE *f) { return Summary_Write_Text(f, s); });
    const std::string header = text.substr(text.find(Summary_UTF8("날짜")));
    const std::string line = header.substr(0, header.find('\n'));
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(line.find(tags[i]) != std::string::npos, i < 8) << tags[i] << "\n" << line;
    EXPECT_NE(line.find(Summary_UTF8("그 밖의 태그")), std::string::npos) << line;
    // tag18 ... tag21: 52 + 51 + 50 + 49 minutes.
    EXPECT_NE(text.find("3:22:00"), std::string::npos) << text;
    EXPECT_NE(text.find(Summary_UTF8("그 밖의 태그: 4개")), std::string::npos) << text;
    const std::string json = written([&](FILE *f) { return Summary_Write_JSON(f, s); });
    for (const std::string &tag : tags)
        EXPECT_NE(json.find("\"" + tag + "\""), std::string::npos) << tag;
}

// A named pipe under a day file's name (and a link to one) is skipped with its reason in
// every form; the tool neither waits on it nor stops for it.
TEST_F(SummaryExport, ToolSkipsWhatIsNoRegularFileAndFinishes) {
    ASSERT_EQ(mkfifo(file("HB_20240306.dat").c_str(), 0600), 0);
    ASSERT_EQ(symlink(file("HB_20240306.dat").c_str(), file("HB_20240314.dat").c_str()), 0);
    const std::string reason = "일반 파일이 아닙니다(폴더, 이름 있는 파이프, 장치 등).";
    const struct {
        const char *format;
        std::string expected; // in the output, or for CSV on the error stream
    } cases[] = {
        {"text", Summary_UTF8("  HB_20240306.dat: " + reason + "\n")},
        {"json", Summary_UTF8("{\"date\": \"2024-03-06\", \"file\": \"HB_20240306.dat\", "
                              "\"reason\": \"" +
                              reason + "\"}")},
        {"csv", Summary_UTF8("hourbook-summary: HB_20240306.dat: " + reason + "\n")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        std::vector<std::string> args = range();
        args.back() = "2024-03-14";
        args.insert(args.end(), {"--format", c.format});
        const ToolRun run = tool(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string &where = std::string(c.format) == "csv" ? run.err : run.out;
        EXPECT_NE(where.find(c.expected), std::string::npos) << where;
        EXPECT_NE(where.find("HB_20240314.dat"), std::string::npos) << where;
        // The days that do read are all there.
        EXPECT_NE(run.out.find("2024-03-11"), std::string::npos);
    }
}

TEST_F(SummaryExport, ToolRefusesBadArgumentsWithOneLineAndStatusTwo) {
    const struct {
        std::vector<std::string> args;
        const char *message;
    } cases[] = {
        {{"--from", "2024-02-30", "--to", "2024-03-01"},
         "날짜가 올바르지 않습니다 (YYYY-MM-DD): 2024-02-30"},
        {{"--from", "2024-03-01", "--to", "03/05/2024"},
         "날짜가 올바르지 않습니다 (YYYY-MM-DD): 03/05/2024"},
        {{"--from", "2024-03-12", "--to", "2024-03-04"},
         "시작 날짜가 끝 날짜보다 늦습니다: 2024-03-12 > 2024-03-04"},
        {{"--from"}, "--from 다음에 값이 있어야 합니다"},
        {{"--to", "2024-03-04"}, "--to에는 --from이 있어야 합니다"},
        {{"--week", "--month"}, "--week, --month, --year 중 하나만 쓸 수 있습니다"},
        {{"--week", "--from", "2024-03-04"},
         "--from/--to와 --week/--month/--year는 함께 쓸 수 없습니다"},
        {{"--last"}, "--last는 --week, --month 또는 --year와 함께 씁니다"},
        {{"--by", "day"}, "--by에는 category 또는 tag를 씁니다: day"},
        {{"--format", "xml"}, "--format에는 text, csv 또는 json을 씁니다: xml"},
        {{"--excel", "--format", "json"}, "--excel은 CSV 출력에만 씁니다"},
        {{"--week=1"}, "--week에는 값을 줄 수 없습니다"},
        {{"--dir", "a", "--dir", "b"}, "--dir이(가) 두 번 주어졌습니다"},
        {{"--from-date", "2024-03-04"}, "알 수 없는 옵션입니다: --from-date"},
        {{"march"}, "알 수 없는 인자입니다: march"},
        {{"--report", "month"}, "--report에는 week를 씁니다: month"},
        {{"--report", "week", "--format", "csv"},
         "--report week는 텍스트 한 주만 씁니다 (--format, --excel, --to 없이)"},
        {{"--report", "week", "--from", "2024-03-04", "--to", "2024-03-10"},
         "--report week는 텍스트 한 주만 씁니다 (--format, --excel, --to 없이)"},
        {{"--report", "week", "--month"}, "--report week에는 --week 또는 --from으로 주를 고릅니다"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        const ToolRun run = tool(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err,
                  Summary_UTF8(std::string("hourbook-summary: ") + c.message + " (--help 참고)\n"));
    }
}

TEST_F(SummaryExport, ToolCannotReadTheFolderStatusOne) {
    const std::string missing = file("no-such-folder");
    const ToolRun run = tool({"--dir", missing, "--week"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, Summary_UTF8("hourbook-summary: 폴더를 읽을 수 없습니다: ") + missing +
                           ": No such file or directory\n");
}

TEST_F(SummaryExport, ToolHelpNamesEveryOption) {
    const ToolRun run = tool({"--help"});
    EXPECT_EQ(run.status, 0);
    for (const char *option :
         {"--from", "--to", "--week", "--month", "--year", "--last", "--dir", "--by category|tag",
          "--format text|csv|json", "--excel", "--help", "XDG_DATA_HOME"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
}

// Today's period as the tool takes it from the system clock (a run at midnight may see two
// different days; the test then has nothing to compare).
TEST_F(SummaryExport, ToolPeriodsFollowTheSystemClock) {
    auto today = [] {
        const time_t t = std::time(nullptr);
        struct tm local {};
        localtime_r(&t, &local);
        return SUMMARY_DATE{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    };
    const struct {
        const char *option;
        SummaryPeriod period;
    } cases[] = {{"--week", SUMMARY_PERIOD_WEEK},
                 {"--month", SUMMARY_PERIOD_MONTH},
                 {"--year", SUMMARY_PERIOD_YEAR}};
    for (const auto &c : cases)
        for (bool last : {false, true}) {
            SCOPED_TRACE(std::string(c.option) + (last ? " --last" : ""));
            const SUMMARY_DATE before = today();
            std::vector<std::string> args{"--dir", dir, "--format", "json", c.option};
            if (last)
                args.push_back("--last");
            const ToolRun run = tool(args);
            const SUMMARY_DATE after = today();
            if (Summary_Day_Number(before) != Summary_Day_Number(after))
                continue;
            SUMMARY_DATE from{}, to{};
            Summary_Period(c.period, last, before, &from, &to);
            EXPECT_EQ(run.status, 0);
            const std::string head = "{\n  \"from\": \"" + Summary_Format_Date(from) +
                                     "\",\n  \"to\": \"" + Summary_Format_Date(to) + "\",\n";
            EXPECT_EQ(run.out.substr(0, head.size()), head);
        }
}

} // namespace

// --report week prints the weekly report of the week that holds --from, as the program copies
// it; a folder that cannot be read is status 1 here too.
TEST_F(SummaryExport, ToolPrintsTheWeeklyReport) {
    HOLIDAYS holidays;
    ASSERT_EQ(Holidays_Load((apptest::builtDir() + "/" HOLIDAYS_SHIPPED_FILE).c_str(), &holidays),
              1);
    SUMMARY_DATE wednesday{2024, 3, 6};
    const std::string expected = Summary_UTF8(
        Week_Report_Text(dir.c_str(), wednesday, holidays, Week_Rules_Default(), SUMMARY_NOW{}));
    const ToolRun run = tool({"--dir", dir, "--report", "week", "--from", "2024-03-06"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, expected);
    EXPECT_NE(run.out.find(Summary_UTF8("주간 업무 보고 (2024-03-04 ~ 2024-03-10)")),
              std::string::npos);

    const ToolRun missing = tool({"--dir", dir + "/none", "--report", "week"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
}
