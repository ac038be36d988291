// SPDX-License-Identifier: MIT
#include "registry.h"

#include <QApplication>
#include <QMainWindow>
#include <algorithm>

namespace registry {
namespace {

// Holds the process-wide tables behind the platform's handles and names: panels by handle, control
// kinds and callbacks by name. Panel look-ups go through findPanel, which reads a panel whose
// window is gone as unknown, and control look-ups build on it. Handles start at 1, which leaves 0
// free to mean no panel.
struct State {
    std::map<int, std::unique_ptr<Panel>> panels;
    int nextPanel = 1;
    std::map<std::string, ControlKind> kinds;
    std::map<std::string, CtrlCallbackPtr> ctrlCallbacks;
    std::map<std::string, PanelCallbackPtr> panelCallbacks;
    std::map<std::string, MenuCallbackPtr> menuCallbacks;
};

// Never destroyed: kinds register from static initialisers of other files, and widgets must
// not be deleted after the application object at process exit.
State &state() {
    static State *s = new State;
    return *s;
}

template <typename Fn>
int registerCallback(std::map<std::string, Fn> &map, const char *name, Fn fn) {
    if (name == nullptr || *name == '\0' || fn == nullptr)
        return UIE_UNKNOWN_CALLBACK;
    // A second registration under the same name replaces the first.
    map[name] = fn;
    return UIE_NO_ERROR;
}

// An empty name finds nullptr, since registerCallback refuses to store one.
template <typename Fn>
Fn lookupCallback(const std::map<std::string, Fn> &map, const std::string &n) {
    auto it = map.find(n);
    return it == map.end() ? nullptr : it->second;
}

} // namespace

Panel *findPanel(int panel) {
    // A record can outlast its window: the QPointer turns null when the window is deleted, while
    // the entry stays in the map until removePanel.
    auto &panels = state().panels;
    auto it = panels.find(panel);
    if (it == panels.end() || it->second->window.isNull())
        return nullptr;
    return it->second.get();
}

Control *findControl(int panel, int control) {
    Panel *p = findPanel(panel);
    if (p == nullptr)
        return nullptr;
    auto it = p->controls.find(control);
    return it == p->controls.end() ? nullptr : it->second.get();
}

int lookupControl(int panel, int control, const char *kind, Control **out) {
    *out = nullptr;
    // Tested before the look-up, so that a missing run time is not reported as a bad handle.
    if (!guiReady())
        return UIE_NOT_INITIALISED;
    Control *c = findControl(panel, control);
    if (c == nullptr)
        return UIE_BAD_HANDLE;
    if (kind != nullptr && c->kind != kind)
        return UIE_BAD_ATTRIBUTE;
    *out = c;
    return UIE_NO_ERROR;
}

std::vector<int> panelHandles() {
    std::vector<int> handles;
    for (const auto &entry : state().panels)
        if (!entry.second->window.isNull())
            handles.push_back(entry.first);
    return handles;
}

int panelOfWindow(const QWidget *window) {
    // Null must be turned away here: a panel whose window was deleted also holds null and would
    // match.
    if (window == nullptr)
        return 0;
    for (const auto &entry : state().panels)
        if (entry.second->window.data() == window)
            return entry.first;
    return 0;
}

bool registerControlKind(const std::string &name, ControlKind kind) {
    state().kinds[name] = std::move(kind);
    return true;
}

// The pointer goes into the map's own entry, so registering other kinds leaves it valid and
// replacing this kind changes what it points to.
const ControlKind *controlKind(const std::string &name) {
    auto &kinds = state().kinds;
    auto it = kinds.find(name);
    return it == kinds.end() ? nullptr : &it->second;
}

CtrlCallbackPtr ctrlCallback(const std::string &name) {
    return lookupCallback(state().ctrlCallbacks, name);
}

PanelCallbackPtr panelCallback(const std::string &name) {
    return lookupCallback(state().panelCallbacks, name);
}

MenuCallbackPtr menuCallback(const std::string &name) {
    return lookupCallback(state().menuCallbacks, name);
}

Panel &addPanel(std::unique_ptr<Panel> panel) {
    State &s = state();
    // Numbers are not reused: if panel 2 is removed, the next one still gets 3, and the old handle
    // finds nothing.
    panel->handle = s.nextPanel++;
    Panel &ref = *panel;
    s.panels[ref.handle] = std::move(panel);
    return ref;
}

void removePanel(int panel) {
    State &s = state();
    auto it = s.panels.find(panel);
    if (it == s.panels.end())
        return;
    // The children are collected first because each recursive call erases from the map being
    // walked. With 2 inside 1 and 3 inside 2, the windows go in the order 3, 2, 1.
    std::vector<int> children;
    for (const auto &entry : s.panels)
        if (entry.second->parent == panel)
            children.push_back(entry.first);
    for (int child : children)
        removePanel(child);
    it = s.panels.find(panel);
    // The record leaves the map before its window is touched, so code that runs during the hide or
    // delete no longer finds the handle.
    std::unique_ptr<Panel> gone = std::move(it->second);
    s.panels.erase(it);
    if (QMainWindow *window = gone->window.data()) {
        window->hide();
        if (inCallback())
            window->deleteLater();
        else
            delete window;
    }
}

bool guiReady() {
    // A plain QCoreApplication, or none at all, gives false.
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace registry

Point MakePoint(int x, int y) {
    return Point{x, y};
}

// Vertical comes before horizontal, unlike MakePoint: MakeRect(10, 20, 30, 40) has top 10, left
// 20, height 30 and width 40.
Rect MakeRect(int top, int left, int height, int width) {
    return Rect{top, left, height, width};
}

int RegisterCtrlCallback(const char *name, CtrlCallbackPtr fn) {
    return registry::registerCallback(registry::state().ctrlCallbacks, name, fn);
}

int RegisterPanelCallback(const char *name, PanelCallbackPtr fn) {
    return registry::registerCallback(registry::state().panelCallbacks, name, fn);
}

int RegisterMenuCallback(const char *name, MenuCallbackPtr fn) {
    return registry::registerCallback(registry::state().menuCallbacks, name, fn);
}
