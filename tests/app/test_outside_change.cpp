// SPDX-License-Identifier: MIT
// The shown day's file when another device writes it too: Save never replaces a change made
// elsewhere and offers the merge first, a change seen with nothing unsaved is read again, a
// sync tool's conflict copy is offered and kept in recovery/ once merged; what a merge takes
// in is never deleted.
#include <QApplication>
#include <QInputMethodEvent>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "Hourbook_INI.h"
#include "Hourbook_Prefs.h"
#include "Hourbook_Recovery.h"
#include "Hourbook_State.h"
#include "Hourbook_Sync.h"
#include "Hourbook_Undo.h"
#include "days/support/day_file_bytes.h"
#include "support/app_fixture.h"
#include "support/test_files.h"

namespace {

using daybytes::header;
using daybytes::item;

// Runs the whole program against real files in the project folder, writing a day's bytes behind
// its back and then checking the record, the popups and what is on disk. One fixture starts each
// case from a saved day with a single item. The other points the data folder preference elsewhere
// before start-up. A change made outside is noticed through a save, a direct call into the sync
// code, or the watcher while the event loop runs. The program's global record and settings and the
// recorded popup calls are shared state, and an answer has to be queued before the step that opens
// its popup.
int32_t at(int h, int m) {
    return h * 3600 + m * 60;
}

// Both strings are compared byte for byte with whole files, so kMine has to match the item SetUp
// adds. Times are seconds since midnight: at(9, 0) is 9 * 3600 = 32400. kTheirs starts at 11:00,
// between the 9:00 item and the 13:00 one the cases add, which fixes its place in a merged record.
const std::string kMine = item(at(9, 0), at(10, 0), "업무", "A사", "mine");
const std::string kTheirs = item(at(11, 0), at(12, 0), "교회", "", "theirs");

class OutsideChange : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // The project folder is the whole test program's: each case starts without the days,
        // copies and kept versions an earlier one left.
        for (const std::string &name : listing(dir))
            if (name.rfind("HB_", 0) == 0)
                std::remove(file(name).c_str());
        // A recovery folder that does not exist yet lists as empty, so the first case passes
        // through here without an error.
        for (const std::string &name : listing(file("recovery")))
            std::remove(file("recovery/" + name).c_str());
        // Starts only after the clean-up; otherwise a day file left by an earlier case could be
        // loaded as the shown day.
        startUp();
        addItem(at(9, 0), at(10, 0), "업무", "A사", "mine");
        save();
        // Pins the starting point of every case here: one item, and 1 as the last header number.
        // Cases that save again expect 2 or 3 there.
        ASSERT_TRUE(testfiles::readAll(dayFile()) == header(10, 2004, 5, 5, 1) + kMine);
        // Forgets popups from the set-up, so that the counts in each case start at zero.
        platform_test::clearPopupCalls();
    }
    static int modified() { return hourbook_ini_setting.g_modified; }
    std::string dayFile() const { return file("HB_20040505.dat"); }
    void save() { choose("mnuFSave"); }
    // What another device's save leaves: the day with an item of its own.
    void writeElsewhere(const std::string &bytes) { testfiles::writeAll(dayFile(), bytes); }
    // Record_Changed goes with the new item so that the record counts as unsaved; the cases rely
    // on modified() being 1 afterwards.
    void addMine(int hour, const char *summary) {
        addItem(at(hour, 0), at(hour, 30), "기타", "", summary);
        Record_Changed();
    }
    std::vector<std::string> summaries() const {
        std::vector<std::string> out;
        for (int i = 0; i < hourbook_data.count; ++i)
            out.push_back(hourbook_data.items[i].summary);
        return out;
    }
    // Gives an empty list for a folder that cannot be opened. Names starting with a dot are left
    // out, which covers "." and ".." as well as hidden temporary files. readdir promises no order,
    // so the names are sorted to make comparisons stable.
    std::vector<std::string> listing(const std::string &folder) const {
        std::vector<std::string> names;
        if (DIR *d = opendir(folder.c_str())) {
            while (const dirent *e = readdir(d))
                if (e->d_name[0] != '.')
                    names.push_back(e->d_name);
            closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // The files recovery/ keeps of merged-away versions.
    std::vector<std::string> merged() const {
        std::vector<std::string> out;
        // The suffix is 7 characters long, and the size test comes first so that size() - 7 cannot
        // wrap around on a shorter name.
        for (const std::string &name : listing(file("recovery")))
            if (name.size() > 7 && name.compare(name.size() - 7, 7, ".merged") == 0)
                out.push_back(name);
        return out;
    }
    // Counts every choice popup since the last clearPopupCalls, not just those of the latest step.
    int choices() const { return static_cast<int>(popupsOf("choice").size()); }
};

TEST_F(OutsideChange, SaveOffersTheMergeInsteadOfReplacingAChangeMadeElsewhere) {
    const std::string elsewhere = header(10, 2004, 5, 5, 2) + kMine + kTheirs;
    writeElsewhere(elsewhere);
    addMine(13, "later");
    ASSERT_TRUE(Sync_Changed_Outside());

    // Declined: nothing written, nothing changed.
    platform_test::queueAnswers({"2"});
    // The dialog is answered inside this call, which is why the answer was queued beforehand.
    save();
    EXPECT_EQ(choices(), 1);
    EXPECT_TRUE(testfiles::readAll(dayFile()) == elsewhere);
    EXPECT_EQ(summaries(), (std::vector<std::string>{"mine", "later"}));
    EXPECT_EQ(modified(), 1);

    // Taken: the merge is the record, still unsaved; the file is still the other device's.
    platform_test::clearPopupCalls();
    platform_test::queueAnswers({"1"});
    save();
    ASSERT_EQ(choices(), 1);
    // The merge view marks where each item comes from: "theirs" is only in the file, "later" only
    // in the record, and "mine" in both.
    const std::string view = popupsOf("choice")[0].text;
    EXPECT_NE(view.find("theirs  [다른 쪽]"), std::string::npos) << view;
    EXPECT_NE(view.find("mine  [양쪽]"), std::string::npos) << view;
    EXPECT_NE(view.find("later  [이쪽]"), std::string::npos) << view;
    EXPECT_TRUE(testfiles::readAll(dayFile()) == elsewhere);
    // The merged record is in order of start time, 9:00, 11:00, 13:00, so "theirs" lands before
    // "later" although it was taken in last.
    EXPECT_EQ(summaries(), (std::vector<std::string>{"mine", "theirs", "later"}));
    EXPECT_EQ(modified(), 1);
    EXPECT_EQ(cell(5, 2), "theirs") << "the table shows the merge";

    // Undo takes the merge back, and the save asks again.
    choose("mnuEUndo");
    EXPECT_EQ(summaries(), (std::vector<std::string>{"mine", "later"}));
    platform_test::clearPopupCalls();
    platform_test::queueAnswers({"2"});
    save();
    EXPECT_EQ(choices(), 1);
    EXPECT_TRUE(testfiles::readAll(dayFile()) == elsewhere);

    // With the merge back, the save goes through and the other version is kept, dated.
    choose("mnuERedo");
    platform_test::clearPopupCalls();
    // No answer is queued: the record now holds both items of the outside file, so there is
    // nothing left to offer.
    save();
    EXPECT_EQ(choices(), 0);
    EXPECT_EQ(modified(), 0);
    // The file merged in carried 2 as its last header number, and the saved one carries 3.
    EXPECT_TRUE(testfiles::readAll(dayFile()) ==
                header(10, 2004, 5, 5, 3) + kMine + kTheirs +
                    daybytes::item(at(13, 0), at(13, 30), "기타", "", "later"));
    const std::vector<std::string> kept = merged();
    ASSERT_EQ(kept.size(), 1u);
    // rfind with position 0 can only match at the very start, so this tests for a prefix: the day
    // file's name, then the date of keeping.
    EXPECT_EQ(kept[0].rfind("HB_20040505.dat.20040505-", 0), 0u) << kept[0];
    EXPECT_TRUE(testfiles::readAll(file("recovery/" + kept[0])) == elsewhere);
    EXPECT_FALSE(Sync_Changed_Outside()) << "the program's own save is no outside change";
}

TEST_F(OutsideChange, AChangeElsewhereThatAddsNothingIsKeptAndSaved) {
    // A sync tool rewrote the same record (the time differs, the bytes the same), then another
    // device's older version holding less than the record.
    writeElsewhere(header(10, 2004, 5, 5, 1) + kMine);
    EXPECT_FALSE(Sync_Changed_Outside()) << "the same bytes are no change";
    // An empty day with a lower header number: its bytes differ, so it is a change, but it has no
    // item the record lacks.
    writeElsewhere(header(10, 2004, 5, 5, 0));
    EXPECT_TRUE(Sync_Changed_Outside());
    addMine(13, "later");
    save();
    // Nothing could be gained from a merge, so the save asks no question, yet the replaced version
    // still goes to recovery/.
    EXPECT_EQ(choices(), 0);
    EXPECT_EQ(modified(), 0);
    ASSERT_EQ(merged().size(), 1u);
    EXPECT_TRUE(testfiles::readAll(file("recovery/" + merged()[0])) == header(10, 2004, 5, 5, 0));
}

TEST_F(OutsideChange, AnUnreadableChangeIsKeptBeforeItIsReplacedOrNotReplacedAtAll) {
    const std::string garbage = "written by something else entirely\n";
    writeElsewhere(garbage);
    addMine(13, "later");
    platform_test::queueAnswers({"no"});
    save();
    // Bytes that do not read as a day cannot be merged, so the question is a plain confirm instead
    // of the merge choice. Answering "no" leaves the file, the unsaved state and recovery/ as they
    // were.
    EXPECT_EQ(popupsOf("confirm").size(), 1u);
    EXPECT_TRUE(testfiles::readAll(dayFile()) == garbage);
    EXPECT_EQ(modified(), 1);
    EXPECT_TRUE(merged().empty());

    platform_test::queueAnswers({"yes"});
    save();
    EXPECT_EQ(modified(), 0);
    // Only the first 31 bytes, the header, are compared here. The number is 2, one above the
    // set-up's save, as the garbage has none to offer.
    EXPECT_TRUE(testfiles::readAll(dayFile()).substr(0, 31) == header(10, 2004, 5, 5, 2));
    ASSERT_EQ(merged().size(), 1u);
    EXPECT_TRUE(testfiles::readAll(file("recovery/" + merged()[0])) == garbage);
}

TEST_F(OutsideChange, WithNothingUnsavedTheDayIsReadAgainAndTheWindowSaysSoQuietly) {
    writeElsewhere(header(10, 2004, 5, 5, 2) + kMine + kTheirs);
    // Called directly, so the case need not wait for the watcher to report the write.
    Sync_File_Changed();
    EXPECT_EQ(summaries(), (std::vector<std::string>{"mine", "theirs"}));
    EXPECT_EQ(modified(), 0);
    EXPECT_TRUE(popups().empty()) << "no question";
    EXPECT_EQ(platform_test::shownText(panelHandle, PANEL_SYNC_NOTE),
              "다른 곳에서 바뀐 내용을 불러왔습니다 09:05");
    EXPECT_EQ(History_Undo_Steps(), 0) << "a day read again starts its own history";

    // A file that does not read (a sync tool's half-written state) changes nothing.
    writeElsewhere("Hourbook Data File");
    Sync_File_Changed();
    EXPECT_EQ(summaries(), (std::vector<std::string>{"mine", "theirs"}));
    EXPECT_EQ(modified(), 0);
}

TEST_F(OutsideChange, TheWatcherSeesAnotherDevicesSaveAndAConflictCopyArriving) {
    // As a sync tool saves: a temporary file renamed over the day's file.
    const std::string temporary = file(".syncthing.HB_20040505.dat.tmp");
    testfiles::writeAll(temporary, header(10, 2004, 5, 5, 2) + kMine + kTheirs);
    // The rename puts a different file under the day's name instead of writing into the old one,
    // so the watcher has to notice a replacement as well as a rewrite.
    ASSERT_EQ(std::rename(temporary.c_str(), dayFile().c_str()), 0);
    // Runs the event loop until the record grows from one item to two, and gives up after 10
    // seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return hourbook_data.count == 2; }, 10000));
    EXPECT_EQ(summaries(), (std::vector<std::string>{"mine", "theirs"}));
    EXPECT_EQ(platform_test::shownText(panelHandle, PANEL_SYNC_NOTE),
              "다른 곳에서 바뀐 내용을 불러왔습니다 09:05");
    EXPECT_TRUE(popups().empty());

    testfiles::writeAll(file("HB_20040505 (conflicted copy 2004-05-05 101500).dat"),
                        header(10, 2004, 5, 5, 1) + kTheirs);
    EXPECT_TRUE(QTest::qWaitFor(
        [] {
            return platform_test::shownText(panelHandle, PANEL_CONFLICTS) == "충돌한 사본 1개 ―";
        },
        10000));
}

// A cell still being typed in when another device's save arrives is the user's latest change,
// not yet in the record: the watcher's reload must neither drop it nor close it unseen. It joins
// the record as an unsaved change, and the merge is offered instead.
TEST_F(OutsideChange, ACellBeingTypedWhenTheFileChangesIsKeptAndTheMergeOffered) {
    // The input method event below goes to whatever object has the focus, so the window has to be
    // active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(platform_test::panelWidget(panelHandle)));
    auto *table =
        qobject_cast<QTableWidget *>(platform_test::controlWidget(panelHandle, PANEL_TABLE));
    ASSERT_NE(table, nullptr);
    // MakePoint takes column then row, counted from 1, while the Qt model index takes row then
    // column from 0: cell (5, 1) here is index(0, 4) below.
    ASSERT_GE(platform_test::clickTableCell(panelHandle, PANEL_TABLE, MakePoint(5, 1)), 0);
    QTest::keyClicks(table, "mine, ");
    QInputMethodEvent word(QString(), {});
    // keyClicks cannot type Hangul, so the word arrives as the commit string of an input method
    // event, appended to the text in the open editor.
    word.setCommitString(QString::fromUtf8(u8"회의"));
    QApplication::sendEvent(QGuiApplication::focusObject(), &word);
    ASSERT_NE(table->indexWidget(table->model()->index(0, 4)), nullptr) << "still being typed";
    // The typed text is not in the record yet, so the modified flag alone would not reveal it.
    ASSERT_EQ(modified(), 0);

    const std::string elsewhere = header(10, 2004, 5, 5, 2) + kMine + kTheirs;
    // Queued before the file is written, because the popup opens by itself while the wait below
    // runs the event loop.
    platform_test::queueAnswers({"1"});
    writeElsewhere(elsewhere);
    ASSERT_TRUE(QTest::qWaitFor([&] { return choices() == 1; }, 10000)) << "no merge offered";
    const std::string view = popupsOf("choice")[0].text;
    EXPECT_NE(view.find("mine, 회의"), std::string::npos) << view;
    std::vector<std::string> got = summaries();
    // Two of the items start at 9:00, so sorting by text keeps the check independent of their
    // order in the record.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"mine", "mine, 회의", "theirs"}))
        << "what was typed, the file's version of that item and the other device's item";
    EXPECT_EQ(modified(), 1);
    EXPECT_EQ(table->indexWidget(table->model()->index(0, 4)), nullptr) << "the edit was ended";
    EXPECT_TRUE(testfiles::readAll(dayFile()) == elsewhere) << "nothing written";
    // The note about a day read again stays empty, since the day was merged and not reloaded.
    EXPECT_EQ(platform_test::shownText(panelHandle, PANEL_SYNC_NOTE), "");
}

// An editor opened and left as it was holds no change: the day is read again as with none open.
TEST_F(OutsideChange, AnEditorOpenedWithoutAChangeLetsTheDayBeReadAgain) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(platform_test::panelWidget(panelHandle)));
    auto *table =
        qobject_cast<QTableWidget *>(platform_test::controlWidget(panelHandle, PANEL_TABLE));
    ASSERT_NE(table, nullptr);
    ASSERT_GE(platform_test::clickTableCell(panelHandle, PANEL_TABLE, MakePoint(5, 1)), 0);
    // F2 opens the editor without altering its text, which is what separates this case from the
    // one before.
    QTest::keyClick(table, Qt::Key_F2);
    ASSERT_NE(table->indexWidget(table->model()->index(0, 4)), nullptr);

    writeElsewhere(header(10, 2004, 5, 5, 2) + kMine + kTheirs);
    ASSERT_TRUE(QTest::qWaitFor([] { return hourbook_data.count == 2; }, 10000));
    EXPECT_EQ(summaries(), (std::vector<std::string>{"mine", "theirs"}));
    EXPECT_EQ(cell(5, 2), "theirs");
    EXPECT_EQ(modified(), 0);
    EXPECT_TRUE(popups().empty());
    EXPECT_EQ(table->indexWidget(table->model()->index(0, 4)), nullptr);
}

