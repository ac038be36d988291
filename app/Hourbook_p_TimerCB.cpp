#include "Hourbook_p_TimerCB.h"
