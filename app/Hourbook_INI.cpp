// SPDX-License-Identifier: MIT
// The settings file: read over the defaults at start-up (or its fallback), written at shutdown.
#include "Hourbook_INI.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Hourbook.h"
#include "Hourbook_SafetyFile.h"
#include "platform/savefile.h"

HOURBOOK_INI_SETTING hourbook_ini_setting;
QS_INIDE hourbook_ini_de[3];

#define HOURBOOK_INI_ENTRIES 3

// The path of name in directory into its field; one that does not fit is named on standard
// error, and the field is left empty.
static bool Path_Fits(const char *directory, const char *name, char *path, size_t size) {
    if (MakePathname(directory, name, path, static_cast<int>(size)) == 0)
        return true;
    std::string whole(std::strlen(directory) + std::strlen(name) + 2, '\0');
    MakePathname(directory, name, &whole[0], static_cast<int>(whole.size()));
    std::fprintf(stderr,
                 "Hourbook: %s is %zu bytes long, more than the %zu a path may have; move the "
                 "program to a folder with a shorter path\n",
                 whole.c_str(), std::strlen(whole.c_str()), size - 1);
    return false;
}

int Locate_Hourbook_Files(void) {
    HOURBOOK_INI_SETTING &s = hourbook_ini_setting;
    // Beside the day files when the program runs from its own folder; in the user's
    // configuration folder when it is installed.
    char settings_dir[sizeof s.project_dir] = "";
    const int project = GetProjectDir(s.project_dir, sizeof s.project_dir);
    const int settings = GetSettingsDir(settings_dir, sizeof settings_dir);
    // A folder that could not be made is still named, and saving there fails visibly; a
    // folder too deep to be named at all leaves nowhere to keep anything.
    if (project == UIE_OUT_OF_RANGE || settings == UIE_OUT_OF_RANGE || s.project_dir[0] == '\0' ||
        settings_dir[0] == '\0') {
        std::fprintf(stderr,
                     "Hourbook: the folder for its files has no path of less than %zu bytes; "
                     "move the program to a folder with a shorter path\n",
                     sizeof s.project_dir);
        return 0;
    }
    // Every day file's name has the length of this one.
    char day_file[sizeof s.DataFilenameFullPath];
    return Path_Fits(settings_dir, "Hourbook.ini", s.ini_pathname, sizeof s.ini_pathname) &&
           Path_Fits(settings_dir, "Hourbook_default.ini", s.ini_default_pathname,
                     sizeof s.ini_default_pathname) &&
           Path_Fits(s.project_dir, "HB_YYYYMMDD.dat", day_file, sizeof day_file);
}

void Initialize_Hourbook_INI(void) {
    HOURBOOK_INI_SETTING &s = hourbook_ini_setting;
    Locate_Hourbook_Files();
    static_assert(sizeof s.WorkDir == sizeof s.project_dir, "the same path buffer");
    std::memcpy(s.WorkDir, s.project_dir, sizeof s.WorkDir);
    s.PanelPos_top = 30;
    s.PanelPos_left = 4;
    Proc_INIDESetting_of_Initialize_Hourbook_INI();
    Proc_nonINI_of_Initialize_Hourbook_INI();
    if (Open_Hourbook_INI(s.ini_pathname) == 0)
        Open_Hourbook_INI(s.ini_default_pathname);
    Refresh_Hourbook_INI();
}

void Proc_INIDESetting_of_Initialize_Hourbook_INI(void) {
    QS_Proc_INIDESetting(hourbook_ini_de, 0, hourbook_ini_setting.DataFilenameFullPath,
                         "DataFilenameFullPath=", QS_TYPE_STRING);
    QS_Proc_INIDESetting(hourbook_ini_de, 1, hourbook_ini_setting.DataFilenameOnly,
                         "DataFilenameOnly=", QS_TYPE_STRING);
}

void Proc_nonINI_of_Initialize_Hourbook_INI(void) {
    hourbook_ini_setting.DataFilenameFullPath[0] = '\0';
    hourbook_ini_setting.DataFilenameOnly[0] = '\0';
}

// A settings file is a few hundred bytes; one far larger is not one, and is not read into
// memory at all.
constexpr size_t kLargestSettingsFile = 1u << 20;

