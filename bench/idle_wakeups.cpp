// SPDX-License-Identifier: MIT
// Starts the built Hourbook in a folder of its own, shows it, leaves it alone for 30 seconds
// and prints how often it woke (context switches of all its threads) and how late after each
// whole second its clock display was updated. Runs under a private X server (Xvfb) when one is
// installed and no display is given, else on the display given, else offscreen. With
// --desktop the program has the desktop around it as a user's has: a private session bus, a
// tray (trayer, when installed and the X server is ours) with its icon in it, and away
// detection on (idle after 10 minutes, the screen saver and logind watched).
//
//   bench_idle_wakeups [seconds] [--desktop]
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <ftw.h>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/bench_support.h"

namespace {

using namespace bench;

using namespace std::chrono_literals;

struct Switches {
    long voluntary = 0;   // the thread went to sleep and was woken: a wake-up
    long involuntary = 0; // the thread was preempted, which a busy machine adds
};

// Context switches of each thread of the process, by thread id and name.
std::map<std::string, Switches> contextSwitches(pid_t pid) {
    std::map<std::string, Switches> counts;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR *dir = opendir(tasks.c_str());
    if (dir == nullptr)
        return counts;
    while (dirent *entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string task = tasks + "/" + entry->d_name;
        std::string name = readAll(task + "/comm");
        name = std::string(entry->d_name) + " " + name.substr(0, name.find('\n'));
        std::istringstream status(readAll(task + "/status"));
        std::string line;
        while (std::getline(status, line)) {
            const long value = std::atol(line.substr(line.find(':') + 1).c_str());
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                counts[name].voluntary = value;
            else if (line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                counts[name].involuntary = value;
        }
    }
    closedir(dir);
    return counts;
}

// User plus system CPU time of the process, in milliseconds.
long cpuMilliseconds(pid_t pid) {
    const std::string stat = readAll("/proc/" + std::to_string(pid) + "/stat");
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::atol(field.c_str());
        if (i == 15)
            stime = std::atol(field.c_str());
    }
    return (utime + stime) * 1000 / sysconf(_SC_CLK_TCK);
}

long long wallMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

int main(int argc, char **argv) {
    int seconds = 30;
    bool desktop = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--desktop")
            desktop = true;
        else
            seconds = std::atoi(argv[i]);
    }
    const std::string exe = HB_HOURBOOK_EXE;
    char dirTemplate[] = "/tmp/hb-bench-idle-XXXXXX";
    if (mkdtemp(dirTemplate) == nullptr)
        return 1;
    const std::string dir = dirTemplate;
    for (const char *file : {"Hourbook", "Hourbook.uir", "libQS_Toolbox.so.1", "libhbplatform.so"})
        if (!copyFile(dirOf(exe) + "/" + file, dir + "/" + file)) {
            std::fprintf(stderr, "cannot copy %s from %s\n", file, dirOf(exe).c_str());
            return 1;
        }
    const std::string script = dir + "/idle.script";
    const std::string log = dir + "/idle.log";
    std::ofstream(script) << "wait " << (seconds + 4) * 1000 << "\nclose 2\n";

    std::vector<std::string> env = {"UIPLATFORM_SCRIPT=" + script, "UIPLATFORM_LOG=" + log,
                                    "XDG_RUNTIME_DIR=" + dir};
    pid_t server = 0, bus = 0, tray = 0;
    std::string where, display;
    if (std::getenv("DISPLAY") == nullptr && onPath("Xvfb")) {
        display = ":" + std::to_string(100 + getpid() % 500);
        server = spawn({"Xvfb", display, "-nolisten", "tcp", "-screen", "0", "1280x1024x24"}, {});
        const std::string socket = "/tmp/.X11-unix/X" + display.substr(1);
        for (int i = 0; i < 100 && access(socket.c_str(), F_OK) != 0; ++i)
            std::this_thread::sleep_for(50ms);
        env.push_back("DISPLAY=" + display);
        env.push_back("QT_QPA_PLATFORM=xcb");
        where = "Xvfb " + display;
    } else if (std::getenv("DISPLAY") != nullptr) {
        where = std::string("display ") + std::getenv("DISPLAY");
    } else {
        env.push_back("QT_QPA_PLATFORM=offscreen");
        where = "offscreen";
    }

