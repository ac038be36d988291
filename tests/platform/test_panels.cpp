// SPDX-License-Identifier: MIT
// Loading panels from the resource file, panel attributes, window close and resize, menus.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <cstring>
#include <unistd.h>

#include "platform/testing.h"
#include "support/platform_fixture.h"
#include "support/test_files.h"

using namespace fixture;

namespace {

// A one-panel file; %PANEL% and %CONTROLS% are filled in per case.
std::string panelFile(const std::string &panelKeys, const std::string &controls) {
    // panelKeys is pasted directly after the height, so a non-empty value must begin with a comma,
    // as in `, "callback": "NoSuchPanelCB"`. controls is the inside of the array: objects
    // separated by commas, without brackets.
    return R"({"format": "uir-json-1", "panels": [ {"resource": 2, "width": 200, "height": 100)" +
           panelKeys + R"(, "controls": [)" + controls + "]}]}";
}

// Ids 2 and 3 are taken here, so a case that appends a control uses id 4, or repeats 3 on purpose
// to get a duplicate.
const char *const kGoodControls =
    R"({"id": 2, "kind": "textmsg", "label": "a"}, {"id": 3, "kind": "button", "callback": "CtrlCB"})";

// The cast gives null when the panel's widget is not a QMainWindow, so this suits top-level
// panels; the child panel test takes the plain widget instead.
QMainWindow *mainWindow(int panel) {
    return qobject_cast<QMainWindow *>(platform_test::panelWidget(panel));
}

// The odd start value shows up in the caller's comparison if the getter fails or writes nothing.
// The check is an EXPECT because the fatal ASSERT macros cannot be used in a function that returns
// a value.
int attribute(int panel, int attr) {
    int value = -12345;
    EXPECT_EQ(GetPanelAttribute(panel, attr, &value), 0) << "attribute " << attr;
    return value;
}

} // namespace

// Each case puts one defect into a file, loads it, and compares both the exact error code and the
// number of widgets alive afterwards.
TEST(LoadPanel, RejectsBadFilesAndLeavesNothingBehind) {
    // Without the registered names the good controls themselves would fail on CtrlCB, and the
    // cases about other defects could not be told from that.
    registerCallbacks();
    struct Case {
        const char *what;
        std::string content; // empty: the file does not exist
        // The files made by panelFile hold resource 2 alone, so asking for 7 reaches the "no such
        // resource" answer with an otherwise good file.
        int resource;
        int expected;
    } cases[] = {
        {"missing file", "", 2, UIE_NO_FILE},
        {"not JSON", "{ \"format\": \"uir-json-1\", ", 2, UIE_BAD_FILE},
        {"no format tag", R"({"panels": []})", 2, UIE_BAD_FILE},
        {"other format", R"({"format": "uir-json-9", "panels": []})", 2, UIE_BAD_FILE},
        {"no such resource", panelFile("", kGoodControls), 7, UIE_NO_RESOURCE},
        {"unknown control callback",
         panelFile("", std::string(kGoodControls) +
                           R"(, {"id": 4, "kind": "button", "callback": "NoSuchCB"})"),
         2, UIE_UNKNOWN_CALLBACK},
        {"unknown panel callback", panelFile(R"(, "callback": "NoSuchPanelCB")", kGoodControls), 2,
         UIE_UNKNOWN_CALLBACK},
        {"unknown menu callback",
         panelFile(
             R"(, "menubar": [{"title": "M", "items": [{"caption": "x", "callback": "nope"}]}])",
             kGoodControls),
         2, UIE_UNKNOWN_CALLBACK},
        {"callback registered for another kind",
         panelFile("", R"({"id": 2, "kind": "button", "callback": "PanelCB"})"), 2,
         UIE_UNKNOWN_CALLBACK},
        {"id used twice",
         panelFile("", std::string(kGoodControls) + R"(, {"id": 3, "kind": "textmsg"})"), 2,
         UIE_BAD_FILE},
        {"unknown kind", panelFile("", R"({"id": 2, "kind": "slider"})"), 2, UIE_BAD_FILE},
        {"id below 2", panelFile("", R"({"id": 1, "kind": "textmsg"})"), 2, UIE_BAD_FILE},
        {"geometry not a number", panelFile("", R"({"id": 2, "kind": "textmsg", "top": "8"})"), 2,
         UIE_BAD_FILE},
        {"timer without interval", panelFile("", R"({"id": 2, "kind": "timer"})"), 2, UIE_BAD_FILE},
        {"table without columns", panelFile("", R"({"id": 2, "kind": "table"})"), 2, UIE_BAD_FILE},
    };
    // allWidgets also counts hidden widgets and children, so a half-built panel that was never
    // shown still changes the number.
    const int windowsBefore = static_cast<int>(QApplication::allWidgets().size());
    for (const Case &c : cases) {
        std::string path = testfiles::tempDir() + "/case.uir";
        // Removed first so that the missing-file case, which writes nothing, cannot find a file
        // left at this path by an earlier case or run.
        unlink(path.c_str());
        if (!c.content.empty())
            testfiles::writeAll(path, c.content);
        EXPECT_EQ(LoadPanel(0, path.c_str(), c.resource), c.expected) << c.what;
        // A widget given to deleteLater lives until its event is delivered, and no event loop runs
        // here. Without this line such widgets would still be counted as left behind.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(static_cast<int>(QApplication::allWidgets().size()), windowsBefore) << c.what;
    }
    // The same file with the good controls alone loads.
    std::string path = testfiles::tempDir() + "/good.uir";
    // The counter-check: the shared controls load without error, so the refusals above come from
    // what each case added to or put in place of them.
    testfiles::writeAll(path, panelFile("", kGoodControls));
    EXPECT_GT(LoadPanel(0, path.c_str(), 2), 0);
}

