#include "app/Global.h"
#include "app/Main.h"
#include "catalogue/ServiceListFetch.h"
#include "catalogue/ServiceTree.h"
#include "support/LocalHttpServer.h"
#include "support/MainWindowFixture.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QProgressDialog>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

class MainWindowTest : public MainWindowFixture {
protected:
    // Runs Exit inside a real event loop: true when it ended the loop.
    bool exitEndsTheProgram() { return commandEndsTheProgram("actFileExit"); }
};

TEST_F(MainWindowTest, ExitWithUnsavedTermsAndRemindersOffEndsAtOnceWithoutAQuestion) {
    start();
    // Shown windows that only hide when closed must not hold the program back.
    run("actShowMain");
    run("actNewBrw");
    ASSERT_TRUE(main().isVisible());
    main().termAdd(QStringLiteral("unsaved"));
    EXPECT_TRUE(exitEndsTheProgram());
    EXPECT_TRUE(t.dialogs->shown.isEmpty());
}

TEST_F(MainWindowTest, ExitAsksAboutUnsavedTermsAndCancelKeepsTheProgramRunning) {
    start();
    t.ctx().settings().WriteSetting(Setting::RemindTermsChanged, QStringLiteral("-1"));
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

// A timer left behind by an exit test would end the event loop of whatever test runs after it.
TEST_F(MainWindowTest, AnExitThatEndsTheProgramLeavesNothingToEndALaterEventLoop) {
    start();
    ASSERT_TRUE(exitEndsTheProgram());
    QEventLoop later;
    QTimer::singleShot(1500, &later, [&later] { later.exit(7); });
    EXPECT_EQ(later.exec(), 7);
}

// Exit, as the tray menu runs it, while a quick list handed over by a second start is fetched
// from a server that never answers: the wait ends with the program, nothing is shown, and a later
// fetch runs as usual.
TEST_F(MainWindowTest, ExitDuringAListFetchEndsTheWaitAndTheProgram) {
    LocalHttpServer server;
    server.setNeverAnswer("/hangs.vrq");
    start();
    // Far longer than the test's own guard: only Exit can end this wait.
    control<TServiceTree>("stQuick")->fetchLimits().silenceTimeoutMs = 60000;

    bool exitRanDuringTheFetch = false;
    const QMetaObject::Connection exitOnRequest = QObject::connect(
        &server, &LocalHttpServer::requestReceived, &main(),
        [&] {
            exitRanDuringTheFetch = ServiceListFetch::isRunning();
            run("actFileExit");
        },
        Qt::QueuedConnection);
    bool fetchReturned = false;
    QTimer::singleShot(0, &main(), [&] {
        main().SystemUpdateMessage(server.url(QStringLiteral("/hangs.vrq")).toString());
        fetchReturned = true;
    });
    // Ends with another code should Exit leave the wait running.
    const int code = execUntilExit(15000);
    QObject::disconnect(exitOnRequest);

    EXPECT_TRUE(exitRanDuringTheFetch);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(fetchReturned);
    EXPECT_FALSE(ServiceListFetch::isRunning());
    EXPECT_TRUE(t.dialogs->shown.isEmpty()) << t.dialogs->texts().join(u'|').toStdString();
    EXPECT_EQ(main().findChild<QProgressDialog*>(), nullptr);
    // The program was in the tray and is ending: the interrupted load shows no window either.
    EXPECT_FALSE(main().isVisible());
    EXPECT_EQ(server.requestsTo("/hangs.vrq").size(), 1);

    // Nothing is left waiting: the next fetch asks the server and loads.
    LocalHttpServer::Response next;
    next.contentType = "application/xml";
    next.body = R"(<services version="1.2"><service name="next" query="1"/></services>)";
    server.setResponse("/next.vrq", next);
    main().SystemUpdateMessage(server.url(QStringLiteral("/next.vrq")).toString());
    EXPECT_EQ(main().quickListCount(), 1);
    EXPECT_EQ(server.requestsTo("/next.vrq").size(), 1);
    EXPECT_TRUE(t.dialogs->shown.isEmpty()) << t.dialogs->texts().join(u'|').toStdString();
}

TEST_F(MainWindowTest, EveryControlAndCommandCarriesItsName) {
    start();
    show();
    for (const char* name : {"AMMBMain", "atbBrowser", "txtBrwAddr", "txtQkAdd", "brwWeb",
                             "MainSplitter", "pnlList", "lstbxTerms", "spltGbList", "stQuick",
                             "StatusLine", "timeUpdate", "pmTray", "pmTerms", "pmQuickList"})
        EXPECT_NE(findControl<QObject>(name), nullptr) << name;
    const QString commands = QStringLiteral(
        "actShowMain actFileExit actNewBrw "
        "actBrwBack actBrwForward actBrwRefresh actBrwStop actBrwPrint actBrwPrintPreview "
        "actGo actGoNewBrw actGoOpenExternal "
        "actAddTerm actReplaceTerm actRemoveTerm actClearTerms actNewTerms actLoadTerms "
        "actSaveTerms actSaveTermsAs actSortTerms "
        "actQuickListDelete actQuickListNew actQuickListLoad actQuickListSave actQuickListSaveAs "
        "actQuickListShowAddInfo actQuickListAutoGo "
        "actExecUpdateCheck actHelpContents actShowAbout");
    for (const QString& name : commands.split(QLatin1Char(' ')))
        EXPECT_NE(main().findChild<QAction*>(name), nullptr) << qPrintable(name);
}

TEST_F(MainWindowTest, UpdateCheckStartsTheCheckerWithoutWaitingAndHearsItsAnswer) {
    start();
    run("actExecUpdateCheck");
    ASSERT_EQ(t.shell->started.size(), 1);
    EXPECT_TRUE(t.shell->started[0].program.endsWith(QStringLiteral("/CheckUpdates")));
    EXPECT_EQ(t.shell->started[0].arguments, QStringList{QStringLiteral("-c")});
    EXPECT_EQ(main().statusText(), QStringLiteral("Checking for Updates"));
    main().ApplicationNoneUpdateMessage();
    EXPECT_EQ(main().statusText(), QStringLiteral("No Updates Found"));
}

TEST_F(MainWindowTest, TheAutomaticUpdateCheckRunsOnceAndOnlyWhenSwitchedOn) {
    start();
    QPointer<QTimer> timeUpdate = control<QTimer>("timeUpdate");
    EXPECT_TRUE(timeUpdate->isActive());
    EXPECT_EQ(timeUpdate->interval(), 60000);
    // Let it fire now rather than in a minute.
    timeUpdate->start(0);
    QTRY_COMPARE(t.shell->started.size(), 1);
    QTest::qWait(50);
    EXPECT_EQ(t.shell->started.size(), 1);
    EXPECT_TRUE(timeUpdate.isNull());

    TestMainWindow off;
    off.ctx().settings().WriteSetting(Setting::UpdateCheck, QStringLiteral("0"));
    off.start();
    EXPECT_FALSE(off.control<QTimer>("timeUpdate")->isActive());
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
        run(name);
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
    updateCommands();
    for (const char* name :
         {"actBrwRefresh", "actBrwPrint", "actBrwPrintPreview", "actBrwStop", "actBrwBack"})
        EXPECT_FALSE(action(name)->isEnabled()) << name;

    // Stop follows the pane's busy state.
    pane->busy = true;
    updateCommands();
    EXPECT_TRUE(action("actBrwStop")->isEnabled());
    pane->busy = false;

    pane->simulateLoad(QStringLiteral("http://127.0.0.1:9/page"), QStringLiteral("Page"));
    updateCommands();
    EXPECT_FALSE(action("actBrwStop")->isEnabled());
    EXPECT_EQ(main().statusText(), QStringLiteral("Navigation Complete"));
    // Once a page was shown they stay enabled, whatever the pane shows later.
    pane->locationUrl.clear();
    updateCommands();
    for (const char* name : {"actBrwRefresh", "actBrwPrint", "actBrwPrintPreview"})
        EXPECT_TRUE(action(name)->isEnabled()) << name;

    Q_EMIT pane->CommandStateChange(BrowserControl::Command::Back, true);
    EXPECT_TRUE(action("actBrwBack")->isEnabled());
    Q_EMIT pane->CommandStateChange(BrowserControl::Command::Forward, false);
    EXPECT_FALSE(action("actBrwForward")->isEnabled());
}

// The tool bar, status line and menu bar are made at the first showing; what happened while the
// window was only in the tray must be there when it appears.
TEST_F(MainWindowTest, TheFirstShowingBringsTheFrameWithWhatHappenedBefore) {
    start();
    FakeBrowserControl* pane = t.browsers->created.first();
    pane->simulateLoad(QStringLiteral("http://127.0.0.1:9/page"), QStringLiteral("Page"));
    ASSERT_FALSE(main().isVisible());

    run("actShowMain");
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
    run("actShowMain");
    run("actShowMain");
    EXPECT_EQ(main().findChildren<QToolBar*>().size(), 1);
    EXPECT_EQ(main().menuBar()->actions().size(), 5);
}

} // namespace
