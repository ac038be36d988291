// SPDX-License-Identifier: MIT
#include "delivery.h"
#include "editcommit.h"
#include "instance.h"
#include "paths.h"
#include "registry.h"
#include "seam.h"
#include "session.h"
#include "textcodec.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontDatabase>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// QApplication keeps references to argc and argv for its whole life.
int g_argc = 0;
std::vector<std::string> g_argStrings;
std::vector<char *> g_argv;

QApplication *g_app = nullptr;
int g_starts = 0; // InitCVIRTE calls that returned 1 and no EndUserInterface has undone
std::vector<QEventLoop *> g_loops;
bool g_quitPending = false;
int g_quitCode = 0;
int g_attachCount = 0;

std::string envText(const char *name) {
    const char *value = std::getenv(name);
    return value ? value : "";
}

// The platform plugin Qt is going to load: the -platform argument, else QT_QPA_PLATFORM (its
// first choice, without options); empty means Qt's own default.
std::string requestedPlatform() {
    std::string name;
    for (std::size_t i = 1; i + 1 < g_argStrings.size(); ++i)
        if (g_argStrings[i] == "-platform")
            name = g_argStrings[i + 1];
    if (name.empty())
        name = envText("QT_QPA_PLATFORM");
    name = name.substr(0, name.find(';'));
    return name.substr(0, name.find(':'));
}

bool connectsToUnixSocket(const std::string &path, bool abstract) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::size_t offset = abstract ? 1 : 0;
    if (path.size() + offset >= sizeof addr.sun_path) {
        close(fd);
        return false;
    }
    std::memcpy(addr.sun_path + offset, path.data(), path.size());
    socklen_t len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() +
                                           (abstract ? 0 : 1));
    bool ok = connect(fd, reinterpret_cast<sockaddr *>(&addr), len) == 0;
    close(fd);
    return ok;
}

// Qt ends the process when it cannot reach the X server, so a local display is tried first.
// Remote displays (host:N) are left to Qt.
bool localX11DisplayAnswers(const std::string &display) {
    std::size_t colon = display.rfind(':');
    if (colon == std::string::npos)
        return true;
    std::string host = display.substr(0, colon);
    if (!host.empty() && host != "unix")
        return true;
    std::string number = display.substr(colon + 1);
    number = number.substr(0, number.find('.'));
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
        return false;
    std::string path = "/tmp/.X11-unix/X" + number;
    return connectsToUnixSocket(path, true) || connectsToUnixSocket(path, false);
}

// Empty when a user interface can be brought up, else the reason why not.
std::string displayProblem() {
    std::string platform = requestedPlatform();
    std::string display = envText("DISPLAY");
    std::string wayland = envText("WAYLAND_DISPLAY");
    if (platform.empty()) {
        if (!wayland.empty() && envText("XDG_SESSION_TYPE") == "wayland")
            return "";
        platform = "xcb";
    }
    if (platform == "xcb") {
        if (display.empty())
            return "no display: DISPLAY is not set";
        if (!localX11DisplayAnswers(display))
            return "cannot open display " + display;
    } else if (platform.rfind("wayland", 0) == 0 && wayland.empty()) {
        return "no display: WAYLAND_DISPLAY is not set";
    }
    return "";
}

