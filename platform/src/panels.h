// SPDX-License-Identifier: MIT
// Panel windows as the loader builds them: a window whose central widget is the client area
// that holds the controls, and the size of that client area.
#pragma once

#include <QSize>

#include "registry.h"

class QMainWindow;
class QWidget;

namespace panels {

// A panel window with its client area as central widget. A child panel's window lives inside
// the parent panel's client area.
QMainWindow *createWindow(QWidget *parent);
// Binds the window to its handle once the panel is registered; events flow from then on.
void bindWindow(QMainWindow *window, int handle);
// Size of the client area: the window without its menu bar.
QSize clientSize(const registry::Panel &panel);
// Resizes the client area from the program; raises no event.
void setClientSize(registry::Panel &panel, int width, int height);

} // namespace panels
