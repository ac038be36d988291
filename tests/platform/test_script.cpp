// SPDX-License-Identifier: MIT
// The process-level script seam: a script drives a real program in a separate process and the
// log tells what happened, line by line.
#include <ctime>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "services_probe.h"
#include "support/local_time.h"

namespace {

using probe::Probe;

// A local date and time as the log writes a tick's moment: milliseconds since 1970.
std::string pinnedMilliseconds(int year, int month, int day, int hour, int minute, int second) {
    // The value depends on the machine's time zone, so the expected log line is computed here
    // instead of being written out. Widening to long long before the multiplication keeps the
    // product from overflowing where time_t is narrow.
    return std::to_string(
        static_cast<long long>(test_support::localTime(year, month, day, hour, minute, second)) *
        1000);
}

// Runs one script through the commands and their failures, then compares the whole log in order,
// so an extra, missing or moved line fails the test.
TEST(Script, DrivesTheProgramAndLogsEveryPopupAndAction) {
    const std::string script = "# answers at the top are ready before the event loop runs\n"
                               "answer yes\n"
                               "\n"
                               "click 1 3\n"
                               "dump 1 2\n"
                               "click 1 3\n"
                               "dump 1 2\n"
                               "type 1 4 2 1 업무\t기록 \n"
                               "dump 1 2\n"
                               "dump 1 4\n"
                               "cell 1 4 1 2\n"
                               "menu 1 probeMenu\n"
                               "dump 1 2\n"
                               "clock 2004-12-31 23:59:30\n"
                               "move 1 40 50\n"
                               "tick 1 5\n"
                               "dump 1 2\n"
                               "resize 1 480 320\n"
                               "dump 1 2\n"
                               "frobnicate 1 2\n"
                               "click 9 3\n"
                               "click 1\n"
                               "clock yesterday\n"
                               "wait 20\n"
                               "close 1\n";
    Probe program("session", script, probe::uniqueKey("script"));
    program.start();
    // The log is read only after the process has ended, so it is complete. The timeout keeps a
    // program that never closes from hanging the test.
    ASSERT_TRUE(program.process.waitForFinished(probe::kTimeoutMs));
    // An exit code means something only after a normal exit, so this is checked beside it.
    EXPECT_EQ(program.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.process.exitCode(), 0) << "close 1 ends the program through its callback";

    // "answer yes" is logged before "script start" because answers at the top are taken first. It
    // serves one popup: the first click gets yes from the queue, the second falls back to the
    // default no. A failing command logs its action, then its error, and the script goes on, so
    // "close 1" is still reached. The move shows only later, when the tick writes "at 40,50"
    // together with the pinned clock.
    const std::vector<std::string> expected = {
        "action\tanswer yes",
        "script\tstart",
        "action\tclick 1 3",
        "popup\tconfirm\t정보\t계속할까요?\tyes\t1\tqueued",
        "action\tdump 1 2",
        "dump\t1\t2\t예",
        "action\tclick 1 3",
        "popup\tconfirm\t정보\t계속할까요?\tno\t0\tdefault", // nothing queued: never waits
        "action\tdump 1 2",
        "dump\t1\t2\t아니요",
        "action\ttype 1 4 2 1 업무\\t기록",
        "action\tdump 1 2",
        "dump\t1\t2\tcell 2,1: 업무\\t기록",
        "action\tdump 1 4",
        "table\t1\t4\t2",
        "row\t1\t4\t1\t\t업무\\t기록",
        "row\t1\t4\t2\t\t",
        "action\tcell 1 4 1 2",
        "action\tmenu 1 probeMenu",
        "popup\tmessage\t알림\t메뉴를 골랐습니다.\tok\t0\tdefault",
        "action\tdump 1 2",
        "dump\t1\t2\tmenu",
        "action\tclock 2004-12-31 23:59:30",
        "action\tmove 1 40 50",
        "action\ttick 1 5",
        "tick\t1\t5\t" + pinnedMilliseconds(2004, 12, 31, 23, 59, 30),
        "action\tdump 1 2",
        "dump\t1\t2\t2004-12-31 23:59:30 at 40,50",
        "action\tresize 1 480 320",
        "action\tdump 1 2",
        "dump\t1\t2\tsize 480 x 320",
        "action\tfrobnicate 1 2",
        "error\t20\tunknown command",
        "action\tclick 9 3",
        "error\t21\tno panel from resource 9",
        "action\tclick 1",
        "error\t22\tbad arguments",
        "action\tclock yesterday",
        "error\t23\tbad clock, expected YYYY-MM-DD HH:MM:SS or system",
        "action\twait 20",
        "action\tclose 1",
    };
    EXPECT_EQ(program.log(), expected);
}

// waitfor goes on the moment the program shows the text, however long that takes (here a timer
// sets it a moment after the click); one that never comes is an error in the log that says what
// was shown instead, and the script goes on.
TEST(Script, WaitsForWhatTheProgramShows) {
    // The 30000 ms waits are upper bounds and end as soon as the text shows, while the 200 ms ones
    // are meant to run out. The errors carry line numbers 6, 7 and 8, so the order of the lines
    // matters here too.
    const std::string script = "click 1 7\n"
                               "waitfor 1 2 30000 later\n"
                               "dump 1 2\n"
                               "type 1 4 2 2 기록\n"
                               "waitfor 1 4 30000 기록\n"
                               "waitfor 1 2 200 never\n"
                               "waitfor 9 2 200 never\n"
                               "waitfor 1 2 0 later\n"
                               "close 1\n";
    Probe program("waitfor", script, probe::uniqueKey("waitfor"));
    program.start();
    ASSERT_TRUE(program.process.waitForFinished(probe::kTimeoutMs));
    EXPECT_EQ(program.process.exitCode(), 0);

    // How many ticks arrive and where they fall between the other lines varies from run to run, so
    // they are dropped before the comparison. Searching backwards from position 0 can match only
    // at the start of a line.
    std::vector<std::string> log;
    for (const std::string &line : program.log())
        if (line.rfind("tick\t", 0) != 0) // the timer's tick, at whatever moment it came
            log.push_back(line);
    const std::vector<std::string> expected = {
        "script\tstart",
        "action\tclick 1 7",
        "action\twaitfor 1 2 30000 later",
        "action\tdump 1 2",
        "dump\t1\t2\tlater",
        "action\ttype 1 4 2 2 기록",
        "action\twaitfor 1 4 30000 기록",
        "action\twaitfor 1 2 200 never",
        "error\t6\twaited 200 ms in vain for 1 2 to show never; it shows cell 2,2: 기록",
        "action\twaitfor 9 2 200 never",
        "error\t7\twaited 200 ms in vain for 9 2 to show never; it shows no such control",
        "action\twaitfor 1 2 0 later",
        "error\t8\tbad waitfor, expected a timeout in milliseconds",
        "action\tclose 1",
    };
    EXPECT_EQ(log, expected);
}

} // namespace
