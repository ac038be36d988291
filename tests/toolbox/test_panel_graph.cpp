// SPDX-License-Identifier: MIT
// Value popups, the banner in a panel title, logo, message and progress panels, placement of one
// panel over another, windowed plots and graph colours, on real panels of the platform.
#include <QGuiApplication>
#include <QPoint>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "QS_Toolbox.h"
#include "platform/platform.h"
#include "platform/testing.h"

namespace {

// The directory is a macro joined to the literal at compile time, so the path does not depend on
// where the test is started.
const char kPanels[] = HB_TEST_SOURCE_DIR "/data/toolbox_panels.uir";

// Panel 1: 400 x 301 at top 100, left 50, with a graph, a string and a timer.
// Panel 2: a progress panel of 200 x 100. Panel 3: a message panel of 151 x 101.
class PanelGraph : public ::testing::Test {
protected:
    // Each case gets fresh panels and an empty popup record. The main panel's position is fixed
    // because the expected coordinates below are worked out from top 100 and left 50.
    void SetUp() override {
        main = LoadPanel(0, kPanels, 1);
        progress = LoadPanel(0, kPanels, 2);
        message = LoadPanel(0, kPanels, 3);
        ASSERT_GT(main, 0);
        ASSERT_GT(progress, 0);
        ASSERT_GT(message, 0);
        ASSERT_GE(SetPanelPos(main, 100, 50), 0);
        platform_test::clearPopupCalls();
    }
    void TearDown() override {
        // The panels were loaded with parent 0, so none belongs to another and each is discarded
        // by itself.
        DiscardPanel(message);
        DiscardPanel(progress);
        DiscardPanel(main);
    }

    static int attribute(int panel, int code) {
        // A value no case expects, so a read that fails without writing also shows up in the
        // caller's comparison.
        int value = -12345;
        EXPECT_GE(GetPanelAttribute(panel, code, &value), 0) << "attribute " << code;
        return value;
    }
    static bool visible(int panel) { return attribute(panel, ATTR_VISIBLE) != 0; }

