// SPDX-License-Identifier: MIT
// A folder's day files: the name a date's file has, the date a name gives, the shapes of the
// conflict copies and temporary files sync tools leave beside them, and the listing of a
// folder's day files that the period summary and the calendar of days both use.
#include "Hourbook_DayFiles.h"

#include <algorithm>
#include <cctype>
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

namespace {

// Name shapes, one character of the shape per character of the name: '#' a digit, '@' a
// capital letter or digit, '?' a letter or digit, '*' one or more characters of any kind
// (a sync tool puts a device or user name there), anything else itself.
bool Shape_Matches(const char *shape, const char *name) {
    for (;; ++shape, ++name) {
        const unsigned char c = static_cast<unsigned char>(*name);
        switch (*shape) {
        case '\0':
            return c == '\0';
        case '#':
            if (!std::isdigit(c))
                return false;
            break;
        case '@':
            if (!std::isdigit(c) && !std::isupper(c))
                return false;
            break;
        case '?':
            if (!std::isalnum(c))
                return false;
            break;
        case '*':
            if (c == '\0')
                return false;
            for (const char *rest = name + 1;; ++rest) {
                if (Shape_Matches(shape + 1, rest))
                    return true;
                if (*rest == '\0')
                    return false;
            }
        default:
            if (*shape != *name)
                return false;
        }
    }
}

// Every conflict shape starts with the day's own name without ".dat", whose date it carries.
const struct {
    const char *tool;
    const char *shape;
} conflict_shapes[] = {
    {"Syncthing", "HB_########.sync-conflict-########-######-@@@@@@@.dat"},
    {"Nextcloud", "HB_######## (conflicted copy ####-##-## ######).dat"},
    {"Dropbox", "HB_######## (* conflicted copy ####-##-##).dat"},
};

const char *const temporary_shapes[] = {
    ".syncthing.*.tmp",       // Syncthing, while a file comes in
    "~*.tmp",                 // Syncthing on some systems, and other tools' partial downloads
    ".~lock*",                // an office program holding a file open
    "HB_########.dat.??????", // the program's own save, before it is renamed into place
    "HB_########.txt.??????", // the same for a day's text copy
};

} // namespace

bool Day_Conflict_Copy_Date(const char *name, SUMMARY_DATE *date, const char **tool) {
    for (const auto &shape : conflict_shapes) {
        if (!Shape_Matches(shape.shape, name))
            continue;
        const std::string own = std::string(name, 11) + ".dat";
        if (!Day_File_Date(own.c_str(), date))
            return false;
        if (tool != nullptr)
            *tool = shape.tool;
        return true;
    }
    return false;
}

bool Sync_Temporary_File(const char *name) {
    for (const char *shape : temporary_shapes)
        if (Shape_Matches(shape, name))
            return true;
    return false;
}

int List_Day_Files(const char *folder, std::vector<DAY_FILE> *out,
                   std::vector<DAY_FILE> *conflicts) {
    out->clear();
    if (conflicts != nullptr)
        conflicts->clear();
    DIR *dir = opendir(folder);
    if (dir == nullptr)
        return -1;
    std::vector<std::pair<int64_t, DAY_FILE>> found, copies;
    errno = 0;
    while (const struct dirent *entry = readdir(dir)) {
        DAY_FILE file{{}, entry->d_name};
        if (Sync_Temporary_File(entry->d_name))
            continue;
        if (Day_File_Date(entry->d_name, &file.date))
            found.emplace_back(Summary_Day_Number(file.date), std::move(file));
        else if (conflicts != nullptr && Day_Conflict_Copy_Date(entry->d_name, &file.date))
            copies.emplace_back(Summary_Day_Number(file.date), std::move(file));
    }
    const int listing_error = errno;
    closedir(dir);
    if (listing_error != 0) {
        errno = listing_error;
        if (conflicts != nullptr)
            conflicts->clear();
        return -1;
    }
    const auto in_order = [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first < b.first : a.second.name < b.second.name;
    };
    std::sort(found.begin(), found.end(), in_order);
    out->reserve(found.size());
    for (auto &entry : found)
        out->push_back(std::move(entry.second));
    if (conflicts != nullptr) {
        std::sort(copies.begin(), copies.end(), in_order);
        for (auto &entry : copies)
            conflicts->push_back(std::move(entry.second));
    }
    return 0;
}
