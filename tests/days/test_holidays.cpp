// SPDX-License-Identifier: MIT
// The holiday lists: the file shipped with the program (every date real, known days in
// place, substitute days where the rules put them) and how a list is read (malformed lines
// named and skipped, the user's own file added, files that are no files refused).
#include <set>
#include <sys/stat.h>

#include "Hourbook_Holidays.h"
#include "Hourbook_Summary_Export.h"
#include "app/support/app_fixture.h"
#include "support/test_files.h"

namespace {

SUMMARY_DATE date(const char *text) {
    SUMMARY_DATE d{0, 0, 0};
    EXPECT_TRUE(Summary_Parse_Date(text, &d)) << text;
    return d;
}

std::string nameOn(const HOLIDAYS &h, const char *day) {
    const std::string *name = Holiday_Name(h, date(day));
    return name != nullptr ? *name : "";
}

class Holidays : public AppEnvironment {
protected:
    HOLIDAYS shipped() {
        HOLIDAYS h;
        EXPECT_EQ(Holidays_Load(HB_HOLIDAYS_FILE, &h), 1);
        return h;
    }
};

} // namespace

TEST_F(Holidays, ShippedListReadsWithoutAProblemAndCoversTheYears) {
    const HOLIDAYS h = shipped();
    for (const HOLIDAY_PROBLEM &p : h.problems)
        ADD_FAILURE() << p.file << ":" << p.line << ": " << Summary_UTF8(p.reason);
    // Every line's date is a real one: a date the parser refuses would be a problem above,
    // and the table's keys come back as the dates they were made from.
    std::set<int> years;
    for (const auto &entry : h.names) {
        const SUMMARY_DATE d = Summary_Date_Of_Day_Number(entry.first);
        EXPECT_TRUE(Summary_Date_Valid(d));
        EXPECT_EQ(Summary_Day_Number(d), entry.first);
        EXPECT_FALSE(entry.second.empty());
        years.insert(d.year);
    }
    EXPECT_EQ(years,
              (std::set<int>{2020, 2021, 2022, 2023, 2024, 2025, 2026, 2027, 2028, 2029, 2030}));

    // The comment line at the top names the source of the list and the day it was made.
    const std::string text = testfiles::readAll(HB_HOLIDAYS_FILE);
    ASSERT_EQ(text.compare(0, 2, "# "), 0);
    const std::string first = text.substr(0, text.find('\n'));
    EXPECT_NE(first.find(Summary_UTF8("월력요항")), std::string::npos) << first;
    EXPECT_NE(first.find(Summary_UTF8("작성 20")), std::string::npos) << first;
}

TEST_F(Holidays, KnownDaysOfTheShippedList) {
    const HOLIDAYS h = shipped();
    const struct {
        const char *day;
        const char *name; // CP949; empty: no holiday
    } cases[] = {
        {"2025-01-27", "임시공휴일"},
        {"2025-01-28", "설날"},
        {"2025-01-29", "설날"},
        {"2025-01-30", "설날"},
        {"2025-01-31", ""},
        {"2025-03-03", "대체공휴일(삼일절)"},
        {"2025-05-05", "어린이날, 부처님 오신 날"},
        {"2025-05-06", "대체공휴일(부처님 오신 날)"},
        {"2025-06-03", "제21대 대통령 선거"},
        {"2025-10-03", "개천절"},
        {"2025-10-06", "추석"},
        {"2025-10-08", "대체공휴일(추석)"},
        {"2025-10-09", "한글날"},
        {"2025-10-10", ""},
        {"2026-02-16", "설날"},
        {"2026-02-17", "설날"},
        {"2026-02-18", "설날"},
        {"2026-05-01", "노동절"},
        {"2026-07-17", "제헌절"},
        {"2026-09-24", "추석"},
        {"2026-09-25", "추석"},
        {"2026-09-26", "추석"},
        {"2026-09-28", ""}, // 추석 on a Saturday gives no substitute day
        {"2024-10-01", "국군의 날(임시공휴일)"},
        {"2023-10-02", "임시공휴일"},
        {"2022-05-08", "부처님 오신 날"},
        {"2022-05-09", ""}, // before substitutes were extended to 부처님 오신 날
        {"2027-02-09", "대체공휴일(설날)"},
        {"2028-10-05", "대체공휴일(추석)"}, // 추석 and 개천절 on one day
        {"2030-02-05", "대체공휴일(설날)"},
        {"2024-06-06", "현충일"},
        {"2020-06-07", ""}, // 현충일 has no substitute
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.day);
        EXPECT_EQ(nameOn(h, c.day), c.name);
    }
}