    // Control numbers count within one panel, so the same 2 names a different control on each of
    // the three.
    static constexpr int kGraph = 2;
    static constexpr int kProgressBar = 2;
    static constexpr int kMessageText = 2;
    int main = -1, progress = -1, message = -1;
};

// Checks the panel file itself. The odd sizes 301, 101 and 151 matter: they produce the halves on
// which the rounding in the placement cases depends.
TEST_F(PanelGraph, PanelsHaveTheSizesTheCasesAssume) {
    EXPECT_EQ(attribute(main, ATTR_TOP), 100);
    EXPECT_EQ(attribute(main, ATTR_LEFT), 50);
    EXPECT_EQ(attribute(main, ATTR_HEIGHT), 301);
    EXPECT_EQ(attribute(main, ATTR_WIDTH), 400);
    EXPECT_EQ(attribute(progress, ATTR_HEIGHT), 100);
    EXPECT_EQ(attribute(progress, ATTR_WIDTH), 200);
    EXPECT_EQ(attribute(message, ATTR_HEIGHT), 101);
    EXPECT_EQ(attribute(message, ATTR_WIDTH), 151);
}

TEST_F(PanelGraph, SubPanelPosCentresOrOffsetsEachDirection) {
    // Centre of the parent: top 100 + 301 / 2.0 = 250.5 -> 250; left 50 + 400 / 2.0 = 250.
    const struct {
        int placed;
        // Any negative offset centres its direction, as the -5 shows, and each direction is
        // decided on its own. Zero is a real offset and puts the panel on the parent's corner.
        int leftOffset, topOffset;
        // The parent's centre is truncated before half the placed panel is taken off. For the
        // message panel that gives 250 - 50.5 = 199.5, so 199; keeping the 250.5 would give 200.
        int top, left;
    } cases[] = {
        {progress, -1, -1, 200, 150}, // 250 - 100 / 2.0, 250 - 200 / 2.0
        {progress, 0, 0, 100, 50},    {progress, 20, -1, 200, 70}, {progress, -5, 30, 130, 150},
        {message, -1, -1, 199, 174}, // 250 - 50.5 = 199.5 and 250 - 75.5 = 174.5, truncated
        {message, 7, 3, 103, 57},
    };
    for (const auto &c : cases) {
        QS_SetSubPanelPos(main, c.placed, c.leftOffset, c.topOffset);
        EXPECT_EQ(attribute(c.placed, ATTR_TOP), c.top)
            << "offsets " << c.leftOffset << ", " << c.topOffset;
        EXPECT_EQ(attribute(c.placed, ATTR_LEFT), c.left)
            << "offsets " << c.leftOffset << ", " << c.topOffset;
    }
}

// Does nothing; it only gives the menu callback name a function to be registered with.
void menuQuit(int, int, void *, int) {}

// Centres of two windows as the screen shows them, frame and menu bar included.
QPoint frameCentre(int panel) {
    return platform_test::panelWidget(panel)->frameGeometry().center();
}

// Places the progress panel over a parent with a menu bar and checks the windows themselves:
// centred, or the outer corner that many pixels from the parent's. Under a window manager
// both windows have frames; the progress panel gets its frame only when first shown.
void expectPlacedOverMenuParent(int progress) {
    RegisterMenuCallback("mnuQuit", menuQuit);
    const int parent = LoadPanel(0, kPanels, 4);
    // A failed ASSERT leaves only this helper, so both callers make it their last step.
    ASSERT_GT(parent, 0);
    ASSERT_EQ(DisplayPanel(parent), 0);
    QWidget *parentWindow = platform_test::panelWidget(parent);
    QWidget *progressWindow = platform_test::panelWidget(progress);
    const bool framed = QGuiApplication::platformName() == "xcb";
    if (framed) {
        // The window manager adds its frame some time after the panel is shown. Until then the
        // frame geometry equals the bare window, and measuring it would compare unframed sizes.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return parentWindow->frameGeometry().size() != parentWindow->size(); }, 10000))
            << "the window manager framed no window";
    }

    // Placed before it is first shown, so the position has to come out right for a window that has
    // no frame yet.
    QS_SetSubPanelPos(parent, progress, -1, -1);
    ASSERT_EQ(DisplayPanel(progress), 0);
    if (framed) {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return progressWindow->frameGeometry().size() != progressWindow->size(); },
            10000));
        QTest::qWait(200); // the window manager may still settle the frame it just made
    }
    const QPoint want = frameCentre(parent);
    const QPoint got = frameCentre(progress);
    // QRect::center() works in whole pixels, so two windows whose sizes differ in parity can be
    // one pixel apart and still be centred.
    EXPECT_LE(std::abs(got.x() - want.x()), 1) << got.x() << " vs " << want.x();
    EXPECT_LE(std::abs(got.y() - want.y()), 1) << got.y() << " vs " << want.y();

    // Now the panel is already on screen. Offsets are measured between the outer corners, where
    // nothing is halved, so the checks below are exact.
    QS_SetSubPanelPos(parent, progress, 20, 30);
    if (framed)
        QTest::qWait(200);
    const QPoint corner = progressWindow->frameGeometry().topLeft();
    const QPoint parentCorner = parentWindow->frameGeometry().topLeft();
    EXPECT_EQ(corner.x() - parentCorner.x(), 20);
    EXPECT_EQ(corner.y() - parentCorner.y(), 30);
    DiscardPanel(parent);
}

// This case and the next divide the platforms between them: offscreen runs here, xcb there, and
// any other platform skips both.
TEST_F(PanelGraph, SubPanelCentredOverAParentWithAMenuBar) {
    if (QGuiApplication::platformName() != "offscreen")
        GTEST_SKIP() << "the framed case covers real window managers";
    expectPlacedOverMenuParent(progress);
}

// Run on a virtual X display with a window manager (tests/toolbox/framed.sh); elsewhere it
// has no frames to show.
TEST_F(PanelGraph, FramedSubPanelCentredUnderAWindowManager) {
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs an X display with a window manager";
    expectPlacedOverMenuParent(progress);
}

