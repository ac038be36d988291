// SPDX-License-Identifier: MIT
// A timer on whole seconds, against a pinned clock: each wait runs to a little after the next
// whole second of the wall clock, measured afresh at every tick, so the ticks stay on the
// second, and a clock set forward or back is followed at the next tick.
#include <gtest/gtest.h>
#include <string>

#include "platform/testing.h"
#include "support/platform_fixture.h"
#include "support/test_files.h"

using namespace fixture;

namespace {

constexpr long long kSecond = 1000;
// Some whole second of the wall clock, in milliseconds since 1970.
constexpr long long kT = 1083715530LL * kSecond;

int loadTimerPanel(const std::string &timerKeys) {
    registerCallbacks();
    const std::string path = testfiles::tempDir() + "/timer.uir";
    testfiles::writeAll(path, R"({"format": "uir-json-1", "panels": [{"resource": 2, "controls": [
        {"id": 2, "kind": "timer", "callback": "CtrlCB", )" +
                                  timerKeys + "}]}]}");
    return LoadPanel(0, path.c_str(), 2);
}

int ticks() {
    int n = 0;
    for (const Event &e : events)
        n += e.event == EVENT_TIMER_TICK;
    return n;
}

} // namespace

TEST(WholeSecondTimer, RearmsOnTheSecondAndFollowsTheClockWhenItIsSet) {
    const int panel = loadTimerPanel(R"("interval": 1, "whole_seconds": true, "enabled": false)");
    ASSERT_GT(panel, 0);
    platform_test::setClockMilliseconds(kT + 250);
    ASSERT_EQ(SetCtrlAttribute(panel, 2, ATTR_ENABLED, 1), 0);
    const int after = platform_test::timerInterval(panel, 2) - 750;
    EXPECT_GE(after, 1) << "the tick comes after the second has changed";
    EXPECT_LE(after, 20) << "and a few milliseconds after it at most";

    struct Step {
        const char *what;
        long long wokeAt; // the wall clock when the wait ended
        long long toNextSecond;
    } steps[] = {
        {"on its second", kT + kSecond + after, kSecond - after},
        {"a little early: the wall clock ran slow", kT + 2 * kSecond - 2, 2},
        {"on its second again", kT + 2 * kSecond + after, kSecond - after},
        {"the clock set an hour forward", kT + 3603 * kSecond + 400, 600},
        {"the clock set an hour back", kT - 3600 * kSecond + 900, 100},
        {"on the second after that", kT - 3599 * kSecond + after, kSecond - after},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        events.clear();
        platform_test::setClockMilliseconds(s.wokeAt);
        ASSERT_EQ(platform_test::fireTimer(panel, 2), 0);
        EXPECT_EQ(ticks(), 1);
        EXPECT_EQ(platform_test::timerInterval(panel, 2), s.toNextSecond + after);
    }
    ASSERT_EQ(SetCtrlAttribute(panel, 2, ATTR_ENABLED, 0), 0);
    EXPECT_LT(platform_test::timerInterval(panel, 2), 0);
    platform_test::useSystemClock();
    DiscardPanel(panel);
}

TEST(WholeSecondTimer, LongerPeriodsLandOnTheirMultiplesAndOnlyWholeSecondsAreTaken) {
    const int panel = loadTimerPanel(R"("interval": 60, "whole_seconds": true, "enabled": false)");
    ASSERT_GT(panel, 0);
    // kT is 30 s into its minute.
    platform_test::setClockMilliseconds(kT);
    ASSERT_EQ(SetCtrlAttribute(panel, 2, ATTR_ENABLED, 1), 0);
    const int after = platform_test::timerInterval(panel, 2) - 30 * kSecond;
    EXPECT_GE(after, 1);
    EXPECT_LE(after, 20);
    platform_test::useSystemClock();
    DiscardPanel(panel);

    for (const char *keys : {R"("interval": 0.5, "whole_seconds": true)",
                             R"("interval": 1, "whole_seconds": "yes")"}) {
        SCOPED_TRACE(keys);
        EXPECT_EQ(loadTimerPanel(keys), UIE_BAD_FILE);
    }
}

TEST(WholeSecondTimer, APeriodChangedWhileItTicksHoldsForEveryLaterTick) {
    const int panel = loadTimerPanel(R"("interval": 60, "whole_seconds": true, "enabled": true)");
    ASSERT_GT(panel, 0);
    // kT is 30 s into its minute and on an even second.
    platform_test::setClockMilliseconds(kT);
    ASSERT_EQ(platform_test::setTimerPeriod(panel, 2, 2 * kSecond), 0);
    const int after = platform_test::timerInterval(panel, 2) - 2 * kSecond;
    EXPECT_GE(after, 1) << "armed again at once, for the next even second";
    EXPECT_LE(after, 20);
    for (int tick = 1; tick <= 3; ++tick) {
        SCOPED_TRACE(tick);
        platform_test::setClockMilliseconds(kT + tick * 2 * kSecond + after);
        ASSERT_EQ(platform_test::fireTimer(panel, 2), 0);
        EXPECT_EQ(platform_test::timerInterval(panel, 2), 2 * kSecond);
    }
    // A timer on whole seconds takes whole seconds only; no timer takes nothing.
    EXPECT_EQ(platform_test::setTimerPeriod(panel, 2, 1500), UIE_BAD_ATTRIBUTE);
    EXPECT_EQ(platform_test::setTimerPeriod(panel, 2, 0), UIE_BAD_ATTRIBUTE);
    EXPECT_EQ(platform_test::timerInterval(panel, 2), 2 * kSecond) << "a refusal changes nothing";
    platform_test::useSystemClock();
    DiscardPanel(panel);
}