TEST_F(OutsideChange, WithUnsavedChangesTheMergeIsOfferedOncePerVersion) {
    addMine(13, "later");
    writeElsewhere(header(10, 2004, 5, 5, 2) + kMine + kTheirs);
    platform_test::queueAnswers({"2"});
    Sync_File_Changed();
    EXPECT_EQ(choices(), 1);
    EXPECT_EQ(summaries(), (std::vector<std::string>{"mine", "later"}));
    // No answer is queued, since the file's bytes are those already declined.
    Sync_File_Changed();
    EXPECT_EQ(choices(), 1) << "the same version is not offered twice";

    // Different bytes make a new version, so the merge is offered again. The count reaches 2
    // because the popups were not cleared in between.
    writeElsewhere(header(10, 2004, 5, 5, 1) + kTheirs);
    platform_test::queueAnswers({"1"});
    Sync_File_Changed();
    EXPECT_EQ(choices(), 2);
    // "mine" stays although the file no longer has it: a merge adds what the record lacks and
    // removes nothing.
    EXPECT_EQ(summaries(), (std::vector<std::string>{"mine", "theirs", "later"}));
    EXPECT_EQ(modified(), 1);
}

TEST_F(OutsideChange, AConflictCopyIsShownMergedAndThenKeptInRecovery) {
    const std::string copyName = "HB_20040505.sync-conflict-20040505-101500-ABCDEFG.dat";
    const std::string copyBytes = header(10, 2004, 5, 5, 2) + kMine + kTheirs;
    testfiles::writeAll(file(copyName), copyBytes);
    // Holds the same bytes as the first copy, so only the date in its name can keep it out of the
    // shown day's count.
    testfiles::writeAll(file("HB_20040504 (conflicted copy 2004-05-04 101500).dat"), copyBytes);
    Sync_Show_Conflicts();
    EXPECT_EQ(platform_test::shownText(panelHandle, PANEL_CONFLICTS), "충돌한 사본 1개 ―")
        << "only the shown day's copies";
    int visible = 0;
    GetCtrlAttribute(panelHandle, PANEL_CONFLICTS_MERGE, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 1);

    platform_test::queueAnswers({"1"});
    click(PANEL_CONFLICTS_MERGE);
    EXPECT_EQ(summaries(), (std::vector<std::string>{"mine", "theirs"}));
    EXPECT_EQ(modified(), 1);
    EXPECT_TRUE(testfiles::exists(file(copyName))) << "nothing moves before the merge is saved";

    save();
    EXPECT_EQ(modified(), 0);
    EXPECT_FALSE(testfiles::exists(file(copyName)));
    ASSERT_EQ(merged().size(), 1u);
    // The kept file's name starts with the copy's full name, including its .dat, followed by a dot
    // and more.
    EXPECT_EQ(merged()[0].rfind(copyName + ".", 0), 0u);
    EXPECT_TRUE(testfiles::readAll(file("recovery/" + merged()[0])) == copyBytes);
    // The variable still holds 1 from the earlier check, so the 0 below has to come from this
    // call.
    GetCtrlAttribute(panelHandle, PANEL_CONFLICTS_MERGE, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 0);
    EXPECT_TRUE(testfiles::exists(file("HB_20040504 (conflicted copy 2004-05-04 101500).dat")));
}