// Action 0 centres the bar over the main panel and shows it, 1 sets the value and 2 hides it. Each
// step builds on the state left by the one before, so their order matters.
TEST_F(PanelGraph, ProgressBarActions) {
    ASSERT_FALSE(visible(progress));

    QS_SetProgressBar(main, progress, kProgressBar, 0.0, 0);
    EXPECT_TRUE(visible(progress));
    EXPECT_EQ(attribute(progress, ATTR_TOP), 200);
    EXPECT_EQ(attribute(progress, ATTR_LEFT), 150);

    QS_SetProgressBar(main, progress, kProgressBar, 42.0, 1);
    double value = -1;
    ASSERT_GE(GetCtrlVal(progress, kProgressBar, &value), 0);
    EXPECT_EQ(value, 42.0);

    // Any other action only lets drawing happen.
    SetPanelPos(main, 0, 0);
    // The parent now sits at 0, 0, so a new centring would move the top to 150 - 50 = 100. The
    // unchanged 200 and 42.0 show that neither the place nor the value was touched.
    QS_SetProgressBar(main, progress, kProgressBar, 99.0, 3);
    EXPECT_TRUE(visible(progress));
    EXPECT_EQ(attribute(progress, ATTR_TOP), 200);
    GetCtrlVal(progress, kProgressBar, &value);
    EXPECT_EQ(value, 42.0);

    // Hiding ignores the value passed with it; the bar keeps 42.0.
    QS_SetProgressBar(main, progress, kProgressBar, 99.0, 2);
    EXPECT_FALSE(visible(progress));
    GetCtrlVal(progress, kProgressBar, &value);
    EXPECT_EQ(value, 42.0);
}

// The value is printed with six significant digits, which hides that 0.1f is not exactly 0.1 and
// shortens 1234567 to 1.23457e+06.
TEST_F(PanelGraph, ValuePopupsShowLabelAndValueOnTwoLines) {
    PLV_ValuePopup("측정", "Voltage", 0.1f);
    PLV_ValuePopup("측정", "Current", 1234567.0f);
    PLV_StrValuePopup("정보", "이름", "홍길동");
    const auto calls = platform_test::popupCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, "message");
    EXPECT_EQ(calls[0].title, "측정");
    EXPECT_EQ(calls[0].text, "Voltage\n0.1");
    EXPECT_EQ(calls[1].text, "Current\n1.23457e+06");
    EXPECT_EQ(calls[2].kind, "message");
    EXPECT_EQ(calls[2].title, "정보");
    EXPECT_EQ(calls[2].text, "이름\n홍길동");
}

TEST_F(PanelGraph, PopupTextIsCutToItsHundredBytes) {
    PLV_StrValuePopup("정보", std::string(150, 'L').c_str(), "value");
    // Fifty Korean syllables are 100 bytes; the 99 that fit would end in half of the last one.
    std::string label;
    for (int i = 0; i < 50; ++i)
        label += "가";
    PLV_ValuePopup("정보", label.c_str(), 1.0f);
    PLV_StrValuePopup("정보", "label", std::string(120, 'v').c_str());

    const auto calls = platform_test::popupCalls();
    ASSERT_EQ(calls.size(), 3u);
    // The label alone uses up the 99 bytes beside the terminator, so neither the line break nor
    // the value appears.
    EXPECT_EQ(calls[0].text, std::string(99, 'L'));
    // 98 bytes are 49 whole syllables; the one byte left over stays unused.
    EXPECT_EQ(calls[1].text, label.substr(0, 98));
    // "label" and the line break take 6 of the 99 bytes, which leaves 93 for the value.
    EXPECT_EQ(calls[2].text, "label\n" + std::string(93, 'v'));
}

// The prefix is added without looking whether it is already there, so a second call on the same
// panel doubles it.
TEST_F(PanelGraph, CalibrationMainPanelPrefixesTheTitleEachTime) {
    ASSERT_GE(SetPanelAttribute(main, ATTR_TITLE, "측정 화면"), 0);
    // Larger than any title expected here, so a cut seen in the result cannot come from reading it
    // back.
    char title[512];
    CalibrationMainPanel(main);
    ASSERT_GE(GetPanelAttribute(main, ATTR_TITLE, title, sizeof title), 0);
    EXPECT_STREQ(title, "QS_Toolbox - 측정 화면");

    CalibrationMainPanel(main);
    GetPanelAttribute(main, ATTR_TITLE, title, sizeof title);
    EXPECT_STREQ(title, "QS_Toolbox - QS_Toolbox - 측정 화면");
}

TEST_F(PanelGraph, CalibrationMainPanelCutsTheTitleToItsBuffer) {
    const std::string longTitle(300, 't');
    ASSERT_GE(SetPanelAttribute(main, ATTR_TITLE, longTitle.c_str()), 0);
    CalibrationMainPanel(main);
    char title[512];
    GetPanelAttribute(main, ATTR_TITLE, title, sizeof title);
    // The prefix has 13 bytes, so 242 of the 300 characters remain in a title of 255.
    EXPECT_EQ(std::string(title), "QS_Toolbox - " + std::string(255 - 13, 't'));
}

