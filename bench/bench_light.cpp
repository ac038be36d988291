// SPDX-License-Identifier: MIT
// How light Hourbook is to start and to live with, side by side with the floor (a bare Qt
// Widgets window, bench_floor_window) in one run on a private X server: exec to first frame for
// an empty day and a full (100-item) day, resident memory 5 s after start (and the part of it
// that is font files) with the Qt and network libraries the process has loaded, CPU over an
// idle stretch against the floor's and a floor window's with a clock shown to the second (what
// any window that shows the seconds pays), close to exit, and the
// latency from a key press to its echo in a table cell while every fsync is held up 300 ms
// under strace. Rounds alternate between the programs, so a busy moment of the machine falls
// on all of them alike. Needs Xvfb and xdotool (strace for the typing figure); the program
// must come from a build with the test hooks (HB_TEST_SEAMS), which log its frames.
//
//   bench_light [rounds] [idle seconds] [start|typing]   (both parts by default)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <ftw.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Hourbook_DayFile.h"
#include "support/bench_support.h"

namespace {

using namespace bench;

using namespace std::chrono_literals;

// Frames less than this apart belong to one burst of painting.
constexpr long long kBurstGapUs = 150000;

long long nowUs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

void stop(pid_t pid) {
    if (pid <= 0)
        return;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
}

// CPU time of every thread of the process so far, from the scheduler's own accounting to the
// nanosecond: the clock-tick figures of /proc/PID/stat charge a whole tick to whoever runs
// when it strikes, which for a program that wakes for a millisecond a second is mostly luck.
double cpuMs(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR *dir = opendir(tasks.c_str());
    if (dir == nullptr)
        return 0;
    double total = 0;
    while (const dirent *entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::istringstream stat(readAll(tasks + "/" + entry->d_name + "/schedstat"));
        double runNs = 0;
        if (stat >> runNs)
            total += runNs / 1e6;
    }
    closedir(dir);
    return total;
}

double residentMb(pid_t pid) {
    std::istringstream status(readAll("/proc/" + std::to_string(pid) + "/status"));
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

// The part of the resident memory that is font files mapped whole by FreeType: a Korean font
// is large, and the pages of it the kernel maps around each glyph read count in full.
double fontResidentMb(pid_t pid) {
    std::istringstream smaps(readAll("/proc/" + std::to_string(pid) + "/smaps"));
    std::string line;
    bool font = false;
    double kb = 0;
    while (std::getline(smaps, line)) {
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
            line.find('-') != std::string::npos && line.find(' ') > line.find('-')) {
            const std::string tail = line.size() > 4 ? line.substr(line.size() - 4) : "";
            font = tail == ".ttf" || tail == ".otf" || tail == ".ttc";
        } else if (font && line.rfind("Rss:", 0) == 0) {
            kb += std::atof(line.c_str() + 4);
        }
    }
    return kb / 1024.0;
}

// The shared libraries of the process worth naming here: Qt's, and what brings in the
// network, Kerberos, proxies and OpenGL.
std::set<std::string> notableLibraries(pid_t pid) {
    std::set<std::string> names;
    std::istringstream maps(readAll("/proc/" + std::to_string(pid) + "/maps"));
    std::string line;
    while (std::getline(maps, line)) {
        const std::size_t slash = line.find('/');
        if (slash == std::string::npos)
            continue;
        const std::string path = line.substr(slash);
        const std::string name = path.substr(path.rfind('/') + 1);
        for (const char *mark :
             {"libQt6", "libhb", "krb5", "gssapi", "proxy", "libGL", "libEGL", "libOpenGL"})
            if (name.find(mark) != std::string::npos)
                names.insert(name);
    }
    return names;
}

struct Log {
    std::string path;
    // Times of the frames and key presses logged so far, in order.
    std::vector<long long> frames() const { return times("frame\t"); }
    std::vector<long long> keys() const { return times("key\t"); }
    std::vector<long long> times(const std::string &kind) const {
        std::vector<long long> out;
        std::istringstream lines(readAll(path));
        std::string line;
        while (std::getline(lines, line))
            if (line.rfind(kind, 0) == 0)
                out.push_back(std::atoll(line.substr(line.rfind('\t') + 1).c_str()));
        return out;
    }
};

// The private X server and what the benchmark does on it.
class XServer {
public:
    bool start() {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        server_ = fork();
        if (server_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
                   "1280x1024x24", static_cast<char *>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char number[16] = {};
        // The number, then a new line, each in a write of its own.
        std::size_t got = 0;
        while (got < sizeof number - 1 && std::strchr(number, '\n') == nullptr) {
            const ssize_t more = read(fds[0], number + got, sizeof number - 1 - got);
            if (more <= 0)
                break;
            got += static_cast<std::size_t>(more);
        }
        close(fds[0]);
        if (got == 0)
            return false;
        name_ = ":" + std::string(number, std::strcspn(number, "\n"));
        // The number comes once the server listens; a moment more for it to take clients.
        for (int i = 0; i < 100 && display_ == nullptr; ++i) {
            display_ = XOpenDisplay(name_.c_str());
            if (display_ == nullptr)
                std::this_thread::sleep_for(20ms);
        }
        return display_ != nullptr;
    }
    ~XServer() {
        if (display_)
            XCloseDisplay(display_);
        stop(server_);
    }
    const std::string &name() const { return name_; }

    // The shown top-level window of the one program running, or 0.
    Window programWindow() {
        Window root = DefaultRootWindow(display_), parent = 0, *children = nullptr;
        unsigned int count = 0;
        Window found = 0;
        const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", False);
        if (!XQueryTree(display_, root, &root, &parent, &children, &count))
            return 0;
        for (unsigned int i = 0; i < count && found == 0; ++i) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(display_, children[i], &attributes) ||
                attributes.map_state != IsViewable)
                continue;
            Atom type;
            int format;
            unsigned long items, after;
            unsigned char *data = nullptr;
            if (XGetWindowProperty(display_, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type,
                                   &format, &items, &after, &data) == Success &&
                items == 1)
                found = children[i];
            if (data)
                XFree(data);
        }
        if (children)
            XFree(children);
        return found;
    }

