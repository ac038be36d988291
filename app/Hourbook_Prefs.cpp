// SPDX-License-Identifier: MIT
// The program's preferences: the file beside the settings file, loaded at start and written
// from the 설정 window.
#include "Hourbook_Prefs.h"

#include <cstdio>

#include "platform/platform.h"
#include "platform/savefile.h"

HOURBOOK_PREFS hourbook_prefs = Prefs_Defaults();
std::vector<PREFS_PROBLEM> hourbook_prefs_problems;

void Prefs_Path(char *path, int size) {
    char dir[260] = "";
    GetSettingsDir(dir, sizeof dir);
    // A path that cannot be formed becomes empty, which Prefs_Load does not try to read.
    if (MakePathname(dir, HOURBOOK_PREFS_FILE, path, size) != 0 && size > 0)
        path[0] = '\0';
}

void Prefs_Load(const char *path) {
    hourbook_prefs_problems.clear();
    std::string text;
    // With no path, text stays empty and is parsed like an empty file; only results 1 and 2 count
    // as problems.
    const int read = path && path[0] ? Prefs_Read_File(path, &text) : -1;
    if (read == 1) {
        hourbook_prefs_problems.push_back({0, "파일을 읽을 수 없어 모두 기본값을 씁니다"});
        hourbook_prefs = Prefs_Defaults();
        return;
    }
    if (read == 2) {
        hourbook_prefs_problems.push_back({0, "파일이 너무 커서 읽지 않고 모두 기본값을 씁니다"});
        hourbook_prefs = Prefs_Defaults();
        return;
    }
    hourbook_prefs = Prefs_Parse(text, &hourbook_prefs_problems);
}

int Prefs_Save(const char *path, const HOURBOOK_PREFS &prefs) {
    std::string old;
    // Text from a failed read is dropped, so the new file is composed from prefs alone.
    if (Prefs_Read_File(path, &old) != 0)
        old.clear();
    const std::string text = Prefs_Compose(old, prefs);
    SaveFile *file = SaveFileOpen(path);
    if (file == nullptr)
        return 0;
    if (std::fwrite(text.data(), 1, text.size(), SaveFileStream(file)) != text.size()) {
        SaveFileDiscard(file);
        return 0;
    }
    if (!SaveFileCommit(file))
        return 0;
    // The running preferences change only after the commit, so a failed save leaves them and the
    // problem list as they were.
    hourbook_prefs = prefs;
    hourbook_prefs_problems.clear();
    return 1;
}

std::string Prefs_Problem_Summary(void) {
    if (hourbook_prefs_problems.empty())
        return std::string();
    const PREFS_PROBLEM &first = hourbook_prefs_problems.front();
    std::string text = HOURBOOK_PREFS_FILE;
    if (first.line > 0)
        text += " " + std::to_string(first.line) + "행";
    text += ": " + first.text;
    // Only the first problem is spelled out; with three in the list, the count added here is 2.
    if (hourbook_prefs_problems.size() > 1)
        text += " (외 " + std::to_string(hourbook_prefs_problems.size() - 1) +
                "건, 설정 창에서 봅니다)";
    return text;
}
