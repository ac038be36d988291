// SPDX-License-Identifier: MIT
// The preferences file Hourbook.conf: every shape a hand-edited or damaged file takes is read
// value by value over the defaults, named, and never stops the start; writing it back keeps
// what a person wrote; the 설정 window shows, checks and saves the values, the data folder
// among them.
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Hourbook_Prefs.h"
#include "Hourbook_State.h"
#include "Hourbook_p_Prefs.h"
#include "support/app_fixture.h"
#include "support/program_run.h"
#include "support/test_files.h"

namespace {

// "업무" and "회의" as the file holds them (UTF-8); this source is compiled to CP949.
const std::string kWorkUtf8 = "\xEC\x97\x85\xEB\xAC\xB4";
const std::string kMeetingUtf8 = "\xED\x9A\x8C\xEC\x9D\x98";

// Compares field by field, so a field added to HOURBOOK_PREFS has to be added here too. Otherwise
// the tests that expect every other value to stay at its default would pass without looking at it.
bool operator==(const HOURBOOK_PREFS &a, const HOURBOOK_PREFS &b) {
    return a.idle_minutes == b.idle_minutes &&
           a.nothing_running_minutes == b.nothing_running_minutes && a.work_start == b.work_start &&
           a.work_end == b.work_end && a.work_days == b.work_days &&
           a.long_item_hours == b.long_item_hours && a.end_of_day == b.end_of_day &&
           a.tray_enabled == b.tray_enabled && a.close_to_tray == b.close_to_tray &&
           a.data_folder == b.data_folder && a.work_categories == b.work_categories &&
           a.normal_hours == b.normal_hours && a.max_hours == b.max_hours;
}

// Keeps order and repeats, as one line can be named twice.
std::vector<int> problemLines(const std::vector<PREFS_PROBLEM> &problems) {
    std::vector<int> lines;
    for (const PREFS_PROBLEM &p : problems)
        lines.push_back(p.line);
    return lines;
}

// Clock times are seconds of the day, so 18 * 3600 + 600 = 65400 is 18:10. A changed default also
// shows in the window tests, which expect 10, 1-5 and 18:10 in the fields.
TEST(PrefsDefaults, AreTheDocumentedOnes) {
    const HOURBOOK_PREFS p = Prefs_Defaults();
    EXPECT_EQ(p.idle_minutes, 10);
    EXPECT_EQ(p.nothing_running_minutes, 15);
    EXPECT_EQ(p.work_start, 9 * 3600);
    EXPECT_EQ(p.work_end, 18 * 3600);
    EXPECT_EQ(Prefs_Days_Text(p.work_days), "1-5");
    EXPECT_EQ(p.long_item_hours, 3);
    EXPECT_EQ(p.end_of_day, 18 * 3600 + 600);
    EXPECT_EQ(p.tray_enabled, 1);
    EXPECT_EQ(p.close_to_tray, 0);
    EXPECT_EQ(p.data_folder, "");
    EXPECT_EQ(p.work_categories, "업무");
    EXPECT_EQ(p.normal_hours, 40);
    EXPECT_EQ(p.max_hours, 52);
}

// The text mixes forms a person or an editor may leave: a byte order mark, CRLF ends, both comment
// signs, capitals in group and key names, blanks around the equals sign and in lists, an hour of
// one digit, and a last line without an end. None of them may be reported as a problem.
TEST(PrefsParse, AWholeFileWrittenByHandIsReadKeyByKey) {
    const std::string text = "\xEF\xBB\xBF# mine\r\n"
                             "[idle]\r\n"
                             "minutes = 25\r\n"
                             "; reminders follow\r\n"
                             "[Reminders]\r\n"
                             "Nothing_Running_Minutes=0\r\n"
                             "work_start=8:30\r\n"
                             "work_end=\r\n"
                             "work_days=1,3, 5-7\r\n"
                             "long_item_hours=4\r\n"
                             "end_of_day=23:59\r\n"
                             "[tray]\r\n"
                             "enabled=no\r\n"
                             "close_to_tray=TRUE\r\n"
                             "[data]\r\n"
                             "folder=/srv/sync/hourbook\r\n"
                             "[week]\r\n"
                             "work_categories=" +
                             kWorkUtf8 + ", " + kMeetingUtf8 +
                             "\r\n"
                             "normal_hours=35\r\n"
                             "max_hours=48";
    std::vector<PREFS_PROBLEM> problems;
    // GoogleTest evaluates the text after << just when the check fails, so front() below is not
    // called on an empty list.
    const HOURBOOK_PREFS p = Prefs_Parse(text, &problems);
    EXPECT_TRUE(problems.empty()) << problems.front().line << " " << problems.front().text;
    EXPECT_EQ(p.idle_minutes, 25);
    EXPECT_EQ(p.nothing_running_minutes, 0);
    EXPECT_EQ(p.work_start, 8 * 3600 + 1800);
    // An empty clock value means off and is held as -1, because 0 would be midnight.
    EXPECT_EQ(p.work_end, -1);
    EXPECT_EQ(Prefs_Days_Text(p.work_days), "1,3,5-7");
    EXPECT_EQ(p.long_item_hours, 4);
    EXPECT_EQ(p.end_of_day, 23 * 3600 + 59 * 60);
    EXPECT_EQ(p.tray_enabled, 0);
    EXPECT_EQ(p.close_to_tray, 1);
    EXPECT_EQ(p.data_folder, "/srv/sync/hourbook");
    // Held in CP949 like this source's literals, with the blank after the comma kept as it was
    // typed.
    EXPECT_EQ(p.work_categories, "업무, 회의");
    EXPECT_EQ(p.normal_hours, 35);
    EXPECT_EQ(p.max_hours, 48);
}

// One shape of a damaged or mistyped file: what it reads as, and which lines are named.
struct Malformed {
    // Becomes part of the test's name through the function at the end of the table, so it may hold
    // only letters, digits and underscores and must not repeat.
    const char *name;
    // A std::string, so that a case can contain zero bytes. Such cases pass their length (18 and
    // 15 below), since building from a plain literal would stop at the first zero.
    std::string text;
    std::vector<int> named; // line numbers of the problems, in order (0: the file as a whole)
    // The preference the case is about, as read; every other one must keep its default.
    const char *group;
    // Null when no value of the file is to be taken, in which case the whole result must equal the
    // defaults.
    const char *key;
    // Turned into a value by Prefs_Set, so off is "0" for minutes and an empty text for a clock
    // time.
    std::string expected; // the value as the file would write it
};

class PrefsMalformed : public ::testing::TestWithParam<Malformed> {};

// Builds the expected preferences from the defaults plus the one value the case names, then
// compares the whole struct. That way a bad line which disturbs some other preference is caught
// too. On a mismatch the values read are printed in the form of the file.
TEST_P(PrefsMalformed, KeepsTheDefaultAndNamesTheLine) {
    const Malformed &c = GetParam();
    std::vector<PREFS_PROBLEM> problems;
    const HOURBOOK_PREFS read = Prefs_Parse(c.text, &problems);
    EXPECT_EQ(problemLines(problems), c.named);
    for (const PREFS_PROBLEM &p : problems)
        EXPECT_FALSE(p.text.empty());
    // The value the case is about, then everything else: still the defaults.
    HOURBOOK_PREFS expected = Prefs_Defaults();
    if (c.key != nullptr) {
        std::string why;
        // Fatal, because a case whose own expected value is refused would prove nothing about the
        // reader.
        ASSERT_EQ(Prefs_Set(&expected, c.group, c.key, c.expected, &why), 1) << why;
    }
    EXPECT_TRUE(read == expected) << Prefs_Compose("", read);
}

// A reader that cut the number short could accept it: 777 lies within 0 to 1440. The line has to
// be refused as a whole.
const std::string kLongLine = "[idle]\nminutes=" + std::string(10000, '7');

INSTANTIATE_TEST_SUITE_P(
    Shapes, PrefsMalformed,
    ::testing::Values(
        Malformed{"Empty", "", {}, nullptr, nullptr, ""},
        Malformed{"OnlyBlanksAndComments", "\n  \n# x\n;y\n\t\n", {}, nullptr, nullptr, ""},
        Malformed{"KeyOutsideAnyGroup", "minutes=5\n", {1}, nullptr, nullptr, ""},
        Malformed{"GroupWithoutClosingBracket", "[idle\nminutes=5\n", {1}, nullptr, nullptr, ""},
        Malformed{"UnknownGroupNamedOnceItsKeysIgnored",
                  "[colour]\na=1\nb=2\n[idle]\nminutes=7\n",
                  {1},
                  "idle",
                  "minutes",
                  "7"},
        Malformed{"UnknownKey", "[idle]\nminuts=5\n", {2}, nullptr, nullptr, ""},
        Malformed{"LineWithoutEquals", "[idle]\nminutes 5\n", {2}, nullptr, nullptr, ""},
        Malformed{"Letters", "[idle]\nminutes=abc\n", {2}, nullptr, nullptr, ""},
        Malformed{"Negative", "[idle]\nminutes=-5\n", {2}, nullptr, nullptr, ""},
        Malformed{"Fraction", "[idle]\nminutes=5.5\n", {2}, nullptr, nullptr, ""},
        Malformed{"TrailingUnit", "[idle]\nminutes=10min\n", {2}, nullptr, nullptr, ""},
        Malformed{"PastTheRange", "[idle]\nminutes=1441\n", {2}, nullptr, nullptr, ""},
        Malformed{"OverflowingNumber",
                  "[idle]\nminutes=99999999999999999999\n",
                  {2},
                  nullptr,
                  nullptr,
                  ""},
        Malformed{"TenThousandDigits", kLongLine, {2}, nullptr, nullptr, ""},
        Malformed{"EmptyMeansOff", "[idle]\nminutes=\n", {}, "idle", "minutes", "0"},
        Malformed{"UpperCaseNamesRead", "[IDLE]\nMINUTES=3\n", {}, "idle", "minutes", "3"},
        Malformed{"LaterValueOfTwoWinsAndIsNamed",
                  "[idle]\nminutes=3\nminutes=4\n",
                  {3},
                  "idle",
                  "minutes",
                  "4"},
        Malformed{"BadLaterValueOfTwoLeavesTheDefault",
                  "[idle]\nminutes=3\nminutes=x\n",
                  {3, 3},
                  nullptr,
                  nullptr,
                  ""},
        Malformed{"HourPastTheDay", "[reminders]\nwork_start=25:00\n", {2}, nullptr, nullptr, ""},
        Malformed{"MinuteOfOneDigit", "[reminders]\nwork_start=9:5\n", {2}, nullptr, nullptr, ""},
        Malformed{"MinutePastTheHour", "[reminders]\nwork_end=09:60\n", {2}, nullptr, nullptr, ""},
        Malformed{"ClockWithoutColon", "[reminders]\nend_of_day=1810\n", {2}, nullptr, nullptr, ""},
        Malformed{"ClockWithoutHour", "[reminders]\nend_of_day=:30\n", {2}, nullptr, nullptr, ""},
        Malformed{
            "ClockZeroIsOff", "[reminders]\nend_of_day=0\n", {}, "reminders", "end_of_day", ""},
        Malformed{"WeekdayEight", "[reminders]\nwork_days=1-8\n", {2}, nullptr, nullptr, ""},
        Malformed{"WeekdaysBackwards", "[reminders]\nwork_days=5-1\n", {2}, nullptr, nullptr, ""},
        Malformed{"OpenWeekdayRange", "[reminders]\nwork_days=1-\n", {2}, nullptr, nullptr, ""},
        Malformed{"WeekdayNames", "[reminders]\nwork_days=mon-fri\n", {2}, nullptr, nullptr, ""},
        Malformed{"EmptyWeekdayBetweenCommas",
                  "[reminders]\nwork_days=1,,3\n",
                  {2},
                  nullptr,
                  nullptr,
                  ""},
        Malformed{
            "LongItemPastADay", "[reminders]\nlong_item_hours=25\n", {2}, nullptr, nullptr, ""},
        Malformed{"FlagNeitherTrueNorFalse", "[tray]\nenabled=maybe\n", {2}, nullptr, nullptr, ""},
        Malformed{"RelativeFolder", "[data]\nfolder=hourbook/days\n", {2}, nullptr, nullptr, ""},
        Malformed{"FolderTooLongForAPath",
                  "[data]\nfolder=/" + std::string(300, 'a') + "\n",
                  {2},
                  nullptr,
                  nullptr,
                  ""},
        Malformed{"CategoryWithoutCp949Form",
                  "[week]\nwork_categories=\xF0\x9F\x98\x80\n",
                  {2},
                  nullptr,
                  nullptr,
                  ""},
        Malformed{"CategoryLongerThanTheCell",
                  "[week]\nwork_categories=" + std::string(20, 'w') + "\n",
                  {2},
                  nullptr,
                  nullptr,
                  ""},
        Malformed{"EmptyCategoryBetweenCommas",
                  "[week]\nwork_categories=" + kWorkUtf8 + ",,\n",
                  {2},
                  nullptr,
                  nullptr,
                  ""},
        Malformed{"NoNormalHours", "[week]\nnormal_hours=0\n", {2}, nullptr, nullptr, ""},
        Malformed{"MaximumUnderNormal",
                  "[week]\nnormal_hours=40\nmax_hours=30\n",
                  {0},
                  nullptr,
                  nullptr,
                  ""},
        Malformed{"InvalidUtf8LineSkippedTheNextRead",
                  "[idle]\nminutes=\xFF\xFE\nminutes=6\n",
                  {2},
                  "idle",
                  "minutes",
                  "6"},
        Malformed{
            "NulByteInALine", std::string("[idle]\nmin\0utes=5\n", 18), {2}, nullptr, nullptr, ""},
        Malformed{
            "ControlCharacterInAValue", "[data]\nfolder=/a\x1b[31m\n", {2}, nullptr, nullptr, ""},
        Malformed{"BinaryJunk",
                  std::string("\x7F"
                              "ELF\x02\x01\x01\0\0\0\x03\0>\0\x01",
                              15),
                  {1},
                  nullptr,
                  nullptr,
                  ""},
        Malformed{"OnlyCarriageReturns", "[idle]\rminutes=5\r", {1}, nullptr, nullptr, ""}),
    [](const ::testing::TestParamInfo<Malformed> &info) { return std::string(info.param.name); });

// Composing edits the old text and does not write a new one: comments and the unknown group stay
// where they were, a known key gets its new value in place, and keys or groups the old text lacks
// are added. The two minutes lines become a single one, so the result no longer has a repeat to
// report.
TEST(PrefsCompose, KeepsWhatAPersonWroteAndRoundTrips) {
    const std::string old = "# my notes\n"
                            "[idle]\n"
                            "; ten was too short\n"
                            "minutes=20\n"
                            "minutes=30\n"
                            "[colour]\n"
                            "accent=blue\n"
                            "[reminders]\n"
                            "work_start=8:00\n";
    HOURBOOK_PREFS p = Prefs_Defaults();
    p.idle_minutes = 45;
    p.work_start = 7 * 3600;
    // Bit n stands for weekday n, so bits 6 and 7 are written "6,7"; a dash is used for runs of
    // three days or more.
    p.work_days = (1u << 6) | (1u << 7);
    p.close_to_tray = 1;
    p.data_folder = "/srv/sync";
    // CP949 in memory, while the check below expects the UTF-8 bytes, so composing has to convert.
    p.work_categories = "업무,회의";
    const std::string text = Prefs_Compose(old, p);
    EXPECT_EQ(text.substr(0, text.find("[reminders]")),
              "# my notes\n[idle]\n; ten was too short\nminutes=45\n[colour]\naccent=blue\n");
    EXPECT_NE(text.find("[reminders]\nwork_start=07:00\n"), std::string::npos) << text;
    EXPECT_NE(text.find("work_days=6,7\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[tray]\nenabled=true\nclose_to_tray=true\n"), std::string::npos) << text;
    EXPECT_NE(text.find("work_categories=" + kWorkUtf8 + "," + kMeetingUtf8 + "\n"),
              std::string::npos)
        << text;

    std::vector<PREFS_PROBLEM> problems;
    // Unknown groups are named on reading, and nothing else.
    EXPECT_TRUE(Prefs_Parse(text, &problems) == p);
    EXPECT_EQ(problemLines(problems), std::vector<int>{5});
    // An empty file gets every key, and reads back as what was written.
    problems.clear();
    // With no old text there is no unknown group either, so this reading must report nothing.
    EXPECT_TRUE(Prefs_Parse(Prefs_Compose("", p), &problems) == p);
    EXPECT_TRUE(problems.empty());
}

// Reading gives a set, so order and spelling are lost and writing has one form for each set: "7,1"
// comes back as "1,7", "1,2,3,4,5" as "1-5", and "0" as the empty text.
TEST(PrefsTexts, WeekdaysAndClockTimesAsTheFileWritesThem) {
    const struct {
        const char *in;
        const char *out;
    } days[] = {
        {"1-5", "1-5"}, {"1,2,3,4,5", "1-5"}, {"7,1", "1,7"},        {"1-2", "1,2"}, {"", ""},
        {"0", ""},      {"3", "3"},           {"1-3,5-7", "1-3,5-7"}};
    for (const auto &d : days) {
        // A start value with bits 0, 1, 5 and 6 set. Were the days added to it and not stored over
        // it, the empty inputs would come back as "1,5,6".
        unsigned set = 99;
        ASSERT_EQ(Prefs_Read_Days(d.in, &set), 1) << d.in;
        EXPECT_EQ(Prefs_Days_Text(set), d.out) << d.in;
    }
    int seconds = 0;
    // 0:05 reads as 300 seconds and is written back with two digits for the hour.
    ASSERT_EQ(Prefs_Read_Clock("0:05", &seconds), 1);
    EXPECT_EQ(Prefs_Clock_Text(seconds), "00:05");
    EXPECT_EQ(Prefs_Clock_Text(-1), "");
}

using PrefsFile = AppFixture;

// What sits at the preferences path instead of a small text file.
TEST_F(PrefsFile, WhatIsNoPreferencesFileIsNamedAndTheDefaultsServe) {
    char path[300];
    Prefs_Path(path, sizeof path);
    ASSERT_EQ(std::string(path), file("Hourbook.conf"));

    Prefs_Load(path);
    // Every user without a file of their own starts this way, so it must not raise a notice.
    EXPECT_TRUE(hourbook_prefs_problems.empty()) << "a missing file is no problem";

    ASSERT_EQ(mkdir(path, 0700), 0);
    Prefs_Load(path);
    EXPECT_EQ(problemLines(hourbook_prefs_problems), std::vector<int>{0});
    ASSERT_EQ(rmdir(path), 0);

    // A FIFO would block a plain open until a writer came.
    ASSERT_EQ(mkfifo(path, 0600), 0);
    Prefs_Load(path);
    EXPECT_EQ(problemLines(hourbook_prefs_problems), std::vector<int>{0});
    ASSERT_EQ(unlink(path), 0);

    // The contents would read well, a valid value and then a long comment, so the size alone is
    // the reason to refuse. The 5 minutes must not be taken from it either, as the comparison with
    // the defaults shows.
    testfiles::writeAll(path, "[idle]\nminutes=5\n" + std::string(70000, '#'));
    Prefs_Load(path);
    EXPECT_EQ(problemLines(hourbook_prefs_problems), std::vector<int>{0});
    EXPECT_TRUE(hourbook_prefs == Prefs_Defaults());

    testfiles::writeAll(path, "[idle]\nminutes=5\n");
    Prefs_Load(path);
    // The list still held the oversized file's problem, so a good load has to empty it.
    EXPECT_TRUE(hourbook_prefs_problems.empty());
    EXPECT_EQ(hourbook_prefs.idle_minutes, 5);
}

class PrefsWindow : public AppFixture {
protected:
    // Replaces the text of a field through the widget, as a user would. An empty text leaves the
    // field cleared. The ASSERT leaves just this helper, so the calling test goes on after a
    // failure.
    static void typeInto(int control, const QString &text) {
        auto *edit = qobject_cast<QLineEdit *>(platform_test::controlWidget(pPrefs, control));
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        // The committed string goes in at the cursor, so the old text has to be selected and
        // deleted first or the two would run together.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        // Hangul comes the way an input method delivers it, as a committed string.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(edit, &commit);
    }
    // Joins the lines of the problem box into one text, so a test can search it without knowing on
    // which line a problem stands.
    static std::string problemsShown() {
        std::string text;
        int lines = 0;
        GetNumTextBoxLines(pPrefs, P_PREFS_PROBLEMS, &lines);
        // Text box lines count from 0, unlike table rows and columns.
        for (int i = 0; i < lines; ++i) {
            char line[512] = "";
            GetTextBoxLine(pPrefs, P_PREFS_PROBLEMS, i, line, sizeof line);
            text += std::string(line) + "\n";
        }
        return text;
    }
};

TEST_F(PrefsWindow, AFileThatDidNotReadIsNamedOnceOnTheMainWindow) {
    testfiles::writeAll(file("Hourbook.conf"), "[idle]\nminutes=soon\n[tray]\nenabled=maybe\n");
    startUp();
    Prefs_At_Start();
    EXPECT_EQ(platform_test::shownText(panelHandle, PANEL_PREFS_STATUS),
              "Hourbook.conf 2행: [idle] minutes: 0부터 1440까지의 분이어야 합니다. 기본값을 "
              "씁니다 (외 1건, 설정 창에서 봅니다)");
    // Starts at the opposite of the expected value, so a call that sets nothing fails the check.
    int visible = 0;
    GetCtrlAttribute(panelHandle, PANEL_PREFS_STATUS, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 1);
    EXPECT_EQ(hourbook_prefs.idle_minutes, 10);
    EXPECT_TRUE(popups().empty()) << "the start waits for no answer";

    choose("mnuEPrefs");
    ASSERT_GT(pPrefs, 0);
    const std::string shown = problemsShown();
    EXPECT_NE(shown.find("2행: [idle] minutes"), std::string::npos) << shown;
    EXPECT_NE(shown.find("4행: [tray] enabled"), std::string::npos) << shown;
}

// Saving takes everything or nothing. The first attempt has one good value and two bad ones: both
// bad ones are named, the file keeps its bytes and the change hook is not called. The second mends
// the bad values and goes through.
TEST_F(PrefsWindow, SavesWhatReadsAndRefusesWhatDoesNot) {
    testfiles::writeAll(file("Hourbook.conf"), "# kept\n[idle]\nminutes=oops\n[data]\nfolder=/x\n");
    startUp();
    Prefs_At_Start();
    int changes = 0;
    // Static, so that the lambda below can use it without a capture.
    static int *counter;
    counter = &changes;
    Prefs_On_Change([] { ++*counter; });
    // Takes the hook off again however the test ends, including an ASSERT that returns early. It
    // is declared after changes and therefore destroyed before it, so the hook cannot run on a
    // counter that is gone.
    struct Unhook {
        ~Unhook() { Prefs_On_Change(nullptr); }
    } unhook;

    choose("mnuEPrefs");
    ASSERT_GT(pPrefs, 0);
    // The file says oops, so the field shows the default in use and not the text that did not
    // read.
    EXPECT_EQ(platform_test::shownText(pPrefs, P_PREFS_IDLE), "10");
    EXPECT_EQ(platform_test::shownText(pPrefs, P_PREFS_WORK_DAYS), "1-5");
    EXPECT_EQ(platform_test::shownText(pPrefs, P_PREFS_END_OF_DAY), "18:10");

    typeInto(P_PREFS_IDLE, "15");
    typeInto(P_PREFS_WORK_START, "25:00");
    typeInto(P_PREFS_WORK_DAYS, QString::fromUtf8(u8"월-금"));
    EXPECT_EQ(platform_test::clickButton(pPrefs, P_PREFS_SAVE), 0);
    const std::string refused = problemsShown();
    EXPECT_NE(refused.find("[reminders] work_start"), std::string::npos) << refused;
    EXPECT_NE(refused.find("[reminders] work_days"), std::string::npos) << refused;
    EXPECT_EQ(testfiles::readAll(file("Hourbook.conf")),
              "# kept\n[idle]\nminutes=oops\n[data]\nfolder=/x\n");
    EXPECT_EQ(changes, 0);

    typeInto(P_PREFS_WORK_START, "8:30");
    typeInto(P_PREFS_WORK_DAYS, "1-6");
    typeInto(P_PREFS_END_OF_DAY, "");
    // The position replaces QTest's default, the middle of the widget, with a point near its top
    // left corner.
    QTest::mouseClick(platform_test::controlWidget(pPrefs, P_PREFS_CLOSE_TO_TRAY), Qt::LeftButton,
                      {}, QPoint(5, 5));
    EXPECT_EQ(platform_test::clickButton(pPrefs, P_PREFS_SAVE), 0);
    EXPECT_EQ(changes, 1);
    // Typed before the refused attempt and not again, so the window kept its fields when it
    // refused to save.
    EXPECT_EQ(hourbook_prefs.idle_minutes, 15);
    EXPECT_EQ(hourbook_prefs.work_start, 8 * 3600 + 1800);
    // The emptied field turns the end-of-day time off, held as -1.
    EXPECT_EQ(hourbook_prefs.end_of_day, -1);
    EXPECT_EQ(hourbook_prefs.close_to_tray, 1);
    // The folder field was not touched, and the value read from the file comes through the save
    // unchanged.
    EXPECT_EQ(hourbook_prefs.data_folder, "/x");
    int visible = 1;
    GetCtrlAttribute(panelHandle, PANEL_PREFS_STATUS, ATTR_VISIBLE, &visible);
    // The note is hidden again, since the oops it complained about has been replaced by a value
    // that reads.
    EXPECT_EQ(visible, 0);

    const std::string written = testfiles::readAll(file("Hourbook.conf"));
    const std::string kept = "# kept\n[idle]\nminutes=15\n[data]\nfolder=/x\n";
    // Compares just the beginning of the file: the comment, the mended line and the folder keep
    // their places, and keys the file did not have follow later.
    EXPECT_EQ(written.substr(0, kept.size()), kept);
    std::vector<PREFS_PROBLEM> problems;
    EXPECT_TRUE(Prefs_Parse(written, &problems) == hourbook_prefs);
    EXPECT_TRUE(problems.empty());
}

// Adds a program folder for each case and a second folder, synced, for a test to choose as the
// data folder. The preferences are global to the process, so they are put back to the defaults
// before and after each case.
class DataFolderWindow : public PrefsWindow {
protected:
    void SetUp() override {
        PrefsWindow::SetUp();
        // A program folder of each case's own: the test program's is shared by every case.
        static int cases = 0;
        dir = file("data-folder-" + std::to_string(++cases));
        ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
        platform_test::setProjectDir(dir);
        // An earlier test may have left a data folder in the global preferences, and startUp would
        // then begin from it.
        hourbook_prefs = Prefs_Defaults();
        synced = file("synced-days");
        ASSERT_EQ(mkdir(synced.c_str(), 0700), 0);
        startUp();
        // Noted once the program is up and before a test chooses a folder, so it is the place the
        // days must return to.
        usual = hourbook_ini_setting.project_dir;
    }
    void TearDown() override {
        // The chosen folder belongs to this case, so later tests must not find it in the
        // preferences.
        hourbook_prefs = Prefs_Defaults();
        PrefsWindow::TearDown();
    }
    // Returns a std::string so that tests compare the text of the path and not the address of the
    // buffer.
    static std::string shownDay() { return hourbook_ini_setting.DataFilenameFullPath; }
    // Adds an item from 9:00 to 10:00 and saves through the menu. Record_Changed has to come
    // between the two, as it does for the unsaved item in the test below. A cleared g_modified
    // shows that the save took place.
    void addAndSave(const char *summary) {
        addItem(9 * 3600, 10 * 3600, "업무", "", summary);
        Record_Changed();
        choose("mnuFSave");
        ASSERT_EQ(hourbook_ini_setting.g_modified, 0);
    }
    std::string synced;
    std::string usual;
};

// Chosen with 찾아보기… and saved, the folder is the program's from then on: the next day shown
// and its save go there and Hourbook.conf holds it. The day on the window stays with the file it
// was read from; emptied again, the usual folder serves.
TEST_F(DataFolderWindow, AFolderChosenInTheWindowIsWhereTheNextDaysGo) {
    // Leaves the shown day unsaved while the folder changes. That is the state in which its
    // contents could end up in the wrong folder.
    addItem(8 * 3600, 9 * 3600, "업무", "", "before");
    Record_Changed();
    choose("mnuEPrefs");
    ASSERT_GT(pPrefs, 0);
    EXPECT_EQ(platform_test::shownText(pPrefs, P_PREFS_DATA_FOLDER), "");
    platform_test::queueAnswers({synced});
    EXPECT_EQ(platform_test::clickButton(pPrefs, P_PREFS_DATA_FOLDER_BROWSE), 0);
    ASSERT_EQ(popupsOf("folder").size(), 1u);
    // The preference is still empty here, so the dialog cannot take its start from the field.
    EXPECT_EQ(popupsOf("folder")[0].text, usual) << "the dialog starts in the folder in use";
    EXPECT_EQ(platform_test::shownText(pPrefs, P_PREFS_DATA_FOLDER), synced);
    EXPECT_EQ(platform_test::clickButton(pPrefs, P_PREFS_SAVE), 0);

    EXPECT_EQ(hourbook_prefs.data_folder, synced);
    const std::string conf = testfiles::readAll(file("Hourbook.conf"));
    EXPECT_NE(conf.find("[data]\nfolder=" + synced + "\n"), std::string::npos) << conf;
    int visible = 1;
    GetPanelAttribute(pPrefs, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 0);

    // The shown day, unsaved, still belongs to its own file, and the window says so.
    EXPECT_EQ(shownDay(), usual + "/HB_20040505.dat");
    EXPECT_NE(platform_test::shownText(panelHandle, PANEL_SYNC_NOTE)
                  .find("보이는 날은 원래 폴더에 저장됩니다"),
              std::string::npos);
    choose("mnuFSave");
    EXPECT_TRUE(testfiles::exists(usual + "/HB_20040505.dat"));
    // The save above went to the file the day came from, and no copy may turn up in the chosen
    // folder.
    EXPECT_FALSE(testfiles::exists(synced + "/HB_20040505.dat"));

    // The days around it, and a new day, come from the chosen folder.
    choose("mnuGNextDay");
    // Moving to another day is what takes up the new folder. The note goes away with it, as the
    // shown day and the folder in use agree again.
    EXPECT_EQ(shownDay(), synced + "/HB_20040506.dat");
    EXPECT_EQ(platform_test::shownText(panelHandle, PANEL_SYNC_NOTE), "");
    choose("mnuFNew");
    // The usual folder also has a file for 5 May by now, so the whole path is compared to tell the
    // two apart.
    EXPECT_EQ(shownDay(), synced + "/HB_20040505.dat");
    addAndSave("after");
    EXPECT_TRUE(testfiles::exists(synced + "/HB_20040505.dat"));
    // A save writes a text file beside the day file, and it has to follow the folder as well.
    EXPECT_TRUE(testfiles::exists(synced + "/HB_20040505.txt"));

    // Emptied: the usual rules again.
    choose("mnuEPrefs");
    typeInto(P_PREFS_DATA_FOLDER, "");
    EXPECT_EQ(platform_test::clickButton(pPrefs, P_PREFS_SAVE), 0);
    EXPECT_EQ(hourbook_prefs.data_folder, "");
    EXPECT_EQ(std::string(hourbook_ini_setting.project_dir), usual);
    choose("mnuGNextDay");
    // 6 May again, this time from the usual folder, so emptying the field works without a restart.
    EXPECT_EQ(shownDay(), usual + "/HB_20040506.dat");
}

// A folder the day files cannot go to is refused with the reason; nothing changes.
TEST_F(DataFolderWindow, AFolderTheDaysCannotGoToIsRefusedAndNothingChanges) {
    testfiles::writeAll(file("plain.txt"), "text");
    const std::string open = file("open-to-all");
    ASSERT_EQ(mkdir(open.c_str(), 0700), 0);
    // The umask cuts the mode given to mkdir, so the write right for others has to be set
    // afterwards.
    ASSERT_EQ(chmod(open.c_str(), 0777), 0);
    const std::string locked = file("read-only");
    // Can be listed and entered but not written to, so a check that looks just for an existing
    // folder would let it through.
    ASSERT_EQ(mkdir(locked.c_str(), 0500), 0);
    // A folder whose own path fits the preferences but whose day files' would not.
    const std::string deep = file(std::string(250 - dir.size(), 'd'));
    ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
    struct Case {
        std::string folder;
        std::string reason;
    };
    // The third folder exists under its full path but is typed without one, so the form of the
    // path is what gets refused. Reasons are matched as parts of the shown text.
    std::vector<Case> cases = {
        {file("nowhere"), "없는 폴더입니다"},
        {file("plain.txt"), "폴더가 아닙니다"},
        {"synced-days", "/로 시작하는 폴더 경로여야 합니다"},
        {open, "다른 사용자도 쓸 수 있는 폴더입니다"},
        {deep, "경로가 너무 깁니다"},
    };
    // Whoever may write anywhere cannot be refused a folder for its rights.
    if (geteuid() != 0)
        cases.push_back({locked, "파일을 쓸 수 없는 폴더입니다"});
    const std::string before = "# mine\n[idle]\nminutes=20\n";
    testfiles::writeAll(file("Hourbook.conf"), before);
    // Called after the file is written, so that the 20 minutes are in use and the loop can see
    // whether a refused save disturbs them.
    Prefs_At_Start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        choose("mnuEPrefs");
        typeInto(P_PREFS_DATA_FOLDER, QString::fromStdString(c.folder));
        EXPECT_EQ(platform_test::clickButton(pPrefs, P_PREFS_SAVE), 0);
        const std::string shown = problemsShown();
        // rfind with position 0 looks for the words at the very start, so this asks for a text
        // that begins with them.
        EXPECT_EQ(shown.rfind("저장하지 않았습니다.", 0), 0u) << shown;
        EXPECT_NE(shown.find(c.reason), std::string::npos) << shown;
        int visible = 0;
        GetPanelAttribute(pPrefs, ATTR_VISIBLE, &visible);
        EXPECT_EQ(visible, 1) << "the window stays for the value to be mended";
        EXPECT_EQ(testfiles::readAll(file("Hourbook.conf")), before);
        EXPECT_EQ(hourbook_prefs.data_folder, "");
        EXPECT_EQ(hourbook_prefs.idle_minutes, 20);
        EXPECT_EQ(std::string(hourbook_ini_setting.project_dir), usual);
        // A refused folder could still have slipped into the running program, so a day is opened
        // anew to see where it would go.
        choose("mnuFNew");
        EXPECT_EQ(shownDay(), usual + "/HB_20040505.dat");
        // Closes the window without saving, so the next folder is typed into a freshly opened one.
        ASSERT_EQ(platform_test::clickButton(pPrefs, P_PREFS_CANCEL), 0);
    }
}

