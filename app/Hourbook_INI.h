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

void Initialize_Hourbook_INI(void);
void Proc_INIDESetting_of_Initialize_Hourbook_INI(void);
void Proc_nonINI_of_Initialize_Hourbook_INI(void);
int Open_Hourbook_INI(const char *path);
// 1 written, 0 not (the previous file is left as it was).
int Save_Hourbook_INI(const char *path);
void Refresh_Hourbook_INI(void);