// The keyed look-ups see a line's bytes up to '\n', so a file saved with Windows line ends
// would leave a carriage return at the end of every value (and make an empty number read as
// 0 instead of keeping its default). They are given a copy without those carriage returns.
// Only a regular file is read (a link to one is the user's own choice): a pipe or a device at
// the name would never end.
static FILE *Open_Without_CR(const char *path) {
    std::vector<unsigned char> bytes;
    if (Safety_File_Read(path, kLargestSettingsFile, &bytes, true) != 0)
        return nullptr;
    const std::string text(bytes.begin(), bytes.end());

    std::string plain;
    plain.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        bool line_end_cr = text[i] == '\r' && (i + 1 == text.size() || text[i + 1] == '\n');
        if (!line_end_cr)
            plain += text[i];
    }

    FILE *copy = std::tmpfile();
    if (copy == nullptr)
        return fopen(path, "r");
    if (fwrite(plain.data(), 1, plain.size(), copy) != plain.size()) {
        fclose(copy);
        return fopen(path, "r");
    }
    rewind(copy);
    return copy;
}

// The keyed look-ups read 255-byte pieces of a line, so a working directory that fills its
// piece may go on past it; such a value is read again from its whole line. A directory too long
// for the field keeps the default, since a cut path names another directory.
static void Read_WorkDir(FILE *fp, char *work_dir, size_t size) {
    static const char key[] = "WorkDir=";
    const size_t piece_value = 255 - (sizeof key - 1);
    const std::string before(work_dir);
    QS_GetStringItem(fp, key, work_dir);
    if (strlen(work_dir) < piece_value)
        return;
    memcpy(work_dir, before.c_str(), before.size() + 1);
    rewind(fp);
    std::string line;
    int c;
    do {
        c = fgetc(fp);
        if (c != '\n' && c != EOF) {
            line += static_cast<char>(c);
            continue;
        }
        if (line.compare(0, sizeof key - 1, key) == 0) {
            const std::string value = line.substr(sizeof key - 1);
            if (value.size() < size)
                memcpy(work_dir, value.c_str(), value.size() + 1);
            return;
        }
        line.clear();
    } while (c != EOF);
}

int Open_Hourbook_INI(const char *path) {
    FILE *fp = Open_Without_CR(path);
    if (fp == nullptr)
        return 0;

    char line[260];
    const size_t header_length = strlen(HOURBOOK_INI_HEADER);
    if (fgets(line, 260, fp) == nullptr || strncmp(line, HOURBOOK_INI_HEADER, header_length) != 0) {
        fclose(fp);
        return 0;
    }

    HOURBOOK_INI_SETTING &s = hourbook_ini_setting;
    Read_WorkDir(fp, s.WorkDir, sizeof s.WorkDir);
    s.PanelPos_top = QS_GetStringItem_long(fp, "PanelPos_top=", s.PanelPos_top);
    s.PanelPos_left = QS_GetStringItem_long(fp, "PanelPos_left=", s.PanelPos_left);
    QS_Proc_in_OpenINI(fp, hourbook_ini_de, HOURBOOK_INI_ENTRIES);
    fclose(fp);
    return 1;
}

int Save_Hourbook_INI(const char *path) {
    SaveFile *file = SaveFileOpen(path);
    if (file == nullptr)
        return 0;
    FILE *fp = SaveFileStream(file);
    const HOURBOOK_INI_SETTING &s = hourbook_ini_setting;
    fprintf(fp, "%s\n", HOURBOOK_INI_HEADER);
    fprintf(fp, "WorkDir=%s\n", s.WorkDir);
    fprintf(fp, "PanelPos_top=%d\n", s.PanelPos_top);
    fprintf(fp, "PanelPos_left=%d\n", s.PanelPos_left);
    QS_Proc_in_SaveINI(fp, hourbook_ini_de, HOURBOOK_INI_ENTRIES);
    return SaveFileCommit(file);
}

void Refresh_Hourbook_INI(void) {
    SetPanelPos(panelHandle, hourbook_ini_setting.PanelPos_top, hourbook_ini_setting.PanelPos_left);
    // A position saved on a screen that is gone would open the program where nobody can see it.
    KeepPanelOnScreen(panelHandle);
}
