// SPDX-License-Identifier: MIT
// Shared set-up for the program's tests: a fresh project directory, the callbacks registered,
// both panels loaded from the real Hourbook.uir, and the day record prepared.
#pragma once

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Hourbook.h"
#include "Hourbook_INI.h"
#include "Hourbook_TaskItem.h"
#include "Hourbook_common.h"
#include "Hourbook_p_Menu.h"
#include "Hourbook_p_TimerCB.h"
#include "Hourbook_uir.h"
#include "platform/platform.h"
#include "platform/testing.h"

namespace apptest {

// The "today" every test starts on: Wednesday 5 May 2004, 09:05:30 local time.
constexpr int kYear = 2004;
constexpr int kMonth = 5;
constexpr int kDay = 5;

// Pins every clock reading of the program to a local date and time (month 1..12).
void pinClock(int year, int month, int day, int hour, int minute, int second);
// Pins the clock to a time of the test's today.
void pinTime(int hour, int minute, int second);

// The resource file as the build puts it beside the program.
std::string uirPath();
// The folder the build puts the program, its libraries and its resource file in.
std::string builtDir();

// Names each case of a parameterised test after its table row's name field.
struct CaseName {
    template <class Case> std::string operator()(const ::testing::TestParamInfo<Case> &info) const {
        return info.param.name;
    }
};

} // namespace apptest

// Everything a test of the program needs before any panel exists: a temporary project
// directory (what GetProjectDir reports), a single-instance key of its own, every callback
// name registered, the clock pinned to 5 May 2004 09:05:30 and no popup recorded yet.
class AppEnvironment : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // dir joined with name.
    std::string file(const std::string &name) const;
    // Copies the built Hourbook.uir into the project directory, where LoadPanel looks for it
    // when the program asks for it by its bare name.
    void installResourceFile() const;
    // Every popup shown so far (title and text in CP949), and those of one kind.
    static std::vector<platform_test::PopupCall> popups();
    static std::vector<platform_test::PopupCall> popupsOf(const std::string &kind);

    std::string dir; // the project directory, without a trailing separator
};

// The program's panels and day record, ready for callbacks: both panels loaded from the built
// Hourbook.uir (the main panel in panelHandle, the display panel in pDisplay, neither shown),
// hourbook_data initialised with room for 100 items, dated today and empty, the table empty,
// g_modified 0. The settings record is left as the program starts with it; startUp() runs the
// real preparation when a test needs it.
class AppFixture : public AppEnvironment {
protected:
    void SetUp() override;
    void TearDown() override;

    // What main does around showing the main panel: Initialize_Hourbook_Before_DisplayPanel,
    // DisplayPanel, Initialize_Hourbook (no event loop).
    void startUp();

    TASK_ITEM &item(int i) { return hourbook_data.items[i]; }
    // Appends an item to the record and a row to the table, as a loaded day file shows it.
    void addItem(int32_t start, int32_t end, const char *category = "", const char *tag = "",
                 const char *summary = "", const char *details = "");
    // The text of a table cell (CP949) and the table's row count.
    static std::string cell(int column, int row);
    static int rows();

    // A user's actions on the main panel, as real input on its widgets; each must be taken.
    // click: a button; choose: the menu item bound to a callback name; select: a row, by its
    // first cell; type: CP949 text into a table cell, ended with Enter.
    static void click(int control);
    static void choose(const char *callback);
    static void select(int row);
    static void type(int column, int row, const std::string &text);
};
