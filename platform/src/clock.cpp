// SPDX-License-Identifier: MIT
// Every reading of the time in the program and the toolbox comes through here, so that a test
// can stand the whole system on a chosen day and minute.
#include <chrono>
#include <ctime>

#include "platform/platform.h"
#include "seam.h"
#include "wallclock.h"

namespace {

// Whole seconds of a millisecond count, rounded down also before 1970.
long long floorSeconds(long long ms) {
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

} // namespace

namespace wallclock {

long long nowMilliseconds() {
    long long pinned = 0;
    if (seam::pinnedClock(&pinned))
        return pinned;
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
    if (seam::localTimeFails() || !localtime_r(&when, &broken))
        return nullptr;
    return &broken;
}
