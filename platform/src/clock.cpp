// Every reading of the time in the program and the toolbox comes through here, so that a test
// can stand the whole system on a chosen day and minute.
#include <atomic>
#include <chrono>
#include <ctime>

#include "platform/platform.h"
#include "platform/testing.h"
#include "wallclock.h"

namespace {

std::atomic<bool> pinned{false};
std::atomic<long long> pinnedMilliseconds{0};

// Whole seconds of a millisecond count, rounded down also before 1970.
long long floorSeconds(long long ms) {
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

} // namespace

namespace wallclock {

long long nowMilliseconds() {
    if (pinned.load())
        return pinnedMilliseconds.load();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace wallclock

time_t PlatformTime(time_t *out) {
    const time_t now = static_cast<time_t>(floorSeconds(wallclock::nowMilliseconds()));
    if (out)
        *out = now;
    return now;
}

// Like localtime: the result lives in storage of this function and is overwritten by the next
// call. Callers keep the pointer between readings, so the storage must stay put.
struct tm *PlatformLocalTime(const time_t *t) {
    static struct tm broken;
    const time_t when = t ? *t : PlatformTime(nullptr);
    if (!localtime_r(&when, &broken))
        return nullptr;
    return &broken;
}

namespace platform_test {

void setClock(time_t t) {
    setClockMilliseconds(static_cast<long long>(t) * 1000);
}

void setClockMilliseconds(long long ms) {
    pinnedMilliseconds.store(ms);
    pinned.store(true);
}

void setLocalClock(int year, int month, int day, int hour, int minute, int second) {
    struct tm local = {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1; // let the time zone rules decide, as a wall clock would
    setClock(std::mktime(&local));
}

void useSystemClock() {
    pinned.store(false);
}

} // namespace platform_test