// A relative name is looked up in the program's folder, the one GetProjectDir names for a
// program run from a folder it can write (as this test is), whatever the working directory.
TEST(LoadPanel, RelativeNameIsFoundInTheProgramsFolderNotInTheWorkingDirectory) {
    registerCallbacks();
    char programDir[4096];
    ASSERT_EQ(GetProjectDir(programDir, sizeof programDir), 0);
    // The process id keeps two runs of this test at the same time from writing and removing each
    // other's file in the shared program folder.
    const std::string name = "pcore_relative_" + std::to_string(getpid()) + ".uir";
    const std::string besideProgram = std::string(programDir) + "/" + name;
    testfiles::writeAll(besideProgram, panelFile("", kGoodControls));
    // Moves the working directory away from the program's folder before loading, so a lookup
    // relative to the working directory would miss the file.
    ASSERT_EQ(chdir(testfiles::tempDir().c_str()), 0);
    const int panel = LoadPanel(0, name.c_str(), 2);
    const int dotted = LoadPanel(0, ("./" + name).c_str(), 2);
    // Removed as soon as both loads are done, before their results are checked, because the last
    // part of the test needs the name to be absent from the program's folder.
    unlink(besideProgram.c_str());
    EXPECT_GT(panel, 0);
    EXPECT_GT(dotted, 0);

    // The reverse case: the name now exists in the temporary folder but no longer beside the
    // program, so finding it would mean the working directory was searched.
    testfiles::writeAll(testfiles::tempDir() + "/" + name, panelFile("", kGoodControls));
    EXPECT_EQ(LoadPanel(0, name.c_str(), 2), UIE_NO_FILE);
}

