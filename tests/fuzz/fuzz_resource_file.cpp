// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the resource-file loader, under Qt's offscreen platform with every
// callback name of the shipped and the test resource files registered. Whatever the file
// holds, loading either builds a panel that can be discarded again or refuses the file.
#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/platform.h"

namespace {

int panelCallback(int, int, void *, int, int) {
    return 0;
}
int controlCallback(int, int, int, void *, int, int) {
    return 0;
}
void menuCallback(int, int, void *, int) {}

std::string scratch_path() {
    const char *tmp = std::getenv("TMPDIR");
    std::string dir = tmp && *tmp ? tmp : access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return dir + "/fuzz_resource_file_" + std::to_string(getpid()) + ".uir";
}

// Every rejected file is named on standard error; thousands a second would drown the log.
void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

// Font lookups keep their caches for the life of the process; leaks are looked for in our code.
extern "C" const char *__lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerInitialize(int *, char ***argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char *args[] = {(*argv)[0], nullptr};
    if (!InitCVIRTE(nullptr, args, nullptr))
        std::abort();
    qInstallMessageHandler(quiet);
    // A name may stand for any kind of callback, so each is registered as all three.
    for (const char *name :
         {"PanelCB",          "P_DispCB",        "TableCB",    "TimerCB",    "cmdAppend",
          "cmdDelete",        "cmdExit",         "cmdStart",   "cmdStop",    "mnuFNew",
          "cmdDisplayResult", "mnuFOpen",        "mnuFSave",   "mnuFSaveAs", "mnuFSaveText",
          "mnuFExit",         "mnuFDisplayText", "mnuTAppend", "mnuTDelete", "mnuTStart",
          "mnuTStop",         "CtrlCB",          "mnuAppend",  "mnuNew",     "mnuQuit"}) {
        RegisterPanelCallback(name, panelCallback);
        RegisterCtrlCallback(name, controlCallback);
        RegisterMenuCallback(name, menuCallback);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string path = scratch_path();
    FILE *f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    for (int resource : {1, 2}) {
        const int panel = LoadPanel(0, path.c_str(), resource);
        if (panel == 0)
            std::abort(); // a handle is positive, a refusal negative
        if (panel > 0) {
            const int child = LoadPanel(panel, path.c_str(), resource);
            if (child > 0 && DiscardPanel(child) != 0)
                std::abort();
            if (DiscardPanel(panel) != 0)
                std::abort();
        }
    }
    // Discarded windows are deleted from the event loop.
    ProcessSystemEvents();
    return 0;
}
