// SPDX-License-Identifier: MIT
// What every benchmark needs around its measurement: files read and written whole, a
// program's copy set up and taken away, children started and timed, medians.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <ftw.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace bench {

inline std::string readAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline bool writeFile(const std::string &path, const std::string &bytes) {
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// Copies a file of the built program, which may be run from the copy.
inline bool copyFile(const std::string &from, const std::string &to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
    return in.good() && out.good() && chmod(to.c_str(), 0755) == 0;
}

inline std::string dirOf(const std::string &path) {
    return path.substr(0, path.rfind('/'));
}

// A file beside the running benchmark, as the build puts the programs it measures.
inline std::string besideMe(const char *argv0, const char *name) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string path = n > 0 ? std::string(self, static_cast<size_t>(n)) : argv0;
    return path.substr(0, path.find_last_of('/') + 1) + name;
}

// Takes a benchmark's folder away with everything in it, never following a link out of it.
inline void removeTree(const std::string &dir) {
    nftw(
        dir.c_str(),
        [](const char *path, const struct stat *, int, struct FTW *) { return std::remove(path); },
        16, FTW_DEPTH | FTW_PHYS);
}

inline bool onPath(const char *program) {
    const char *path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (access((dir + "/" + program).c_str(), X_OK) == 0)
            return true;
    return false;
}

// Starts a program found on PATH with env added to the benchmark's own environment; quiet
// sends its output away.
inline pid_t spawn(const std::vector<std::string> &args, const std::vector<std::string> &env,
                   bool quiet = false) {
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    for (const std::string &e : env)
        putenv(const_cast<char *>(e.c_str()));
    if (quiet) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
    }
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

struct ChildRun {
    double wall_ms;
    double cpu_ms; // user and system time of the child
    long max_rss_kb;
    int status; // the exit status, -1 when it did not start or end by itself
};

// Runs a program to its end with its standard output into the file out (/dev/null for none);
// its wall time, CPU time and peak memory.
inline ChildRun runChild(const std::string &program, std::vector<std::string> args,
                         const std::string &out) {
    args.insert(args.begin(), program);
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ChildRun run{0, 0, 0, -1};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        struct rusage usage {};
        if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status))
            run.status = WEXITSTATUS(status);
        run.max_rss_kb = usage.ru_maxrss;
        run.cpu_ms = 1000.0 * static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
    }
    run.wall_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

// The middle value, -1 when there is none.
inline double median(std::vector<double> values) {
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace bench
