#include "QS_Toolbox.h"
