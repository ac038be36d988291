// Frames and key presses of a scripted run, logged with the system's monotonic clock so a
// benchmark in another process can time start-up and typing against its own clock: a line
// "frame\t<panel resource or 0>\t<microseconds>" once a window's repaint has been handed to the
// display, and "key\t<microseconds>" when a key press reaches a window.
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

class FrameWatch : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (!watched->isWindowType())
            return false;
        auto *window = static_cast<QWindow *>(watched);
        switch (event->type()) {
        case QEvent::KeyPress:
            script::log("key\t" + std::to_string(monotonicMicroseconds()));
            return false;
        case QEvent::Expose:
        case QEvent::UpdateRequest: {
            // The window paints and hands the frame over while it handles the event; handled
            // here, the moment after is the moment the frame left.
            static_cast<QObject *>(window)->event(event);
            if (window->isExposed())
                script::log("frame\t" + std::to_string(resourceOf(window)) + "\t" +
                            std::to_string(monotonicMicroseconds()));
            return true;
        }
        default:
            return false;
        }
    }
};

} // namespace

namespace seam {

void watchFrames() {
    if (!script::active() || !QCoreApplication::instance())
        return;
    QCoreApplication::instance()->installEventFilter(new FrameWatch);
}

} // namespace seam
