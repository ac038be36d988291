// SPDX-License-Identifier: MIT
// The test seam's state, built into test builds only (see seam.h): answers queued for popups
// and the record of every popup, the pinned clock, the program directory and instance key a
// test chose, and the length of the preferences' minute, from the test itself or from the
// environment of a scripted run.
#include "seam.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <atomic>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/testing.h"
#include "script.h"
#include "textcodec.h"

namespace {

std::deque<std::string> g_queuedAnswers;
std::vector<platform_test::PopupCall> g_calls;
bool g_autoAnswer = false;

std::atomic<bool> g_pinned{false};
std::atomic<long long> g_pinnedMs{0};
std::atomic<bool> g_localTimeFails{false};

// Paths may be asked for from any thread.
std::mutex g_overrideLock;
std::string g_projectDirOverride;

std::string g_keyOverride;

} // namespace

namespace seam {

bool popupsNeverWait() {
    return g_autoAnswer || script::active();
}

bool takeAnswer(std::string *answer) {
    script::prepare();
    if (g_queuedAnswers.empty())
        return false;
    *answer = g_queuedAnswers.front();
    g_queuedAnswers.pop_front();
    return true;
}

void recordPopup(const platform_test::PopupCall &call, const std::string &answer, int result) {
    g_calls.push_back(call);
    const bool file = call.kind == "file" || call.kind == "folder";
    const QString shownText =
        file ? QFile::decodeName(call.text.c_str()) : textcodec::fromCp949(call.text.c_str());
    const QString shownAnswer =
        file ? QFile::decodeName(answer.c_str()) : QString::fromStdString(answer);
    script::log("popup\t" + call.kind + "\t" +
                script::field(textcodec::fromCp949(call.title.c_str())) + "\t" +
                script::field(shownText) + "\t" + script::field(shownAnswer) + "\t" +
                std::to_string(result) + "\t" + (call.answered ? "queued" : "default"));
}

bool pinnedClock(long long *milliseconds) {
    if (!g_pinned.load())
        return false;
    *milliseconds = g_pinnedMs.load();
    return true;
}

bool localTimeFails() {
    return g_localTimeFails.load();
}

std::string projectDir() {
    std::lock_guard<std::mutex> guard(g_overrideLock);
    return g_projectDirOverride;
}

std::string instanceKey() {
    if (!g_keyOverride.empty())
        return g_keyOverride;
    // A scripted run of the program gets a key of its own, so it never meets a copy a person
    // started, nor another test's.
    return qgetenv("UIPLATFORM_INSTANCE_KEY").toStdString();
}

void log(const std::string &line) {
    script::log(line);
}

} // namespace seam

namespace platform_test {

void queueAnswers(const std::vector<std::string> &answers) {
    g_queuedAnswers.insert(g_queuedAnswers.end(), answers.begin(), answers.end());
}

std::vector<PopupCall> popupCalls() {
    return g_calls;
}

void clearPopupCalls() {
    g_calls.clear();
}

void setAutoAnswer(bool on) {
    g_autoAnswer = on;
}

void setClock(time_t t) {
    setClockMilliseconds(static_cast<long long>(t) * 1000);
}

void setClockMilliseconds(long long ms) {
    g_pinnedMs.store(ms);
    g_pinned.store(true);
}

void setLocalClock(int year, int month, int day, int hour, int minute, int second) {
    struct tm local = {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1; // let the time zone rules decide, as a wall clock would
    setClock(std::mktime(&local));
}

void setLocalTimeFails(bool on) {
    g_localTimeFails.store(on);
}

void useSystemClock() {
    g_pinned.store(false);
}

void setProjectDir(const std::string &dir) {
    std::lock_guard<std::mutex> guard(g_overrideLock);
    g_projectDirOverride = dir;
}

void setInstanceKey(const std::string &key) {
    g_keyOverride = key;
}

int minuteSeconds() {
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("UIPLATFORM_MINUTE_SECONDS", &ok);
    return ok && seconds >= 1 && seconds <= 60 ? seconds : 60;
}

} // namespace platform_test