    Window waitForWindow() {
        for (int i = 0; i < 400; ++i) {
            if (Window w = programWindow())
                return w;
            std::this_thread::sleep_for(25ms);
        }
        return 0;
    }

    // Without a window manager the keyboard follows the pointer: it goes to the window's middle.
    void focus(Window window) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display_, window, &attributes))
            return;
        XWarpPointer(display_, None, window, 0, 0, 0, 0, attributes.width / 2,
                     attributes.height / 2);
        XSync(display_, False);
    }

    // What a window manager's close button sends.
    void askToClose(Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] =
            static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, window, False, NoEventMask, &event);
        XSync(display_, False);
    }

private:
    pid_t server_ = 0;
    Display *display_ = nullptr;
    std::string name_;
};

// A folder holding a copy of the program as a user unpacks it, with its day file.
class Install {
public:
    Install(const std::string &exe, int items) {
        char pattern[] = "/tmp/hb-bench-light-XXXXXX";
        dir_ = mkdtemp(pattern) ? pattern : "";
        ok_ = !dir_.empty();
        for (const char *file :
             {"Hourbook", "Hourbook.uir", "libQS_Toolbox.so.1", "libhbplatform.so"})
            ok_ = ok_ && copyFile(dirOf(exe) + "/" + file, dir_ + "/" + file);
        // The chart plugin, when the build has one.
        copyFile(dirOf(exe) + "/libhbcharts.so", dir_ + "/libhbcharts.so");
        if (ok_ && items > 0)
            ok_ = writeDay(items);
    }
    ~Install() {
        if (!dir_.empty())
            removeTree(dir_);
    }
    bool ok() const { return ok_; }
    const std::string &dir() const { return dir_; }

private:
    bool writeDay(int count) {
        std::vector<TASK_ITEM> items(HOURBOOK_CAPACITY);
        DAY_RECORD record{};
        std::memcpy(record.signature, HOURBOOK_SIGNATURE, sizeof HOURBOOK_SIGNATURE);
        record.signature_length = static_cast<int32_t>(std::strlen(HOURBOOK_SIGNATURE));
        record.version = HOURBOOK_VERSION;
        const std::time_t now = std::time(nullptr);
        std::tm today{};
        localtime_r(&now, &today);
        record.year = static_cast<uint16_t>(today.tm_year + 1900);
        record.month = static_cast<int8_t>(today.tm_mon + 1);
        record.day = static_cast<int8_t>(today.tm_mday);
        record.capacity = HOURBOOK_CAPACITY;
        record.items = items.data();
        record.count = std::min(count, HOURBOOK_CAPACITY);
        const char *categories[] = {"업무", "교회", "가정", "기타"};
        for (int i = 0; i < record.count; ++i) {
            TASK_ITEM &item = items[i];
            item.start = 6 * 3600 + i * 600;
            item.end = item.start + 540;
            std::snprintf(item.category, sizeof item.category, "%s", categories[i % 4]);
            std::snprintf(item.tag, sizeof item.tag, "과제-%d", i % 7);
            std::snprintf(item.summary, sizeof item.summary, "%d번째 일: 회의 자료 정리와 검토",
                          i + 1);
            std::snprintf(item.details, sizeof item.details,
                          "세부 내용 %d: 지난 주 결과를 보고 다음 단계를 정했다.", i + 1);
        }
        char name[64];
        std::snprintf(name, sizeof name, "/HB_%04d%02d%02d.dat", record.year, record.month,
                      record.day);
        std::vector<unsigned char> bytes;
        if (!Encode_Hourbook_Data(&record, &bytes))
            return false;
        std::ofstream out(dir_ + name, std::ios::binary);
        out.write(reinterpret_cast<const char *>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        return out.good();
    }

    std::string dir_;
    bool ok_ = false;
};

struct Round {
    double firstFrameMs = -1;
    double settledMs = -1; // the last of the frames that follow the first one closely
    double residentMb = 0;
    double fontMb = 0;
    double idleCpuMs = 0;
    double closeMs = -1;
    std::set<std::string> libraries;
};

struct Program {
    std::string label;
    bool floor = false;
    int items = 0;
    bool clock = false; // the floor window with a clock
};

std::vector<std::string> environmentFor(const XServer &screen, const std::string &dir,
                                        const std::string &log, const std::string &script,
                                        bool clock = false) {
    std::vector<std::string> env = {"DISPLAY=" + screen.name(),
                                    "QT_QPA_PLATFORM=xcb",
                                    "XDG_RUNTIME_DIR=" + dir,
                                    "HOME=" + dir,
                                    "XDG_CONFIG_HOME=" + dir + "/config",
                                    "XDG_DATA_HOME=" + dir + "/data",
                                    "UIPLATFORM_SCRIPT=" + script,
                                    "UIPLATFORM_LOG=" + log,
                                    "UIPLATFORM_FRAMES=1",
                                    "FLOOR_LOG=" + log,
                                    "UIPLATFORM_INSTANCE_KEY=bench-light"};
    if (clock) {
        env.push_back("FLOOR_CLOCK=1");
        // Repainted areas go over the connection, as Hourbook sends them.
        env.push_back("QT_XCB_NO_MITSHM=1");
    }
    return env;
}

std::vector<std::string> commandFor(const Program &program, const std::string &floorExe,
                                    const Install &install) {
    return {program.floor ? floorExe : install.dir() + "/Hourbook"};
}

Round measureRound(XServer &screen, const Program &program, const std::string &exe,
                   const std::string &floorExe, int idleSeconds) {
    Round round;
    Install install(exe, program.items);
    if (!install.ok())
        return round;
    const std::string script = install.dir() + "/bench.script";
    const Log log{install.dir() + "/bench.log"};
    std::ofstream(script) << "wait 3600000\n";
    const long long started = nowUs();
    const pid_t pid =
        spawn(commandFor(program, floorExe, install),
              environmentFor(screen, install.dir(), log.path, script, program.clock), true);
    for (int i = 0; i < 1000 && log.frames().empty(); ++i)
        std::this_thread::sleep_for(5ms);
    std::vector<long long> frames = log.frames();
    if (frames.empty()) {
        stop(pid);
        return round;
    }
    round.firstFrameMs = (frames.front() - started) / 1000.0;
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::max(0LL, started + 5000000 - nowUs()))); // 5 s after start
    frames = log.frames();
    // The frames that follow the first one closely (a second layout pass, a late resize) are
    // part of the first full picture; the clock's next tick a second later is not.
    long long settled = frames.front();
    for (long long at : frames)
        if (at > settled && at - settled <= kBurstGapUs)
            settled = at;
    round.settledMs = (settled - started) / 1000.0;
    round.residentMb = residentMb(pid);
    round.fontMb = fontResidentMb(pid);
    round.libraries = notableLibraries(pid);
    const double cpuBefore = cpuMs(pid);
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    round.idleCpuMs = cpuMs(pid) - cpuBefore;

    const Window window = screen.waitForWindow();
    int status = 0;
    const long long closing = nowUs();
    if (window != 0)
        screen.askToClose(window);
    while (waitpid(pid, &status, WNOHANG) == 0 && nowUs() - closing < 10000000)
        std::this_thread::sleep_for(1ms);
    if (nowUs() - closing < 10000000)
        round.closeMs = (nowUs() - closing) / 1000.0;
    stop(pid);
    return round;
}

