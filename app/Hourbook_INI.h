// SPDX-License-Identifier: MIT
// The settings file and the settings record of the running program.
#pragma once

#include "QS_Toolbox.h"

struct HOURBOOK_INI_SETTING {
    char project_dir[260];
    char ini_pathname[260];
    char ini_default_pathname[260];
    char WorkDir[260];
    int PanelPos_top;
    int PanelPos_left;
    int disp_height;
    int disp_width;
    char DataFilenameFullPath[260];
    char DataFilenameOnly[260];
    int g_modified; // unsaved changes; never stored
};

extern HOURBOOK_INI_SETTING hourbook_ini_setting;
extern QS_INIDE hourbook_ini_de[3];

#define HOURBOOK_INI_HEADER "Hourbook INI File v1.0"

// Names the project folder and the settings files. Every file the program keeps must have a
// path that fits its 260-byte fields, or it would silently be neither read nor written; when
// one does not, says so on standard error and returns 0.
int Locate_Hourbook_Files(void);
// Locate_Hourbook_Files, then the settings as the settings file (or its fallback) has them.
void Initialize_Hourbook_INI(void);
void Proc_INIDESetting_of_Initialize_Hourbook_INI(void);
void Proc_nonINI_of_Initialize_Hourbook_INI(void);
int Open_Hourbook_INI(const char *path);
// 1 written, 0 not (the previous file is left as it was).
int Save_Hourbook_INI(const char *path);
void Refresh_Hourbook_INI(void);