    if (desktop) {
        const std::string address = dir + "/bus";
        bus = spawn({"dbus-daemon", "--session", "--nofork", "--nopidfile",
                     "--address=unix:path=" + address},
                    {});
        for (int i = 0; i < 100 && access(address.c_str(), F_OK) != 0; ++i)
            std::this_thread::sleep_for(50ms);
        env.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + address);
        if (server != 0 && onPath("trayer")) {
            tray = spawn({"trayer", "--edge", "top", "--widthtype", "request"},
                         {"DISPLAY=" + display});
            std::this_thread::sleep_for(1s);
        }
        std::ofstream(dir + "/Hourbook.conf") << "[idle]\nminutes=10\n[tray]\nenabled=true\n";
        where += tray ? ", session bus, trayer" : ", session bus, no tray";
    }

    const pid_t program = spawn({dir + "/Hourbook"}, env);
    for (int i = 0; i < 200 && readAll(log).find("script\tstart") == std::string::npos; ++i)
        std::this_thread::sleep_for(50ms);
    std::this_thread::sleep_for(2s); // start-up work settles
    const std::map<std::string, Switches> switchesBefore = contextSwitches(program);
    const long cpuBefore = cpuMilliseconds(program);
    const long long from = wallMilliseconds();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const long long to = wallMilliseconds();
    std::map<std::string, Switches> perThread = contextSwitches(program);
    Switches all;
    for (auto &[thread, count] : perThread) {
        auto before = switchesBefore.find(thread);
        if (before != switchesBefore.end()) {
            count.voluntary -= before->second.voluntary;
            count.involuntary -= before->second.involuntary;
        }
        all.voluntary += count.voluntary;
        all.involuntary += count.involuntary;
    }
    const long cpu = cpuMilliseconds(program) - cpuBefore;
    const int threadCount = static_cast<int>(perThread.size());

    int status = 0;
    for (int i = 0; i < 200 && waitpid(program, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(50ms);
    if (waitpid(program, &status, WNOHANG) == 0) {
        kill(program, SIGKILL);
        waitpid(program, &status, 0);
    }
    for (pid_t helper : {tray, bus, server})
        if (helper != 0) {
            kill(helper, SIGTERM);
            waitpid(helper, nullptr, 0);
        }

    // Each tick of the main panel's clock timer is logged with the wall-clock moment its
    // callback had updated the display; how far past its whole second that was is its
    // lateness. A second without a tick would show a stale time for a whole second.
    std::istringstream lines(readAll(log));
    std::string line;
    long long worst = -1, previousSecond = -1;
    int ticks = 0, skipped = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("tick\t2\t12\t", 0) != 0)
            continue;
        const long long at = std::atoll(line.substr(line.rfind('\t') + 1).c_str());
        if (at < from || at > to)
            continue;
        ++ticks;
        worst = std::max(worst, at % 1000);
        if (previousSecond >= 0 && at / 1000 > previousSecond + 1)
            skipped += static_cast<int>(at / 1000 - previousSecond - 1);
        previousSecond = at / 1000;
    }

    std::printf("Hourbook idle for %d s (%s, %d threads)\n", seconds, where.c_str(), threadCount);
    std::printf("  context switches, all threads: %ld (voluntary, the wake-ups: %ld; preempted: "
                "%ld)\n",
                all.voluntary + all.involuntary, all.voluntary, all.involuntary);
    for (const auto &[thread, count] : perThread)
        std::printf("    thread %s: %ld + %ld\n", thread.c_str(), count.voluntary,
                    count.involuntary);
    std::printf("  CPU time: %ld ms\n", cpu);
    std::printf("  clock ticks: %d, seconds without a tick: %d\n", ticks, skipped);
    std::printf("  worst lateness of the shown second: %lld ms\n", worst);
    std::printf("  exit status: %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    if (desktop) {
        const std::string text = readAll(log);
        const size_t sources = text.find("away\tsources\t");
        std::printf(
            "  tray icon: %s; away sources: %s\n",
            text.find("tray\tshown") != std::string::npos ? "shown" : "none",
            sources == std::string::npos
                ? "?"
                : text.substr(sources + 13, text.find('\n', sources) - sources - 13).c_str());
    }
    removeTree(dir);
    return 0;
}
