// SPDX-License-Identifier: MIT
// The command-line actions and the running copy's answers to them over the session bus.
#include "Hourbook_Remote.h"

#include <cstdio>
#include <cstring>

#include "Hourbook.h"
#include "Hourbook_Desktop.h"
#include "Hourbook_Running.h"
#include "Hourbook_TextCode.h"
#include "platform/desktop.h"

namespace {

// Turns the command line into one request, has a copy that is already running carry it out or does
// so in this process, and prints a one-line answer. Remote_Parse_Arguments fills a REMOTE_ACTION,
// Remote_Ask_Running_Copy sends it over the bus, and Remote_At_Start carries it out here when the
// program had to be started for it. Bus requests and this process's own action both end in
// Remote_Request, which works on hourbook_data through the Running_ functions. Summaries and
// replies travel as CP949, and printLine converts them for output.
const char kUsage[] =
    "Usage: Hourbook [--start [SUMMARY] | --stop | --append [SUMMARY] | --show | --status]\n"
    "  --start [SUMMARY]   end the running item and start a new one now\n"
    "  --stop              end the running item now\n"
    "  --append [SUMMARY]  add an item starting now, leaving the others running\n"
    "  --show              bring the window to the front\n"
    "  --status            say what is running\n"
    "Each asks the running Hourbook and prints its answer; with none running, --start,\n"
    "--append and --show start it. Exit status 0 done, 1 not done (the line says why),\n"
    "2 unknown words.\n";

void printLine(const std::string &cp949) {
    std::string utf8;
    // A text that cannot be converted is printed as its CP949 bytes, so the caller still gets a
    // line.
    if (!Text_Convert("UTF-8", "CP949", cp949, &utf8))
        utf8 = cp949;
    std::printf("%s\n", utf8.c_str());
    // The process may go on running as the program, and a piped output would otherwise hold the
    // line back.
    std::fflush(stdout);
}

void setReply(char *reply, int size, const std::string &text) {
    if (reply == nullptr || size <= 0)
        return;
    // A longer text is cut to size - 1 bytes and still ends in a null.
    std::snprintf(reply, static_cast<size_t>(size), "%s", text.c_str());
}

// Takes seconds since midnight: 33000 gives 09:10. The % 24 makes 86400 read 00:00.
std::string clockText(int32_t stime) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", stime / 3600 % 24, stime / 60 % 60);
    return text;
}

std::string itemName(const TASK_ITEM &item) {
    // Running_Append stores a single blank for a missing summary, so a text of blanks alone counts
    // as no name.
    std::string name = item.summary;
    const size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos)
        return "(내용 없음)";
    return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

// Ends the running item at now; the line says what ended.
std::string endRunning(int index, int32_t now) {
    Running_End(index, now);
    const TASK_ITEM &item = hourbook_data.items[index];
    // An end before the start means midnight has passed: 23:30 (84600) to 00:15 (900) gives
    // -83700, and a day added makes 2700, shown as 45분.
    int32_t span = now - item.start;
    if (span < 0)
        span += 24 * 3600;
    return itemName(item) + " 종료 ― " + clockText(item.start) + "~" + clockText(now) + " (" +
           Running_Span_Text(span) + ")";
}

constexpr int kDone = 0;
constexpr int kRefused = 1;

} // namespace

// Only argv[1] is matched as an action word. The request stays 0 unless the return is 1.
int Remote_Parse_Arguments(int argc, char *argv[], REMOTE_ACTION *action) {
    action->request = 0;
    action->summary.clear();
    if (argc < 2 || argv[1] == nullptr)
        return 0;
    const std::string word = argv[1];
    if (word == "--help" || word == "-h") {
        std::fputs(kUsage, stdout);
        return 2;
    }
    const struct {
        const char *word;
        int request;
        bool takesText;
    } kWords[] = {{"--start", BUS_START, true},
                  {"--stop", BUS_STOP, false},
                  {"--append", BUS_APPEND, true},
                  {"--show", BUS_SHOW, false},
                  {"--status", BUS_STATUS, false}};
    for (const auto &w : kWords) {
        if (word != w.word)
            continue;
        if (!w.takesText && argc > 2) {
            std::fprintf(stderr, "Hourbook: %s takes no further words\n%s", w.word, kUsage);
            return -1;
        }
        std::string text;
        // The remaining words are joined with single blanks, so a summary of several words needs
        // no quotes. With none, the summary stays empty.
        for (int i = 2; i < argc; ++i)
            text += (i > 2 ? " " : "") + std::string(argv[i]);
        if (!Text_Convert("CP949", "UTF-8", text, &action->summary)) {
            std::fprintf(stderr,
                         "Hourbook: the summary holds characters the day file cannot keep\n");
            return -1;
        }
        action->request = w.request;
        return 1;
    }
    // Anything else is left to the toolkit, as before these actions existed.
    return 0;
}

