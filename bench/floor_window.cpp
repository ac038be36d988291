// SPDX-License-Identifier: MIT
// The floor the start-up benchmarks compare with: a bare Qt Widgets window holding one line of
// text input, which logs its frames and key presses as a scripted Hourbook does
// ("frame\t0\t<us>", "key\t<us>" on the monotonic clock) to the file FLOOR_LOG names. With
// FLOOR_CLOCK set it also shows the time to the second in a label of fixed size, drawn as large
// as Hourbook draws its own (20 points, bold): the least a window with that clock can do, so an
// idle program's CPU has a floor of its own.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTime>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

std::FILE *g_log = nullptr;

long long monotonicMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

class FrameWatch : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (g_log == nullptr)
            return false;
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress && watched->isWindowType()) {
            std::fprintf(g_log, "key\t%lld\n", monotonicMicroseconds());
            std::fflush(g_log);
            return false;
        }
        const QWindow *window = nullptr;
        if (type == QEvent::Expose && watched->isWindowType())
            window = static_cast<QWindow *>(watched);
        else if (type == QEvent::UpdateRequest && watched->isWidgetType() &&
                 static_cast<QWidget *>(watched)->isWindow())
            window = static_cast<QWidget *>(watched)->windowHandle();
        if (window == nullptr)
            return false;
        watched->event(event);
        if (window->isExposed()) {
            std::fprintf(g_log, "frame\t0\t%lld\n", monotonicMicroseconds());
            std::fflush(g_log);
        }
        return true;
    }
};

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    if (const char *path = std::getenv("FLOOR_LOG"))
        g_log = std::fopen(path, "a");
    app.installEventFilter(new FrameWatch);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("floor"));
    QLineEdit *line = nullptr;
    QTimer tick;
    if (std::getenv("FLOOR_CLOCK") != nullptr) {
        auto *form = new QWidget(&window);
        line = new QLineEdit(form);
        line->setGeometry(10, 10, 300, 26);
        auto *clock = new QLabel(form);
        clock->setGeometry(10, 46, 160, 34);
        clock->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont font = clock->font();
        font.setPointSize(20);
        font.setBold(true);
        clock->setFont(font);
        auto show = [clock] {
            clock->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
        };
        show();
        QObject::connect(&tick, &QTimer::timeout, clock, show);
        tick.start(1000);
        window.setCentralWidget(form);
    } else {
        line = new QLineEdit(&window);
        window.setCentralWidget(line);
    }
    window.resize(800, 600);
    window.show();
    line->setFocus();
    return app.exec();
}