// The three days of 설날 and 추석 that take in a Sunday, or share a day with another
// holiday, give the first weekday after them that is no holiday: checked over every year of
// the list, the worked-out years included.
TEST_F(Holidays, SubstituteDaysFollowTheRule) {
    const HOLIDAYS h = shipped();
    int blocks = 0;
    for (const auto &entry : h.names) {
        const std::string &name = entry.second;
        const bool seol = name.find("설날") == 0, chuseok = name.find("추석") == 0;
        if (!seol && !chuseok)
            continue;
        // The first day of a three-day block.
        const auto before = h.names.find(entry.first - 1);
        if (before != h.names.end() &&
            before->second.find(seol ? "설날" : "추석") != std::string::npos)
            continue;
        ++blocks;
        int clashes = 0;
        for (int64_t n = entry.first; n < entry.first + 3; ++n) {
            const auto day = h.names.find(n);
            ASSERT_NE(day, h.names.end());
            const bool sunday = Summary_Weekday(Summary_Date_Of_Day_Number(n)) == 6;
            clashes += sunday || day->second.find(", ") != std::string::npos ? 1 : 0;
        }
        // The first weekday after the three that is not some other holiday.
        const std::string substitute = std::string("대체공휴일(") + (seol ? "설날" : "추석") + ")";
        int64_t next = entry.first + 3;
        while (Summary_Weekday(Summary_Date_Of_Day_Number(next)) >= 5 ||
               (h.names.count(next) && h.names.at(next) != substitute))
            ++next;
        SCOPED_TRACE(Summary_Format_Date(Summary_Date_Of_Day_Number(entry.first)));
        EXPECT_EQ(clashes > 0, h.names.count(next) > 0);
    }
    EXPECT_EQ(blocks, 22);
}

TEST_F(Holidays, MalformedLinesAreNamedAndSkipped) {
    const std::string text = "\xEF\xBB\xBF# comment\r\n"                // 1
                             "2025-10-06\t\xEC\xB6\x94\xEC\x84\x9D\r\n" // 2 추석, CRLF
                             "\n"                                       // 3
                             "2025-13-01\tbad month\n"                  // 4
                             "2025-02-29\tno such day\n"                // 5
                             "2025-10-0\tshort\n"                       // 6
                             "2025-10-07\n"                             // 7
                             "2025-10-07\t   \n"                        // 8
                             "2025-10-07x name\n"                       // 9
                             "2025-10-07\t\xC3\x28\n"                   // 10 not UTF-8
                             "2025-10-07\ta\x01"
                             "b\n" // 11 control
                             "2025-10-07\t" +
                             std::string(300, 'x') +
                             "\n"                             // 12 too long
                             "   # indented comment\n"        // 13
                             "2025-12-31 company day\n"       // 14 blank, not tab
                             "2025-10-08\t\xF0\x9F\x98\x80\n" // 15 emoji → ?
                             "\t\n"                           // 16
                             "20251009\tno dashes";           // 17, no line end
    HOLIDAYS h;
    Holidays_Parse(text, "mine.tsv", &h);
    std::vector<int> lines;
    for (const HOLIDAY_PROBLEM &p : h.problems) {
        EXPECT_EQ(p.file, "mine.tsv");
        EXPECT_FALSE(p.reason.empty());
        lines.push_back(p.line);
    }
    EXPECT_EQ(lines, (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 11, 12, 17}));
    EXPECT_EQ(nameOn(h, "2025-10-06"), "추석");
    EXPECT_EQ(nameOn(h, "2025-12-31"), "company day");
    EXPECT_EQ(nameOn(h, "2025-10-08"), "?");
    EXPECT_EQ(nameOn(h, "2025-10-07"), "");
    EXPECT_EQ(h.names.size(), 3u);
}

TEST_F(Holidays, TheUsersFileAddsToTheShippedList) {
    HOLIDAYS h = shipped();
    testfiles::writeAll(file("holidays.tsv"), "2025-10-10\t\xEC\x97\xB0\xEC\xB0\xA8\n" // 연차
                                              "2025-10-06\t\xEC\xB6\x94\xEC\x84\x9D\n" // 추석 again
                                              "2025-10-09\tFounding\n");
    EXPECT_EQ(Holidays_Load(file("holidays.tsv").c_str(), &h), 1);
    EXPECT_TRUE(h.problems.empty());
    EXPECT_EQ(nameOn(h, "2025-10-10"), "연차");
    EXPECT_EQ(nameOn(h, "2025-10-06"), "추석") << "a day listed twice is one holiday";
    EXPECT_EQ(nameOn(h, "2025-10-09"), "한글날, Founding");
}

TEST_F(Holidays, FilesThatCannotBeReadAreToldNotFatal) {
    HOLIDAYS h;
    EXPECT_EQ(Holidays_Load(file("none.tsv").c_str(), &h), 0);
    EXPECT_TRUE(h.problems.empty()) << "the user's file is optional";

    ASSERT_EQ(mkfifo(file("fifo.tsv").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(file("folder.tsv").c_str(), 0700), 0);
    testfiles::writeAll(file("big.tsv"), std::string(HOLIDAYS_MOST_BYTES + 1, '#'));
    for (const char *name : {"fifo.tsv", "folder.tsv", "big.tsv"}) {
        SCOPED_TRACE(name);
        HOLIDAYS one;
        EXPECT_EQ(Holidays_Load(file(name).c_str(), &one), -1); // never waits for a writer
        ASSERT_EQ(one.problems.size(), 1u);
        EXPECT_EQ(one.problems[0].line, 0);
        EXPECT_TRUE(one.names.empty());
    }
}
