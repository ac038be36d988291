// SPDX-License-Identifier: MIT
// The recovery journal, the start-up offer and the previous version of a replaced day file,
// driven as a user drives the program: real clicks, cell edits and menu items on the shown
// main panel, ticks of the real timer controls, popups answered through the test seam.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "Hourbook_JournalWriter.h"
#include "Hourbook_Recovery.h"
#include "Hourbook_Session.h"
#include "Hourbook_Undo.h"
#include "days/support/day_file_bytes.h"
#include "platform/session.h"
#include "support/app_fixture.h"
#include "support/program_run.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;
using daybytes::header;

class Recovery : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        if (HasFatalFailure())
            return;
        startUp();
    }

    std::string dayFile() const { return file("HB_20040505.dat"); }
    std::string journal() const { return file("recovery/HB_20040505.dat.journal"); }
    std::string previous() const { return file("recovery/HB_20040505.dat.prev"); }

    // The clock's tick, and the tick of the journal timer that a change starts; each then
    // lets the journal's writer thread finish what the tick handed it.
    static void tick() {
        ASSERT_EQ(platform_test::fireTimer(panelHandle, PANEL_TIMER), 0);
        ASSERT_TRUE(Recovery_Wait_Written(kWriterMs));
    }
    static void journalTick() {
        ASSERT_EQ(platform_test::fireTimer(panelHandle, PANEL_JOURNAL_TIMER), 0)
            << "the journal timer is not running";
        ASSERT_TRUE(Recovery_Wait_Written(kWriterMs));
    }
    static constexpr int kWriterMs = 5000;
    static bool journalTimerRunning() {
        return platform_test::timerInterval(panelHandle, PANEL_JOURNAL_TIMER) >= 0;
    }

    // What the file at path holds as a day file, as the program's reader reads it; empty when
    // it does not read.
    static std::string dayFileBytes(const std::string &path) {
        DAY_RECORD read{};
        std::vector<TASK_ITEM> items(HOURBOOK_CAPACITY);
        read.capacity = HOURBOOK_CAPACITY;
        read.items = items.data();
        if (Open_Hourbook_Data(path.c_str(), &read) != 1)
            return "";
        return recordBytes(read);
    }
    static std::string recordBytes(const DAY_RECORD &r) {
        std::string out = header(10, r.year, r.month, r.day, r.count);
        for (int i = 0; i < r.count; ++i)
            out += std::string(reinterpret_cast<const char *>(&r.items[i]), sizeof(TASK_ITEM));
        return out;
    }

    // Puts a file in place with a given age, so "newer than its day file" does not hang on the
    // file system's clock granularity.
    void place(const std::string &path, const std::string &bytes, int secondsAgo) const {
        fs::create_directories(fs::path(path).parent_path());
        testfiles::writeAll(path, bytes);
        fs::last_write_time(path,
                            fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
    }

    static ino_t inode(const std::string &path) {
        struct stat st {};
        return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    }
};

struct EditCase {
    const char *name;
    void (*edit)();
};

// Every kind of change to the record starts the journal timer, and its tick writes the
// record; the clock's tick in between leaves the write to it, so the change costs one write.
TEST_F(Recovery, EveryKindOfEditStartsTheJournalTimerWhoseTickWritesTheRecord) {
    const EditCase cases[] = {
        {"append", [] { click(PANEL_CMD_APPEND); }},
        {"stamp start",
         [] {
             apptest::pinTime(10, 11, 0);
             click(PANEL_CMD_START);
         }},
        {"stamp end",
         [] {
             apptest::pinTime(10, 42, 0);
             click(PANEL_CMD_STOP);
         }},
        {"cell edit", [] { type(5, 1, "회의 준비"); }},
        {"second append", [] { click(PANEL_CMD_APPEND); }},
        {"delete", [] { click(PANEL_CMD_DELETE); }},
        {"undo", [] { choose("mnuEUndo"); }},
        {"redo", [] { choose("mnuERedo"); }},
    };
    for (const EditCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = testfiles::exists(journal()) ? dayFileBytes(journal()) : "";
        c.edit();
        ASSERT_EQ(hourbook_ini_setting.g_modified, 1);
        const int wait = platform_test::timerInterval(panelHandle, PANEL_JOURNAL_TIMER);
        EXPECT_GT(wait, 0) << "the change started the journal timer";
        EXPECT_LE(wait, 250) << "a quarter of a second at most, well within the second allowed";
        tick();
        EXPECT_EQ(testfiles::exists(journal()) ? dayFileBytes(journal()) : "", before)
            << "nothing is written before the journal timer's tick";
        journalTick();
        EXPECT_EQ(dayFileBytes(journal()), recordBytes(hourbook_data));
        EXPECT_FALSE(journalTimerRunning()) << "one tick a change";
    }
    EXPECT_EQ(hourbook_data.count, 1);
    EXPECT_STREQ(hourbook_data.items[0].summary, "회의 준비");
    EXPECT_TRUE(popupsOf("message").empty());
}

