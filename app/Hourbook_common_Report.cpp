#include "Hourbook_common.h"
