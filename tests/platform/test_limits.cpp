// SPDX-License-Identifier: MIT
// Resource files that ask for absurd things (millions of rows, a timer that never lets the
// program idle, windows wider than a window system can hold) are refused as damaged, with one
// line on standard error that says which value; values at the limit still load.
#include <QCoreApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "platform/testing.h"
#include "support/platform_fixture.h"
#include "support/test_files.h"

using namespace fixture;

namespace {

std::string panelWith(const std::string &panelKeys, const std::string &control) {
    return R"({"format": "uir-json-1", "panels": [{"resource": 2, "width": 300, "height": 200)" +
           panelKeys + R"(, "controls": [)" + control + "]}]}";
}

// Loads the file and gives LoadPanel's result, with what it wrote to standard error.
int loadCapturingStderr(const std::string &content, std::string *stderrText) {
    const std::string dir = testfiles::tempDir();
    const std::string path = dir + "/limits.uir";
    const std::string errPath = dir + "/stderr.txt";
    testfiles::writeAll(path, content);
    std::fflush(stderr);
    const int saved = dup(2);
    std::FILE *err = std::fopen(errPath.c_str(), "w");
    dup2(fileno(err), 2);
    const int result = LoadPanel(0, path.c_str(), 2);
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::fclose(err);
    *stderrText = testfiles::readAll(errPath);
    if (result > 0)
        DiscardPanel(result);
    return result;
}

// A table of rows (none when negative) and count empty columns.
std::string tableOf(int rows, int count) {
    std::string columns;
    for (int i = 0; i < count; ++i)
        columns += i ? ", {}" : "{}";
    return R"({"id": 2, "kind": "table", )" +
           (rows < 0 ? std::string() : R"("rows": )" + std::to_string(rows) + ", ") +
           R"("columns": [)" + columns + "]}";
}

int lines(const std::string &text) {
    int n = 0;
    for (char c : text)
        n += c == '\n';
    return n;
}

} // namespace

TEST(ResourceLimits, AbsurdValuesAreRefusedWithOneLineAndLimitsStillLoad) {
    registerCallbacks();
    struct Case {
        const char *what;
        std::string content;
        bool refused;
        const char *named; // a word the reason must contain
    } cases[] = {
        {"table of 10,001 rows",
         panelWith("", R"({"id": 2, "kind": "table", "rows": 10001, "columns": [{}]})"), true,
         "10001"},
        {"table of three million rows",
         panelWith("", R"({"id": 2, "kind": "table", "rows": 3000000, "columns": [{}]})"), true,
         "3000000"},
        {"table of 10,000 rows",
         panelWith("", R"({"id": 2, "kind": "table", "rows": 10000, "columns": [{}]})"), false, ""},
        // Each count within its own limit, the cells together beyond theirs: 2.3 GB once.
        {"table of 10,000 rows of 2,000 columns", panelWith("", tableOf(10000, 2000)), true,
         "2000 columns"},
        {"table of 10,000 rows of 256 columns", panelWith("", tableOf(10000, 256)), true,
         "2560000 cells"},
        {"table of 1,000 rows of 101 columns", panelWith("", tableOf(1000, 101)), true, "101000"},
        {"table of 10,000 rows of 10 columns", panelWith("", tableOf(10000, 10)), false, ""},
        {"table of 257 columns", panelWith("", tableOf(-1, 257)), true, "257 columns"},
        {"table of 256 columns", panelWith("", tableOf(-1, 256)), false, ""},
        {"timer of 9 ms", panelWith("", R"({"id": 2, "kind": "timer", "interval": 0.009})"), true,
         "0.009"},
        {"timer of 1 microsecond",
         panelWith("", R"({"id": 2, "kind": "timer", "interval": 0.000001})"), true, "interval"},
        {"timer of 10 ms", panelWith("", R"({"id": 2, "kind": "timer", "interval": 0.01})"), false,
         ""},
        {"control 32,768 wide",
         panelWith("", R"({"id": 2, "kind": "textmsg", "width": 32768, "height": 20})"), true,
         "32768"},
        {"control 40,000 high",
         panelWith("", R"({"id": 2, "kind": "button", "width": 20, "height": 40000})"), true,
         "40000"},
        {"control 32,767 wide",
         panelWith("", R"({"id": 2, "kind": "textmsg", "width": 32767, "height": 20})"), false, ""},
        {"panel 32,768 high", panelWith(R"(, "height": 32768)", ""), true, "32768"},
        {"progress with min = max",
         panelWith("", R"({"id": 2, "kind": "progress", "min": 5, "max": 5})"), true, "min"},
        {"progress with min > max",
         panelWith("", R"({"id": 2, "kind": "progress", "min": 10, "max": 0})"), true, "min"},
        {"progress from 0 to 1",
         panelWith("", R"({"id": 2, "kind": "progress", "min": 0, "max": 1})"), false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string err;
        const int result = loadCapturingStderr(c.content, &err);
        if (c.refused) {
            EXPECT_EQ(result, UIE_BAD_FILE);
            EXPECT_EQ(lines(err), 1) << err;
            EXPECT_NE(err.find(c.named), std::string::npos) << err;
        } else {
            EXPECT_GT(result, 0) << err;
            EXPECT_EQ(err, "");
        }
    }
}

// The rows a table starts with cost no item a cell until a cell is used, by the program or by
// the user; an edit in such a cell is a commit like any other.
TEST(ResourceLimits, StartingRowsGetTheirCellsWhenUsed) {
    registerCallbacks();
    const std::string dir = testfiles::tempDir();
    const std::string path = dir + "/rows.uir";
    testfiles::writeAll(path,
                        panelWith("", R"({"id": 2, "kind": "table", "rows": 10000, )"
                                      R"("callback": "CtrlCB", "width": 280, "height": 150, )"
                                      R"("columns": [{}, {}, {}, {}, {}, {}, {}, {}, {}, {}]})"));
    const int panel = LoadPanel(0, path.c_str(), 2);
    ASSERT_GT(panel, 0);
    showAndSettle(panel);
    auto *table = qobject_cast<QTableWidget *>(platform_test::controlWidget(panel, 2));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 10000);
    ASSERT_EQ(table->columnCount(), 10);
    auto items = [&] {
        int n = 0;
        for (int r = 0; r < table->rowCount(); ++r)
            for (int c = 0; c < table->columnCount(); ++c)
                n += table->item(r, c) != nullptr;
        return n;
    };
    EXPECT_EQ(items(), 0);

    char text[32] = "unread";
    EXPECT_EQ(GetTableCellVal(panel, 2, MakePoint(7, 9999), text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    ASSERT_EQ(SetTableCellVal(panel, 2, MakePoint(3, 9000), "x"), 0);
    EXPECT_EQ(GetTableCellVal(panel, 2, MakePoint(3, 9000), text, sizeof text), 0);
    EXPECT_STREQ(text, "x");
    EXPECT_EQ(items(), 1);

    // The user types into an untouched cell.
    events.clear();
    ASSERT_EQ(platform_test::clickTableCell(panel, 2, MakePoint(2, 1)), 0);
    QTest::keyClick(table, Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(table->indexWidget(table->model()->index(0, 1)));
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "ab");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_EQ(GetTableCellVal(panel, 2, MakePoint(2, 1), text, sizeof text), 0);
    EXPECT_STREQ(text, "ab");
    bool committed = false;
    for (const Event &e : events)
        committed = committed || (e.source == "CtrlCB" && e.control == 2 &&
                                  e.event == EVENT_COMMIT && e.data1 == 1 && e.data2 == 2);
    EXPECT_TRUE(committed);
    DiscardPanel(panel);
}
