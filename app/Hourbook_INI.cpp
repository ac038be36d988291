#include "Hourbook_INI.h"
