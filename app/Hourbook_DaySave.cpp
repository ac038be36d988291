// SPDX-License-Identifier: MIT
#include "Hourbook_DaySave.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Hourbook.h"
#include "Hourbook_INI.h"
#include "Hourbook_Recovery.h"
#include "Hourbook_State.h"
#include "Hourbook_Sync.h"
#include "Hourbook_Undo.h"
#include "Hourbook_common.h"
#include "Hourbook_p_Menu.h"
#include "Hourbook_p_Period.h"
#include "QS_Toolbox.h"
#include "platform/savefile.h"

#define UNSAVED_TITLE "정보"
#define UNSAVED_QUESTION "파일이 저장되지 않았습니다. 저장할까요?"

// The reasons a user can act on get words of their own; the rest keep the system's.
static void Reason_Text(int error, char *out, size_t size) {
    const char *reason = nullptr;
    switch (error) {
    case 0:
        reason = "알 수 없는 오류입니다.";
        break;
    case ENOSPC:
        reason = "디스크에 남은 공간이 없습니다.";
        break;
#ifdef EDQUOT
    case EDQUOT:
        reason = "디스크 사용 한도를 넘었습니다.";
        break;
#endif
    case EFBIG:
        reason = "파일 크기 제한을 넘었습니다.";
        break;
    case EACCES:
    case EPERM:
        reason = "쓰기 권한이 없습니다.";
        break;
    case EROFS:
        reason = "읽기 전용 파일 시스템입니다.";
        break;
    case ENOENT:
    case ENOTDIR:
        reason = "폴더가 없습니다.";
        break;
    case EISDIR:
        reason = "같은 이름의 폴더가 있습니다.";
        break;
    case ENAMETOOLONG:
        reason = "경로가 너무 깁니다.";
        break;
    case EIO:
        reason = "입출력 오류가 났습니다.";
        break;
    default:
        break;
    }
    if (reason != nullptr)
        std::snprintf(out, size, "%s", reason);
    else
        std::snprintf(out, size, "시스템 오류 %d (%s)", error, std::strerror(error));
}

void Save_Failure_Text(const char *what, const char *path, int error, char *out, size_t size) {
    char shown_path[1024];
    if (PathToText(path, shown_path, sizeof shown_path) < 0)
        shown_path[0] = '\0';
    char reason[256];
    Reason_Text(error, reason, sizeof reason);
    std::snprintf(out, size, "%s을 저장하지 못했습니다.\n%s\n이유: %s", what, shown_path, reason);
}

void Day_Saved(void) {
    Set_Modified(0);
    Recovery_Forget();
    History_Reset();
    Show_Saved_Time();
    // A day file was written: an open period window adds it up anew.
    Period_Follow_Main_Window();
}

// Runs a writer and keeps the error number it left behind when it fails.
static int Write_Keeping_Error(int (*writer)(const char *, DAY_RECORD *), const char *path,
                               int *error) {
    int written = writer(path, &hourbook_data);
    *error = written == 1 ? 0 : SaveFileError();
    return written;
}

SAVE_OUTCOME Save_Hourbook_Day(void) {
    SAVE_OUTCOME outcome = {SAVE_NOT_SAVED, ""};
    HOURBOOK_INI_SETTING &s = hourbook_ini_setting;
    if (Question_not_today_proceed() == 0)
        return outcome;
    if (s.DataFilenameOnly[0] == '\0')
        Set_Default_Day_File();

    // A file another device changed since it was read is never replaced unseen.
    if (!Sync_Before_Save())
        return outcome;
    Recovery_Keep_Previous(s.DataFilenameFullPath);
    int day_error = 0;
    int day_written = Write_Keeping_Error(Save_Hourbook_Data, s.DataFilenameFullPath, &day_error);
    char text_path[1024];
    std::snprintf(text_path, sizeof text_path, "%s", s.DataFilenameFullPath);
    QS_change_extension(text_path, ".txt");
    // A day file that was opened under a ".txt" name must not be replaced by its own report.
    if (std::strcmp(text_path, s.DataFilenameFullPath) == 0)
        std::strcat(text_path, ".txt");
    int text_error = 0;
    int text_written = Write_Keeping_Error(Save_Hourbook_TextData, text_path, &text_error);

    if (day_written == 1 && text_written == 1) {
        outcome.result = SAVE_SAVED;
        Day_Saved();
        Sync_After_Save();
        return outcome;
    }
    outcome.result = SAVE_FAILED;
    char part[sizeof outcome.reason];
    if (day_written != 1) {
        Save_Failure_Text("데이터 파일", s.DataFilenameFullPath, day_error, part, sizeof part);
        std::snprintf(outcome.reason, sizeof outcome.reason, "%s", part);
    }
    if (text_written != 1) {
        Save_Failure_Text("텍스트 파일", text_path, text_error, part, sizeof part);
        size_t used = std::strlen(outcome.reason);
        std::snprintf(outcome.reason + used, sizeof outcome.reason - used, "%s%s",
                      used > 0 ? "\n\n" : "", part);
    }
    MessagePopup("정보", outcome.reason);
    return outcome;
}

OFFER_RESULT Offer_Save_First(void) {
    if (hourbook_ini_setting.g_modified != 1)
        return OFFER_NO_CHANGES;
    switch (SaveChangesPopup(UNSAVED_TITLE, UNSAVED_QUESTION)) {
    case VAL_SAVE_ANSWER:
        // Changes that were not written stay, and so does the day shown.
        return Save_Hourbook_Day().result == SAVE_SAVED ? OFFER_SAVED : OFFER_CANCELLED;
    case VAL_DISCARD_ANSWER:
        return OFFER_DISCARDED;
    default:
        return OFFER_CANCELLED;
    }
}