int Remote_Ask_Running_Copy(const REMOTE_ACTION &action) {
    char reply[512] = "";
    switch (CallBusService(action.request, action.summary.c_str(), reply, sizeof reply)) {
    case BUS_CALL_DONE:
        printLine(reply);
        return 0;
    case BUS_CALL_REFUSED:
        printLine(reply);
        return 1;
    // Starting, appending and showing can be done by a fresh copy, so -1 asks the caller to become
    // one; stopping and status have nothing to act on and end with status 1.
    case BUS_CALL_NONE_RUNS:
    case BUS_CALL_NO_BUS:
        if (action.request == BUS_START || action.request == BUS_APPEND ||
            action.request == BUS_SHOW)
            return -1;
        printLine("실행 중인 Hourbook이 없습니다.");
        return 1;
    default:
        printLine(std::string("실행 중인 Hourbook이 답하지 않습니다. ") + reply);
        return 1;
    }
}

// A request from another process; the tray's tooltip follows what it changed.
static int Answer_Request(int request, const char *text, char *reply, int size) {
    const int result = Remote_Request(request, text, reply, size);
    Desktop_Refresh();
    return result;
}

void Remote_At_Start(const REMOTE_ACTION &action) {
    StartBusService(Answer_Request);
    if (action.request == 0)
        return;
    char reply[512] = "";
    Remote_Request(action.request, action.summary.c_str(), reply, sizeof reply);
    printLine(reply);
}

void Remote_At_End(void) {
    StopBusService();
}

int Remote_Request(int request, const char *text, char *reply, int size) {
    // One time serves the whole request, so with --start the old item ends at the very second the
    // new one begins.
    const int32_t now = Running_Now();
    std::string why;
    const int running = Running_Item();
    switch (request) {
    case BUS_SHOW:
        BringPanelToFront(panelHandle);
        setReply(reply, size, "창을 보였습니다.");
        return kDone;
    case BUS_STATUS: {
        if (!Running_May_End(&why)) {
            setReply(reply, size, why);
            return kRefused;
        }
        const std::string shown = Running_Describe(now);
        setReply(reply, size, shown.empty() ? "기록 중인 항목이 없습니다." : shown);
        return kDone;
    }
    case BUS_STOP:
        // Tested before the date, so a record with no open item gets this answer whatever day is
        // shown.
        if (running < 0) {
            setReply(reply, size, "기록 중인 항목이 없습니다.");
            return kRefused;
        }
        if (!Running_May_End(&why)) {
            setReply(reply, size, why);
            return kRefused;
        }
        setReply(reply, size, endRunning(running, now));
        return kDone;
    case BUS_START:
    case BUS_APPEND: {
        if (!Running_Record_Is_Today(&why)) {
            setReply(reply, size, why);
            return kRefused;
        }
        // The room is looked at before anything ends, so a refusal changes nothing.
        if (hourbook_data.count >= hourbook_data.capacity) {
            // With the record full, this call adds nothing and only fills in why.
            Running_Append(now, text, &why);
            setReply(reply, size, why);
            return kRefused;
        }
        std::string ended;
        // Only the item Running_Item picks is ended; others left open by --append go on running.
        if (request == BUS_START && running >= 0)
            ended = " (" + endRunning(running, now) + ")";
        Running_Append(now, text, &why);
        // Running_Append has raised count, so the last entry is the new item. Its name is read
        // back from the record because the summary may have been cut to fit.
        const TASK_ITEM &item = hourbook_data.items[hourbook_data.count - 1];
        setReply(reply, size, itemName(item) + " 시작 ― " + clockText(now) + ended);
        return kDone;
    }
    default:
        setReply(reply, size, "알 수 없는 요청입니다.");
        return kRefused;
    }
}
