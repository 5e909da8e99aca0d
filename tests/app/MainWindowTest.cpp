#include "app/Actions.h"
#include "app/Global.h"
#include "app/Main.h"
#include "support/TestContext.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    void start() {
        createFixedWindows(t.ctx());
        StartUp(t.ctx(), {QStringLiteral("-tray")});
    }
    TfrmMain& main() { return *t.ctx().frmMain; }
    void run(QAction* action) { main().actions().execute(action); }

    // Runs Exit inside a real event loop: true when it ended the loop.
    bool exitEndsTheProgram() {
        QTimer::singleShot(0, &main(), [this] { run(main().actFileExit); });
        QTimer::singleShot(1000, qApp, [] { QCoreApplication::exit(42); });
        return QApplication::exec() == 0;
    }

    TestContext t;
};

TEST_F(MainWindowTest, ExitWithUnsavedTermsAndRemindersOffEndsAtOnceWithoutAQuestion) {
    start();
    // Shown windows that only hide when closed must not hold the program back.
    run(main().actShowMain);
    run(main().actNewBrw);
    ASSERT_TRUE(main().isVisible());
    main().termAdd(QStringLiteral("unsaved"));
    EXPECT_TRUE(exitEndsTheProgram());
    EXPECT_TRUE(t.dialogs->shown.isEmpty());
}

TEST_F(MainWindowTest, ExitAsksAboutUnsavedTermsAndCancelKeepsTheProgramRunning) {
    start();
    t.ctx().settings().WriteSetting(QStringLiteral("RemindTermsChanged"), QStringLiteral("-1"));
    main().termAdd(QStringLiteral("unsaved"));
    t.dialogs->confirmAnswers.enqueue(Dialogs::Answer::Cancel);
    EXPECT_FALSE(exitEndsTheProgram());
    EXPECT_EQ(t.dialogs->texts(),
              QStringList{QStringLiteral("Save changes to current Term List?")});

    // Yes saves through Save As and then ends.
    t.dialogs->confirmAnswers.enqueue(Dialogs::Answer::Yes);
    t.dialogs->fileAnswers.enqueue(t.dataDir() + QStringLiteral("/exit.vrt"));
    EXPECT_TRUE(exitEndsTheProgram());
    EXPECT_TRUE(QFile::exists(t.dataDir() + QStringLiteral("/exit.vrt")));
}

TEST_F(MainWindowTest, UpdateCheckStartsTheCheckerWithoutWaitingAndHearsItsAnswer) {
    start();
    run(main().actExecUpdateCheck);
    ASSERT_EQ(t.shell->started.size(), 1);
    EXPECT_TRUE(t.shell->started[0].program.endsWith(QStringLiteral("/CheckUpdates")));
    EXPECT_EQ(t.shell->started[0].arguments, QStringList{QStringLiteral("-c")});
    EXPECT_EQ(main().statusText(), QStringLiteral("Checking for Updates"));
    main().ApplicationNoneUpdateMessage();
    EXPECT_EQ(main().statusText(), QStringLiteral("No Updates Found"));
}

TEST_F(MainWindowTest, TheAutomaticUpdateCheckRunsOnceAndOnlyWhenSwitchedOn) {
    start();
    ASSERT_NE(main().timeUpdate, nullptr);
    EXPECT_TRUE(main().timeUpdate->isActive());
    EXPECT_EQ(main().timeUpdate->interval(), 60000);
    // Let it fire now rather than in a minute.
    main().timeUpdate->start(0);
    QTRY_COMPARE(t.shell->started.size(), 1);
    EXPECT_EQ(main().timeUpdate, nullptr);
    QTest::qWait(50);
    EXPECT_EQ(t.shell->started.size(), 1);

    TestContext off;
    off.ctx().settings().WriteSetting(QStringLiteral("UpdateCheck"), QStringLiteral("0"));
    createFixedWindows(off.ctx());
    StartUp(off.ctx(), {QStringLiteral("-tray")});
    EXPECT_FALSE(off.ctx().frmMain->timeUpdate->isActive());
}

