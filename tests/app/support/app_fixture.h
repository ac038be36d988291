// Shared set-up for the program's tests: a fresh project directory, the callbacks registered,
// both panels loaded from the real Hourbook.uir, and the day record prepared.
#pragma once
