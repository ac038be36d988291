// SPDX-License-Identifier: MIT
// The wall clock to the millisecond, as every clock reading of the platform sees it (a pinned
// clock included), for what must happen on the clock's whole seconds.
#pragma once

namespace wallclock {

// Milliseconds since 1970-01-01 00:00 UTC.
long long nowMilliseconds();

} // namespace wallclock
