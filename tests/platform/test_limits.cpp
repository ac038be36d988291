// Resource files that ask for absurd things (millions of rows, a timer that never lets the
// program idle, windows wider than a window system can hold) are refused as damaged, with one
// line on standard error that says which value; values at the limit still load.
#include <QCoreApplication>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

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
