// SPDX-License-Identifier: MIT
// Loads text files of 1,000 and 16,000 lines into a shown text box and writes the box back,
// through the toolbox's two copies, and prints how long each took; then inserts and deletes
// lines in the middle of the full box and prints the time each line took, which should not
// grow with the box.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>

#include "QS_Toolbox.h"
#include "platform/platform.h"
#include "support/bench_support.h"

namespace {

using namespace bench;

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Processor time of this process, which a busy machine does not inflate as it does the wall.
double cpuSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

} // namespace

int main(int, char **argv) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!InitCVIRTE(nullptr, argv, nullptr))
        return 1;
    char dirTemplate[] = "/tmp/hb-bench-textbox-XXXXXX";
    if (mkdtemp(dirTemplate) == nullptr)
        return 1;
    const std::string dir = dirTemplate;
    const std::string uir = dir + "/bench.uir";
    if (!writeFile(uir, R"({"format": "uir-json-1", "panels": [{"resource": 1, "width": 640,
        "height": 480, "controls": [{"id": 2, "kind": "textbox", "width": 640, "height": 480,
        "stretch": true}]}]})"))
        return 1;
    const int panel = LoadPanel(0, uir.c_str(), 1);
    if (panel < 0)
        return 1;
    DisplayPanel(panel);
    ProcessSystemEvents();

    std::printf("%8s %10s %10s %10s %10s %12s %12s\n", "lines", "load s", "load cpu", "read s",
                "read cpu", "mid ins us", "mid del us");
    for (int lines : {1000, 16000}) {
        std::string text;
        for (int i = 0; i < lines; ++i)
            text += "09:05 - 10:30  업무  line " + std::to_string(i) + " of a day report\r\n";
        const std::string in = dir + "/in.txt";
        const std::string out = dir + "/out.txt";
        if (!writeFile(in, text))
            return 1;
        ResetTextBox(panel, 2, "");
        auto start = std::chrono::steady_clock::now();
        double cpu = cpuSeconds();
        QS_Write_TextFile_to_TextBox(panel, 2, in.c_str());
        ProcessSystemEvents(); // the box is drawn with its new lines
        const double load = secondsSince(start);
        const double loadCpu = cpuSeconds() - cpu;
        start = std::chrono::steady_clock::now();
        cpu = cpuSeconds();
        const int written = QS_Write_TextBox_to_TextFile(panel, 2, out.c_str());
        const double read = secondsSince(start);
        const double readCpu = cpuSeconds() - cpu;
        int shown = 0;
        GetNumTextBoxLines(panel, 2, &shown);
        const bool counted = shown == lines && written == lines;
        constexpr int kEdits = 1000;
        start = std::chrono::steady_clock::now();
        for (int i = 0; i < kEdits; ++i)
            InsertTextBoxLine(panel, 2, lines / 2, "09:05 - 10:30  inserted in the middle");
        ProcessSystemEvents();
        const double insertUs = secondsSince(start) * 1e6 / kEdits;
        start = std::chrono::steady_clock::now();
        for (int i = 0; i < kEdits; ++i)
            DeleteTextBoxLines(panel, 2, lines / 2, 1);
        ProcessSystemEvents();
        const double deleteUs = secondsSince(start) * 1e6 / kEdits;
        GetNumTextBoxLines(panel, 2, &shown);
        std::printf("%8d %10.3f %10.3f %10.3f %10.3f %12.1f %12.1f%s\n", lines, load, loadCpu, read,
                    readCpu, insertUs, deleteUs,
                    counted && shown == lines ? "" : "  (line count differs!)");
        unlink(in.c_str());
        unlink(out.c_str());
    }
    DiscardPanel(panel);
    unlink(uir.c_str());
    rmdir(dir.c_str());
    return 0;
}
