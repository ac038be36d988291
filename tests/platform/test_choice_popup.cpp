// SPDX-License-Identifier: MIT
// The two-answer question: queued answers under tests and scripts, and the real box a person
// answers with the keyboard or a click.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <string>

#include "platform/platform.h"
#include "platform/testing.h"

namespace {

struct ChoiceCase {
    const char *answer;
    int chosen;
};

TEST(ChoicePopup, TakesQueuedAnswersAndRecordsTheQuestion) {
    const ChoiceCase cases[] = {{"1", 1}, {"2", 2}, {"", 0}, {"yes", 0}};
    for (const ChoiceCase &c : cases) {
        SCOPED_TRACE(c.answer);
        platform_test::clearPopupCalls();
        platform_test::queueAnswers({c.answer});
        EXPECT_EQ(ChoicePopup("title", "text", "first", "second"), c.chosen);
        ASSERT_EQ(platform_test::popupCalls().size(), 1u);
        EXPECT_EQ(platform_test::popupCalls()[0].kind, "choice");
        EXPECT_EQ(platform_test::popupCalls()[0].text, "text");
        EXPECT_TRUE(platform_test::popupCalls()[0].answered);
    }
}

struct ButtonCase {
    const char *name;
    int chosen;
};

// The real box: Enter takes the first answer, the second is a click, Escape neither.
TEST(ChoicePopup, TheRealBoxAnswersWithTheButtonsItShows) {
    platform_test::setAutoAnswer(false);
    const ButtonCase cases[] = {{"Enter", 1}, {"second", 2}, {"Escape", 0}};
    for (const ButtonCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTimer::singleShot(0, [&c] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            const std::string name = c.name;
            if (name == "Enter")
                QTest::keyClick(box, Qt::Key_Return);
            else if (name == "Escape")
                QTest::keyClick(box, Qt::Key_Escape);
            else
                for (QAbstractButton *b : box->buttons())
                    if (b->text() == QStringLiteral("second"))
                        b->click();
        });
        EXPECT_EQ(ChoicePopup("title", "text", "first", "second"), c.chosen);
    }
    platform_test::setAutoAnswer(true);
}

} // namespace
