#include "app/Actions.h"
#include "app/Global.h"
#include "app/Main.h"
#include "catalogue/ServiceTree.h"
#include "support/TestContext.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class MainQuickListTest : public ::testing::Test {
protected:
    MainQuickListTest() {
        createFixedWindows(t.ctx());
        StartUp(t.ctx(), {QStringLiteral("-tray")});
    }
    TfrmMain& main() { return *t.ctx().frmMain; }
    TServiceTree& quick() { return *main().stQuick; }
    void run(QAction* action) { main().actions().execute(action); }
    QString file(const char* name) const {
        return t.dataDir() + QLatin1Char('/') + QLatin1String(name);
    }
    void addService(const QString& name) {
        auto record = std::make_unique<TServiceData>(name);
        record->Query = QStringLiteral("http://127.0.0.1:9/") + name + QStringLiteral("?q=$s");
        quick().AddService(std::move(record));
    }
    QStringList names() {
        QStringList result;
        for (const auto& child : quick().rootNode()->children)
            result.append(child->record->Name);
        return result;
    }

    TestContext t;
};

TEST_F(MainQuickListTest, SaveAsThenSaveThenLoadThroughTheDialogs) {
    addService(QStringLiteral("One"));
    addService(QStringLiteral("Two"));
    QTRY_VERIFY(main().actQuickListSave->isEnabled()); // once the rules have run while idle

    // No file yet: Save asks for one.
    t.dialogs->fileAnswers.enqueue(file("mine.vrs"));
    run(main().actQuickListSave);
    EXPECT_EQ(t.dialogs->shown.last().text, QStringLiteral("Save Services List"));
    EXPECT_EQ(quick().DataFile(), file("mine.vrs"));
    EXPECT_FALSE(quick().DataChanged());
    EXPECT_EQ(t.ctx().settings().value(Setting::LastOpenedQuickList), file("mine.vrs"));
    // Whatever the extension, it is the one service list format.
    QFile saved(file("mine.vrs"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("<services version=\"1.2\" allow_folders=\"False\">"));

    addService(QStringLiteral("Three"));
    t.dialogs->clear();
    run(main().actQuickListSave);
    EXPECT_TRUE(t.dialogs->shown.isEmpty());
    EXPECT_FALSE(quick().DataChanged());

    run(main().actQuickListNew);
    EXPECT_TRUE(names().isEmpty());
    EXPECT_TRUE(quick().DataFile().isEmpty());
    t.dialogs->fileAnswers.enqueue(file("mine.vrs"));
    run(main().actQuickListLoad);
    EXPECT_EQ(names(), (QStringList{"One", "Two", "Three"}));
}

TEST_F(MainQuickListTest, CancelAtTheLoadQuestionKeepsTheListAndTheRememberedFile) {
    addService(QStringLiteral("Kept"));
    t.dialogs->fileAnswers.enqueue(file("mine.vrq"));
    run(main().actQuickListSaveAs);
    addService(QStringLiteral("Unsaved"));
    const QString remembered = t.ctx().settings().value(Setting::LastOpenedQuickList);

    QFile other(file("other.vrq"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<services version=\"1.2\">"
                "<service name=\"Other\" query=\"q\"/></services>\n");
    other.close();
    t.dialogs->clear();
    t.dialogs->fileAnswers.enqueue(file("other.vrq"));
    t.dialogs->confirmAnswers.enqueue(Dialogs::Answer::Cancel);
    run(main().actQuickListLoad);
    EXPECT_EQ(t.dialogs->texts().last(), QStringLiteral("Save changes to current quick list?"));
    EXPECT_EQ(names(), (QStringList{"Kept", "Unsaved"}));
    EXPECT_EQ(t.ctx().settings().value(Setting::LastOpenedQuickList), remembered);

    // No discards the changes and loads.
    t.dialogs->fileAnswers.enqueue(file("other.vrq"));
    t.dialogs->confirmAnswers.enqueue(Dialogs::Answer::No);
    run(main().actQuickListLoad);
    EXPECT_EQ(names(), QStringList{"Other"});
    EXPECT_EQ(t.ctx().settings().value(Setting::LastOpenedQuickList), file("other.vrq"));
}

TEST_F(MainQuickListTest, ExitAsksEveryQuestionInOrderAndYesStillSavesAfterACancel) {
    t.ctx().settings().WriteSetting(Setting::RemindTermsChanged, QStringLiteral("-1"));
    main().termAdd(QStringLiteral("unsaved term"));
    addService(QStringLiteral("Unsaved"));
    t.dialogs->confirmAnswers.enqueue(Dialogs::Answer::Cancel);
    t.dialogs->confirmAnswers.enqueue(Dialogs::Answer::Yes);
    t.dialogs->fileAnswers.enqueue(file("exit.vrq"));

    QTimer::singleShot(0, &main(), [this] { run(main().actFileExit); });
    QTimer::singleShot(1000, qApp, [] { QCoreApplication::exit(42); });
    EXPECT_EQ(QApplication::exec(), 42) << "Cancel keeps the program running";
    const QStringList questions = t.dialogs->texts();
    ASSERT_GE(questions.size(), 2);
    EXPECT_EQ(questions[0], QStringLiteral("Save changes to current Term List?"));
    EXPECT_EQ(questions[1], QStringLiteral("Save changes to current Quick List?"));
    EXPECT_TRUE(QFile::exists(file("exit.vrq")));
    EXPECT_FALSE(quick().DataChanged());
}

TEST_F(MainQuickListTest, StartUpReopensTheLastQuickList) {
    addService(QStringLiteral("Remembered"));
    t.dialogs->fileAnswers.enqueue(file("last.vrq"));
    run(main().actQuickListSaveAs);

    TestContext next;
    QFile::copy(file("last.vrq"), next.dataDir() + QStringLiteral("/QuickList.vrq"));
    createFixedWindows(next.ctx());
    StartUp(next.ctx(), {});
    QStringList reopened;
    for (const auto& child : next.ctx().frmMain->stQuick->rootNode()->children)
        reopened.append(child->record->Name);
    EXPECT_EQ(reopened, QStringList{"Remembered"});
}

TEST_F(MainQuickListTest, DoubleClickTogglesTheQueriesInGrey) {
    EXPECT_FALSE(quick().ShowStaticText());
    run(main().actQuickListShowAddInfo);
    EXPECT_TRUE(quick().ShowStaticText());
    EXPECT_TRUE(main().actQuickListShowAddInfo->isChecked());
    run(main().actQuickListShowAddInfo);
    EXPECT_FALSE(quick().ShowStaticText());
}

} // namespace
