// SPDX-License-Identifier: MIT
// Runs a scripted session against the real program: answers for popups, user actions on
// panels, a pinned clock, and a log of everything that happened, one line per event.
#include "script.h"

#include <QAbstractEventDispatcher>
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QThread>
#include <QTimer>
#include <cctype>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/testing.h"
#include "registry.h"
#include "textcodec.h"

namespace {

struct State {
    bool checked = false; // environment read
    bool active = false;
    QByteArray scriptPath;
    QByteArray logPath;
    std::FILE *logFile = nullptr;
    bool prepared = false;
    bool started = false;
    std::vector<QByteArray> lines;
    std::size_t next = 0; // index of the next line to run
    // A waitfor under way: the control, the text it is to show and the line that asked.
    struct Awaited {
        bool on = false;
        int resource = 0;
        int control = 0;
        int ms = 0;
        QString text;
        std::size_t line = 0;
    } awaited;
    QMetaObject::Connection idle; // looks again each time the event loop has nothing left to do
    QTimer *deadline = nullptr;
};

State &state() {
    static State s;
    if (!s.checked) {
        s.checked = true;
        s.scriptPath = qgetenv("UIPLATFORM_SCRIPT");
        s.logPath = qgetenv("UIPLATFORM_LOG");
        s.active = !s.scriptPath.isEmpty();
    }
    return s;
}

void error(std::size_t lineNumber, const std::string &reason) {
    script::log("error\t" + std::to_string(lineNumber) + "\t" + reason);
}

// The first panel loaded from the resource number that is still there, or 0.
int panelOf(int resource) {
    for (int handle : registry::panelHandles()) {
        const registry::Panel *p = registry::findPanel(handle);
        if (p && p->resourceId == resource)
            return handle;
    }
    return 0;
}

bool toInt(const QByteArray &word, int *out) {
    bool ok = false;
    *out = word.toInt(&ok);
    return ok;
}

std::string cellField(int panel, int control, int column, int row) {
    std::vector<char> buffer(64 * 1024);
    if (GetTableCellVal(panel, control, MakePoint(column, row), buffer.data(),
                        static_cast<int>(buffer.size())) < 0)
        return std::string();
    return script::field(textcodec::fromCp949(buffer.data()));
}

int dump(int resource, int panel, int control) {
    const registry::Control *c = registry::findControl(panel, control);
    if (!c)
        return UIE_BAD_HANDLE;
    const std::string where = std::to_string(resource) + "\t" + std::to_string(control);
    if (c->kind != "table") {
        const std::string shown = platform_test::shownText(panel, control);
        script::log("dump\t" + where + "\t" + script::field(textcodec::fromCp949(shown.c_str())));
        return 0;
    }
    int rows = 0;
    int columns = 0;
    int rc = GetNumTableRows(panel, control, &rows);
    if (rc >= 0)
        rc = GetNumTableColumns(panel, control, &columns);
    if (rc < 0)
        return rc;
    script::log("table\t" + where + "\t" + std::to_string(rows));
    for (int row = 1; row <= rows; ++row) {
        std::string line = "row\t" + where + "\t" + std::to_string(row);
        for (int column = 1; column <= columns; ++column)
            line += "\t" + cellField(panel, control, column, row);
        script::log(line);
    }
    return 0;
}

// Whether the control shows the awaited text (a table: in any cell); *now is what it shows.
bool shows(const State::Awaited &w, QString *now) {
    now->clear();
    const int panel = panelOf(w.resource);
    const registry::Control *c = panel ? registry::findControl(panel, w.control) : nullptr;
    if (c == nullptr) {
        *now = QStringLiteral("no such control");
        return false;
    }
    if (c->kind != "table") {
        *now = textcodec::fromCp949(platform_test::shownText(panel, w.control).c_str());
        return *now == w.text;
    }
    int rows = 0;
    int columns = 0;
    GetNumTableRows(panel, w.control, &rows);
    GetNumTableColumns(panel, w.control, &columns);
    *now = QStringLiteral("a table of %1 rows without it").arg(rows);
    const std::string wanted = script::field(w.text);
    for (int row = 1; row <= rows; ++row)
        for (int column = 1; column <= columns; ++column)
            if (cellField(panel, w.control, column, row) == wanted)
                return true;
    return false;
}

// Splits off the first n words; the rest of the line (trimmed) goes to *rest.
QList<QByteArray> words(const QByteArray &line, int n, QByteArray *rest) {
    QList<QByteArray> out;
    QByteArray remaining = line.trimmed();
    while (out.size() < n && !remaining.isEmpty()) {
        int end = 0;
        while (end < remaining.size() && !std::isspace(static_cast<unsigned char>(remaining[end])))
            ++end;
        out << remaining.left(end);
        remaining = remaining.mid(end).trimmed();
    }
    *rest = remaining;
    return out;
}

// What a command is given: the numbers that follow its name, the text after them and, for a
// user action, the panel loaded from the resource number it names first.
struct Args {
    int n[4] = {0, 0, 0, 0};
    QByteArray text;
    int panel = 0;
};

// Carries a command out. Returns the milliseconds to wait before the next command, or a
// negative code; *why may name the fault for the log.
using Handler = int (*)(const Args &args, std::string *why);

// What may follow a command's numbers.
enum class Text { None, Required, Optional };

struct Command {
    const char *name;
    int numbers;  // whole numbers that follow the name
    Text text;    // a free text after them
    bool onPanel; // a user action on the panel loaded from the resource number n[0]
    Handler run;
};

// A handler's answer when the next command waits for the program instead of for a time.
constexpr int kAwaits = INT_MAX;

int waitFor(const Args &args, std::string *why) {
    if (args.n[2] <= 0) {
        *why = "bad waitfor, expected a timeout in milliseconds";
        return -1;
    }
    State::Awaited &w = state().awaited;
    w.resource = args.n[0];
    w.control = args.n[1];
    w.ms = args.n[2];
    w.text = QString::fromUtf8(args.text);
    QString now;
    return shows(w, &now) ? 0 : kAwaits;
}

int setClock(const Args &args, std::string *why) {
    if (args.text == "system") {
        platform_test::useSystemClock();
        return 0;
    }
    int y, mo, d, h, mi, s;
    char tail;
    if (std::sscanf(args.text.constData(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s,
                    &tail) != 6 ||
        mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 ||
        s > 60) {
        *why = "bad clock, expected YYYY-MM-DD HH:MM:SS or system";
        return -1;
    }
    platform_test::setLocalClock(y, mo, d, h, mi, s);
    return 0;
}

constexpr Command kCommands[] = {
    {"answer", 0, Text::Optional, false,
     [](const Args &a, std::string *) {
         platform_test::queueAnswers({a.text.toStdString()});
         return 0;
     }},
    {"clock", 0, Text::Optional, false, setClock},
    {"wait", 1, Text::None, false,
     [](const Args &a, std::string *why) {
         if (a.n[0] < 0)
             *why = "bad wait, expected milliseconds";
         return a.n[0];
     }},
    // Waits until a control shows a text (a table: a cell does), at most the milliseconds
    // given: the script goes on the moment the program shows it, or logs an error when it
    // never did. The panel need not be there yet.
    {"waitfor", 3, Text::Required, false, waitFor},
    {"click", 2, Text::None, true,
     [](const Args &a, std::string *) { return platform_test::clickButton(a.panel, a.n[1]); }},
    {"menu", 1, Text::Required, true,
     [](const Args &a, std::string *) {
         return platform_test::chooseMenuItem(a.panel, a.text.constData());
     }},
    {"cell", 4, Text::None, true,
     [](const Args &a, std::string *) {
         return platform_test::clickTableCell(a.panel, a.n[1], MakePoint(a.n[2], a.n[3]));
     }},
    {"type", 4, Text::Optional, true,
     [](const Args &a, std::string *) {
         return platform_test::typeIntoTableCell(
             a.panel, a.n[1], MakePoint(a.n[2], a.n[3]),
             textcodec::toCp949(QString::fromUtf8(a.text)).c_str());
     }},
    // Typed into a cell without Enter: the editor stays open, as a user's who has not finished.
    {"edit", 4, Text::Optional, true,
     [](const Args &a, std::string *) {
         return platform_test::startTableCellEdit(
             a.panel, a.n[1], MakePoint(a.n[2], a.n[3]),
             textcodec::toCp949(QString::fromUtf8(a.text)).c_str());
     }},
    {"move", 3, Text::None, true,
     [](const Args &a, std::string *) {
         return platform_test::moveWindow(a.panel, a.n[1], a.n[2]);
     }},
    {"resize", 3, Text::None, true,
     [](const Args &a, std::string *) {
         return platform_test::resizeWindow(a.panel, a.n[1], a.n[2]);
     }},
    {"close", 1, Text::None, true,
     [](const Args &a, std::string *) { return platform_test::closeWindow(a.panel); }},
    {"tick", 2, Text::None, true,
     [](const Args &a, std::string *) { return platform_test::fireTimer(a.panel, a.n[1]); }},
    {"dump", 2, Text::None, true,
     [](const Args &a, std::string *) { return dump(a.n[0], a.panel, a.n[1]); }},
};

// Runs one command. Returns the milliseconds to wait before the next one, or -1 on an error
// (already logged).
int execute(const QByteArray &line, std::size_t number) {
    QByteArray rest;
    const QByteArray name = words(line, 1, &rest).value(0);
    script::log("action\t" + script::field(QString::fromUtf8(line.trimmed())));

    const Command *command = nullptr;
    for (const Command &c : kCommands) {
        if (name == c.name)
            command = &c;
    }
    if (!command) {
        error(number, "unknown command");
        return -1;
    }
    Args args;
    const QList<QByteArray> numbers = words(rest, command->numbers, &args.text);
    bool ok = numbers.size() == command->numbers &&
              (command->text == Text::Optional ||
               (command->text == Text::Required) != args.text.isEmpty());
    for (int i = 0; ok && i < command->numbers; ++i)
        ok = toInt(numbers[i], &args.n[i]);
    if (!ok) {
        error(number, "bad arguments");
        return -1;
    }
    if (command->onPanel) {
        args.panel = panelOf(args.n[0]);
        if (!args.panel) {
            error(number, "no panel from resource " + std::to_string(args.n[0]));
            return -1;
        }
    }
    std::string why;
    const int rc = command->run(args, &why);
    if (rc < 0 || !why.empty()) {
        error(number, why.empty() ? "failed with " + std::to_string(rc) : why);
        return -1;
    }
    return rc;
}

bool skipped(const QByteArray &line) {
    const QByteArray t = line.trimmed();
    return t.isEmpty() || t.startsWith('#');
}

void step();

void later(int ms) {
    QTimer::singleShot(ms, QCoreApplication::instance(), step);
}

// Commands act as a user would, so they wait for the program's own event loop: not while
// start-up code pumps events, not inside a callback, a Delay or any other nested loop.
bool userCouldAct() {
    return QThread::currentThread()->loopLevel() == 1 && !registry::inCallback();
}

void stopAwaiting() {
    State &s = state();
    s.awaited.on = false;
    QObject::disconnect(s.idle);
    if (s.deadline != nullptr)
        s.deadline->stop();
}

// Every change the program makes to what it shows comes from an event; once the loop has
// handled all there were, the control is looked at again.
void lookAgain() {
    State &s = state();
    QString now;
    if (!s.awaited.on || !userCouldAct() || !shows(s.awaited, &now))
        return;
    stopAwaiting();
    later(0);
}

void awaitedInVain() {
    State &s = state();
    if (!s.awaited.on)
        return;
    QString now;
    if (shows(s.awaited, &now)) {
        stopAwaiting();
        later(0);
        return;
    }
    stopAwaiting();
    error(s.awaited.line, "waited " + std::to_string(s.awaited.ms) + " ms in vain for " +
                              std::to_string(s.awaited.resource) + " " +
                              std::to_string(s.awaited.control) + " to show " +
                              script::field(s.awaited.text) + "; it shows " + script::field(now));
    later(0);
}

void await(std::size_t line) {
    State &s = state();
    s.awaited.on = true;
    s.awaited.line = line;
    if (s.deadline == nullptr) {
        s.deadline = new QTimer(QCoreApplication::instance());
        s.deadline->setSingleShot(true);
        QObject::connect(s.deadline, &QTimer::timeout, awaitedInVain);
    }
    s.deadline->start(s.awaited.ms);
    s.idle = QObject::connect(QAbstractEventDispatcher::instance(),
                              &QAbstractEventDispatcher::aboutToBlock, lookAgain);
}

void step() {
    State &s = state();
    if (!userCouldAct()) {
        later(10);
        return;
    }
    if (!s.started) {
        s.started = true;
        script::log("script\tstart");
    }
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    while (s.next < s.lines.size()) {
        const std::size_t number = s.next + 1;
        const QByteArray line = s.lines[s.next++];
        if (skipped(line))
            continue;
        const int wait = execute(line, number);
        if (wait == kAwaits)
            await(number);
        else
            later(wait > 0 ? wait : 0);
        return;
    }
    script::log("script\tend");
}

} // namespace

namespace script {

bool active() {
    return state().active;
}

void prepare() {
    State &s = state();
    if (!s.active || s.prepared)
        return;
    s.prepared = true;
    QFile file(QFile::decodeName(s.scriptPath));
    if (!file.open(QIODevice::ReadOnly)) {
        log("error\t0\tcannot read the script " + field(QFile::decodeName(s.scriptPath)));
        return;
    }
    for (QByteArray line : file.readAll().split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        s.lines.push_back(line);
    }
    // Answers and a clock at the top belong to the start-up, before the event loop runs: the
    // popups it may show and the day it dates its record with.
    while (s.next < s.lines.size()) {
        const QByteArray &line = s.lines[s.next];
        QByteArray rest;
        const QByteArray command = words(line, 1, &rest).value(0);
        if (!skipped(line) && command != "answer" && command != "clock")
            break;
        if (!skipped(line))
            execute(line, s.next + 1);
        ++s.next;
    }
}

void log(const std::string &line) {
    State &s = state();
    if (!s.active || s.logPath.isEmpty())
        return;
    if (!s.logFile) {
        s.logFile = std::fopen(s.logPath.constData(), "a");
        if (!s.logFile)
            return;
    }
    std::fputs(line.c_str(), s.logFile);
    std::fputc('\n', s.logFile);
    std::fflush(s.logFile);
}

std::string field(const QString &text) {
    const QByteArray utf8 = text.toUtf8();
    std::string out;
    out.reserve(static_cast<std::size_t>(utf8.size()));
    for (char c : utf8) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace script

namespace {

void arm() {
    if (!script::active())
        return;
    script::prepare();
    later(0);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(arm)
