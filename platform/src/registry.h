// SPDX-License-Identifier: MIT
// The handles the platform hands out, and what stands behind each: a panel is a top-level
// window whose client area holds its controls; a control is one Qt widget (or, for a timer, a
// QTimer) with a kind, an id unique on its panel and an optional callback.
//
// Everything here lives on the user-interface thread. Pointers returned by the look-ups stay
// valid until the panel is discarded; code that outlives a call (signal handlers, timers)
// keeps the panel handle and control id and looks them up again, because the panel may have
// gone in between. Widgets of a discarded panel are deleted later by the event loop, so a
// handler running inside one of them never sees its own object vanish.
#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

class QAction;
class QJsonObject;
class QMainWindow;
class QObject;
class QWidget;

namespace registry {

struct Control {
    int panel = 0;    // handle of the owning panel
    int id = 0;       // control number from the resource file, >= 2
    std::string kind; // "textmsg", "string", "numeric", "button", "textbox", "table", "graph",
                      // "progress", "timer"
    QPointer<QWidget> widget; // null for controls without a face (timer)
    QPointer<QObject> object; // the widget, or the QTimer of a timer control
    CtrlCallbackPtr callback = nullptr;
    std::string callbackName;
    void *callbackData = nullptr;
    // Layout keys: with stretch the right and bottom edges keep their distance from the
    // client area's edges; with anchorRight the whole control keeps its distance from the
    // right edge. The distances are taken again whenever the control is moved or resized.
    bool stretch = false;
    bool anchorRight = false;
    int rightMargin = 0;
    int bottomMargin = 0;
    // What a kind keeps beside its widget, where the widget cannot hold it.
    long long timerPeriodMs = 0; // timer on whole seconds: its period; 0 for an ordinary timer
    double progressValue = 0;    // progress bar: the value as set, before the bar rounds it
};

struct MenuItem {
    int item = 0; // counts from 1 in file order across the whole bar
    QPointer<QAction> action;
    MenuCallbackPtr callback = nullptr;
    std::string callbackName;
    void *callbackData = nullptr;
};

struct Panel {
    int handle = 0;
    int resourceId = 0;
    int parent = 0;               // 0 for a top-level panel
    QPointer<QMainWindow> window; // the window; its central widget is the client area
    QPointer<QWidget> client;     // parent of every control widget
    PanelCallbackPtr callback = nullptr;
    std::string callbackName;
    void *callbackData = nullptr;
    int menuBar = 0; // menu bar handle handed to menu callbacks, 0 when the panel has none
    std::map<int, std::unique_ptr<Control>> controls; // by control id
    std::vector<MenuItem> menuItems;                  // in file order
};

// Look-ups: nullptr when the handle or id is unknown (or the panel was discarded).
Panel *findPanel(int panel);
Control *findControl(int panel, int control);
// As findControl, with an error code: UIE_NO_ERROR, UIE_NOT_INITIALISED (no run time),
// UIE_BAD_HANDLE (unknown panel or control) or UIE_BAD_ATTRIBUTE (kind differs; kind may be
// null to accept any).
int lookupControl(int panel, int control, const char *kind, Control **out);
// Handles of every live panel, oldest first.
std::vector<int> panelHandles();
// The panel whose window this is, or 0.
int panelOfWindow(const QWidget *window);

// Control kinds. A kind builds its widget from the control's description in the resource file
// (the JSON object with id, kind, geometry and the kind's own keys); the loader then places it,
// applies the common keys and binds the callback. A kind may also answer attributes of its
// own; the common ones (visible, top, left, width, height) are handled for every kind.
struct ControlKind {
    // Returns the control's object as a child of parent (a QWidget for a visible control, a
    // plain QObject such as a QTimer for a face-less one), or nullptr with a one-line reason in
    // *error; the file is then rejected as malformed.
    std::function<QObject *(const QJsonObject &desc, QWidget *parent, QString *error)> create;
    // Optional: runs after the Control record exists (widget placed, callback bound).
    std::function<void(Control &control, const QJsonObject &desc)> attach;
    // Optional: kind-specific attributes. Return UIE_BAD_ATTRIBUTE for ones it does not know.
    std::function<int(Control &control, int attribute, int value)> setAttribute;
    std::function<int(Control &control, int attribute, int *value)> getAttribute;
    // Optional: the control's value (SetCtrlVal/GetCtrlVal). A kind without text hooks takes
    // no text; a kind without number hooks shows numbers as text through setText and takes no
    // numeric read. Return UIE_NO_ERROR or a negative code.
    std::function<int(Control &control, const QString &text)> setText;
    std::function<int(Control &control, QString *text)> getText;
    std::function<int(Control &control, double value)> setNumber;
    std::function<int(Control &control, double *value)> getNumber;
};
// Registers (or replaces) a kind. Safe from a static initialiser of another source file:
//   static const bool registered = registry::registerControlKind("graph", {...});
bool registerControlKind(const std::string &name, ControlKind kind);
const ControlKind *controlKind(const std::string &name);

// Callbacks registered by name through Register*Callback; nullptr when unknown.
CtrlCallbackPtr ctrlCallback(const std::string &name);
PanelCallbackPtr panelCallback(const std::string &name);
MenuCallbackPtr menuCallback(const std::string &name);

// True while a callback of the program runs (a window must then not be deleted under it).
bool inCallback();

// Used by the loader and DiscardPanel.
Panel &addPanel(std::unique_ptr<Panel> panel); // assigns the handle
// Forgets the panel and its child panels and deletes their windows: at once outside callbacks,
// from the event loop when a callback is running.
void removePanel(int panel);

// True once InitCVIRTE has brought up the user interface.
bool guiReady();

} // namespace registry