TEST(LoadPanel, BuildsTheDescribedWindowAndHandlesAreDistinct) {
    int main = loadTestPanel(kMainResource);
    int display = loadTestPanel(kDisplayResource);
    ASSERT_GT(main, 0);
    ASSERT_GT(display, 0);
    EXPECT_NE(main, display);
    // Loading alone does not show a panel; it stays hidden until DisplayPanel or ATTR_VISIBLE
    // shows it.
    EXPECT_EQ(attribute(main, ATTR_VISIBLE), 0);
    EXPECT_EQ(attribute(main, ATTR_WIDTH), 600);
    EXPECT_EQ(attribute(main, ATTR_HEIGHT), 400);
    EXPECT_EQ(attribute(main, ATTR_TOP), 120);
    EXPECT_EQ(attribute(main, ATTR_LEFT), 80);
    char title[64];
    ASSERT_EQ(GetPanelAttribute(main, ATTR_TITLE, title, sizeof title), 0);
    // The attribute calls carry text in a two-byte Korean encoding, while the Qt window holds the
    // same title as Unicode, so the two checks compare different representations.
    EXPECT_STREQ(title, "\xBD\xC3\xC7\xE8 \xC6\xD0\xB3\xCE"); // 시험 패널
    EXPECT_EQ(mainWindow(main)->windowTitle(), QString::fromUtf8("시험 패널"));
    // A timer has no widget, so it gives null just as the unknown id 99 does; null alone does not
    // tell the two apart.
    EXPECT_EQ(platform_test::controlWidget(main, kTimer), nullptr);
    EXPECT_NE(platform_test::controlWidget(main, kTable), nullptr);
    EXPECT_EQ(platform_test::controlWidget(main, 99), nullptr);
}

// Panels that are only looked at, a message or a progress bar, come up while the user types in
// the main window: the keys must go on reaching the field the user types in. A panel with a
// field of its own is there to be typed into and takes the keyboard.
TEST(DisplayPanel, PanelWithNothingToTypeIntoLeavesTheKeyboardWhereTheUserTypes) {
    const int main = loadTestPanel(kMainResource);
    showAndSettle(main);
    ASSERT_EQ(SetActiveCtrl(main, kString), 0);
    QWidget *field = platform_test::controlWidget(main, kString);
    // A precondition for all that follows: if the field did not hold the focus now, the later
    // checks that it kept the focus would mean nothing.
    ASSERT_EQ(QApplication::focusWidget(), field);
    const std::string path = testfiles::tempDir() + "/shown.uir";
    testfiles::writeAll(path, R"({"format": "uir-json-1", "panels": [
        {"resource": 1, "title": "message", "width": 240, "height": 60,
         "controls": [{"id": 2, "kind": "textmsg", "label": "saving", "width": 200}]},
        {"resource": 2, "title": "progress", "width": 240, "height": 60,
         "controls": [{"id": 2, "kind": "textmsg", "label": "reading", "width": 200},
                      {"id": 3, "kind": "progress", "top": 30, "width": 200, "height": 20}]},
        {"resource": 3, "title": "form", "width": 240, "height": 60,
         "controls": [{"id": 2, "kind": "string", "width": 200, "height": 24}]}]})");
    const struct {
        int resource;
        bool takesKeyboard;
    } cases[] = {{1, false}, {2, false}, {3, true}};
    // Collects what the field should hold at the end. Resources 1 and 2 are each shown twice with
    // "ab" typed each time, which makes "abababab"; the form adds nothing.
    std::string typed;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.resource);
        const int panel = LoadPanel(0, path.c_str(), c.resource);
        ASSERT_GT(panel, 0);
        // Set while the panel is still hidden; the checks in the loop then prove that neither the
        // first nor the repeated showing moves it.
        ASSERT_EQ(SetPanelPos(panel, 50, 60), 0);
        QWidget *window = platform_test::panelWidget(panel);
        // Shown twice, as a progress panel is shown again with each step.
        for (int time = 0; time < 2; ++time) {
            ASSERT_EQ(DisplayPanel(panel), 0);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
            EXPECT_EQ(attribute(panel, ATTR_TOP), 50);
            EXPECT_EQ(attribute(panel, ATTR_LEFT), 60);
            if (c.takesKeyboard) {
                EXPECT_TRUE(QTest::qWaitForWindowActive(window));
                // The form holds the keyboard now, so the checks below, which expect the main
                // window to be active, do not apply to it.
                continue;
            }
            // Lets pending window events run first, so that an activation arriving late would be
            // noticed by the checks below.
            settle();
            EXPECT_TRUE(window->isVisible());
            EXPECT_TRUE(QTest::qWaitForWindowActive(mainWindow(main)));
            EXPECT_EQ(QApplication::focusWidget(), field);
            // The keys go to whichever widget has the focus, as a real keyboard's would, not to
            // the field by name. A stolen focus therefore also shows as text missing at the end.
            QTest::keyClicks(QApplication::focusWidget(), "ab");
            typed += "ab";
        }
        DiscardPanel(panel);
        // Hands the keyboard back before the next case, and the wait makes sure it has arrived;
        // otherwise a case could start with no active main window and fail for the wrong reason.
        mainWindow(main)->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow(main)));
    }
    char text[64] = "";
    ASSERT_EQ(GetCtrlVal(main, kString, text, sizeof text), 0);
    EXPECT_EQ(std::string(text), typed);
}