TEST_F(Recovery, ABurstOfEditsCostsOneWriteAndNothingTicksWhileNothingChanges) {
    EXPECT_FALSE(journalTimerRunning()) << "a fresh day has nothing to journal";
    click(PANEL_CMD_APPEND);
    const int wait = platform_test::timerInterval(panelHandle, PANEL_JOURNAL_TIMER);
    type(3, 1, "업무");
    type(4, 1, "A");
    EXPECT_EQ(platform_test::timerInterval(panelHandle, PANEL_JOURNAL_TIMER), wait)
        << "later edits of the burst do not put the write off";
    journalTick();
    const ino_t written = inode(journal());
    ASSERT_NE(written, 0u);
    EXPECT_EQ(dayFileBytes(journal()), recordBytes(hourbook_data));
    // Every write replaces the file through a new one, so an unchanged inode means no write.
    tick();
    tick();
    EXPECT_EQ(inode(journal()), written);
    EXPECT_FALSE(journalTimerRunning());
    type(4, 1, "B");
    journalTick();
    EXPECT_NE(inode(journal()), written);
}

// With the clock stopped, the journal timer alone brings an edit to the journal within the
// second, through the real event loop.
TEST_F(Recovery, AnEditReachesTheJournalWithinASecondWithoutTheClock) {
    ASSERT_EQ(SetCtrlAttribute(panelHandle, PANEL_TIMER, ATTR_ENABLED, 0), 0);
    ASSERT_LT(platform_test::timerInterval(panelHandle, PANEL_TIMER), 0);
    QElapsedTimer since;
    since.start();
    click(PANEL_CMD_APPEND);
    type(5, 1, "burst");
    EXPECT_FALSE(testfiles::exists(journal())) << "the write waits for the burst";

    bool late = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&late] { late = true; });
    deadline.start(1000);
    while (!late && journalTimerRunning())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ASSERT_TRUE(Recovery_Wait_Written(kWriterMs));
    EXPECT_LT(since.elapsed(), 1000) << "on the disk within the second";
    EXPECT_EQ(dayFileBytes(journal()), recordBytes(hourbook_data));
    EXPECT_STREQ(hourbook_data.items[0].summary, "burst");
}

// The journal timer's tick hands the record to the writer thread and returns at once, however
// long the disk takes; an edit made meanwhile replaces the write still waiting, and the
// journal ends up holding the newest record.
TEST_F(Recovery, TheWindowNeverWaitsForTheJournalAndTheNewestRecordLands) {
    // Holds the writer as a disk that takes its time would, and lets go however the test ends.
    struct Held {
        std::promise<void> started;
        std::promise<void> release;
        bool released = false;
        void letGo() {
            if (!released)
                release.set_value();
            released = true;
        }
        ~Held() { letGo(); }
    } held;
    std::shared_future<void> released = held.release.get_future().share();
    std::future<void> started = held.started.get_future();
    Journal_Writer_Post([&held, released] {
        held.started.set_value();
        released.wait();
        return true;
    });
    ASSERT_EQ(started.wait_for(std::chrono::seconds(10)), std::future_status::ready);

    click(PANEL_CMD_APPEND);
    type(5, 1, "first");
    ASSERT_EQ(platform_test::fireTimer(panelHandle, PANEL_JOURNAL_TIMER), 0);
    type(5, 1, "second");
    ASSERT_EQ(platform_test::fireTimer(panelHandle, PANEL_JOURNAL_TIMER), 0);
    EXPECT_FALSE(testfiles::exists(journal())) << "nothing written while the disk is busy";
    EXPECT_FALSE(Recovery_Wait_Written(20));

    held.letGo();
    ASSERT_TRUE(Recovery_Wait_Written(kWriterMs));
    EXPECT_EQ(dayFileBytes(journal()), recordBytes(hourbook_data));
    EXPECT_STREQ(hourbook_data.items[0].summary, "second");
}

