// The platform's shared helpers in one include: the handle registry, panel windows, control
// layout and text at the interface. None of it is part of the platform's interface; a file
// that needs only some of them includes those headers instead.
#pragma once

#include "boundary.h"
#include "controls.h"
#include "panels.h"
#include "registry.h"