// Any non-zero value shows the panel, as the 5 proves, and 0 hides it. The delayed form shows it,
// waits and hides it again before returning.
TEST_F(PanelGraph, LogoPanelShowsAndHides) {
    QS_ViewLogo(message, 1);
    EXPECT_TRUE(visible(message));
    QS_ViewLogo(message, 0);
    EXPECT_FALSE(visible(message));
    QS_ViewLogo(message, 5);
    EXPECT_TRUE(visible(message));

    // The platform's delay keeps the event loop turning, so a timer looks in while it waits.
    HidePanel(message);
    // Stays -1 if the timer never fired, which sets a blocked event loop apart from a panel that
    // was hidden.
    int seenDuringDelay = -1;
    QTimer::singleShot(50, [&] { seenDuringDelay = visible(message); });
    const auto start = std::chrono::steady_clock::now();
    QS_ViewLogo_delay(message, 0.2);
    // The lower bound allows 10 ms of timer tolerance. There is no upper bound, since a busy
    // machine may take longer.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(190));
    EXPECT_EQ(seenDuringDelay, 1);
    EXPECT_FALSE(visible(message));
}

TEST_F(PanelGraph, MessagePanelShowsItsText) {
    QS_ViewMessage(message, kMessageText, 1, "저장하는 중...");
    EXPECT_TRUE(visible(message));
    EXPECT_EQ(platform_test::shownText(message, kMessageText), "저장하는 중...");

    // Hiding leaves the text alone: the new string is dropped and the earlier one stays in the
    // control.
    QS_ViewMessage(message, kMessageText, 0, "보이지 않음");
    EXPECT_FALSE(visible(message));
    EXPECT_EQ(platform_test::shownText(message, kMessageText), "저장하는 중...");

    int seenDuringDelay = -1;
    std::string textDuringDelay;
    // Fires 50 ms into the 200 ms wait and notes both visibility and text, because after the call
    // the panel is hidden again.
    QTimer::singleShot(50, [&] {
        seenDuringDelay = visible(message);
        textDuringDelay = platform_test::shownText(message, kMessageText);
    });
    const auto start = std::chrono::steady_clock::now();
    QS_ViewMessage_delay(message, kMessageText, "완료", 0.2);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(190));
    EXPECT_EQ(seenDuringDelay, 1);
    EXPECT_EQ(textDuringDelay, "완료");
    EXPECT_FALSE(visible(message));
    // Only the panel goes away; its text is not cleared.
    EXPECT_EQ(platform_test::shownText(message, kMessageText), "완료");
}

template <typename T> struct Series {
    std::vector<T> x, y;
    explicit Series(int count) {
        for (int i = 0; i < count; ++i) {
            x.push_back(static_cast<T>(i));
            // Multiples of one half are exact in both float and double at these sizes, so the
            // points can be compared without a tolerance.
            y.push_back(static_cast<T>(i * 0.5 + 1));
        }
    }
};

// The two overloads let the templates below pick the double or float function from the type of the
// series. The result is the plot handle, or 0 when there was nothing to plot.
int plotWindow(int panel, const Series<double> &s, int count, int window) {
    return QS_PlotXY_Window_double(panel, 2, s.x.data(), s.y.data(), count, window, 0, 0, 0, 1,
                                   0xFF0000);
}
int plotWindow(int panel, const Series<float> &s, int count, int window) {
    return QS_PlotXY_Window_float(panel, 2, s.x.data(), s.y.data(), count, window, 0, 0, 0, 1,
                                  0x0000FF);
}

