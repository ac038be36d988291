// SPDX-License-Identifier: MIT
// The day record: how it is set up, emptied and released, the seconds-of-day helper, and the
// stop when its item array cannot be allocated.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/support/app_fixture.h"
#include "support/test_files.h"

namespace {

using DayRecordTest = AppFixture;

TEST_F(DayRecordTest, FreshRecordIsEmptyAndZeroFilled) {
    DAY_RECORD record;
    std::memset(&record, 0x77, sizeof record);
    Initialize_Hourbook_DATA(&record, HOURBOOK_CAPACITY);
    EXPECT_EQ(record.count, 0);
    EXPECT_EQ(record.capacity, 100);
    EXPECT_EQ(record.version, 10);
    EXPECT_EQ(record.signature_length, 18);
    EXPECT_STREQ(record.signature, "Hourbook Data File");
    ASSERT_NE(record.items, nullptr);
    const std::string zeros(sizeof(TASK_ITEM) * 100, '\0');
    EXPECT_TRUE(std::string(reinterpret_cast<const char *>(record.items), zeros.size()) == zeros);
    // A free slot reads 0, not "not set".
    EXPECT_EQ(record.items[99].start, 0);
    EXPECT_EQ(record.items[99].end, 0);
    Free_Hourbook_DATA(&record);
}

TEST_F(DayRecordTest, ResetKeepsTheArrayAndTheDate) {
    addItem(60, 120, "업무");
    TASK_ITEM *items = hourbook_data.items;
    Reset_Hourbook_DATA(&hourbook_data);
    EXPECT_EQ(hourbook_data.count, 0);
    EXPECT_EQ(hourbook_data.items, items);
    EXPECT_EQ(hourbook_data.capacity, 100);
    EXPECT_EQ(hourbook_data.day, apptest::kDay);
    EXPECT_STREQ(hourbook_data.items[0].category, "업무");
}

// Under AddressSanitizer a second release of the same block would be reported.
TEST_F(DayRecordTest, FreeingTwiceReleasesOnce) {
    Free_Hourbook_DATA(&hourbook_data);
    EXPECT_EQ(hourbook_data.capacity, 0);
    EXPECT_EQ(hourbook_data.items, nullptr);
    Free_Hourbook_DATA(&hourbook_data);
    EXPECT_EQ(hourbook_data.capacity, 0);
}

TEST(QS_Calc_Stime, SecondsOfTheDayWithoutRangeChecks) {
    const struct {
        int h, m, s;
        int32_t expected;
    } cases[] = {
        {23, 59, 59, 86399}, {0, 0, 0, 0},     {25, 0, 0, 90000},          {9, 5, 30, 32730},
        {0, 0, -1, -1},      {0, 75, 0, 4500}, {596523, 14, 7, INT32_MAX}, // the largest that fits
    };
    for (const auto &c : cases)
        EXPECT_EQ(QS_Calc_Stime(c.h, c.m, c.s), c.expected) << c.h << ":" << c.m << ":" << c.s;
}

// The death test runs in a child process: what the child saw is written to its standard error
// on the way out, where the parent can match it.
std::string g_settingsPath;

void reportOnExit() {
    for (const auto &p : platform_test::popupCalls())
        std::fprintf(stderr, "popup %s [%s] [%s]\n", p.kind.c_str(), p.title.c_str(),
                     p.text.c_str());
    std::string settings = testfiles::readAll(g_settingsPath);
    for (char &c : settings)
        if (c == '\n' || c == '\r')
            c = ' ';
    std::fprintf(stderr, "settings [%s]\n", settings.c_str());
    std::fprintf(stderr, "capacity %d\n", hourbook_data.capacity);
}

void *noMemory(size_t, size_t) {
    return nullptr;
}

TEST_F(DayRecordTest, FailedAllocationStopsWithItsMessageAfterTheShutdownRoutine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    g_settingsPath = file("Hourbook.ini");
    EXPECT_EXIT(
        {
            std::atexit(reportOnExit);
            Hourbook_Item_Calloc = noMemory;
            startUp();
        },
        ::testing::ExitedWithCode(0),
        "popup message \\[Memory Allocation Error\\] \\[Memory not allocated!\n"
        "Program will exit\\]\n"
        "settings \\[Hourbook INI File v1.0 .*PanelPos_top=[0-9-]+ .*\\]\n"
        "capacity 0\n");
}

} // namespace