TEST_F(MainWindowTest, CreationRemovesALeftOverUpdaterFile) {
    QTemporaryDir temp;
    const QByteArray previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", temp.path().toLocal8Bit());
    const QString leftOver = QDir::tempPath() + QStringLiteral("/Vorlix_update.exe");
    QFile file(leftOver);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    start();
    EXPECT_FALSE(QFile::exists(leftOver));
    qputenv("TMPDIR", previous);
}

TEST_F(MainWindowTest, WebPageCommandsGoToTheDefaultBrowser) {
    start();
    for (const char* name : {"actGotoOnlineDocs", "actGotoHomePage", "actGotoTodo", "actGotoForums",
                             "actGotoDonate", "actHelpContents"})
        run(main().actions().find(QString::fromLatin1(name)));
    ASSERT_EQ(t.shell->openedUrls.size(), 6);
    for (const QString& url : t.shell->openedUrls)
        EXPECT_TRUE(url.startsWith(QStringLiteral("https://")) ||
                    url.startsWith(QStringLiteral("file:///")))
            << qPrintable(url);
}

} // namespace

namespace {

TEST_F(MainWindowTest, ThePaneEnablesItsCommandsAsPagesLoad) {
    start();
    FakeBrowserControl* pane = t.browsers->created.first();
    main().actions().update();
    for (QAction* a : {main().actBrwRefresh, main().actBrwPrint, main().actBrwPrintPreview,
                       main().actBrwStop, main().actBrwBack})
        EXPECT_FALSE(a->isEnabled()) << qPrintable(a->objectName());

    // Stop follows the pane's busy state.
    pane->busy = true;
    main().actions().update();
    EXPECT_TRUE(main().actBrwStop->isEnabled());
    pane->busy = false;

    pane->simulateLoad(QStringLiteral("http://127.0.0.1:9/page"), QStringLiteral("Page"));
    main().actions().update();
    EXPECT_FALSE(main().actBrwStop->isEnabled());
    EXPECT_EQ(main().statusText(), QStringLiteral("Navigation Complete"));
    // Once a page was shown they stay enabled, whatever the pane shows later.
    pane->locationUrl.clear();
    main().actions().update();
    for (QAction* a : {main().actBrwRefresh, main().actBrwPrint, main().actBrwPrintPreview})
        EXPECT_TRUE(a->isEnabled()) << qPrintable(a->objectName());

    Q_EMIT pane->CommandStateChange(BrowserControl::Command::Back, true);
    EXPECT_TRUE(main().actBrwBack->isEnabled());
    Q_EMIT pane->CommandStateChange(BrowserControl::Command::Forward, false);
    EXPECT_FALSE(main().actBrwForward->isEnabled());
}

// The tool bar, status line and menu bar are made at the first showing; what happened while the
// window was only in the tray must be there when it appears.
TEST_F(MainWindowTest, TheFirstShowingBringsTheFrameWithWhatHappenedBefore) {
    start();
    FakeBrowserControl* pane = t.browsers->created.first();
    pane->simulateLoad(QStringLiteral("http://127.0.0.1:9/page"), QStringLiteral("Page"));
    ASSERT_FALSE(main().isVisible());

    run(main().actShowMain);
    ASSERT_TRUE(main().isVisible());
    QStringList menus;
    for (QAction* entry : main().menuBar()->actions())
        menus << entry->text();
    EXPECT_EQ(menus, (QStringList{QStringLiteral("F&ile"), QStringLiteral("&Tools"),
                                  QStringLiteral("Ter&ms"), QStringLiteral("&Quick List"),
                                  QStringLiteral("H&elp")}));
    const auto* address = main().findChild<QLineEdit*>(QStringLiteral("txtBrwAddr"));
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->text(), QStringLiteral("http://127.0.0.1:9/page"));
    const auto* status = main().findChild<QLabel*>(QStringLiteral("StatusText"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), QStringLiteral("Navigation Complete"));
    EXPECT_EQ(main().findChildren<QToolBar*>().size(), 1);

    // Hiding and showing again makes nothing twice.
    run(main().actShowMain);
    run(main().actShowMain);
    EXPECT_EQ(main().findChildren<QToolBar*>().size(), 1);
    EXPECT_EQ(main().menuBar()->actions().size(), 5);
}

} // namespace
