#include "Hourbook_TaskItem.h"
