// SPDX-License-Identifier: MIT
// A double click on a table cell reaches the program as an event with the cell; a read-only
// table opens no editor for it and takes no typing.
#include <QTableWidget>
#include <QTest>

#include "platform/date_chart_controls.h"
#include "platform/testing.h"
#include "support/platform_fixture.h"

using namespace fixture;

namespace {

enum { kReadOnly = 6, kEditable = 7 };

class DoubleClick : public ::testing::Test {
protected:
    void SetUp() override {
        registerCallbacks();
        panel = LoadPanel(0, dataFile("more_controls.uir").c_str(), 1);
        ASSERT_GT(panel, 0);
        showAndSettle(panel);
        events.clear();
    }
    QTableWidget *table(int control) const {
        return qobject_cast<QTableWidget *>(platform_test::controlWidget(panel, control));
    }
    int panel = 0;
};

} // namespace

TEST_F(DoubleClick, RaisesTheEventWithTheCell) {
    for (int control : {kReadOnly, kEditable}) {
        SCOPED_TRACE(control);
        events.clear();
        ASSERT_EQ(platform_test::doubleClickTableCell(panel, control, MakePoint(2, 3)), 0);
        int clicks = 0;
        for (const Event &e : events)
            if (e.event == EVENT_LEFT_DOUBLE_CLICK) {
                ++clicks;
                EXPECT_EQ(e.control, control);
                EXPECT_EQ(e.data1, 3) << "row";
                EXPECT_EQ(e.data2, 2) << "column";
            }
        EXPECT_EQ(clicks, 1);
    }
    EXPECT_EQ(platform_test::doubleClickTableCell(panel, kReadOnly, MakePoint(3, 1)),
              UIE_OUT_OF_RANGE);
}

TEST_F(DoubleClick, AReadOnlyTableOpensNoEditor) {
    ASSERT_EQ(platform_test::doubleClickTableCell(panel, kReadOnly, MakePoint(1, 2)), 0);
    QTableWidget *shown = table(kReadOnly);
    EXPECT_EQ(shown->indexWidget(shown->model()->index(1, 0)), nullptr);
    // Nor do F2 and typing, the other ways into a cell.
    QTest::keyClick(shown, Qt::Key_F2);
    QTest::keyClicks(shown, "x");
    EXPECT_EQ(shown->indexWidget(shown->model()->index(1, 0)), nullptr);
    // A cell nobody filled may have no item at all; either way it holds no text.
    EXPECT_EQ(shown->model()->index(1, 0).data().toString(), QString());
    for (const Event &e : events)
        EXPECT_NE(e.event, EVENT_COMMIT) << "nothing was edited";

    // The editable table still opens its editor on a double click.
    ASSERT_EQ(platform_test::doubleClickTableCell(panel, kEditable, MakePoint(1, 2)), 0);
    QTableWidget *editable = table(kEditable);
    EXPECT_NE(editable->indexWidget(editable->model()->index(1, 0)), nullptr);
}
