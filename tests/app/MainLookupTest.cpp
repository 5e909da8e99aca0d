/*
 * Checks how the Go commands build a lookup from the chosen term and the focused service, and
 * where the result goes. A GET in the main pane or the default browser is checked through the
 * shell fake. A POST always goes to a new Simple Browser window. The fixture starts the main
 * window, adds services with a query template containing $s, and reads what each fake browser
 * control was asked to load.
 */
#include "app/Global.h"
#include "app/Main.h"
#include "app/TermListModel.h"
#include "catalogue/ServiceTree.h"
#include "support/MainWindowFixture.h"

#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class MainLookupTest : public MainWindowFixture {
protected:
    MainLookupTest() { start(); }
    ServiceNode* addService(const QString& name, const QString& query, int method = 0) {
        auto record = std::make_unique<TServiceData>(name);
        record->Query = query;
        record->Method = method;
        return main().stQuick->AddService(std::move(record));
    }
    void focusService(ServiceNode* node) {
        main().stQuick->setCurrentIndex(main().stQuick->indexOf(node));
    }
    FakeBrowserControl* pane() { return t.browsers->created.first(); }
    // The browser controls of Simple Browser windows opened so far.
    QList<FakeBrowserControl*> newWindows() {
        // Index 0 is the main pane, so everything after it is a window opened by a command.
        QList<FakeBrowserControl*> result;
        for (qsizetype i = 1; i < t.browsers->created.size(); ++i)
            result.append(t.browsers->created[i]);
        return result;
    }
};

TEST_F(MainLookupTest, GoLooksTheFirstTermUpInTheFirstServiceWhenNothingIsChosen) {
    main().termAdd(QStringLiteral("café"));
    main().termAdd(QStringLiteral("tea"));
    addService(QStringLiteral("Enc"), QStringLiteral("http://127.0.0.1:9/find?q=$s"));
    addService(QStringLiteral("Dic"), QStringLiteral("http://127.0.0.1:9/dict/$s"));
    // With no service focused and no term chosen, Go uses the first term with the first service.
    main().stQuick->setCurrentIndex(QModelIndex());
    pane()->navigations.clear();

    run("actGo");
    ASSERT_FALSE(pane()->navigations.isEmpty());
    const FakeBrowserControl::Navigation& n = pane()->navigations.last();
    // é is sent as its UTF-8 bytes, percent-encoded.
    EXPECT_EQ(n.url, QStringLiteral("http://127.0.0.1:9/find?q=caf%C3%A9"));
    EXPECT_FALSE(n.isPost);
}

TEST_F(MainLookupTest, GetLookupOfTheSelectedTermInTheFocusedServiceGoesToThePane) {
    main().termAdd(QStringLiteral("one"));
    main().termAdd(QStringLiteral("two words"));
    addService(QStringLiteral("A"), QStringLiteral("http://127.0.0.1:9/a/$s"));
    ServiceNode* b = addService(QStringLiteral("B"), QStringLiteral("http://127.0.0.1:9/b/$s"));
    focusService(b);
    main().selectTerm(1);
    pane()->navigations.clear();
    run("actGo");
    ASSERT_EQ(pane()->navigations.size(), 1);
    // A space in the term is sent as '+'.
    EXPECT_EQ(pane()->navigations[0].url, QStringLiteral("http://127.0.0.1:9/b/two+words"));
    EXPECT_FALSE(pane()->navigations[0].isPost);
}

