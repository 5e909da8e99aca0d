/*
 * Tests that drive the program through MainWindowFixture and check how the services manager
 * responds. Each test calls start(), then acts through OpenDocument, named commands, key events or
 * the tray menu. The checks read the manager's database tree, the checked state of its show action
 * and the dialogs recorded in t.dialogs. Answers to questions are queued in t.dialogs before the
 * action that asks them, and questions() keeps only the confirmation texts, in the order they were
 * asked.
 */
#include "app/AppContext.h"
#include "app/Global.h"
#include "app/Main.h"
#include "catalogue/ServiceTree.h"
#include "platform/TrayIcon.h"
#include "support/LocalHttpServer.h"
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// How start-up, documents, Exit and the main window reach the services manager.

namespace {

class MainManagerTest : public MainWindowFixture {
protected:
    // A service database of one service in the private data folder.
    QString writeDatabase(const char* name, const char* service) {
        // The three writes put the service name into the XML as raw bytes, without escaping, so
        // callers pass plain names with no quotes or ampersands.
        const QString path = file(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<services version=\"1.2\" allow_folders=\"True\">\n    <service name=\"");
        out.write(service);
        out.write("\" query=\"http://127.0.0.1:1/?q=$s\"/>\n</services>\n");
        return path;
    }
    void storeSetting(const QString& name, const QString& value) {
        // Writes straight to the INI file at t.settingsPath(); the temporary QSettings writes on
        // destruction at the end of the statement, and the tests call this before start() so that
        // start-up reads the value.
        QSettings(t.settingsPath(), QSettings::IniFormat).setValue(name, value);
    }
    ServicesManager& manager() {
        EXPECT_NE(ctx().servicesManager(), nullptr);
        return *ctx().servicesManager();
    }
    // The manager's database tree, the one that LastOpenedServiceDatabase and .vrd documents load
    // into.
    TServiceTree& database() { return *manager().databaseTree(); }
    QString firstService() {
        const ServiceNode* root = database().rootNode();
        // An empty database gives an empty name, so a test on it fails with a mismatch instead of
        // dereferencing a missing child.
        return root->children.empty() ? QString() : root->children.front()->record->Name;
    }
    // Whether the manager is shown is read from the checked state of its show action, not from any
    // window.
    bool managerShown() { return manager().showAction()->isChecked(); }
    QStringList questions() const {
        QStringList texts;
        // Only dialogs of kind "confirm" are kept, so file dialogs and messages do not disturb an
        // ordered comparison of the Save-changes questions.
        for (const auto& shown : t.dialogs->shown)
            if (shown.kind == u"confirm"_s)
                texts << shown.text;
        return texts;
    }
};

TEST_F(MainManagerTest, StartUpOpensTheLastDatabaseIntoTheHiddenManager) {
    const QString path = writeDatabase("last.vrd", "Last One");
    storeSetting(u"LastOpenedServiceDatabase"_s, path);
    start();
    EXPECT_EQ(database().DataFile(), path);
    EXPECT_EQ(firstService(), u"Last One"_s);
    EXPECT_FALSE(managerShown());
    // Start-up loads the remembered database silently: no dialog, and the manager stays hidden.
    EXPECT_TRUE(t.dialogs->shown.isEmpty());
}

TEST_F(MainManagerTest, AMissingLastDatabaseIsReportedAndTheProgramStarts) {
    storeSetting(u"LastOpenedServiceDatabase"_s, file("gone.vrd"));
    start();
    // Exactly one dialog, naming the missing file; the tray icon existing afterwards shows that
    // start-up went on.
    ASSERT_EQ(t.dialogs->shown.size(), 1);
    EXPECT_TRUE(t.dialogs->shown.first().text.contains(u"gone.vrd"_s));
    EXPECT_NE(ctx().trayIcon, nullptr);
}

TEST_F(MainManagerTest, ADatabaseDocumentOpensInTheManagerAndShowsIt) {
    start();
    OpenDocument(ctx(), writeDatabase("given.vrd", "Given"));
    EXPECT_EQ(firstService(), u"Given"_s);
    // A document opened after start loads the database and checks the show action.
    EXPECT_TRUE(managerShown());
    // Opening another while it is shown leaves it shown.
    OpenDocument(ctx(), writeDatabase("other.vrd", "Other"));
    EXPECT_EQ(firstService(), u"Other"_s);
    EXPECT_TRUE(managerShown());
}

// Exit while a database handed over as a document is fetched from a server that never answers:
// the program ends and the manager does not show on the way out.
TEST_F(MainManagerTest, ExitDuringADatabaseFetchShowsNoManager) {
    LocalHttpServer server;
    // Requests to this path get no reply, so the fetch stays outstanding until something ends it.
    server.setNeverAnswer("/hangs.vrd");
    start();
    // Sixty seconds is far beyond execUntilExit's 15000 ms guard, so the silence timeout cannot
    // end the fetch first.
    database().fetchLimits().silenceTimeoutMs = 60000;
    // Queued, so Exit runs from the event loop once the request has reached the server, while the
    // fetch is still outstanding.
    const QMetaObject::Connection exitOnRequest = QObject::connect(
        &server, &LocalHttpServer::requestReceived, &main(), [this] { run("actFileExit"); },
        Qt::QueuedConnection);
    // Deferred with a zero timer so that the open starts inside the loop that execUntilExit runs.
    QTimer::singleShot(0, &main(), [this, &server] {
        OpenDocument(ctx(), server.url(QStringLiteral("/hangs.vrd")).toString());
    });
    // Ends with another code should Exit leave the wait running.
    const int code = execUntilExit(15000);
    // Disconnected so that any later request cannot trigger Exit again.
    QObject::disconnect(exitOnRequest);

    EXPECT_EQ(code, 0);
    // A single request shows the fetch was not retried after Exit.
    EXPECT_EQ(server.requestsTo("/hangs.vrd").size(), 1);
    EXPECT_FALSE(managerShown());
    EXPECT_TRUE(t.dialogs->shown.isEmpty()) << t.dialogs->texts().join(u'|').toStdString();
}

TEST_F(MainManagerTest, UnsavedChangesAreAskedAboutBeforeADatabaseDocumentReplacesThem) {
    start();
    OpenDocument(ctx(), writeDatabase("first.vrd", "First"));
    database().setDataChanged(true);

    // Cancel keeps the first database and its changed flag, and the second file is not loaded.
    t.dialogs->confirmAnswers.enqueue(Dialogs::Answer::Cancel);
    OpenDocument(ctx(), writeDatabase("second.vrd", "Second"));
    EXPECT_EQ(questions(), QStringList{u"Save changes to current open document?"_s});
    EXPECT_EQ(firstService(), u"First"_s);
    EXPECT_TRUE(database().DataChanged());

    t.dialogs->confirmAnswers.enqueue(Dialogs::Answer::No);
    // second.vrd was already written above, so the same file is reopened; answering No discards
    // the changes and loads it.
    OpenDocument(ctx(), file("second.vrd"));
    EXPECT_EQ(firstService(), u"Second"_s);
}

TEST_F(MainManagerTest, ExitAsksAboutTheDatabaseAfterTheTermsAndTheQuickList) {
    start();
    setTermReminders(true);
    main().termAdd(u"unsaved"_s);
    main().stQuick->setDataChanged(true);
    database().setDataChanged(true);
    // One Cancel for each question: all three are asked even though each is answered with Cancel,
    // and they come in the order terms, Quick List, database.
    for (int i = 0; i < 3; ++i)
        t.dialogs->confirmAnswers.enqueue(Dialogs::Answer::Cancel);
    EXPECT_FALSE(commandEndsTheProgram("actFileExit"));
    EXPECT_EQ(questions(), (QStringList{u"Save changes to current Term List?"_s,
                                        u"Save changes to current Quick List?"_s,
                                        u"Save changes to current Service Database?"_s}));
}

TEST_F(MainManagerTest, InsertInTheQuickListAndTheMenusToggleTheManager) {
    start();
    QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    // Insert sent straight to the quick list toggles the manager: the first press shows it and the
    // second hides it.
    QCoreApplication::sendEvent(main().stQuick, &insert);
    EXPECT_TRUE(managerShown());
    QCoreApplication::sendEvent(main().stQuick, &insert);
    EXPECT_FALSE(managerShown());

    QAction* trayEntry = nullptr;
    // The tray entry is found by its caption; triggering it shows the manager and leaves the entry
    // checked.
    for (QAction* entry : main().pmTray()->actions())
        if (entry->text() == u"Show Services Manager"_s)
            trayEntry = entry;
    ASSERT_NE(trayEntry, nullptr);
    trayEntry->trigger();
    EXPECT_TRUE(managerShown());
    EXPECT_TRUE(trayEntry->isChecked());
}

} // namespace
