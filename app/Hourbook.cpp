#include "Hourbook.h"
