// SPDX-License-Identifier: MIT
#include "panels.h"

#include "boundary.h"
#include "controls.h"
#include "delivery.h"
#include "registry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>

namespace {

// Resizes the platform makes itself are not the user's and raise no event.
int g_programmaticResize = 0;

struct ProgrammaticResize {
    ProgrammaticResize() { ++g_programmaticResize; }
    ~ProgrammaticResize() { --g_programmaticResize; }
    ProgrammaticResize(const ProgrammaticResize &) = delete;
    ProgrammaticResize &operator=(const ProgrammaticResize &) = delete;
};

class ClientArea : public QWidget {
public:
    explicit ClientArea(QWidget *parent) : QWidget(parent) {}
    int handle = 0;

protected:
    void resizeEvent(QResizeEvent *event) override {
        QWidget::resizeEvent(event);
        if (handle != 0)
            controls::followClientSize(handle, event->size());
    }
};

class PanelWindow : public QMainWindow {
public:
    explicit PanelWindow(QWidget *parent) : QMainWindow(parent) {
        client = new ClientArea(this);
        setCentralWidget(client);
    }
    int handle = 0;
    ClientArea *client;
    // For a window that takes no keyboard: the window the user was working in when it was shown.
    QPointer<QWidget> keyboardOwner;

protected:
    // A window system that activates a window which takes no keyboard anyway (some do, on
    // showing it) is answered by handing the keyboard back.
    void changeEvent(QEvent *event) override {
        QMainWindow::changeEvent(event);
        if (event->type() == QEvent::ActivationChange && isActiveWindow() &&
            testAttribute(Qt::WA_ShowWithoutActivating) && keyboardOwner &&
            keyboardOwner->isVisible())
            keyboardOwner->activateWindow();
    }

    // The panel callback decides what a close means; without one the window just hides.
    void closeEvent(QCloseEvent *event) override {
        registry::Panel *panel = registry::findPanel(handle);
        if (panel == nullptr || panel->callback == nullptr) {
            event->accept();
            return;
        }
        event->ignore();
        registry::raisePanelEvent(handle, EVENT_CLOSE);
    }

    void resizeEvent(QResizeEvent *event) override {
        QMainWindow::resizeEvent(event);
        if (g_programmaticResize == 0 && handle != 0 && isVisible())
            registry::raisePanelEvent(handle, EVENT_PANEL_SIZE);
    }
};

// The height QLayout gives the menu bar for a window of this width.
int menuBarHeight(const QMainWindow *window, int width) {
    QWidget *bar = window->menuWidget();
    if (bar == nullptr)
        return 0;
    int height = bar->heightForWidth(std::max(width, bar->minimumWidth()));
    if (height < 0)
        height = bar->sizeHint().height();
    return std::clamp(height, bar->minimumHeight(), bar->maximumHeight());
}

int panelOrError(int handle, registry::Panel **out) {
    *out = nullptr;
    if (!registry::guiReady())
        return UIE_NOT_INITIALISED;
    *out = registry::findPanel(handle);
    return *out ? UIE_NO_ERROR : UIE_BAD_HANDLE;
}

} // namespace

namespace panels {

QMainWindow *createWindow(QWidget *parent) {
    auto *window = new PanelWindow(parent);
    if (parent != nullptr)
        window->setWindowFlags(Qt::Widget);
    return window;
}

void bindWindow(QMainWindow *window, int handle) {
    auto *panelWindow = static_cast<PanelWindow *>(window);
    panelWindow->handle = handle;
    panelWindow->client->handle = handle;
}

QSize clientSize(const registry::Panel &panel) {
    const QMainWindow *window = panel.window.data();
    int width = window->width();
    return QSize(width, std::max(0, window->height() - menuBarHeight(window, width)));
}

void setClientSize(registry::Panel &panel, int width, int height) {
    ProgrammaticResize scope;
    QMainWindow *window = panel.window.data();
    window->resize(width, height + menuBarHeight(window, width));
}

} // namespace panels

namespace {

// A panel with nothing to type into or choose with the keys (a message, a progress bar) is only
// looked at: it must not take the keyboard from the window the user is typing in.
bool takesKeyboard(const registry::Panel &panel) {
    if (!panel.menuItems.empty())
        return true;
    for (const auto &entry : panel.controls) {
        const QWidget *w = entry.second->widget.data();
        if (w != nullptr && !w->isHidden() && w->focusPolicy() != Qt::NoFocus)
            return true;
    }
    return false;
}

} // namespace

int DisplayPanel(int panel) {
    registry::Panel *p;
    if (int rc = panelOrError(panel, &p))
        return rc;
    ProgrammaticResize scope;
    auto *window = static_cast<PanelWindow *>(p->window.data());
    const bool keyboard = takesKeyboard(*p);
    // A window only looked at is shown without being activated and refuses the keyboard (the
    // flag can change only while the window is hidden).
    window->setAttribute(Qt::WA_ShowWithoutActivating, !keyboard);
    if (window->isWindow() && !window->isVisible() &&
        window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus) == keyboard)
        window->setWindowFlag(Qt::WindowDoesNotAcceptFocus, !keyboard);
    window->keyboardOwner = nullptr;
    if (!keyboard && QApplication::activeWindow() != window)
        window->keyboardOwner = QApplication::activeWindow();
    // A window being shown comes up in front; one already shown is brought there.
    bool wasShown = window->isVisible();
    window->show();
    if (wasShown)
        window->raise();
    if (window->isWindow() && keyboard)
        window->activateWindow();
    return 0;
}

