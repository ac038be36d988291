// SPDX-License-Identifier: MIT
// How events reach the program: an open cell edit arrives before the command that follows it;
// nothing reaches the program while a popup waits, during Delay or during ProcessDrawEvents,
// and what arose meanwhile arrives afterwards in order, a timer's ticks as one.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/testing.h"
#include "support/platform_fixture.h"

using namespace fixture;

namespace {

struct Seen {
    std::string source;
    int control;
    int event; // -1: any (a menu bar's handle)
    int data1 = 0;
    int data2 = 0;
};

bool operator==(const Seen &a, const Event &b) {
    return a.source == b.source && a.control == b.control &&
           (a.event == -1 || a.event == b.event) && a.data1 == b.data1 && a.data2 == b.data2;
}

std::string describe(const std::vector<Event> &list) {
    std::string out;
    for (const Event &e : list)
        out += e.source + "(" + std::to_string(e.control) + "," + std::to_string(e.event) + "," +
               std::to_string(e.data1) + "," + std::to_string(e.data2) + ") ";
    return out;
}

void expectEvents(const std::vector<Seen> &expected) {
    SCOPED_TRACE("received: " + describe(events));
    ASSERT_EQ(events.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(expected[i] == events[i]) << "event " << i;
}

// Runs the platform's delivery of kept events, and nothing else: no timer gets a chance to
// fall due again in between.
void deliverKept() {
    QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
}

// Runs act on the modal popup as soon as it is shown; act must answer it.
void whenPopupShown(std::function<void(QWidget *)> act) {
    auto *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        act(modal);
    });
    poll->start(5);
}

void answerYes(QWidget *popup) {
    auto *box = qobject_cast<QMessageBox *>(popup);
    ASSERT_NE(box, nullptr);
    for (QAbstractButton *button : box->buttons())
        if (box->buttonRole(button) == QMessageBox::YesRole)
            button->click();
}

class Delivery : public ::testing::Test {
protected:
    void SetUp() override {
        events.clear();
        main = loadTestPanel(kMainResource);
        ASSERT_GT(main, 0);
        ASSERT_EQ(InsertTableRows(main, kTable, -1, 2, VAL_USE_DEFAULT_CELL_TYPE), 0);
        showAndSettle(main);
        events.clear();
    }
    void TearDown() override {
        onPanelEvent = nullptr;
        onCtrlEvent = nullptr;
        platform_test::setAutoAnswer(true);
        DiscardPanel(main);
    }

    QWidget *window() { return platform_test::panelWidget(main); }
    std::string cellText(int column, int row) {
        char text[64] = "";
        GetTableCellVal(main, kTable, MakePoint(column, row), text, sizeof text);
        return text;
    }
    bool editorOpen() {
        auto *table = qobject_cast<QTableWidget *>(platform_test::controlWidget(main, kTable));
        return table->indexWidget(table->currentIndex()) != nullptr;
    }

    int main = 0;
};

} // namespace

// Each way a user gives a command while a cell edit is still open: the edit is committed and
// reaches the program first, then the command.
TEST_F(Delivery, AnOpenCellEditArrivesBeforeTheCommand) {
    struct Case {
        const char *name;
        std::function<void(int panel)> act;
        Seen command;
    } cases[] = {
        {"menu shortcut",
         [](int) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier); },
         {"mnuNew", 1, -1}},
        {"menu item",
         [](int panel) { platform_test::chooseMenuItem(panel, "mnuAppend"); },
         {"mnuAppend", 3, -1}},
        {"button access key",
         [](int) {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
             // A button pressed by its access key shows itself pressed for a moment first.
             EXPECT_TRUE(QTest::qWaitFor([] { return events.size() >= 2; }, 2000));
         },
         {"CtrlCB", kButton, EVENT_COMMIT}},
        {"window close",
         [](int panel) { platform_test::closeWindow(panel); },
         {"PanelCB", 0, EVENT_CLOSE}},
    };
    int row = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        row = row % 2 + 1;
        const std::string text = std::string("typed ") + c.name;
        ASSERT_EQ(platform_test::startTableCellEdit(main, kTable, MakePoint(3, row), text.c_str()),
                  0);
        ASSERT_TRUE(editorOpen());
        events.clear();
        c.act(main);
        expectEvents({{"CtrlCB", kTable, EVENT_COMMIT, row, 3}, c.command});
        EXPECT_EQ(cellText(3, row), text);
        EXPECT_FALSE(editorOpen()) << "the edit is over, as after Enter";
    }
}

TEST_F(Delivery, AQuitCommitsAnOpenCellEditAndAnUnchangedEditRaisesNothing) {
    ASSERT_EQ(platform_test::startTableCellEdit(main, kTable, MakePoint(2, 2), "17:45"), 0);
    events.clear();
    ASSERT_EQ(QuitUserInterface(0), 0);
    expectEvents({{"CtrlCB", kTable, EVENT_COMMIT, 2, 2}});
    EXPECT_EQ(RunUserInterface(), 0) << "the quit still ends the next loop";

    ASSERT_EQ(platform_test::startTableCellEdit(main, kTable, MakePoint(2, 2), "17:45"), 0);
    events.clear();
    platform_test::chooseMenuItem(main, "mnuAppend");
    expectEvents({{"mnuAppend", 3, -1}});
}

