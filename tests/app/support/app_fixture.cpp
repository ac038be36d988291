// SPDX-License-Identifier: MIT
#include "app/support/app_fixture.h"

#include <cstring>
#include <unistd.h>

#include "Hourbook_Sync.h"
#include "support/test_files.h"

namespace apptest {

// Sets up the state of the in-process tests in layers: AppEnvironment::SetUp gives the platform
// layer a fresh directory, an instance key and a pinned clock, and AppFixture::SetUp adds both
// panels and an empty day record. TearDown goes the other way, record and panels before the
// environment. The helpers work on the shared globals panelHandle and hourbook_data, so they are
// for use between the two. Simulated user actions go through platform_test and must return 0,
// while cell and rows read the table back.
void pinClock(int year, int month, int day, int hour, int minute, int second) {
    platform_test::setLocalClock(year, month, day, hour, minute, second);
}

void pinTime(int hour, int minute, int second) {
    pinClock(kYear, kMonth, kDay, hour, minute, second);
}

std::string builtDir() {
    return HB_BUILD_BIN_DIR;
}

std::string uirPath() {
    return builtDir() + "/Hourbook.uir";
}

} // namespace apptest

void AppEnvironment::SetUp() {
    dir = testfiles::tempDir();
    platform_test::setProjectDir(dir);
    // Tests run side by side; each must be the only instance under its own key.
    platform_test::setInstanceKey("hourbook-test-" + std::to_string(getpid()));
    platform_test::setAutoAnswer(true);
    // Popups are recorded per process, so those of an earlier test would otherwise show up in
    // popups().
    platform_test::clearPopupCalls();
    apptest::pinTime(9, 5, 30);
    Register_Hourbook_Callbacks();
}

void AppEnvironment::TearDown() {
    platform_test::setProjectDir("");
    platform_test::useSystemClock();
}

std::string AppEnvironment::file(const std::string &name) const {
    return dir + "/" + name;
}

void AppEnvironment::installResourceFile() const {
    testfiles::writeAll(file("Hourbook.uir"), testfiles::readAll(apptest::uirPath()));
}

std::vector<platform_test::PopupCall> AppEnvironment::popups() {
    return platform_test::popupCalls();
}

// Keeps the recorded order; an empty result means that no popup of this kind was recorded.
std::vector<platform_test::PopupCall> AppEnvironment::popupsOf(const std::string &kind) {
    std::vector<platform_test::PopupCall> out;
    for (const auto &p : platform_test::popupCalls())
        if (p.kind == kind)
            out.push_back(p);
    return out;
}

void AppFixture::SetUp() {
    AppEnvironment::SetUp();
    panelHandle = LoadPanel(0, apptest::uirPath().c_str(), PANEL);
    ASSERT_GT(panelHandle, 0) << "main panel from " << apptest::uirPath();
    pDisplay = LoadPanel(0, apptest::uirPath().c_str(), P_DISP);
    ASSERT_GT(pDisplay, 0) << "display panel from " << apptest::uirPath();
    Initialize_Hourbook_DATA(&hourbook_data, HOURBOOK_CAPACITY);
    hourbook_data.year = apptest::kYear;
    hourbook_data.month = apptest::kMonth;
    hourbook_data.day = apptest::kDay;
    hourbook_ini_setting.g_modified = 0;
    Sync_Forget();
}

void AppFixture::TearDown() {
    Free_Hourbook_DATA(&hourbook_data);
    // gtest runs TearDown even after a fatal failure in SetUp, so a panel that did not load has to
    // be passed over here.
    if (pDisplay > 0)
        DiscardPanel(pDisplay);
    if (panelHandle > 0)
        DiscardPanel(panelHandle);
    // If the next SetUp fails on the main panel it never reaches the second load, and TearDown
    // would then discard a stale pDisplay.
    pDisplay = 0;
    panelHandle = 0;
    AppEnvironment::TearDown();
}

void AppFixture::startUp() {
    // The preparation allocates the record itself.
    Free_Hourbook_DATA(&hourbook_data);
    Initialize_Hourbook_Before_DisplayPanel();
    DisplayPanel(panelHandle);
    Initialize_Hourbook();
}

void AppFixture::addItem(int32_t start, int32_t end, const char *category, const char *tag,
                         const char *summary, const char *details) {
    // With count equal to capacity there is no free slot, and the assertion returns before
    // items[count] is touched.
    ASSERT_LT(hourbook_data.count, hourbook_data.capacity);
    TASK_ITEM &it = hourbook_data.items[hourbook_data.count];
    std::memset(&it, 0, sizeof it);
    it.start = start;
    it.end = end;
    // Text longer than its field is cut to the field size less one byte and still terminated. The
    // table row is filled from these fields, so it gets the same cut text.
    std::snprintf(it.category, sizeof it.category, "%s", category);
    std::snprintf(it.tag, sizeof it.tag, "%s", tag);
    std::snprintf(it.summary, sizeof it.summary, "%s", summary);
    std::snprintf(it.details, sizeof it.details, "%s", details);
    // Raised before the call because the new count is the number handed to the table: the third
    // item sits in items[2] and is passed as 3.
    hourbook_data.count++;
    AddTable_Data(panelHandle, PANEL_TABLE, hourbook_data.count, it.start, it.end, it.category,
                  it.tag, it.summary, it.details);
}

std::string AppFixture::cell(int column, int row) {
    char text[1024] = "";
    GetTableCellVal(panelHandle, PANEL_TABLE, MakePoint(column, row), text, sizeof text);
    return text;
}

int AppFixture::rows() {
    // No table has -1 rows, so a call that leaves n untouched cannot pass for an empty table.
    int n = -1;
    GetNumTableRows(panelHandle, PANEL_TABLE, &n);
    return n;
}

// A refused action is a fatal failure, but ASSERT_EQ returns only from this helper: the test body
// runs on unless it checks HasFatalFailure. The same holds for choose, select and type.
void AppFixture::click(int control) {
    ASSERT_EQ(platform_test::clickButton(panelHandle, control), 0) << "button " << control;
}

void AppFixture::choose(const char *callback) {
    ASSERT_EQ(platform_test::chooseMenuItem(panelHandle, callback), 0) << callback;
}

void AppFixture::select(int row) {
    ASSERT_EQ(platform_test::clickTableCell(panelHandle, PANEL_TABLE, MakePoint(1, row)), 0)
        << "row " << row;
}

void AppFixture::type(int column, int row, const std::string &text) {
    ASSERT_EQ(platform_test::typeIntoTableCell(panelHandle, PANEL_TABLE, MakePoint(column, row),
                                               text.c_str()),
              0)
        << "cell " << column << "," << row;
}
