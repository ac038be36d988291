// SPDX-License-Identifier: MIT
// Frames and key presses of a scripted run that asks for them (UIPLATFORM_FRAMES=1), logged with
// the system's monotonic clock so a benchmark in another process can time start-up and typing
// against its own clock: a line "frame\t<panel resource or 0>\t<microseconds>" once a window's
// repaint has been handed to the display, and "key\t<microseconds>" when a key press reaches a
// window.
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <QWindow>
#include <ctime>
#include <string>

#include "registry.h"
#include "script.h"
#include "seam.h"

namespace {

long long monotonicMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

int resourceOf(const QWindow *window) {
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() != window)
            continue;
        const registry::Panel *panel = registry::findPanel(registry::panelOfWindow(top));
        return panel ? panel->resourceId : 0;
    }
    return 0;
}

// A window paints and hands its frame over while it handles an expose event (on its QWindow)
// or an update request (which widgets post to their top-level widget); handled here, the
// moment after is the moment the frame left.
class FrameWatch : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress && watched->isWindowType()) {
            script::log("key\t" + std::to_string(monotonicMicroseconds()));
            return false;
        }
        const QWindow *window = nullptr;
        int resource = 0;
        if (type == QEvent::Expose && watched->isWindowType()) {
            window = static_cast<QWindow *>(watched);
            resource = resourceOf(window);
        } else if (type == QEvent::UpdateRequest && watched->isWidgetType() &&
                   static_cast<QWidget *>(watched)->isWindow()) {
            auto *top = static_cast<QWidget *>(watched);
            window = top->windowHandle();
            const registry::Panel *panel = registry::findPanel(registry::panelOfWindow(top));
            resource = panel ? panel->resourceId : 0;
        }
        if (window == nullptr)
            return false;
        watched->event(event);
        if (window->isExposed())
            script::log("frame\t" + std::to_string(resource) + "\t" +
                        std::to_string(monotonicMicroseconds()));
        return true;
    }
};

} // namespace

namespace seam {

void watchFrames() {
    if (!script::active() || !QCoreApplication::instance() ||
        qEnvironmentVariableIsEmpty("UIPLATFORM_FRAMES"))
        return;
    QCoreApplication::instance()->installEventFilter(new FrameWatch);
}

} // namespace seam
