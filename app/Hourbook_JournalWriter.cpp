// SPDX-License-Identifier: MIT
// The journal's writer thread; see Hourbook_JournalWriter.h.
#include "Hourbook_JournalWriter.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

struct Writer {
    std::mutex lock;
    std::condition_variable changed;
    JOURNAL_JOB waiting;
    unsigned long waitingNumber = 0;
    bool running = false;
    unsigned long posted = 0;
    unsigned long done = 0;
    bool doneSucceeded = false;
};

void Run(Writer *w) {
    std::unique_lock<std::mutex> hold(w->lock);
    for (;;) {
        w->changed.wait(hold, [w] { return static_cast<bool>(w->waiting); });
        JOURNAL_JOB job = std::move(w->waiting);
        w->waiting = nullptr;
        const unsigned long number = w->waitingNumber;
        w->running = true;
        hold.unlock();
        const bool succeeded = job();
        job = nullptr; // what the job holds goes before anyone is told it is done
        hold.lock();
        w->running = false;
        w->done = number;
        w->doneSucceeded = succeeded;
        w->changed.notify_all();
    }
}

// Started on first use and never stopped: the thread sleeps while there is nothing to write,
// and a process that ends while it writes loses nothing the journal had, since every write
// replaces the file whole. Never destroyed, so a write still running at exit finds it there.
Writer &The_Writer(void) {
    static Writer *writer = [] {
        auto *w = new Writer;
        std::thread(Run, w).detach();
        return w;
    }();
    return *writer;
}

} // namespace

unsigned long Journal_Writer_Post(JOURNAL_JOB job) {
    Writer &w = The_Writer();
    std::lock_guard<std::mutex> hold(w.lock);
    w.waiting = std::move(job);
    w.waitingNumber = ++w.posted;
    w.changed.notify_all();
    return w.waitingNumber;
}

unsigned long Journal_Writer_Done(bool *succeeded) {
    Writer &w = The_Writer();
    std::lock_guard<std::mutex> hold(w.lock);
    if (succeeded != nullptr)
        *succeeded = w.doneSucceeded;
    return w.done;
}

bool Journal_Writer_Wait(int timeoutMs) {
    Writer &w = The_Writer();
    std::unique_lock<std::mutex> hold(w.lock);
    return w.changed.wait_for(hold, std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0),
                              [&w] { return !w.waiting && !w.running; });
}