int HidePanel(int panel) {
    registry::Panel *p;
    if (int rc = panelOrError(panel, &p))
        return rc;
    p->window->hide();
    return 0;
}

int DiscardPanel(int panel) {
    registry::Panel *p;
    if (int rc = panelOrError(panel, &p))
        return rc;
    registry::removePanel(panel);
    return 0;
}

namespace {

// A window the window manager has not framed yet is given the frame of a shown top-level
// panel: the same window manager will decorate it the same way.
QSize outerSize(const registry::Panel &panel) {
    const QMainWindow *window = panel.window.data();
    const QSize size = window->frameGeometry().size();
    if (panel.parent != 0 || size != window->size())
        return size;
    for (int handle : registry::panelHandles()) {
        const registry::Panel *other = registry::findPanel(handle);
        const QMainWindow *framed = other ? other->window.data() : nullptr;
        if (framed == nullptr || other->parent != 0 || !framed->isVisible())
            continue;
        const QSize frame = framed->frameGeometry().size() - framed->size();
        if (!frame.isNull())
            return size + frame;
    }
    return size;
}

} // namespace

int GetPanelAttribute(int panel, int attribute, int *value) {
    registry::Panel *p;
    if (int rc = panelOrError(panel, &p))
        return rc;
    if (value == nullptr)
        return UIE_OUT_OF_RANGE;
    QMainWindow *window = p->window.data();
    switch (attribute) {
    case ATTR_VISIBLE:
        *value = window->isHidden() ? 0 : 1;
        return 0;
    case ATTR_LEFT:
        *value = window->pos().x();
        return 0;
    case ATTR_TOP:
        *value = window->pos().y();
        return 0;
    case ATTR_WIDTH:
        *value = panels::clientSize(*p).width();
        return 0;
    case ATTR_HEIGHT:
        *value = panels::clientSize(*p).height();
        return 0;
    case ATTR_OUTER_WIDTH:
        *value = outerSize(*p).width();
        return 0;
    case ATTR_OUTER_HEIGHT:
        *value = outerSize(*p).height();
        return 0;
    default:
        return UIE_BAD_ATTRIBUTE;
    }
}

int GetPanelAttribute(int panel, int attribute, char *text, int size) {
    registry::Panel *p;
    if (int rc = panelOrError(panel, &p))
        return rc;
    if (attribute != ATTR_TITLE)
        return UIE_BAD_ATTRIBUTE;
    return copyOut(p->window->windowTitle(), text, size);
}

int SetPanelAttribute(int panel, int attribute, int value) {
    registry::Panel *p;
    if (int rc = panelOrError(panel, &p))
        return rc;
    QMainWindow *window = p->window.data();
    QSize client = panels::clientSize(*p);
    switch (attribute) {
    case ATTR_VISIBLE:
        return value ? DisplayPanel(panel) : HidePanel(panel);
    case ATTR_LEFT:
        window->move(value, window->pos().y());
        return 0;
    case ATTR_TOP:
        window->move(window->pos().x(), value);
        return 0;
    case ATTR_WIDTH:
        if (value < 0)
            return UIE_OUT_OF_RANGE;
        panels::setClientSize(*p, value, client.height());
        return 0;
    case ATTR_HEIGHT:
        if (value < 0)
            return UIE_OUT_OF_RANGE;
        panels::setClientSize(*p, client.width(), value);
        return 0;
    default:
        return UIE_BAD_ATTRIBUTE;
    }
}

int SetPanelAttribute(int panel, int attribute, const char *text) {
    registry::Panel *p;
    if (int rc = panelOrError(panel, &p))
        return rc;
    if (attribute != ATTR_TITLE)
        return UIE_BAD_ATTRIBUTE;
    p->window->setWindowTitle(textIn(text));
    return 0;
}

int SetPanelPos(int panel, int top, int left) {
    registry::Panel *p;
    if (int rc = panelOrError(panel, &p))
        return rc;
    p->window->move(left, top);
    return 0;
}

int KeepPanelOnScreen(int panel) {
    registry::Panel *p;
    if (int rc = panelOrError(panel, &p))
        return rc;
    if (p->parent != 0)
        return 0;
    // The strip a user grabs to move a window: as wide as the window (at most 200 pixels) and
    // as high as a title bar. While any screen shows part of it, the user can drag it back.
    const QRect frame = p->window->frameGeometry();
    const QRect grip(frame.topLeft(), QSize(qMin(frame.width(), 200), 24));
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (const QScreen *screen : screens) {
        if (screen->availableGeometry().intersects(grip))
            return 0;
    }
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (primary == nullptr)
        return 0;
    const QRect area = primary->availableGeometry();
    p->window->move(area.left(), area.top());
    return 1;
}