TEST(PanelAttributes, WidthAndHeightAreTheClientAreaBelowTheMenuBar) {
    int main = loadTestPanel(kMainResource);
    showAndSettle(main);
    QWidget *client = mainWindow(main)->centralWidget();
    EXPECT_EQ(client->size(), QSize(600, 400));
    EXPECT_GT(mainWindow(main)->height(), 400); // the menu bar lies above the client area

    // Drops whatever showing the window raised, so that the emptiness check below speaks of the
    // two resizes alone.
    events.clear();
    ASSERT_EQ(SetPanelAttribute(main, ATTR_HEIGHT, 300), 0);
    ASSERT_EQ(SetPanelAttribute(main, ATTR_WIDTH, 500), 0);
    settle();
    EXPECT_EQ(attribute(main, ATTR_WIDTH), 500);
    EXPECT_EQ(attribute(main, ATTR_HEIGHT), 300);
    // The attributes could agree with each other and still be wrong, so the real widget is
    // measured too.
    EXPECT_EQ(client->size(), QSize(500, 300));
    EXPECT_TRUE(events.empty()) << "a resize by the program is not the user's";
    EXPECT_EQ(SetPanelAttribute(main, ATTR_HEIGHT, -1), UIE_OUT_OF_RANGE);
}

TEST(PanelAttributes, PositionRoundTripsHiddenShownAndAfterAUserMove) {
    int main = loadTestPanel(kMainResource);
    // A Point is x then y, while SetPanelPos takes top before left, hence p.y comes first: {10,
    // 20} means top 20 and left 10.
    const Point positions[] = {{10, 20}, {0, 0}, {333, 217}};
    for (Point p : positions) {
        ASSERT_EQ(SetPanelPos(main, p.y, p.x), 0);
        EXPECT_EQ(attribute(main, ATTR_TOP), p.y);
        EXPECT_EQ(attribute(main, ATTR_LEFT), p.x);
    }
    // This position is set while hidden and read after showing, when the window manager has had
    // its chance to place the window elsewhere.
    SetPanelPos(main, 45, 55);
    showAndSettle(main);
    EXPECT_EQ(attribute(main, ATTR_TOP), 45);
    EXPECT_EQ(attribute(main, ATTR_LEFT), 55);
    for (Point p : positions) {
        ASSERT_EQ(SetPanelPos(main, p.y, p.x), 0);
        settle();
        EXPECT_EQ(attribute(main, ATTR_TOP), p.y);
        EXPECT_EQ(attribute(main, ATTR_LEFT), p.x);
    }
    // Top and left are set one at a time; reading both afterwards shows that setting the left did
    // not disturb the top.
    ASSERT_EQ(SetPanelAttribute(main, ATTR_TOP, 70), 0);
    ASSERT_EQ(SetPanelAttribute(main, ATTR_LEFT, 90), 0);
    EXPECT_EQ(attribute(main, ATTR_TOP), 70);
    EXPECT_EQ(attribute(main, ATTR_LEFT), 90);

    // Moves the window itself rather than setting the attribute, so the values read below must
    // follow the window and not merely repeat what the program last set. The arguments are top,
    // then left.
    ASSERT_EQ(platform_test::moveWindow(main, 150, 160), 0);
    settle();
    EXPECT_EQ(attribute(main, ATTR_TOP), 150);
    EXPECT_EQ(attribute(main, ATTR_LEFT), 160);
}

