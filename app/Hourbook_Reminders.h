// SPDX-License-Identifier: MIT
// Gentle reminders as desktop notifications: nothing running within work hours, one item
// running for long, and at the end of the day unsaved changes or no saved day. Each fires once
// per occasion; without a notification service nothing happens.
#pragma once

// Looks at the clock and the record; the desktop timer calls it twice a minute.
void Reminders_Check(void);