// The window keeps the end of the data: 1000 points with a window of 100 start at index 900. A
// window of 0, or one at least as long as the data, plots everything. The row with count 10 starts
// at 7, so the count and not the length of the arrays marks the end.
template <typename T> void checkWindowedPlots(int panel) {
    const Series<T> series(1000);
    const struct {
        int count, window;
        int first, points;
    } cases[] = {
        {1000, 100, 900, 100}, {1000, 0, 0, 1000}, {1000, 2000, 0, 1000},
        {1000, 1000, 0, 1000}, {1000, 1, 999, 1},  {10, 3, 7, 3},
    };
    for (const auto &c : cases) {
        // Plots add up on the graph, so without this the count of 1 below would hold for the first
        // row only.
        DeleteGraphPlot(panel, 2, VAL_ALL_PLOTS, VAL_IMMEDIATE_DRAW);
        const int handle = plotWindow(panel, series, c.count, c.window);
        ASSERT_GT(handle, 0) << "count " << c.count << ", window " << c.window;
        EXPECT_EQ(platform_test::plotCount(panel, 2), 1);
        const auto points = platform_test::plotPoints(panel, 2, handle);
        ASSERT_EQ(points.size(), static_cast<size_t>(c.points));
        EXPECT_EQ(points.front().first, static_cast<double>(series.x[c.first]));
        EXPECT_EQ(points.front().second, static_cast<double>(series.y[c.first]));
        EXPECT_EQ(points.back().first, static_cast<double>(series.x[c.first + c.points - 1]));
        EXPECT_EQ(points.back().second, static_cast<double>(series.y[c.first + c.points - 1]));
    }
}

// A negative window or a count of 0 leaves nothing to plot: the graph is emptied and 0 returned. A
// window of 0 is not among these rows because it stands for the whole series.
template <typename T> void checkEmptyWindowsDeleteEveryPlot(int panel) {
    const Series<T> series(50);
    const struct { int count, window; } cases[] = {{50, -1}, {0, 0}, {0, 10}, {50, -100}};
    for (const auto &c : cases) {
        // Two plots are drawn first, so that removing just the latest one would not pass.
        ASSERT_GT(plotWindow(panel, series, 50, 10), 0);
        ASSERT_GT(plotWindow(panel, series, 50, 20), 0);
        ASSERT_EQ(platform_test::plotCount(panel, 2), 2) << "earlier plots stay";
        EXPECT_EQ(plotWindow(panel, series, c.count, c.window), 0);
        EXPECT_EQ(platform_test::plotCount(panel, 2), 0)
            << "count " << c.count << ", window " << c.window;
    }
}

// The double and float functions are separate, so every rule is run on both.
TEST_F(PanelGraph, WindowedPlotOfDoublesTakesTheNewestPoints) {
    checkWindowedPlots<double>(main);
}

TEST_F(PanelGraph, WindowedPlotOfFloatsTakesTheNewestPoints) {
    checkWindowedPlots<float>(main);
}

TEST_F(PanelGraph, EmptyWindowOfDoublesDeletesEveryPlot) {
    checkEmptyWindowsDeleteEveryPlot<double>(main);
}

TEST_F(PanelGraph, EmptyWindowOfFloatsDeletesEveryPlot) {
    checkEmptyWindowsDeleteEveryPlot<float>(main);
}

// The negative code is passed on, so a caller can tell it from a handle above 0 and from the 0 of
// an empty window.
TEST_F(PanelGraph, PlotOnAMissingGraphReturnsThePlatformsError) {
    const Series<double> series(10);
    EXPECT_LT(
        QS_PlotXY_Window_double(main, 99, series.x.data(), series.y.data(), 10, 5, 0, 0, 0, 1, 0),
        0);
}

TEST_F(PanelGraph, GraphColoursInTheOrderOfTheirCodes) {
    // The first colour goes to attribute 1081 and the second to 1080; reading them one by one
    // catches a swap that a round trip through the matching getter would hide.
    EXPECT_EQ(QS_SetGraphColor_PlotGrid(main, kGraph, 0x112233, 0x445566), 1);
    int grid = 0, plot = 0;
    GetCtrlAttribute(main, kGraph, 1081, &grid);
    GetCtrlAttribute(main, kGraph, 1080, &plot);
    EXPECT_EQ(grid, 0x112233);
    EXPECT_EQ(plot, 0x445566);

    int first = -1, second = -1;
    EXPECT_EQ(QS_GetGraphColor_PlotGrid(main, kGraph, &first, &second), 1);
    EXPECT_EQ(first, 0x112233);
    EXPECT_EQ(second, 0x445566);

    // Control 99 does not exist, yet both functions return 1, so the result says nothing about
    // whether the colours were set or read.
    EXPECT_EQ(QS_SetGraphColor_PlotGrid(main, 99, 0, 0), 1) << "whatever the platform reports";
    EXPECT_EQ(QS_GetGraphColor_PlotGrid(main, 99, &first, &second), 1);
}

} // namespace
