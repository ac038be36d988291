// Every reading of the time in the program and the toolbox comes through here, so that a test
// can stand the whole system on a chosen day and minute.
#include <ctime>

#include "platform/platform.h"
#include "seam.h"

time_t PlatformTime(time_t *out) {
    time_t now;
    if (!seam::pinnedClock(&now))
        now = std::time(nullptr);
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
