// SPDX-License-Identifier: MIT
// A day as a user lives it, run against the built program in a process of its own: start,
// append, stamp, edit, save, move the window, close; then start again the same day and find
// everything where it was left.
#include <QDate>
#include <QString>
#include <cstdint>
#include <string>
#include <unistd.h>

#include "days/support/day_file_bytes.h"
#include "support/app_fixture.h"
#include "support/program_run.h"
#include "support/test_files.h"

namespace {

class WholeDay : public AppEnvironment {
protected:
    // Runs the program once under a script; returns its log.
    std::string run(const QString &folder, const QString &name, const std::string &script) {
        return programrun::run(folder, name, script, QString("hourbook-day-%1").arg(getpid()));
    }
};

int32_t at(int h, int m) {
    return h * 3600 + m * 60;
}

TEST_F(WholeDay, RecordSaveCloseAndFindItAgain) {
    const QString folder = QString::fromStdString(file("Hourbook"));
    ASSERT_TRUE(programrun::install(folder));
    const std::string home = folder.toStdString();
    // The clock line at the top of each script dates the start-up too, so the day is fixed.
    const QDate today(2026, 3, 14);
    const std::string day = today.toString("yyyy-MM-dd").toStdString();
    const std::string stem = "HB_" + today.toString("yyyyMMdd").toStdString();

    // The script is UTF-8, as a person would write it; the program's files are CP949. @DAY@
    // stands for the test's day.
    std::string firstScript = u8R"(clock @DAY@ 09:00:00
click 2 6
type 2 5 3 1 업무
type 2 5 4 1 A
type 2 5 5 1 report
type 2 5 6 1
clock @DAY@ 11:30:00
cell 2 5 1 1
click 2 9
click 2 6
type 2 5 3 2 가정
type 2 5 4 2 B
type 2 5 5 2 lunch
type 2 5 6 2 at home
clock @DAY@ 12:00:00
cell 2 5 1 2
click 2 9
clock @DAY@ 12:58:00
click 2 6
# came back a little late: the start is put right by hand
type 2 5 1 3 13:00
type 2 5 3 3 교회
type 2 5 4 3 C
type 2 5 5 3 성가대
type 2 5 6 3 연습
# a slip of the keyboard, and an item too many, undone
type 2 5 5 3 wrong
menu 2 mnuEUndo
click 2 6
menu 2 mnuEUndo
menu 2 mnuERedo
menu 2 mnuEUndo
clock @DAY@ 14:00:00
cell 2 5 1 3
click 2 9
menu 2 mnuFSave
move 2 150 260
resize 2 1000 650
close 2
)";
    for (std::size_t pos = firstScript.find("@DAY@"); pos != std::string::npos;
         pos = firstScript.find("@DAY@", pos))
        firstScript.replace(pos, 5, day);
    const std::string firstLog = run(folder, "first", firstScript);
    EXPECT_EQ(firstLog.find("error\t"), std::string::npos) << firstLog;
    EXPECT_EQ(firstLog.find("popup\t"), std::string::npos) << firstLog;
    EXPECT_NE(firstLog.find("action\tclose 2"), std::string::npos) << firstLog;

    EXPECT_EQ(testfiles::readAll(home + "/" + stem + ".dat"),
              daybytes::header(10, today.year(), today.month(), today.day(), 3) +
                  daybytes::item(at(9, 0), at(11, 30), "업무", "A", "report", "") +
                  daybytes::item(at(11, 30), at(12, 0), "가정", "B", "lunch", "at home") +
                  daybytes::item(at(13, 0), at(14, 0), "교회", "C", "성가대", "연습"));
    EXPECT_EQ(testfiles::readAll(home + "/" + stem + ".txt"),
              "Hourbook Text Data File version 1.0\n"
              "\n"
              "Date: " +
                  day +
                  "\n"
                  "\n"
                  " 시작   종료  내용\n"
                  "----------------------------------------------------------\n"
                  "09:00 - 11:30 [업무] [A] report. \n"
                  "11:30 - 12:00 [가정] [B] lunch. at home\n"
                  "13:00 - 14:00 [교회] [C] 성가대. 연습\n"
                  "----------------------------------------------------------\n"
                  "\n"
                  "업무 : 2시간 30분 0초(50.0 %)\n"
                  "교회 : 1시간 0분 0초(20.0 %)\n"
                  "가정 : 30분 0초(10.0 %)\n"
                  "기타 : 0초(0.0 %)\n"
                  "\n"
                  "누적시간 : 4시간 0분 0초(80.0 %)\n"
                  "손실시간 : 1시간 0분 0초(20.0 %)\n"
                  "총시간   : 5시간 0분 0초(100.0 %)\n");
    const std::string settings = "Hourbook INI File v1.0\n"
                                 "WorkDir=" +
                                 home +
                                 "\n"
                                 "PanelPos_top=150\n"
                                 "PanelPos_left=260\n"
                                 "DataFilenameFullPath=" +
                                 home + "/" + stem +
                                 ".dat\n"
                                 "DataFilenameOnly=" +
                                 stem + ".dat\n";
    EXPECT_EQ(testfiles::readAll(home + "/Hourbook.ini"), settings);
    const std::string layout = testfiles::readAll(home + "/Hourbook.layout");
    EXPECT_EQ(layout.rfind("Hourbook Window Layout v1\nmain=1000 650\n", 0), 0u) << layout;

    // Later the same day: the items are back, nothing is asked on closing, and the window
    // opened where it was left (the position is read back from the window at the end).
    const std::string secondLog = run(
        folder, "second", "clock " + day + " 16:20:00\ndump 2 5\ndump 2 3\ndump 2 14\nclose 2\n");
    EXPECT_EQ(secondLog.find("popup\t"), std::string::npos) << secondLog;
    const std::string rows = std::string() +
                             "table\t2\t5\t3\n"
                             "row\t2\t5\t1\t 9:00\t11:30\t" +
                             u8"업무" +
                             "\tA\treport\t\n"
                             "row\t2\t5\t2\t11:30\t12:00\t" +
                             u8"가정" +
                             "\tB\tlunch\tat home\n"
                             "row\t2\t5\t3\t13:00\t14:00\t" +
                             u8"교회" + "\tC\t" + u8"성가대" + "\t" + u8"연습" + "\n";
    EXPECT_NE(secondLog.find(rows), std::string::npos) << secondLog;
    const std::string label = std::string("dump\t2\t3\t") + std::to_string(today.year()) + u8"년 " +
                              std::to_string(today.month()) + u8"월 " +
                              std::to_string(today.day()) + u8"일\n";
    EXPECT_NE(secondLog.find(label), std::string::npos) << secondLog;
    EXPECT_NE(secondLog.find("dump\t2\t14\t" + stem + ".dat\n"), std::string::npos) << secondLog;
    EXPECT_EQ(testfiles::readAll(home + "/Hourbook.ini"), settings);
    // The window came back at the size it was left at, so it is stored again unchanged.
    EXPECT_EQ(testfiles::readAll(home + "/Hourbook.layout"), layout);
}

} // namespace