void loadKoreanTranslations(QApplication *app) {
    auto *translator = new QTranslator(app);
    if (translator->load(QStringLiteral("qtbase_ko"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    else
        delete translator;
}

// Without a font that holds Hangul, Korean texts would show as empty boxes.
void chooseKoreanFont() {
    const QStringList families = QFontDatabase::families();
    for (const char *candidate :
         {"NanumGothic", "Noto Sans CJK KR", "Noto Sans KR", "UnDotum", "Baekmuk Gulim"}) {
        QString family = QString::fromLatin1(candidate);
        if (families.contains(family)) {
            QFont font = QApplication::font();
            font.setFamily(family);
            QApplication::setFont(font);
            return;
        }
    }
}

} // namespace

int InitCVIRTE(void *, char **argv, void *) {
    if (registry::guiReady()) {
        ++g_starts;
        return 1;
    }
    g_argStrings.clear();
    if (argv != nullptr)
        for (char **arg = argv; *arg != nullptr; ++arg)
            g_argStrings.emplace_back(*arg);
    if (g_argStrings.empty())
        g_argStrings.emplace_back("program");
    std::string problem;
    if (!textcodec::available(&problem))
        problem = "cannot start: " + problem;
    else
        problem = displayProblem();
    if (problem.empty())
        problem = paths::programDirProblem();
    if (!problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", g_argStrings[0].c_str(), problem.c_str());
        return 0;
    }
    g_argv.clear();
    for (std::string &arg : g_argStrings)
        g_argv.push_back(arg.data());
    g_argv.push_back(nullptr);
    g_argc = static_cast<int>(g_argStrings.size());
    // On X11, Qt hands repainted areas over in shared memory and must then ask the server
    // when the memory is free again: two more wake-ups for every repaint, which for a clock
    // that changes once a second triples the wake-ups of an idle program. The areas a form
    // repaints are small; sent over the connection they cost nothing noticeable. A user's own
    // choice stays.
    if (qEnvironmentVariableIsEmpty("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    // Destroyed by EndUserInterface, after every panel's widgets.
    g_app = new QApplication(g_argc, g_argv.data());
    ++g_starts;
    // The program formats and reads numbers with the C library and expects its "C" rules;
    // QApplication has switched to the user's locale. The character type stays for input.
    std::string ctype = std::setlocale(LC_CTYPE, nullptr);
    std::setlocale(LC_ALL, "C");
    std::setlocale(LC_CTYPE, ctype.c_str());
    QApplication::setQuitOnLastWindowClosed(false);
    // Desktops match windows to the menu entry (and its icon) by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(HB_APP_ID));
    QGuiApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(HB_APP_ID)));
    // Dates and numbers in Qt's own dialogs follow Korean conventions, as their texts do.
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    loadKoreanTranslations(g_app);
    chooseKoreanFont();
    seam::watchFrames();
    return 1;
}

// What outlives a panel is let go before the application object: the windows first, then the
// single-instance guard and the session's signal watch, whose objects are the application's.
void EndUserInterface(void) {
    if (g_starts == 0 || --g_starts > 0)
        return;
    for (int handle : registry::panelHandles())
        registry::removePanel(handle);
    instance::release();
    session::release();
    delivery::forget();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete g_app;
    g_app = nullptr;
    g_loops.clear();
    g_quitPending = false;
    g_quitCode = 0;
}

int InitCVIRTEEx(void *, char **, void *) {
    ++g_attachCount;
    return 1;
}

void CloseCVIRTE(void) {
    if (g_attachCount > 0)
        --g_attachCount;
}

int RunUserInterface(void) {
    if (!registry::guiReady())
        return UIE_NOT_INITIALISED;
    if (g_quitPending) {
        g_quitPending = false;
        if (g_loops.empty())
            session::mainLoopRunning(false);
        return g_quitCode;
    }
    if (g_loops.empty())
        session::mainLoopRunning(true);
    QEventLoop loop;
    g_loops.push_back(&loop);
    int code = loop.exec();
    g_loops.pop_back();
    g_quitPending = false;
    if (g_loops.empty())
        session::mainLoopRunning(false);
    return code;
}

// A quit asked for while no loop runs (from a callback during ProcessSystemEvents) ends the
// next RunUserInterface at once. An edit left open in a cell reaches the program first, so
// whatever the program does after its loop (saving, storing) sees it.
int QuitUserInterface(int code) {
    if (!registry::guiReady())
        return UIE_NOT_INITIALISED;
    editcommit::commitPendingEdits();
    g_quitCode = code;
    if (g_loops.empty())
        g_quitPending = true;
    else
        g_loops.back()->exit(code);
    return 0;
}

int ProcessDrawEvents(void) {
    if (!registry::guiReady())
        return UIE_NOT_INITIALISED;
    delivery::Hold hold;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return 0;
}

int ProcessSystemEvents(void) {
    if (!registry::guiReady())
        return UIE_NOT_INITIALISED;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return 0;
}

// Input that arrives meanwhile waits in the queue until the caller is done; events raised
// meanwhile are held and reach the program after it.
void Delay(double seconds) {
    if (!(seconds > 0))
        return;
    seconds = std::min(seconds, 1e9);
    auto ms = static_cast<qint64>(seconds * 1000.0 + 0.5);
    if (!registry::guiReady()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    delivery::Hold hold;
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < ms) {
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(std::min<qint64>(ms - elapsed.elapsed(), 1 << 30)),
                           &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
}
