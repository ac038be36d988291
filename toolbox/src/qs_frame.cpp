// SPDX-License-Identifier: MIT
// The library frame: attach and release with the loader, the program title, the single-instance
// guard and the release helper.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "QS_Toolbox.h"
#include "platform/platform.h"

namespace {

enum { DLL_PROCESS_DETACH = 0, DLL_PROCESS_ATTACH = 1 };

int DllMain(void *hinstDLL, int fdwReason, void *lpvReserved) {
    (void)lpvReserved;
    switch (fdwReason) {
    case DLL_PROCESS_ATTACH:
        if (InitCVIRTEEx(hinstDLL, nullptr, nullptr) == 0)
            return 0;
        break;
    case DLL_PROCESS_DETACH:
        CloseCVIRTE();
        break;
    default:
        break;
    }
    return 1;
}

int DllEntryPoint(void *hinstDLL, int fdwReason, void *lpvReserved) {
    return DllMain(hinstDLL, fdwReason, lpvReserved);
}

// The loader here cannot refuse a library whose attach failed, so the process ends instead,
// before the program that needs the library runs.
__attribute__((constructor)) void qs_attach() {
    if (DllEntryPoint(nullptr, DLL_PROCESS_ATTACH, nullptr) == 0) {
        std::fputs("QS_Toolbox: the run-time platform could not be initialised\n", stderr);
        std::exit(-1);
    }
}

__attribute__((destructor)) void qs_detach() {
    DllEntryPoint(nullptr, DLL_PROCESS_DETACH, nullptr);
}

} // namespace

extern "C" {

void QS_GenProgTitle(const char *banner, const char *title, char *out) {
    // The title goes to its final place first: that place lies past the banner's terminator,
    // so a banner held in out survives the move, and a title held there moves before the
    // banner covers it.
    static const char kJoin[] = " - ";
    const std::size_t bannerLength = std::strlen(banner);
    const std::size_t joinLength = sizeof kJoin - 1;
    std::memmove(out + bannerLength + joinLength, title, std::strlen(title) + 1);
    std::memmove(out, banner, bannerLength);
    std::memcpy(out + bannerLength, kJoin, joinLength);
}

int QS_InitDLL(const char *banner, const char *title, char *out) {
    QS_GenProgTitle(banner, title, out);
    return 1;
}

int QS_Check_DualAppInstance(void) {
    static int other_running;
    other_running = 0;
    if (CheckForDuplicateAppInstance(1, &other_running) != 0) {
        MessagePopup("ChkAppInstance", "Out of memory, or not Win 2000/NT/9x");
        std::exit(-1);
    }
    if (other_running) {
        MessagePopup("ChkAppInstance", "Prevent duplicate instance");
        std::exit(0);
    }
    return 0;
}

void QS_Free_and_NULL(void *block) {
    if (block != nullptr)
        std::free(block);
}

} // extern "C"
