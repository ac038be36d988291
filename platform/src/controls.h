// SPDX-License-Identifier: MIT
// How controls follow their panel's client area: a stretching control keeps its right and
// bottom distances to the edges, a right-anchored one its distance to the right edge.
#pragma once

#include <QRect>
#include <QSize>

#include "registry.h"

class QWidget;

namespace controls {

// Moves and sizes the panel's stretching and right-anchored controls for a new client size.
void followClientSize(int panel, QSize client);
// Takes a control's distances from the client edges again after it was moved or resized.
void rememberMargins(registry::Control &control);
// Gives a control's widget its place. A widget of fixed size (a label) keeps a fixed size,
// the new one.
void place(QWidget *widget, const QRect &geometry);

} // namespace controls
