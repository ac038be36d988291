// SPDX-License-Identifier: MIT
// Putting a day in the main window (Show_Day, behind Open, day navigation, New and the journal's
// restore) and what follows a written save (Day_Saved, behind Save and Save As), checked on the
// shown main panel.
#include <cstring>
#include <string>
#include <vector>

#include "Hourbook_DaySave.h"
#include "Hourbook_Recovery.h"
#include "Hourbook_State.h"
#include "Hourbook_Undo.h"
#include "support/app_fixture.h"
#include "support/test_files.h"

namespace {

// Each test starts the program first (startUp).
class ShownDay : public AppFixture {
protected:
    static std::string title() {
        char text[512] = "";
        GetPanelAttribute(panelHandle, ATTR_TITLE, text, sizeof text);
        return text;
    }
    static bool titleMarked() {
        const std::string t = title();
        return t.size() >= 2 && t.compare(t.size() - 2, 2, " *") == 0;
    }
    static std::string shown(int control) { return platform_test::shownText(panelHandle, control); }

    // Today's record with one edited item and its journal written: what a day being worked on
    // leaves behind when another is shown.
    void workOnToday() {
        click(PANEL_CMD_APPEND);
        type(5, 1, "today");
        ASSERT_EQ(hourbook_ini_setting.g_modified, 1);
        Recovery_Write_Now();
        ASSERT_TRUE(testfiles::exists(todaysJournal()));
    }
    std::string todaysJournal() const { return file("recovery/HB_20040505.dat.journal"); }
};

struct ShowCase {
    const char *name;
    const char *path; // relative to the project directory; nullptr: the record date's own file
    int unsaved;
};

std::ostream &operator<<(std::ostream &os, const ShowCase &c) {
    return os << c.name;
}

class ShowDay : public ShownDay, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(ShowDay, PutsTheRecordInTheWindowAndLetsTheShownDayGo) {
    const ShowCase &c = GetParam();
    startUp();
    workOnToday();
    Show_Saved_Time();
    ASSERT_NE(shown(PANEL_SAVED), "");
    // The report panel is up: it follows the shown day.
    DisplayPanel(pDisplay);
    Write_Result(0, nullptr);

    std::vector<TASK_ITEM> items(2);
    std::memset(items.data(), 0, items.size() * sizeof(TASK_ITEM));
    items[0].start = 3600;
    items[0].end = 7200;
    std::strcpy(items[0].category, "업무");
    std::strcpy(items[0].summary, "first");
    items[1].start = 7200;
    items[1].end = -1;
    std::strcpy(items[1].category, "가정");
    std::strcpy(items[1].summary, "second");
    DAY_RECORD day = hourbook_data;
    day.items = items.data();
    day.count = 2;
    day.year = 2004;
    day.month = 5;
    day.day = 3;
    const std::string path = c.path != nullptr ? file(c.path) : file("HB_20040503.dat");
    const std::string name = path.substr(path.find_last_of('/') + 1);

    Show_Day(&day, c.path != nullptr ? path.c_str() : nullptr, c.unsaved);

    ASSERT_EQ(rows(), 2);
    EXPECT_EQ(cell(5, 1), "first");
    EXPECT_EQ(cell(3, 2), "가정");
    EXPECT_EQ(cell(2, 2), "--:--");
    EXPECT_EQ(hourbook_data.count, 2);
    EXPECT_EQ(hourbook_data.day, 3);
    EXPECT_EQ(shown(PANEL_FILEDATE), "2004년 5월 3일");
    EXPECT_EQ(std::string(hourbook_ini_setting.DataFilenameFullPath), path);
    EXPECT_EQ(std::string(hourbook_ini_setting.DataFilenameOnly), name);
    EXPECT_EQ(shown(PANEL_FILENAME), name);
    EXPECT_EQ(shown(PANEL_SAVED), "") << "the save time belonged to the day let go";
    EXPECT_EQ(hourbook_ini_setting.g_modified, c.unsaved);
    EXPECT_EQ(titleMarked(), c.unsaved == 1) << title();
    EXPECT_EQ(History_Undo_Steps(), 0) << "no undo leads back into the day let go";
    EXPECT_FALSE(testfiles::exists(todaysJournal())) << "the day let go takes its journal along";
    const std::string report = platform_test::shownText(pDisplay, P_DISP_TEXTBOX);
    EXPECT_NE(report.find("first"), std::string::npos) << report;
    EXPECT_EQ(report.find("today"), std::string::npos) << report;

    // An edit and its undo: a restored record never comes to look saved, a read one does.
    type(4, 1, "T");
    ASSERT_EQ(History_Undo_Steps(), 1);
    choose("mnuEUndo");
    EXPECT_EQ(cell(4, 1), "");
    EXPECT_EQ(hourbook_ini_setting.g_modified, c.unsaved);
}

const ShowCase kShowCases[] = {
    {"ReadFromItsFile", "HB_20040503.dat", 0},
    {"ReadFromAFileOfAnotherName", "other.dat", 0},
    {"TheDatesOwnFile", nullptr, 0},
    {"RestoredUnsaved", "HB_20040503.dat", 1},
};

INSTANTIATE_TEST_SUITE_P(, ShowDay, ::testing::ValuesIn(kShowCases), apptest::CaseName());

TEST_F(ShownDay, NewDayShowsAnEmptyTodayNamedAfterTodaysFile) {
    startUp();
    workOnToday();
    Start_New_Day();
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(hourbook_data.count, 0);
    EXPECT_EQ(std::string(hourbook_ini_setting.DataFilenameFullPath), file("HB_20040505.dat"));
    EXPECT_EQ(shown(PANEL_FILENAME), "HB_20040505.dat");
    EXPECT_EQ(hourbook_ini_setting.g_modified, 0);
    EXPECT_FALSE(titleMarked());
    EXPECT_FALSE(testfiles::exists(todaysJournal()));
}

TEST_F(ShownDay, DaySavedEndsTheUnsavedStateOfTheDayShown) {
    startUp();
    workOnToday();
    ASSERT_TRUE(titleMarked());
    ASSERT_EQ(History_Undo_Steps(), 2);
    ASSERT_EQ(shown(PANEL_SAVED), "");

    Day_Saved();

    EXPECT_EQ(hourbook_ini_setting.g_modified, 0);
    EXPECT_FALSE(titleMarked()) << title();
    EXPECT_FALSE(testfiles::exists(todaysJournal()));
    EXPECT_EQ(History_Undo_Steps(), 0) << "the saved record is where the history starts";
    EXPECT_EQ(shown(PANEL_SAVED), "저장됨 09:05");
    EXPECT_EQ(cell(5, 1), "today") << "the record shown stays";
}

} // namespace
