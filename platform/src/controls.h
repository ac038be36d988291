// SPDX-License-Identifier: MIT
// How controls follow their panel's client area: a stretching control keeps its right and
// bottom distances to the edges, a right-anchored one its distance to the right edge.
#pragma once

#include <QSize>

#include "registry.h"

namespace controls {

// Moves and sizes the panel's stretching and right-anchored controls for a new client size.
void followClientSize(int panel, QSize client);
// Takes a control's distances from the client edges again after it was moved or resized.
void rememberMargins(registry::Control &control);

} // namespace controls