// Key presses typed into a cell (into the line of the floor), each followed by the first frame
// after the program saw it; the latencies from sending the key to that frame, in ms.
std::vector<double> typingLatencies(XServer &screen, const Program &program, const std::string &exe,
                                    const std::string &floorExe, int keys) {
    std::vector<double> latencies;
    Install install(exe, program.items);
    if (!install.ok())
        return latencies;
    const std::string script = install.dir() + "/bench.script";
    const Log log{install.dir() + "/bench.log"};
    // The summary of the first item, selected as a click leaves it.
    std::ofstream(script) << "cell 2 5 5 1\nwait 3600000\n";
    std::vector<std::string> command = {"strace",
                                        "-f",
                                        "--seccomp-bpf",
                                        "-qq",
                                        "-o",
                                        "/dev/null",
                                        "-e",
                                        "trace=fsync,fdatasync",
                                        "-e",
                                        "inject=fsync:delay_enter=300000",
                                        "-e",
                                        "inject=fdatasync:delay_enter=300000"};
    for (const std::string &part : commandFor(program, floorExe, install))
        command.push_back(part);
    const pid_t pid = spawn(command, environmentFor(screen, install.dir(), log.path, script));
    const Window window = screen.waitForWindow();
    if (window == 0) {
        std::fprintf(stderr, "%s: no window shown\n", program.label.c_str());
        stop(pid);
        return latencies;
    }
    std::this_thread::sleep_for(1500ms); // start-up done, the cell selected
    screen.focus(window);
    std::this_thread::sleep_for(200ms);
    // Two characters and Enter, again and again: each Enter commits an edit, which the
    // journal then writes, with its fsync held up.
    const char *cycle[] = {"a", "b", "Return"};
    for (int i = 0; i < keys; ++i) {
        const long long sent = nowUs();
        const std::size_t keysBefore = log.keys().size();
        const pid_t typist =
            spawn({"xdotool", "key", cycle[i % 3]}, {"DISPLAY=" + screen.name()}, true);
        waitpid(typist, nullptr, 0);
        long long echo = -1;
        for (int wait = 0; wait < 4000 && echo < 0; ++wait) {
            const std::vector<long long> seen = log.keys();
            if (seen.size() > keysBefore) {
                for (long long frame : log.frames())
                    if (frame >= seen[keysBefore]) {
                        echo = frame;
                        break;
                    }
            }
            if (echo < 0)
                std::this_thread::sleep_for(1ms);
        }
        if (echo >= 0)
            latencies.push_back((echo - sent) / 1000.0);
        std::this_thread::sleep_for(80ms);
    }
    if (latencies.empty())
        std::fprintf(stderr, "%s: no echo seen; the log holds %zu key presses, %zu frames\n",
                     program.label.c_str(), log.keys().size(), log.frames().size());
    kill(pid, SIGTERM);
    std::this_thread::sleep_for(500ms);
    stop(pid);
    return latencies;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const std::size_t at = static_cast<std::size_t>(p * (values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

template <std::size_t N>
void printStart(const Program (&programs)[N], std::map<std::string, std::vector<Round>> &results,
                int idleSeconds) {
    std::printf("%-26s %12s %12s %10s %11s %14s %10s\n", "", "first frame", "settled", "RSS 5 s",
                "of it fonts", "idle CPU", "close");
    std::printf("%-26s %12s %12s %10s %11s %14s %10s\n", "", "ms", "ms", "MB", "MB",
                ("ms/" + std::to_string(idleSeconds) + " s").c_str(), "ms");
    for (const Program &program : programs) {
        std::vector<double> first, settled, rss, fonts, cpu, closing;
        for (const Round &round : results[program.label]) {
            first.push_back(round.firstFrameMs);
            settled.push_back(round.settledMs);
            rss.push_back(round.residentMb);
            fonts.push_back(round.fontMb);
            cpu.push_back(round.idleCpuMs);
            closing.push_back(round.closeMs);
        }
        std::printf("%-26s %12.1f %12.1f %10.1f %11.1f %14.1f %10.1f\n", program.label.c_str(),
                    median(first), median(settled), median(rss), median(fonts), median(cpu),
                    median(closing));
    }
    for (const Program &program : programs) {
        if (results[program.label].empty() || program.clock)
            continue;
        std::printf("libraries of %s:", program.label.c_str());
        for (const std::string &name : results[program.label].front().libraries)
            std::printf(" %s", name.c_str());
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char **argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int idleSeconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 30;
    const std::string part = argc > 3 ? argv[3] : "";
    const std::string exe = HB_HOURBOOK_EXE;
    const std::string floorExe = HB_FLOOR_EXE;
    for (const char *tool : {"Xvfb", "xdotool"})
        if (!onPath(tool)) {
            std::fprintf(stderr, "bench_light needs %s\n", tool);
            return 1;
        }
    XServer screen;
    if (!screen.start()) {
        std::fprintf(stderr, "cannot start Xvfb\n");
        return 1;
    }
    const Program programs[] = {
        {"floor (bare Qt window)", true, 0},
        {"floor with a clock", true, 0, true},
        {"Hourbook, empty day", false, 0},
        {"Hourbook, 100-item day", false, 100},
    };
    std::map<std::string, std::vector<Round>> results;
    for (int r = 0; r < rounds && part != "typing"; ++r)
        for (const Program &program : programs)
            results[program.label].push_back(
                measureRound(screen, program, exe, floorExe, idleSeconds));

    std::printf("bench_light: %d rounds on Xvfb %s, medians\n", rounds, screen.name().c_str());
    if (part != "typing")
        printStart(programs, results, idleSeconds);
    if (part == "start")
        return 0;
    if (!onPath("strace")) {
        std::printf("typing under slow fsync: strace not installed, not measured\n");
        return 0;
    }
    std::printf("key to echo with every fsync held up 300 ms (ms):\n");
    std::printf("%-26s %8s %8s %8s %8s %6s\n", "", "median", "p90", "p99", "worst", "keys");
    for (const Program &program : {programs[0], programs[3]}) {
        const std::vector<double> l =
            typingLatencies(screen, program, exe, floorExe, 60 * std::min(rounds, 5));
        std::printf("%-26s %8.1f %8.1f %8.1f %8.1f %6zu\n", program.label.c_str(), median(l),
                    percentile(l, 0.9), percentile(l, 0.99), percentile(l, 1.0), l.size());
    }
    return 0;
}
