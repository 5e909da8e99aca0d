/*
 * Tests of the quick list, the stQuick service tree of the main window. The fixture's constructor
 * starts the program, so each test begins with a running window. addService appends records, and
 * names() reads the top-level names in order. File and confirmation answers are queued in
 * t.dialogs before a command runs, and the checks read the list's file, its DataChanged flag and
 * the LastOpenedQuickList setting.
 */
#include "app/Global.h"
#include "app/Main.h"
#include "catalogue/ServiceTree.h"
#include "support/MainWindowFixture.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class MainQuickListTest : public MainWindowFixture {
protected:
    MainQuickListTest() { start(); }
    TServiceTree& quick() { return *main().stQuick; }
    void addService(const QString& name) {
        auto record = std::make_unique<TServiceData>(name);
        // Each service gets its own query on the loopback address, with the name in the path and
        // $s where the query goes.
        record->Query = QStringLiteral("http://127.0.0.1:9/") + name + QStringLiteral("?q=$s");
        // The unique_ptr hands ownership of the record to the tree.
        quick().AddService(std::move(record));
    }
    QStringList names() {
        QStringList result;
        // Only the root's direct children are listed, in display order.
        for (const auto& child : quick().rootNode()->children)
            result.append(child->record->Name);
        return result;
    }
};

TEST_F(MainQuickListTest, SaveAsThenSaveThenLoadThroughTheDialogs) {
    addService(QStringLiteral("One"));
    addService(QStringLiteral("Two"));
    // QTRY_VERIFY processes events and polls until Save is enabled or its timeout passes.
    QTRY_VERIFY(action("actQuickListSave")->isEnabled()); // once the rules have run while idle

    // No file yet: Save asks for one.
    t.dialogs->fileAnswers.enqueue(file("mine.vrs"));
    // With no file yet, Save takes the queued file answer through the "Save Services List" dialog
    // and remembers the chosen path in the settings.
    run("actQuickListSave");
    EXPECT_EQ(t.dialogs->shown.last().text, QStringLiteral("Save Services List"));
    EXPECT_EQ(quick().DataFile(), file("mine.vrs"));
    EXPECT_FALSE(quick().DataChanged());
    EXPECT_EQ(t.ctx().settings().value(Setting::LastOpenedQuickList), file("mine.vrs"));
    // Whatever the extension, it is the one service list format.
    QFile saved(file("mine.vrs"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // allow_folders="False" is written for the quick list even with a .vrs extension.
    EXPECT_TRUE(saved.readAll().contains("<services version=\"1.2\" allow_folders=\"False\">"));

    addService(QStringLiteral("Three"));
    // Cleared so that the empty check below sees only what the second Save showed.
    t.dialogs->clear();
    run("actQuickListSave");
    EXPECT_TRUE(t.dialogs->shown.isEmpty());
    EXPECT_FALSE(quick().DataChanged());

    run("actQuickListNew");
    EXPECT_TRUE(names().isEmpty());
    EXPECT_TRUE(quick().DataFile().isEmpty());
    t.dialogs->fileAnswers.enqueue(file("mine.vrs"));
    run("actQuickListLoad");
    // Loading the file back gives all three names in order, which shows that the second Save wrote
    // Three without a dialog.
    EXPECT_EQ(names(), (QStringList{u"One"_s, u"Two"_s, u"Three"_s}));
}

TEST_F(MainQuickListTest, CancelAtTheLoadQuestionKeepsTheListAndTheRememberedFile) {
    addService(QStringLiteral("Kept"));
    t.dialogs->fileAnswers.enqueue(file("mine.vrq"));
    run("actQuickListSaveAs");
    addService(QStringLiteral("Unsaved"));
    // Read after Save As, so this is mine.vrq; the Cancel below must leave it unchanged.
    const QString remembered = t.ctx().settings().value(Setting::LastOpenedQuickList);

    QFile other(file("other.vrq"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    // This file has no allow_folders attribute and still loads as a quick list.
    other.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<services version=\"1.2\">"
                "<service name=\"Other\" query=\"q\"/></services>\n");
    other.close();
    t.dialogs->clear();
    t.dialogs->fileAnswers.enqueue(file("other.vrq"));
    t.dialogs->confirmAnswers.enqueue(Dialogs::Answer::Cancel);
    run("actQuickListLoad");
    // This question reads "quick list" in lower case, while the Exit question below uses "Quick
    // List".
    EXPECT_EQ(t.dialogs->texts().last(), QStringLiteral("Save changes to current quick list?"));
    EXPECT_EQ(names(), (QStringList{u"Kept"_s, u"Unsaved"_s}));
    EXPECT_EQ(t.ctx().settings().value(Setting::LastOpenedQuickList), remembered);

    // No discards the changes and loads.
    t.dialogs->fileAnswers.enqueue(file("other.vrq"));
    t.dialogs->confirmAnswers.enqueue(Dialogs::Answer::No);
    run("actQuickListLoad");
    EXPECT_EQ(names(), QStringList{u"Other"_s});
    // Only a load that goes through updates the remembered file.
    EXPECT_EQ(t.ctx().settings().value(Setting::LastOpenedQuickList), file("other.vrq"));
}

TEST_F(MainQuickListTest, ExitAsksEveryQuestionInOrderAndYesStillSavesAfterACancel) {
    // "-1" turns the term reminders on, so Exit asks about the terms first.
    t.ctx().settings().WriteSetting(Setting::RemindTermsChanged, QStringLiteral("-1"));
    main().termAdd(QStringLiteral("unsaved term"));
    addService(QStringLiteral("Unsaved"));
    t.dialogs->confirmAnswers.enqueue(Dialogs::Answer::Cancel);
    // Cancel answers the terms question and Yes the quick list question; the Yes still saves
    // through the file dialog to exit.vrq, although Exit as a whole was cancelled.
    t.dialogs->confirmAnswers.enqueue(Dialogs::Answer::Yes);
    t.dialogs->fileAnswers.enqueue(file("exit.vrq"));

    EXPECT_FALSE(commandEndsTheProgram("actFileExit")) << "Cancel keeps the program running";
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
    run("actQuickListSaveAs");

    // A second program with its own data folder; the saved list is copied into it as
    // QuickList.vrq, which start({}) reopens.
    TestMainWindow next;
    QFile::copy(file("last.vrq"), next.file("QuickList.vrq"));
    next.start({});
    QStringList reopened;
    for (const auto& child : next.main().stQuick->rootNode()->children)
        reopened.append(child->record->Name);
    EXPECT_EQ(reopened, QStringList{u"Remembered"_s});
}

TEST_F(MainQuickListTest, DoubleClickTogglesTheQueriesInGrey) {
    addService(QStringLiteral("One"));
    show();
    auto* list = control<TServiceTree>("stQuick");
    const QRect item = list->visualRect(list->indexOf(list->rootNode()->child(0)));
    // Through the window system, as a user's double click arrives: press, release, press, release.
    const QPoint at = list->viewport()->mapTo(&main(), item.center());
    EXPECT_FALSE(list->ShowStaticText());
    // The first double click turns the grey query text on and checks its menu action; the second
    // turns both off.
    QTest::mouseDClick(main().windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(list->ShowStaticText());
    EXPECT_TRUE(action("actQuickListShowAddInfo")->isChecked());
    QTest::mouseDClick(main().windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_FALSE(list->ShowStaticText());
    EXPECT_FALSE(action("actQuickListShowAddInfo")->isChecked());
}

} // namespace
