#include "Hourbook_p_Menu.h"
