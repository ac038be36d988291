// Helpers shared between the platform's own files; nothing here is part of its interface.
#pragma once

#include <QSize>
#include <QString>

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

namespace controls {

// Moves and sizes the panel's stretching and right-anchored controls for a new client size.
void followClientSize(int panel, QSize client);
// Takes a control's distances from the client edges again after it was moved or resized.
void rememberMargins(registry::Control &control);

} // namespace controls

// Text at the boundary, with the conventions of every text-returning operation: a null buffer
// or a size below 1 is UIE_OUT_OF_RANGE; otherwise the text is cut at a whole character.
int copyOut(const QString &text, char *buffer, int size);
QString textIn(const char *text);