TEST(PanelAttributes, TitleVisibilityAndErrors) {
    int main = loadTestPanel(kMainResource);
    ASSERT_EQ(SetPanelAttribute(main, ATTR_TITLE, "\xBE\xF7\xB9\xAB"), 0); // 업무
    EXPECT_EQ(mainWindow(main)->windowTitle(), QString::fromUtf8("업무"));
    // Room for three bytes and the terminator. The title has two characters of two bytes each, so
    // a plain cut at three would leave half of the second; the expected result is the first
    // character alone.
    char small[4];
    ASSERT_EQ(GetPanelAttribute(main, ATTR_TITLE, small, sizeof small), 0);
    EXPECT_STREQ(small, "\xBE\xF7") << "a cut never splits a two-byte character";

    ASSERT_EQ(SetPanelAttribute(main, ATTR_VISIBLE, 1), 0);
    EXPECT_TRUE(mainWindow(main)->isVisible());
    EXPECT_EQ(attribute(main, ATTR_VISIBLE), 1);
    ASSERT_EQ(HidePanel(main), 0);
    EXPECT_EQ(attribute(main, ATTR_VISIBLE), 0);

    int value = 0;
    EXPECT_EQ(GetPanelAttribute(main, 9999, &value), UIE_BAD_ATTRIBUTE);
    // A known attribute used with the wrong type of value is answered like an unknown one: here a
    // number for the title, and on the next line a text buffer for the width.
    EXPECT_EQ(SetPanelAttribute(main, ATTR_TITLE, 5), UIE_BAD_ATTRIBUTE);
    EXPECT_EQ(GetPanelAttribute(main, ATTR_WIDTH, small, sizeof small), UIE_BAD_ATTRIBUTE);
    EXPECT_EQ(GetPanelAttribute(main + 100, ATTR_WIDTH, &value), UIE_BAD_HANDLE);
    EXPECT_EQ(DisplayPanel(-1), UIE_BAD_HANDLE);
}

TEST(PanelWindow, CloseAsksThePanelCallbackAndTheWindowStays) {
    int main = loadTestPanel(kMainResource);
    int display = loadTestPanel(kDisplayResource);
    showAndSettle(main);
    showAndSettle(display);
    events.clear();
    ASSERT_EQ(platform_test::closeWindow(main), 0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].source, "PanelCB");
    EXPECT_EQ(events[0].panel, main);
    EXPECT_EQ(events[0].event, EVENT_CLOSE);
    // With a callback present the close is only reported; whether the panel goes away is left to
    // the callback.
    EXPECT_TRUE(mainWindow(main)->isVisible());

    // Without a panel callback a close simply hides the window.
    ASSERT_EQ(platform_test::closeWindow(display), 0);
    // Still the one event from the main panel: the display panel has no callback, so its close
    // adds nothing to the list.
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(attribute(display, ATTR_VISIBLE), 0);
    EXPECT_EQ(platform_test::closeWindow(display), UIE_BAD_ATTRIBUTE) << "hidden: nothing to close";
}

