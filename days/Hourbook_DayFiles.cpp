// A folder's day files: the name a date's file has, the date a name gives, and the listing
// of a folder's day files that the period summary and the calendar of days both use.
#include "Hourbook_DayFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>

std::string Summary_Day_File_Name(const SUMMARY_DATE &date) {
    char text[32];
    std::snprintf(text, sizeof text, "HB_%04d%02d%02d.dat", date.year, date.month, date.day);
    return text;
}

bool Day_File_Date(const char *name, SUMMARY_DATE *date) {
    if (std::strlen(name) != 15 || std::strncmp(name, "HB_", 3) != 0 ||
        std::strcmp(name + 11, ".dat") != 0)
        return false;
    char text[11];
    std::snprintf(text, sizeof text, "%.4s-%.2s-%.2s", name + 3, name + 7, name + 9);
    return Summary_Parse_Date(text, date);
}

int List_Day_Files(const char *folder, std::vector<DAY_FILE> *out) {
    out->clear();
    DIR *dir = opendir(folder);
    if (dir == nullptr)
        return -1;
    std::vector<std::pair<int64_t, DAY_FILE>> found;
    errno = 0;
    while (const struct dirent *entry = readdir(dir)) {
        DAY_FILE file{{}, entry->d_name};
        if (Day_File_Date(entry->d_name, &file.date))
            found.emplace_back(Summary_Day_Number(file.date), std::move(file));
    }
    const int listing_error = errno;
    closedir(dir);
    if (listing_error != 0) {
        errno = listing_error;
        return -1;
    }
    std::sort(found.begin(), found.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    out->reserve(found.size());
    for (auto &entry : found)
        out->push_back(std::move(entry.second));
    return 0;
}
