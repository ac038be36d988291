// SPDX-License-Identifier: MIT
#include "app/support/desktop_program.h"

#include <QRegularExpression>
#include <ctime>
#include <string>

#include "Hourbook_DayFile.h"
#include "Hourbook_TaskItem.h"
#include "app/support/program_run.h"
#include "support/test_files.h"

// Puts the installed program on a private desktop and observes it from outside its process.
// startDesktop creates the session and the folder that the other methods use, so it comes first.
// shortenMinute only edits the session's environment and so has no effect on a program already
// running. The program's state is read back from its recovery journal and, through xwininfo, from
// the X server.
void DesktopProgram::startDesktop(const QStringList &tools) {
    const QString why = DesktopSession::missing(tools);
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    session = std::make_unique<DesktopSession>(QString::fromStdString(file("home-" + name)));
    ASSERT_EQ(session->startX().toStdString(), "");
    ASSERT_EQ(session->startBus().toStdString(), "");
    folder = QString::fromStdString(file(name));
    ASSERT_TRUE(programrun::install(folder));
}

void DesktopProgram::shortenMinute() {
    session->env.insert("UIPLATFORM_MINUTE_SECONDS", QString::number(kShortMinute));
}

bool DesktopProgram::journalHolds(DAY_RECORD *record, const std::function<bool()> &check, int ms) {
    // The real time, not the clock pinned in SetUp: that pin holds in the test's process, while
    // the program runs in its own. On 3 March 2025 the name becomes
    // recovery/HB_20250303.dat.journal.
    const std::time_t now = std::time(nullptr);
    char name[64];
    std::strftime(name, sizeof name, "recovery/HB_%Y%m%d.dat.journal", std::localtime(&now));
    const std::string path = (folder + "/" + name).toStdString();
    return waitUntil(
        [&] {
            const std::string bytes = testfiles::readAll(path);
            // Each try starts from a reset record, so items of an earlier read cannot satisfy
            // check. A journal that is empty or does not parse fails this try only, and check is
            // not called for it.
            Reset_Hourbook_DATA(record);
            return !bytes.empty() &&
                   Parse_Hourbook_Data(reinterpret_cast<const unsigned char *>(bytes.data()),
                                       bytes.size(), record) == 1 &&
                   check();
        },
        ms);
}

QString DesktopProgram::mainWindowState() const {
    const QByteArray tree = session->run("xwininfo", {"-root", "-tree"}).out;
    // Takes the window id from the tree of all windows; the second xwininfo call needs it to ask
    // for that one window's details.
    const QRegularExpression main(R"((0x[0-9a-f]+) "QS Works - Hourbook)");
    const auto m = main.match(QString::fromUtf8(tree));
    if (!m.hasMatch())
        return QString();
    const QByteArray info = session->run("xwininfo", {"-id", m.captured(1)}).out;
    const QRegularExpression state(R"(Map State: (\w+))");
    return state.match(QString::fromLatin1(info)).captured(1);
}