TEST(PanelWindow, DiscardInsideTheCloseCallbackIsSafe) {
    int main = loadTestPanel(kMainResource);
    showAndSettle(main);
    // QPointer becomes null by itself when the widget is destroyed, which lets the test see the
    // deletion without touching a dead object.
    QPointer<QWidget> window = platform_test::panelWidget(main);
    onPanelEvent = [](int panel, int event) {
        if (event == EVENT_CLOSE) {
            // Runs while the window is still handling its own close, so the widget must outlive
            // this call even though its handle is given up.
            EXPECT_EQ(DiscardPanel(panel), 0);
        }
    };
    ASSERT_EQ(platform_test::closeWindow(main), 0);
    // The hook is shared with the other tests; left in place it would discard their panels on
    // close.
    onPanelEvent = nullptr;
    int value = 0;
    // The handle is dead at once, for the panel and its controls alike, before the deferred
    // deletion below is delivered.
    EXPECT_EQ(GetPanelAttribute(main, ATTR_TOP, &value), UIE_BAD_HANDLE);
    EXPECT_EQ(SetCtrlVal(main, kLabel, "x"), UIE_BAD_HANDLE);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    // Handles are not reused.
    EXPECT_NE(loadTestPanel(kMainResource), main);
}

TEST(PanelWindow, UserResizeRaisesPanelSizeAndStretchedControlsFollow) {
    int main = loadTestPanel(kMainResource);
    showAndSettle(main);
    QWidget *table = platform_test::controlWidget(main, kTable);
    QWidget *button = platform_test::controlWidget(main, kButton);
    QWidget *label = platform_test::controlWidget(main, kLabel);
    // Taken before the resize, because the expected geometry is worked out as a difference from
    // these rectangles.
    const QRect tableBefore = table->geometry(), buttonBefore = button->geometry();
    const QRect labelBefore = label->geometry();
    events.clear();
    ASSERT_EQ(platform_test::resizeWindow(main, 700, 450), 0);
    settle();
    ASSERT_FALSE(events.empty());
    // Looks at the last event only, since one resize may be reported in more than one step.
    EXPECT_EQ(events.back().source, "PanelCB");
    EXPECT_EQ(events.back().event, EVENT_PANEL_SIZE);
    EXPECT_EQ(attribute(main, ATTR_WIDTH), 700);
    EXPECT_EQ(attribute(main, ATTR_HEIGHT), 450);
    // The panel grew from 600 x 400 to 700 x 450. The table follows with its right and bottom
    // edges, the button keeps its size and shifts right by 100, and the label stays where it was.
    EXPECT_EQ(table->geometry(), tableBefore.adjusted(0, 0, 100, 50));
    EXPECT_EQ(button->geometry(), buttonBefore.translated(100, 0));
    EXPECT_EQ(label->geometry(), labelBefore);

    // A control the program resized keeps its new distance to the edges.
    ASSERT_EQ(SetCtrlAttribute(main, kTable, ATTR_WIDTH, 400), 0);
    ASSERT_EQ(platform_test::resizeWindow(main, 650, 450), 0);
    settle();
    // The table was set to 400 while the panel was 700 wide. Narrowing the panel by 50 gives 400 -
    // 50 = 350; had the distance from the file still counted, the result would differ.
    EXPECT_EQ(table->width(), 350);
}

TEST(Menus, ItemsCallTheirCallbacksWithNumbersInFileOrder) {
    int main = loadTestPanel(kMainResource);
    showAndSettle(main);
    events.clear();
    // The items are chosen against their order in the file, so the numbers 2 and 3 below must come
    // from the file and not from the order of the calls.
    ASSERT_EQ(platform_test::chooseMenuItem(main, "mnuQuit"), 0);
    ASSERT_EQ(platform_test::chooseMenuItem(main, "mnuAppend"), 0);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].source, "mnuQuit");
    EXPECT_EQ(events[0].control, 2) << "the separator is not an item";
    EXPECT_EQ(events[0].panel, main);
    // Menu callbacks are recorded in the same Event fields as the others: control holds the item's
    // number and event the menu bar handle, which is why both items must show the same one.
    EXPECT_GT(events[0].event, 0) << "menu bar handle";
    EXPECT_EQ(events[1].source, "mnuAppend");
    EXPECT_EQ(events[1].control, 3);
    EXPECT_EQ(events[1].event, events[0].event);
    EXPECT_EQ(platform_test::chooseMenuItem(main, "NoSuchItem"), UIE_UNKNOWN_CALLBACK);
}