TEST_F(Recovery, TheJournalHoldsTheRecordInTheDayFileFormatAndNamesItsDayFile) {
    apptest::pinTime(9, 30, 0);
    click(PANEL_CMD_APPEND);
    type(5, 1, "summary");
    journalTick();
    EXPECT_EQ(testfiles::readAll(journal()),
              header(10, 2004, 5, 5, 1) +
                  daybytes::item(9 * 3600 + 30 * 60, -1, "", "", "summary", " "));
    EXPECT_EQ(testfiles::readAll(journal() + ".path"), dayFile() + "\n");
    struct stat st {};
    ASSERT_EQ(stat(file("recovery").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "the folder is the user's alone";
}

struct EndCase {
    const char *name;
    void (*end)();
};

// Whenever the changes are saved or dropped on purpose, the journal goes.
TEST_F(Recovery, TheJournalIsRemovedOnceNothingIsUnsaved) {
    const EndCase cases[] = {
        {"save", [] { choose("mnuFSave"); }},
        {"save as",
         [] {
             platform_test::queueAnswers({testfiles::tempDir() + "/other.dat"});
             choose("mnuFSaveAs");
         }},
        {"new, answering 저장 안 함",
         [] {
             platform_test::queueAnswers({"discard"});
             choose("mnuFNew");
         }},
        {"undo back to the saved record, then the journal timer's tick",
         [] {
             choose("mnuEUndo");
             journalTick();
         }},
    };
    for (const EndCase &c : cases) {
        SCOPED_TRACE(c.name);
        click(PANEL_CMD_APPEND);
        journalTick();
        ASSERT_TRUE(testfiles::exists(journal()));
        c.end();
        EXPECT_EQ(hourbook_ini_setting.g_modified, 0);
        EXPECT_FALSE(testfiles::exists(journal()));
        EXPECT_FALSE(testfiles::exists(journal() + ".path"));
    }
}

TEST_F(Recovery, ClosingWithoutSavingRemovesTheJournalAndClosingWithSavingToo) {
    struct Case {
        const char *answer;
        bool saved;
    } const cases[] = {{"discard", false}, {"save", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        click(PANEL_CMD_APPEND);
        journalTick();
        ASSERT_TRUE(testfiles::exists(journal()));
        platform_test::queueAnswers({c.answer});
        ASSERT_EQ(platform_test::closeWindow(panelHandle), 0);
        EXPECT_FALSE(testfiles::exists(journal()));
        EXPECT_EQ(testfiles::exists(dayFile()), c.saved);
        RunUserInterface(); // takes the quit the close asked for
    }
}

TEST_F(Recovery, StartUpOffersANewerJournalAndRestoreShowsItUnsaved) {
    const std::string saved =
        header(10, 2004, 5, 5, 1) + daybytes::item(3600, 7200, "업무", "", "old");
    const std::string unsaved = header(10, 2004, 5, 5, 2) +
                                daybytes::item(3600, 7200, "업무", "", "old") +
                                daybytes::item(7200, -1, "가정", "T", "new", "details");
    place(dayFile(), saved, 60);
    place(journal(), unsaved, 10);
    startUp();
    ASSERT_EQ(hourbook_data.count, 1) << "today's file was read first";

    platform_test::clearPopupCalls();
    platform_test::queueAnswers({"1"});
    Recovery_Offer_At_Start();

    const auto offers = popupsOf("choice");
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].title, "복구");
    EXPECT_NE(offers[0].text.find("2004년 5월 5일, 항목 2개"), std::string::npos) << offers[0].text;
    EXPECT_NE(offers[0].text.find("HB_20040505.dat"), std::string::npos);
    EXPECT_EQ(recordBytes(hourbook_data), unsaved);
    EXPECT_EQ(hourbook_ini_setting.g_modified, 1);
    EXPECT_EQ(std::string(hourbook_ini_setting.DataFilenameFullPath), dayFile());
    ASSERT_EQ(rows(), 2);
    EXPECT_EQ(cell(5, 2), "new");
    EXPECT_EQ(cell(4, 2), "T");
    EXPECT_EQ(cell(2, 2), "--:--");
    EXPECT_EQ(testfiles::readAll(dayFile()), saved) << "the user still chooses to save";
    EXPECT_EQ(History_Undo_Steps(), 0) << "no undo leads back to a record that looks saved";
    char title[512] = "";
    GetPanelAttribute(panelHandle, ATTR_TITLE, title, sizeof title);
    EXPECT_EQ(std::string(title).substr(std::strlen(title) - 2), " *") << "the unsaved mark";

    // The journal is this record already; it stays until a save.
    const ino_t journaled = inode(journal());
    if (journalTimerRunning())
        journalTick();
    tick();
    EXPECT_EQ(inode(journal()), journaled);
    choose("mnuFSave");
    EXPECT_EQ(testfiles::readAll(dayFile()), unsaved);
    EXPECT_FALSE(testfiles::exists(journal()));
}

struct OfferCase {
    const char *name;
    int dayFileAge; // seconds; -1: no day file
    int journalAge;
    const char *answer;
    bool offered;
    bool restored;
    bool journalKept;
};

TEST_F(Recovery, WhichJournalsAreOfferedAndWhatEachAnswerDoes) {
    const OfferCase cases[] = {
        {"no day file, restore", -1, 10, "1", true, true, true},
        {"newer, discard", 60, 10, "2", true, false, false},
        {"newer, box closed: decide later", 60, 10, "", true, false, true},
        {"older than its day file", 10, 60, "1", false, false, true},
    };
    const std::string saved = header(10, 2004, 5, 5, 0);
    const std::string unsaved =
        header(10, 2004, 5, 5, 1) + daybytes::item(60, 120, "", "", "journaled");
    for (const OfferCase &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(dayFile());
        if (c.dayFileAge >= 0)
            place(dayFile(), saved, c.dayFileAge);
        place(journal(), unsaved, c.journalAge);
        startUp();
        platform_test::clearPopupCalls();
        platform_test::queueAnswers({c.answer});
        Recovery_Offer_At_Start();
        EXPECT_EQ(popupsOf("choice").size(), c.offered ? 1u : 0u);
        EXPECT_EQ(recordBytes(hourbook_data) == unsaved, c.restored);
        EXPECT_EQ(hourbook_ini_setting.g_modified, c.restored ? 1 : 0);
        EXPECT_EQ(testfiles::exists(journal()), c.journalKept);
        Recovery_Forget();
        hourbook_ini_setting.g_modified = 0;
    }
}

TEST_F(Recovery, AJournalLeftForLaterIsSetAsideNotOverwrittenByNewEdits) {
    const std::string unsaved = header(10, 2004, 5, 5, 1) + daybytes::item(60, 120, "", "", "left");
    place(journal(), unsaved, 10);
    startUp();
    platform_test::queueAnswers({""});
    Recovery_Offer_At_Start();
    click(PANEL_CMD_APPEND);
    journalTick();
    EXPECT_EQ(testfiles::readAll(journal() + ".old"), unsaved);
    EXPECT_EQ(dayFileBytes(journal()), recordBytes(hourbook_data));
}

struct DamagedCase {
    const char *name;
    std::string bytes;
};

TEST_F(Recovery, ADamagedJournalIsMovedAsideAndReportedOnce) {
    const DamagedCase cases[] = {
        {"empty", ""},
        {"not a day file", "Hourbook Text Data File version 1.0\n"},
        {"other version", header(11, 2004, 5, 5, 0)},
        {"cut inside an item", header(10, 2004, 5, 5, 2) + daybytes::item(60, 120, "", "", "a") +
                                   daybytes::item(60, 120, "", "", "b").substr(0, 400)},
        {"count past a day", header(10, 2004, 5, 5, 101)},
    };
    for (const DamagedCase &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(file("recovery"));
        place(journal(), c.bytes, 10);
        startUp();
        const std::string shown = recordBytes(hourbook_data);
        for (int start = 0; start < 2; ++start) {
            platform_test::clearPopupCalls();
            Recovery_Offer_At_Start();
            EXPECT_TRUE(popupsOf("choice").empty());
            const auto messages = popupsOf("message");
            ASSERT_EQ(messages.size(), start == 0 ? 1u : 0u) << "start " << start;
            if (start == 0) {
                EXPECT_NE(messages[0].text.find("HB_20040505.dat.journal.damaged"),
                          std::string::npos)
                    << "the report says where the file went";
            }
        }
        EXPECT_FALSE(testfiles::exists(journal()));
        EXPECT_EQ(testfiles::readAll(journal() + ".damaged"), c.bytes) << "never deleted";
        EXPECT_EQ(recordBytes(hourbook_data), shown) << "never loaded half";
        EXPECT_EQ(hourbook_ini_setting.g_modified, 0);
    }
    // A second damaged journal of the same name keeps the first one set aside.
    place(journal(), "x", 10);
    Recovery_Offer_At_Start();
    EXPECT_EQ(testfiles::readAll(journal() + ".damaged"), cases[4].bytes);
    EXPECT_EQ(testfiles::readAll(journal() + ".damaged.2"), "x");
}

TEST_F(Recovery, ASaveThatReplacesADayFileKeepsThePreviousVersionByteForByte) {
    // Bytes after a text's terminator carry no meaning, and a reader may not keep them: the
    // previous version is a copy of the file, not of what was read from it.
    std::string before = header(10, 2004, 5, 5, 1) + daybytes::item(60, 120, "업무", "", "first");
    before[31 + 8 + 10] = 'x';
    place(dayFile(), before, 60);
    startUp();
    click(PANEL_CMD_APPEND);
    choose("mnuFSave");
    EXPECT_EQ(testfiles::readAll(previous()), before);
    const std::string second = testfiles::readAll(dayFile());

    // Saving what the file already holds replaces nothing worth keeping: the one previous
    // version stays the real one.
    choose("mnuFSave");
    EXPECT_EQ(testfiles::readAll(previous()), before);

    type(5, 2, "changed");
    choose("mnuFSave");
    EXPECT_EQ(testfiles::readAll(previous()), second);
}

TEST_F(Recovery, SaveAsOverAnExistingFileKeepsItsPreviousVersion) {
    const std::string other = file("elsewhere.dat");
    const std::string before = header(10, 2003, 1, 2, 0);
    place(other, before, 60);
    click(PANEL_CMD_APPEND);
    platform_test::queueAnswers({other});
    choose("mnuFSaveAs");
    EXPECT_EQ(testfiles::readAll(file("recovery/elsewhere.dat.prev")), before);
    EXPECT_EQ(dayFileBytes(other), recordBytes(hourbook_data));
}

TEST_F(Recovery, AJournalThatCannotBeWrittenIsShownOnceInTheWindowAndTriedAgain) {
    // A file where the folder should be: nothing can be written into it.
    testfiles::writeAll(file("recovery"), "in the way");
    click(PANEL_CMD_APPEND);
    journalTick();
    EXPECT_FALSE(journalTimerRunning()) << "the retries come with the clock";
    for (int i = 0; i < 5; ++i)
        tick();
    EXPECT_TRUE(platform_test::popupCalls().empty()) << "no popup, let alone one a tick";
    int visible = 0;
    GetCtrlAttribute(panelHandle, PANEL_RECOVERY_STATUS, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 1);
    EXPECT_NE(platform_test::shownText(panelHandle, PANEL_RECOVERY_STATUS).find("복구 파일"),
              std::string::npos);

    // Editing goes on meanwhile and fails the same way; the clock's next tick after the way is
    // clear writes everything.
    type(5, 1, "still typing");
    journalTick();
    fs::remove(file("recovery"));
    tick();
    EXPECT_EQ(dayFileBytes(journal()), recordBytes(hourbook_data));
    GetCtrlAttribute(panelHandle, PANEL_RECOVERY_STATUS, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 0);
}

TEST_F(Recovery, TheFolderFollowsTheSettingsFile) {
    const std::string settings = file("config");
    fs::create_directories(settings);
    std::snprintf(hourbook_ini_setting.ini_pathname, sizeof hourbook_ini_setting.ini_pathname,
                  "%s/Hourbook.ini", settings.c_str());
    EXPECT_EQ(Recovery_Folder(), settings + "/recovery");
    click(PANEL_CMD_APPEND);
    journalTick();
    EXPECT_TRUE(testfiles::exists(settings + "/recovery/HB_20040505.dat.journal"));
    EXPECT_FALSE(testfiles::exists(journal()));
}

TEST_F(Recovery, ALogoutThatMayBeCancelledKeepsJournalAndSettingsAndRunsOn) {
    click(PANEL_CMD_APPEND);
    type(5, 1, "before the logout");
    Hourbook_Session_End(SESSION_SAVING);
    EXPECT_EQ(dayFileBytes(journal()), recordBytes(hourbook_data)) << "written at once, no tick";
    EXPECT_FALSE(journalTimerRunning()) << "nothing left for it to write";
    EXPECT_TRUE(testfiles::exists(file("Hourbook.ini")));
    // Still running: the next save removes the journal as ever.
    choose("mnuFSave");
    EXPECT_FALSE(testfiles::exists(journal()));
}

TEST_F(Recovery, ASessionThatEndsWritesTheJournalAndNoAnswerOnTheWayOutRemovesIt) {
    click(PANEL_CMD_APPEND);
    type(5, 1, "before the end");
    Hourbook_Session_End(SESSION_ENDING);
    EXPECT_EQ(dayFileBytes(journal()), recordBytes(hourbook_data)) << "written at once, no tick";
    EXPECT_EQ(RunUserInterface(), 0) << "the event loop was told to end";
    // A close question closed on the way out may answer anything; the journal stays.
    platform_test::queueAnswers({"discard"});
    ASSERT_EQ(platform_test::closeWindow(panelHandle), 0);
    EXPECT_EQ(dayFileBytes(journal()), recordBytes(hourbook_data));
}

// A journal restores only to the day file its own name names, in the data folder or in the
// folder a day file was last opened from; a `.path` file that says anything else is not
// believed: the journal is set aside and reported, and nothing is ever written where it points.
struct OwnerCase {
    const char *name;
    const char *journalName; // in recovery/
    std::string owner;       // the .path file's bytes; "-" for a link to a file outside
    bool offered;
    bool fullPathShown;
};

TEST_F(Recovery, AJournalRestoresOnlyToItsOwnDayFileInTheProgramsFolders) {
    const std::string outside = file("elsewhere");
    const std::string opened = file("opened");
    fs::create_directories(outside);
    fs::create_directories(opened);
    const std::string precious = outside + "/precious.cfg";
    const OwnerCase cases[] = {
        {"no .path: the data folder", "HB_20040505.dat.journal", "", true, false},
        {"the data folder named", "HB_20040505.dat.journal", dayFile() + "\n", true, false},
        {"the folder last opened from", "HB_20040505.dat.journal", opened + "/HB_20040505.dat\n",
         true, true},
        {"another file outside", "HB_20040505.dat.journal", precious + "\n", false, false},
        {"its own name outside", "HB_20040505.dat.journal", outside + "/HB_20040505.dat\n", false,
         false},
        {"another day in the data folder", "HB_20040505.dat.journal",
         file("HB_20040506.dat") + "\n", false, false},
        {"relative", "HB_20040505.dat.journal", "HB_20040505.dat\n", false, false},
        {"two lines", "HB_20040505.dat.journal", dayFile() + "\n" + precious + "\n", false, false},
        {"larger than a path", "HB_20040505.dat.journal", std::string(1 << 20, '/'), false, false},
        {"a link", "HB_20040505.dat.journal", "-", false, false},
        {"not a day file's journal", "precious.cfg.journal", precious + "\n", false, false},
    };
    const std::string unsaved =
        header(10, 2004, 5, 5, 1) + daybytes::item(60, 120, "", "", "planted");
    for (const OwnerCase &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(file("recovery"));
        testfiles::writeAll(precious, "precious");
        const std::string journal = file(std::string("recovery/") + c.journalName);
        place(journal, unsaved, 10);
        if (c.owner == "-")
            ASSERT_EQ(symlink(precious.c_str(), (journal + ".path").c_str()), 0);
        else if (!c.owner.empty())
            testfiles::writeAll(journal + ".path", c.owner);
        startUp();
        std::snprintf(hourbook_ini_setting.WorkDir, sizeof hourbook_ini_setting.WorkDir, "%s",
                      opened.c_str());
        platform_test::clearPopupCalls();
        platform_test::queueAnswers({"1"});
        Recovery_Offer_At_Start();

        const auto offers = popupsOf("choice");
        ASSERT_EQ(offers.size(), c.offered ? 1u : 0u);
        if (c.offered) {
            // The offer names the day file: its full path when it is not in the data folder.
            if (c.fullPathShown)
                EXPECT_NE(offers[0].text.find("\n" + opened + "/HB_20040505.dat\n"),
                          std::string::npos)
                    << offers[0].text;
            else
                EXPECT_NE(offers[0].text.find("\nHB_20040505.dat\n"), std::string::npos)
                    << offers[0].text;
            EXPECT_EQ(recordBytes(hourbook_data), unsaved);
            choose("mnuFSave");
            const std::string target = c.fullPathShown ? opened + "/HB_20040505.dat" : dayFile();
            EXPECT_EQ(testfiles::readAll(target), unsaved);
        } else {
            const auto messages = popupsOf("message");
            ASSERT_EQ(messages.size(), 1u) << "set aside and reported";
            EXPECT_NE(messages[0].text.find(std::string(c.journalName) + ".damaged"),
                      std::string::npos)
                << messages[0].text;
            EXPECT_TRUE(testfiles::exists(journal + ".damaged"));
            EXPECT_FALSE(testfiles::exists(journal));
            EXPECT_EQ(hourbook_ini_setting.g_modified, 0) << "nothing restored";
            choose("mnuFSave");
        }
        EXPECT_EQ(testfiles::readAll(precious), "precious") << "never written";
        EXPECT_FALSE(testfiles::exists(outside + "/precious.txt"));
        EXPECT_FALSE(testfiles::exists(outside + "/HB_20040505.dat"));
        Recovery_Forget();
        fs::remove(dayFile());
        fs::remove(file("HB_20040505.txt"));
        fs::remove(opened + "/HB_20040505.dat");
        hourbook_ini_setting.g_modified = 0;
    }
}

// A journal left for later (the question closed at start-up) is set aside by the first edit of
// its day; it is offered at every start, with its day and item count, until the user restores
// or discards it, also after that day was saved with other items.
TEST_F(Recovery, AJournalLeftForLaterIsOfferedAgainUntilRestoredOrDiscarded) {
    const std::string left = header(10, 2004, 5, 5, 2) +
                             daybytes::item(60, 120, "", "", "yesterday's text") +
                             daybytes::item(120, 180, "", "", "more of it");
    place(journal(), left, 10);
    startUp();
    platform_test::queueAnswers({""});
    Recovery_Offer_At_Start();
    click(PANEL_CMD_APPEND);
    journalTick();
    choose("mnuFSave");
    ASSERT_TRUE(testfiles::exists(journal() + ".old"));

    for (const char *answer : {"", "1"}) {
        SCOPED_TRACE(std::string("answered \"") + answer + "\"");
        startUp();
        platform_test::clearPopupCalls();
        platform_test::queueAnswers({answer});
        Recovery_Offer_At_Start();
        const auto offers = popupsOf("choice");
        ASSERT_EQ(offers.size(), 1u);
        EXPECT_NE(offers[0].text.find("2004년 5월 5일, 항목 2개"), std::string::npos)
            << offers[0].text;
        EXPECT_NE(offers[0].text.find("미루어"), std::string::npos) << offers[0].text;
    }
    EXPECT_EQ(recordBytes(hourbook_data), left) << "restored";
    EXPECT_FALSE(testfiles::exists(journal() + ".old")) << "it is the day's journal again";
    EXPECT_EQ(testfiles::readAll(journal()), left);
    choose("mnuFSave");
    EXPECT_FALSE(testfiles::exists(journal()));

    startUp();
    platform_test::clearPopupCalls();
    Recovery_Offer_At_Start();
    EXPECT_TRUE(popupsOf("choice").empty()) << "nothing is left the day file lacks";
}

// Left for later, then the day saved without a single edit: the journal still holds what the
// day file lacks and is offered at the next start.
TEST_F(Recovery, AJournalLeftForLaterSurvivesASaveWithoutEdits) {
    const std::string left = header(10, 2004, 5, 5, 1) + daybytes::item(60, 120, "", "", "left");
    place(dayFile(), header(10, 2004, 5, 5, 0), 60);
    place(journal(), left, 10);
    startUp();
    platform_test::queueAnswers({""});
    Recovery_Offer_At_Start();
    choose("mnuFSave");
    EXPECT_EQ(testfiles::readAll(journal() + ".old"), left);

    startUp();
    platform_test::clearPopupCalls();
    platform_test::queueAnswers({"1"});
    Recovery_Offer_At_Start();
    ASSERT_EQ(popupsOf("choice").size(), 1u);
    EXPECT_EQ(recordBytes(hourbook_data), left);
}

TEST_F(Recovery, EveryJournalIsOfferedNewestFirstWithItsDayAndItemCount) {
    const std::string may4 = header(10, 2004, 5, 4, 1) + daybytes::item(60, 120, "", "", "a");
    const std::string may3 = header(10, 2004, 5, 3, 3) + daybytes::item(60, 120, "", "", "a") +
                             daybytes::item(60, 120, "", "", "b") +
                             daybytes::item(60, 120, "", "", "c");
    const std::string may5 = header(10, 2004, 5, 5, 0);
    place(file("recovery/HB_20040504.dat.journal"), may4, 30);
    place(file("recovery/HB_20040503.dat.journal.old"), may3, 20);
    place(file("recovery/HB_20040505.dat.journal.old.2"), may5, 40);
    startUp();
    platform_test::clearPopupCalls();
    platform_test::queueAnswers({"", "2", ""});
    Recovery_Offer_At_Start();
    const auto offers = popupsOf("choice");
    ASSERT_EQ(offers.size(), 3u);
    EXPECT_NE(offers[0].text.find("HB_20040503.dat\n2004년 5월 3일, 항목 3개"), std::string::npos)
        << offers[0].text;
    EXPECT_NE(offers[1].text.find("HB_20040504.dat\n2004년 5월 4일, 항목 1개"), std::string::npos)
        << offers[1].text;
    EXPECT_NE(offers[2].text.find("HB_20040505.dat\n2004년 5월 5일, 항목 0개"), std::string::npos)
        << offers[2].text;
    EXPECT_TRUE(testfiles::exists(file("recovery/HB_20040503.dat.journal.old")));
    EXPECT_FALSE(testfiles::exists(file("recovery/HB_20040504.dat.journal"))) << "discarded";
}

TEST_F(Recovery, RecoveryFilesAreTheUsersAloneAndNeverWrittenThroughALink) {
    const std::string outside = file("outside");
    testfiles::writeAll(outside, "not the program's");
    place(dayFile(), header(10, 2004, 5, 5, 0), 60);
    startUp();
    fs::create_directories(file("recovery"));
    for (const std::string &name : {journal(), journal() + ".path", previous()})
        ASSERT_EQ(symlink(outside.c_str(), name.c_str()), 0) << name;
    click(PANEL_CMD_APPEND);
    journalTick();
    choose("mnuFSave");
    click(PANEL_CMD_APPEND);
    journalTick();
    EXPECT_EQ(testfiles::readAll(outside), "not the program's");
    for (const std::string &name : {journal(), journal() + ".path", previous()}) {
        SCOPED_TRACE(name);
        struct stat st {};
        ASSERT_EQ(lstat(name.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    EXPECT_EQ(dayFileBytes(journal()), recordBytes(hourbook_data));
}

TEST_F(Recovery, AFolderOthersMayWriteIntoIsRefusedAndNamed) {
    // The start-up names either folder and the program does not start.
    for (const std::string &folder : {file("recovery"), dir}) {
        SCOPED_TRACE(folder);
        fs::create_directories(folder);
        ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
        platform_test::clearPopupCalls();
        EXPECT_EQ(Recovery_Check_Folders(), 0);
        const auto messages = popupsOf("message");
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].text.find(folder + "\n"), std::string::npos) << messages[0].text;
        ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
        EXPECT_EQ(Recovery_Check_Folders(), 1);
    }

    // One opened to others while the program runs gets no journal, and the window says which
    // folder it is; closed again, the next tick writes the journal.
    ASSERT_EQ(chmod(file("recovery").c_str(), 0777), 0);
    click(PANEL_CMD_APPEND);
    journalTick();
    EXPECT_FALSE(testfiles::exists(journal())) << "nothing private goes into it";
    EXPECT_NE(platform_test::shownText(panelHandle, PANEL_RECOVERY_STATUS).find(file("recovery")),
              std::string::npos);
    ASSERT_EQ(chmod(file("recovery").c_str(), 0700), 0);
    tick();
    EXPECT_EQ(dayFileBytes(journal()), recordBytes(hourbook_data));
}

// The same as the user meets it: a journal planted with a `.path` file naming a file outside
// is never offered, and 복구 + Ctrl+S in the running program writes nothing outside.
TEST(RecoveryProgram, APlantedJournalNeverWritesOutside) {
    const QString root = QString::fromStdString(testfiles::tempDir()) + "/planted";
    const QString folder = root + "/Hourbook";
    ASSERT_TRUE(programrun::install(folder));
    const std::string outside = (root + "/elsewhere").toStdString();
    fs::create_directories(outside);
    const std::string precious = outside + "/precious.cfg";
    testfiles::writeAll(precious, "precious");
    const std::string journal = folder.toStdString() + "/recovery/HB_19990101.dat.journal";
    fs::create_directories(fs::path(journal).parent_path());
    fs::permissions(fs::path(journal).parent_path(), fs::perms::owner_all);
    testfiles::writeAll(journal,
                        header(10, 1999, 1, 1, 1) + daybytes::item(60, 120, "", "", "planted"));
    testfiles::writeAll(journal + ".path", precious + "\n");

    const std::string log = programrun::run(folder, "planted",
                                            "answer 1\n"
                                            "answer ok\n"
                                            "clock 1999-01-01 09:00:00\n"
                                            "menu 2 mnuFSave\n"
                                            "close 2\n",
                                            QString("hourbook-planted-%1").arg(getpid()), 60000);
    EXPECT_EQ(log.find("popup\tchoice\t"), std::string::npos) << log;
    EXPECT_NE(log.find("popup\tmessage\t"), std::string::npos) << "reported: " << log;
    EXPECT_EQ(testfiles::readAll(precious), "precious");
    EXPECT_FALSE(testfiles::exists(outside + "/precious.txt"));
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1)
        << "nothing but the file that was there";
    EXPECT_TRUE(testfiles::exists(journal + ".damaged")) << "set aside, not deleted";
}

} // namespace
