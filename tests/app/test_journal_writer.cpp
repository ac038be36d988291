// SPDX-License-Identifier: MIT
// The journal's writer thread on its own: one job at a time, the newest waiting job replacing
// the one before it, results reported by number, and waits that end when they should.
#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

#include "Hourbook_JournalWriter.h"

namespace {

// A job that holds the writer until released, so that the test decides what waits meanwhile.
class Gate {
public:
    // The job keeps a pointer to this Gate, so the Gate must outlive it. A promise can be set
    // once, so one Gate serves one run of one job.
    JOURNAL_JOB job() {
        return [this] {
            started_.set_value();
            released_.wait();
            return true;
        };
    }
    // The ten-second limit turns a writer that never takes the job into a failure instead of a
    // hang.
    void waitUntilStarted() {
        ASSERT_EQ(startedFuture_.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    }
    void release() { release_.set_value(); }

private:
    // Members are initialised in the order declared, so each promise has to stand above the future
    // taken from it.
    std::promise<void> started_;
    std::future<void> startedFuture_ = started_.get_future();
    std::promise<void> release_;
    std::shared_future<void> released_ = release_.get_future().share();
};

constexpr int kLongMs = 10000;

TEST(JournalWriter, TheNewestWaitingJobReplacesTheOnesBeforeItAndRunsAlone) {
    // The writer is shared by the tests in this process, so begin with nothing running or waiting.
    ASSERT_TRUE(Journal_Writer_Wait(kLongMs));
    std::mutex lock;
    std::vector<int> ran;
    std::atomic<int> inside{0};
    std::atomic<int> mostInside{0};
    auto job = [&](int id) -> JOURNAL_JOB {
        return [&, id] {
            // The count goes up on entry and down on exit, so two jobs overlapping could push the
            // maximum to 2.
            const int now = ++inside;
            mostInside = std::max(mostInside.load(), now);
            {
                std::lock_guard<std::mutex> hold(lock);
                ran.push_back(id);
            }
            --inside;
            return true;
        };
    };
    Gate gate;
    const unsigned long first = Journal_Writer_Post(gate.job());
    // Until the gate job has started it is itself a waiting job, and the first post below could
    // replace it.
    gate.waitUntilStarted();
    unsigned long last = 0;
    for (int id = 1; id <= 50; ++id)
        last = Journal_Writer_Post(job(id));
    // Replaced jobs use up numbers too: if the gate job got 7, the fiftieth job after it gets 57.
    EXPECT_EQ(last, first + 50) << "every job handed over gets the next number";
    EXPECT_FALSE(Journal_Writer_Wait(20)) << "the held job still runs";
    bool succeeded = false;
    EXPECT_LT(Journal_Writer_Done(&succeeded), first) << "nothing of this test has run yet";
    gate.release();
    ASSERT_TRUE(Journal_Writer_Wait(kLongMs));
    EXPECT_EQ(ran, std::vector<int>{50}) << "only the newest of the waiting jobs ran";
    EXPECT_EQ(mostInside.load(), 1);
    // Jobs 1 to 49 never ran, yet the reported number passes over them to that of the job that
    // did.
    EXPECT_EQ(Journal_Writer_Done(&succeeded), last);
    EXPECT_TRUE(succeeded);
}

TEST(JournalWriter, ReportsHowTheNewestJobWent) {
    struct Case {
        const char *name;
        bool result;
    } const cases[] = {{"failed", false}, {"succeeded", true}, {"failed again", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const bool result = c.result;
        const unsigned long number = Journal_Writer_Post([result] { return result; });
        ASSERT_TRUE(Journal_Writer_Wait(kLongMs));
        // Start from the opposite of the expected result, so a call that leaves the variable
        // untouched fails the check.
        bool succeeded = !c.result;
        EXPECT_EQ(Journal_Writer_Done(&succeeded), number);
        EXPECT_EQ(succeeded, c.result);
    }
}

TEST(JournalWriter, JobsHandedOverFromManyThreadsEndWithTheNewestRun) {
    ASSERT_TRUE(Journal_Writer_Wait(kLongMs));
    std::atomic<int> runs{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t)
        posters.emplace_back([&runs] {
            for (int i = 0; i < 200; ++i)
                Journal_Writer_Post([&runs] {
                    ++runs;
                    return true;
                });
        });
    for (std::thread &poster : posters)
        poster.join();
    // Posted after the joins, so its number is higher than those the four threads received.
    const unsigned long newest = Journal_Writer_Post([] { return true; });
    // The jobs refer to the local counter, so none may be left when the test returns.
    ASSERT_TRUE(Journal_Writer_Wait(kLongMs));
    EXPECT_EQ(Journal_Writer_Done(nullptr), newest);
    // Four threads post 200 jobs each; a job replaced while waiting is not counted, so 800 is the
    // upper limit.
    EXPECT_LE(runs.load(), 800);
}

} // namespace