TEST_F(OutsideChange, ACopyWhoseItemsTheRecordLacksStaysWhereItIs) {
    const std::string copyName = "HB_20040505 (conflicted copy 2004-05-05 101500).dat";
    testfiles::writeAll(file(copyName), header(10, 2004, 5, 5, 1) + kTheirs);
    Sync_Show_Conflicts();
    platform_test::queueAnswers({"2"});
    // The merge is declined, so the record saved below still lacks "theirs". That is why the save
    // leaves the copy in place, unlike in the case before.
    click(PANEL_CONFLICTS_MERGE);
    addMine(13, "later");
    save();
    EXPECT_EQ(modified(), 0);
    EXPECT_TRUE(testfiles::exists(file(copyName)));
    EXPECT_TRUE(merged().empty());
    EXPECT_EQ(platform_test::shownText(panelHandle, PANEL_CONFLICTS), "충돌한 사본 1개 ―");
}

class DataFolder : public AppFixture {
protected:
    // The preferences are global and outlive the case, so the folder is cleared lest the next case
    // start up in it.
    void TearDown() override {
        hourbook_prefs.data_folder.clear();
        AppFixture::TearDown();
    }
};

TEST_F(DataFolder, DayFilesAndTheirTextGoThereAndEverythingElseStaysPerDevice) {
    const std::string synced = file("synced-days");
    ASSERT_EQ(mkdir(synced.c_str(), 0700), 0);
    // Set before startUp, which is where the day file's path is worked out from it.
    hourbook_prefs.data_folder = synced;
    startUp();
    EXPECT_EQ(std::string(hourbook_ini_setting.DataFilenameFullPath), synced + "/HB_20040505.dat");
    addItem(at(9, 0), at(10, 0), "업무", "A사", "mine");
    Record_Changed();
    Recovery_Write_Now();
    EXPECT_TRUE(testfiles::exists(file("recovery/HB_20040505.dat.journal")))
        << "the journal stays on this device";
    choose("mnuFSave");
    EXPECT_EQ(hourbook_ini_setting.g_modified, 0);
    DIR *d = opendir(synced.c_str());
    ASSERT_NE(d, nullptr);
    std::vector<std::string> names;
    while (const dirent *e = readdir(d))
        if (e->d_name[0] != '.')
            names.push_back(e->d_name);
    closedir(d);
    std::sort(names.begin(), names.end());
    // The list has to match exactly, so a journal or another visible file written into the synced
    // folder would fail the case.
    EXPECT_EQ(names, (std::vector<std::string>{"HB_20040505.dat", "HB_20040505.txt"}));
    EXPECT_TRUE(testfiles::readAll(synced + "/HB_20040505.dat") ==
                header(10, 2004, 5, 5, 1) + kMine);
    EXPECT_EQ(platform_test::shownText(panelHandle, PANEL_SYNC_NOTE), "");
}