// The ways a program lets time pass without taking events: what arises meanwhile waits, then
// arrives in order once the caller is back in the event loop.
TEST_F(Delivery, EventsDuringDelayAndProcessDrawEventsArriveAfterwardsInOrder) {
    struct Case {
        const char *name;
        std::function<void()> pass; // lets the scheduled actions happen
        const char *typed;
    } cases[] = {
        {"Delay", [] { Delay(0.15); }, "9:30"},
        {"ProcessDrawEvents", [] { ProcessDrawEvents(); }, "10:15"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(SetPanelAttribute(main, ATTR_WIDTH, 600), 0);
        QTimer::singleShot(0, [this, &c] {
            platform_test::typeIntoTableCell(main, kTable, MakePoint(1, 2), c.typed);
            platform_test::closeWindow(main);
            platform_test::resizeWindow(main, 640, 420);
        });
        events.clear();
        c.pass();
        EXPECT_TRUE(events.empty()) << describe(events);
        settle();
        expectEvents({{"CtrlCB", kTable, EVENT_COMMIT, 2, 1},
                      {"PanelCB", 0, EVENT_CLOSE},
                      {"PanelCB", 0, EVENT_PANEL_SIZE}});
    }
}

TEST_F(Delivery, TicksThatFellDueWhileHeldArriveAsOneUnlessTheTimerWasStopped) {
    for (bool stopAfterwards : {false, true}) {
        SCOPED_TRACE(stopAfterwards ? "stopped afterwards" : "still running");
        ASSERT_EQ(SetCtrlAttribute(main, kTimer, ATTR_ENABLED, 1), 0);
        events.clear();
        Delay(0.12); // six intervals of the test timer
        EXPECT_TRUE(events.empty());
        if (stopAfterwards) {
            ASSERT_EQ(SetCtrlAttribute(main, kTimer, ATTR_ENABLED, 0), 0);
        }
        deliverKept();
        if (stopAfterwards) {
            expectEvents({});
        } else {
            expectEvents({{"CtrlCB", kTimer, EVENT_TIMER_TICK}});
        }
        ASSERT_EQ(SetCtrlAttribute(main, kTimer, ATTR_ENABLED, 0), 0);
        settle();
    }
}

TEST_F(Delivery, NoCallbackRunsWhileAPopupWaitsAndOneTickFollowsIt) {
    platform_test::setAutoAnswer(false);
    ASSERT_EQ(SetCtrlAttribute(main, kTimer, ATTR_ENABLED, 1), 0);
    int seenWhileOpen = -1;
    whenPopupShown([this, &seenWhileOpen](QWidget *popup) {
        for (int i = 0; i < 3; ++i)
            platform_test::fireTimer(main, kTimer);
        platform_test::closeWindow(main);
        platform_test::resizeWindow(main, 620, 410);
        QTest::qWait(100); // the running timer falls due several times more
        seenWhileOpen = static_cast<int>(events.size());
        answerYes(popup);
    });
    events.clear();
    EXPECT_EQ(ConfirmPopup("title", "question"), 1);
    EXPECT_EQ(seenWhileOpen, 0);
    EXPECT_TRUE(events.empty()) << "nothing arrives inside the caller of the popup";
    deliverKept();
    expectEvents({{"CtrlCB", kTimer, EVENT_TIMER_TICK},
                  {"PanelCB", 0, EVENT_CLOSE},
                  {"PanelCB", 0, EVENT_PANEL_SIZE}});
}

// A callback that discards the panel a popup belongs to runs after the popup, never under it;
// and a popup whose panel goes away regardless closes as if cancelled.
TEST_F(Delivery, APopupOutlivesNoPanelAndNoCallbackDestroysIt) {
    platform_test::setAutoAnswer(false);
    onCtrlEvent = [](int panel, int control, int event) {
        if (control == kTimer && event == EVENT_TIMER_TICK) {
            DiscardPanel(panel);
        } else if (control == kButton && event == EVENT_COMMIT) {
            EXPECT_EQ(ConfirmPopup("title", "asked from a callback"), 1);
        }
    };
    ASSERT_EQ(SetCtrlAttribute(main, kTimer, ATTR_ENABLED, 1), 0);
    whenPopupShown([this](QWidget *popup) {
        EXPECT_EQ(popup->parentWidget(), window());
        platform_test::fireTimer(main, kTimer);
        answerYes(popup);
    });
    ASSERT_EQ(platform_test::clickButton(main, kButton), 0);
    settle();
    EXPECT_EQ(platform_test::panelWidget(main), nullptr) << "the tick discarded the panel after";

    main = loadTestPanel(kMainResource);
    showAndSettle(main);
    const int doomed = main;
    whenPopupShown([doomed](QWidget *) { DiscardPanel(doomed); });
    EXPECT_EQ(ConfirmPopup("title", "its panel goes away"), 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    const auto calls = platform_test::popupCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().text, "its panel goes away");
}