TEST_F(MainLookupTest, PostLookupsOpenInANewWindowEvenWhenSentOutside) {
    main().termAdd(QStringLiteral("ab"));
    focusService(addService(QStringLiteral("P"),
                            QStringLiteral("http://127.0.0.1:9/search?query=$s&x=1"), 1));
    // Even the command that sends lookups outside opens a new window for a POST, and the shell
    // receives nothing.
    for (const char* command : {"actGoNewBrw", "actGoOpenExternal"}) {
        const qsizetype before = newWindows().size();
        run(command);
        ASSERT_EQ(newWindows().size(), before + 1) << command;
        const FakeBrowserControl::Navigation& n = newWindows().last()->navigations.last();
        EXPECT_TRUE(n.isPost);
        // The URL loses its query part, which is sent as the body instead.
        EXPECT_EQ(n.url, QStringLiteral("http://127.0.0.1:9/search"));
        EXPECT_EQ(n.postData, QByteArray("query=ab&x=1"));
    }
    EXPECT_TRUE(t.shell->openedUrls.isEmpty());
}

TEST_F(MainLookupTest, GetLookupsSentOutsideGoToTheDefaultBrowser) {
    main().termAdd(QStringLiteral("x y"));
    addService(QStringLiteral("G"), QStringLiteral("http://127.0.0.1:9/g/$s"));
    run("actGoOpenExternal");
    EXPECT_EQ(t.shell->openedUrls, QStringList{QStringLiteral("http://127.0.0.1:9/g/x+y")});
}

TEST_F(MainLookupTest, AnEmptyQueryGivesTheMessageOncePerCommand) {
    main().termAdd(QStringLiteral("x"));
    addService(QStringLiteral("Empty"), QString());
    for (const char* command : {"actGo", "actGoNewBrw", "actGoOpenExternal"})
        run(command);
    // One message for each of the three commands, and no window opened.
    EXPECT_EQ(t.dialogs->texts(), QStringList(3, TfrmMain::noQueryMessage()));
    EXPECT_TRUE(newWindows().isEmpty());
}

TEST_F(MainLookupTest, ClickingATermWithAnEmptyQuickListSaysWhyNothingHappens) {
    main().termAdd(QStringLiteral("lonely"));
    // With no services, Go is disabled, yet a click on a term still explains why nothing happens.
    EXPECT_FALSE(action("actGo")->isEnabled());
    show();
    auto* list = control<QListView>("lstbxTerms");
    const QRect first = list->visualRect(main().terms().index(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(t.dialogs->texts(), QStringList{TfrmMain::noQueryMessage()});
}

// Only the first term typed into an empty list is looked up at once and selected. The second is
// added without a new navigation.
TEST_F(MainLookupTest, TheFirstTypedTermOfAnEmptyListIsLookedUpAtOnce) {
    addService(QStringLiteral("G"), QStringLiteral("http://127.0.0.1:9/g/$s"));
    pane()->navigations.clear();
    show();
    auto* box = control<QLineEdit>("txtQkAdd");
    QTest::keyClicks(box, QStringLiteral("first"));
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_EQ(pane()->navigations.size(), 1);
    EXPECT_EQ(pane()->navigations[0].url, QStringLiteral("http://127.0.0.1:9/g/first"));
    EXPECT_EQ(main().selectedTerm(), 0);

    QTest::keyClicks(box, QStringLiteral("second"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(main().terms().terms(), (QStringList{u"first"_s, u"second"_s}));
    EXPECT_EQ(pane()->navigations.size(), 1);
}

TEST_F(MainLookupTest, SelectingAnotherServiceLooksTheTermUpAtOnceOnlyWhenThereAreTerms) {
    addService(QStringLiteral("A"), QStringLiteral("http://127.0.0.1:9/a/$s"));
    ServiceNode* b = addService(QStringLiteral("B"), QStringLiteral("http://127.0.0.1:9/b/$s"));
    pane()->navigations.clear();
    // Changing the focused service while the list is empty loads nothing. Once a term exists, a
    // change looks it up.
    focusService(b);
    EXPECT_TRUE(pane()->navigations.isEmpty());
    main().termAdd(QStringLiteral("t"));
    focusService(main().stQuick->rootNode()->child(0));
    ASSERT_EQ(pane()->navigations.size(), 1);
    EXPECT_EQ(pane()->navigations[0].url, QStringLiteral("http://127.0.0.1:9/a/t"));
}

} // namespace