TEST_F(DataFolder, AChosenFolderThatIsNotThereIsNotMadeAndTheWindowSaysSo) {
    // The parent folder is missing too, as when a drive is not attached. Start-up has to fall back
    // to the default folder without creating either one.
    const std::string gone = file("unplugged/days");
    hourbook_prefs.data_folder = gone;
    startUp();
    EXPECT_EQ(std::string(hourbook_ini_setting.DataFilenameFullPath), file("HB_20040505.dat"));
    EXPECT_FALSE(testfiles::exists(gone));
    EXPECT_EQ(platform_test::shownText(panelHandle, PANEL_SYNC_NOTE),
              "데이터 폴더가 없어 기본 폴더를 씁니다: " + gone);
}

// At start-up too, a chosen folder another user could write into is not where the day files
// go.
TEST_F(DataFolder, AChosenFolderOthersMayWriteIntoIsNotUsedAndTheWindowSaysSo) {
    const std::string open = file("open-to-all-days");
    ASSERT_EQ(mkdir(open.c_str(), 0700), 0);
    // mkdir's mode is cut by the umask, for example 0777 to 0755 under 022, so chmod sets the open
    // permissions explicitly.
    ASSERT_EQ(chmod(open.c_str(), 0777), 0);
    hourbook_prefs.data_folder = open;
    startUp();
    EXPECT_EQ(std::string(hourbook_ini_setting.DataFilenameFullPath), file("HB_20040505.dat"));
    EXPECT_EQ(platform_test::shownText(panelHandle, PANEL_SYNC_NOTE),
              "데이터 폴더를 쓰지 않고 기본 폴더를 씁니다 (다른 사용자도 쓸 수 있는 폴더입니다): " +
                  open);
}

} // namespace