// The built program, started over each kind of broken preferences file, comes up and ends
// normally.
TEST(PrefsStart, TheProgramStartsOverABrokenPreferencesFile) {
    const std::string base = testfiles::tempDir();
    // In turn: bytes that are no text, with their length given because of the zero among them;
    // several faults in one file; and a single line of 70000 characters.
    const std::string files[] = {std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10),
                                 "[idle\nminutes=-1\n[tray]\nenabled=2\n[week]\nmax_hours=1\n",
                                 std::string(70000, 'x'), ""};
    for (size_t n = 0; n < sizeof files / sizeof files[0]; ++n) {
        // Every case gets a folder and an installed copy of its own, so files from one run cannot
        // reach the next.
        const std::string dir = base + "/run" + std::to_string(n);
        ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
        ASSERT_TRUE(programrun::install(QString::fromStdString(dir)));
        // The last case: a folder where the file should be.
        if (files[n].empty())
            ASSERT_EQ(mkdir((dir + "/Hourbook.conf").c_str(), 0700), 0);
        else
            testfiles::writeAll(dir + "/Hourbook.conf", files[n]);
        // The script closes the program again, so the run ends without a user. The process id and
        // the case number in the name keep test runs at the same time apart.
        const std::string log =
            programrun::run(QString::fromStdString(dir), "run", "close 2\n",
                            QString("hourbook-prefs-%1-%2").arg(getpid()).arg(n));
        // The script's start line in the log is the sign that the program came up; on failure the
        // whole log is printed with the number of the case.
        EXPECT_NE(log.find("script\tstart"), std::string::npos) << n << "\n" << log;
    }
}

} // namespace
