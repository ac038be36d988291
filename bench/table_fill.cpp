// SPDX-License-Identifier: MIT
// A full day (100 rows of six cells, as the task table shows them) put into a shown table and
// painted, two ways in one run: row by row and cell by cell as a program calls the table one
// cell at a time, and in one SetTableRows call. Prints the wall and processor time of each,
// the median over the rounds, to the first paint after the fill.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/platform.h"
#include "support/bench_support.h"

namespace {

using namespace bench;

constexpr int kRows = 100;
constexpr int kColumns = 6;

double cpuMs() {
    return static_cast<double>(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

// The texts of a day, row by row.
std::vector<std::string> dayTexts() {
    const char *categories[] = {"업무", "교회", "가정", "기타"};
    std::vector<std::string> texts;
    for (int i = 0; i < kRows; ++i) {
        char start[16], end[16];
        std::snprintf(start, sizeof start, "%2d:%02d", 6 + i / 6, (i % 6) * 10);
        std::snprintf(end, sizeof end, "%2d:%02d", 6 + i / 6, (i % 6) * 10 + 9);
        texts.insert(texts.end(), {start, end, categories[i % 4], "과제-" + std::to_string(i % 7),
                                   std::to_string(i + 1) + "번째 일: 회의 자료 정리와 검토",
                                   "세부 내용 " + std::to_string(i + 1) +
                                       ": 지난 주 결과를 보고 다음 단계를 정했다."});
    }
    return texts;
}

void fillCellByCell(int panel, int table, const std::vector<std::string> &texts) {
    DeleteTableRows(panel, table, 1, -1);
    for (int row = 1; row <= kRows; ++row) {
        InsertTableRows(panel, table, -1, 1, VAL_USE_DEFAULT_CELL_TYPE);
        for (int column = 1; column <= kColumns; ++column)
            SetTableCellVal(
                panel, table, MakePoint(column, row),
                texts[static_cast<std::size_t>((row - 1) * kColumns + column - 1)].c_str());
    }
}

void fillAtOnce(int panel, int table, const std::vector<std::string> &texts) {
    std::vector<const char *> pointers;
    for (const std::string &text : texts)
        pointers.push_back(text.c_str());
    SetTableRows(panel, table, pointers.data(), kRows, kColumns);
}

} // namespace

int main(int argc, char **argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    if (std::getenv("DISPLAY") == nullptr && std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!InitCVIRTE(nullptr, argv, nullptr))
        return 1;
    char dirTemplate[] = "/tmp/hb-bench-table-XXXXXX";
    if (mkdtemp(dirTemplate) == nullptr)
        return 1;
    // The resource file is UTF-8; this source is compiled to CP949, so its titles stay ASCII.
    const std::string uir = std::string(dirTemplate) + "/bench.uir";
    if (!writeFile(uir, R"({"format": "uir-json-1", "panels": [{"resource": 1, "width": 920,
        "height": 600, "controls": [{"id": 2, "kind": "table", "top": 8, "left": 8,
        "width": 752, "height": 504, "stretch": true, "columns": [{"title": "start", "width": 60},
        {"title": "end", "width": 60}, {"title": "category", "width": 90}, {"title": "tag",
        "width": 110}, {"title": "summary", "width": 220}, {"title": "details", "stretch": true}]}]}]})"))
        return 1;
    const int panel = LoadPanel(0, uir.c_str(), 1);
    if (panel < 0)
        return 1;
    DisplayPanel(panel);
    ProcessDrawEvents();
    const std::vector<std::string> texts = dayTexts();

    std::printf("%d rows x %d cells into a shown table, median of %d rounds\n", kRows, kColumns,
                rounds);
    std::printf("%-22s %10s %10s\n", "", "wall ms", "cpu ms");
    const struct {
        const char *label;
        void (*fill)(int, int, const std::vector<std::string> &);
    } ways[] = {{"cell by cell", fillCellByCell}, {"SetTableRows", fillAtOnce}};
    std::vector<double> wall[2], cpu[2];
    // Alternating, so that a busy moment of the machine falls on both alike.
    for (int r = 0; r < rounds; ++r)
        for (int w = 0; w < 2; ++w) {
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = cpuMs();
            ways[w].fill(panel, 2, texts);
            ProcessDrawEvents();
            cpu[w].push_back(cpuMs() - cpuStart);
            wall[w].push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        }
    for (int w = 0; w < 2; ++w)
        std::printf("%-22s %10.2f %10.2f\n", ways[w].label, median(wall[w]), median(cpu[w]));
    DiscardPanel(panel);
    std::remove(uir.c_str());
    rmdir(dirTemplate);
    return 0;
}