TEST(Menus, ShortcutFromTheFileTriggersTheItem) {
    int main = loadTestPanel(kMainResource);
    showAndSettle(main);
    events.clear();
    // The key goes to the text field, where the user would be typing, so the menu shortcut has to
    // work from there and not only when the window itself has the focus.
    QTest::keyClick(platform_test::controlWidget(main, kString), Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].source, "mnuNew");
    EXPECT_EQ(events[0].control, 1);
}

TEST(ChildPanels, LiveInsideTheParentAndGoWithIt) {
    int main = loadTestPanel(kMainResource);
    int child = LoadPanel(main, dataFile("panels.uir").c_str(), kDisplayResource);
    ASSERT_GT(child, 0);
    QWidget *childWindow = platform_test::panelWidget(child);
    EXPECT_FALSE(childWindow->isWindow());
    // The parent is the central widget and not the main window, so a child's position counts from
    // the client area, below the menu bar.
    EXPECT_EQ(childWindow->parentWidget(), mainWindow(main)->centralWidget());
    ASSERT_EQ(SetPanelPos(child, 15, 25), 0);
    // SetPanelPos takes top 15 and left 25, while QPoint is x first, hence (25, 15).
    EXPECT_EQ(childWindow->pos(), QPoint(25, 15));
    EXPECT_EQ(attribute(child, ATTR_TOP), 15);
    EXPECT_EQ(LoadPanel(main + 100, dataFile("panels.uir").c_str(), kDisplayResource),
              UIE_BAD_HANDLE);

    // Only the parent is discarded; the child's handle must become invalid with it.
    ASSERT_EQ(DiscardPanel(main), 0);
    int value = 0;
    EXPECT_EQ(GetPanelAttribute(child, ATTR_TOP, &value), UIE_BAD_HANDLE);
}

TEST(PanelAttributes, APanelNoScreenShowsIsBroughtBackAndOthersStay) {
    int main = loadTestPanel(kMainResource);
    // The positions are built from the real screen, so the cases hold for any size. QRect's right
    // and bottom are the last pixels inside: on an 800 x 600 area at the origin the third case is
    // (749, 589), which leaves a corner of 51 x 11 pixels in view.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        Point at; // x left, y top
        // The expected result of KeepPanelOnScreen: 1 when it moved the panel, 0 when it left it
        // alone.
        int moved;
    } cases[] = {
        {{100, 80}, 0},
        {{-8, 0}, 0}, // a maximised window's frame reaches past the edge
        {{screen.right() - 50, screen.bottom() - 10}, 0},
        {{screen.right() + 400, 30}, 1},
        {{4, screen.bottom() + 2000}, 1},
        {{-5000, -5000}, 1},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(SetPanelPos(main, c.at.y, c.at.x), 0);
        EXPECT_EQ(KeepPanelOnScreen(main), c.moved) << c.at.x << "," << c.at.y;
        if (c.moved) {
            // A panel brought back lands at the top left of the available area, which need not be
            // (0, 0) when a desktop bar takes up that edge.
            EXPECT_EQ(attribute(main, ATTR_TOP), screen.top());
            EXPECT_EQ(attribute(main, ATTR_LEFT), screen.left());
        } else {
            EXPECT_EQ(attribute(main, ATTR_TOP), c.at.y);
            EXPECT_EQ(attribute(main, ATTR_LEFT), c.at.x);
        }
    }
    // An unknown handle gives a negative result, distinct from both 0 and 1.
    EXPECT_LT(KeepPanelOnScreen(9999), 0);
}
