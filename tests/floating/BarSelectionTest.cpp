/*
 * Checks how the bar's service selection is picked from its menus, written to the settings file
 * and taken back by a new bar. Each test builds the menus with CreateMenu, triggers an entry, then
 * compares SelectedQueries, the status line and the raw file values of "BarLastSelected" and
 * "BarLastSelectedName". restart() then builds a second bar on the same settings and repeats the
 * checks. The remaining tests cover when the database entries are shown and when CreateMenu really
 * rebuilds the menu.
 */
#include "floating/BarFixture.h"
#include "platform/SettingsBackend.h"

#include <QLineEdit>
#include <QPointer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class BarSelectionTest : public BarFixture {
protected:
    // A service database: folder "Dict" with a GET and a POST service and a subfolder holding
    // one more service, and a top-level service.
    void makeDatabase() {
        database = std::make_unique<TServiceTree>(*t.dialogs, *t.clock);
        ServiceNode* dict = database->NewFolder(u"Dict"_s, database->rootNode());
        addTo(dict, u"Wordy"_s, u"http://127.0.0.1:9/w?q=$s"_s, 0);
        addTo(dict, u"Poster"_s, u"http://127.0.0.1:9/p?q=$s"_s, 1);
        ServiceNode* inner = database->NewFolder(u"Inner"_s, dict);
        addTo(inner, u"Deep"_s, u"http://127.0.0.1:9/d?q=$s"_s, 0);
        addTo(database->rootNode(), u"Top"_s, u"http://127.0.0.1:9/t?q=$s"_s, 0);
        // Menus come only from CreateMenu, so it must run after the tree is handed over or the
        // "Dict" entries would not exist yet.
        bar->setDatabaseTree(database.get(), nullptr);
        bar->CreateMenu();
    }
    // The last argument is the request method, 0 for GET and 1 for POST, as the "Poster" tests
    // show; "$s" in the query is where the searched term goes.
    void addTo(ServiceNode* folder, const QString& name, const QString& query, int method) {
        auto record = std::make_unique<TServiceData>(name);
        record->Query = query;
        record->Method = method;
        database->AddService(std::move(record), folder);
    }
    // The "(Select All)" entry of the folder's submenu.
    TServiceGroupMenu* selectAllOf(const QString& folder) {
        // A missing folder entry, a folder without a submenu, an empty submenu or a first action
        // that is not a group entry all come back as nullptr, which the tests catch with
        // ASSERT_NE.
        auto* entry = menuEntry<TServiceMenu>(barAction("mnuSelectDatabase"), folder);
        if (!entry || !entry->menu())
            return nullptr;
        return qobject_cast<TServiceGroupMenu*>(entry->menu()->actions().value(0));
    }
    // A start of the program on the stored settings: a fresh bar takes the stored selection.
    std::unique_ptr<TfrmBar> restart() {
        // Settings are initialised again before the new bar exists, so it starts from what the
        // first bar left behind, as a new start of the program would.
        ctx().settings().InitSettings();
        auto fresh = std::make_unique<TfrmBar>(ctx());
        fresh->restoreSelection();
        fresh->ensureControls();
        return fresh;
    }
    std::optional<QString> stored(const char* name) {
        // The file is read directly, not through the settings context: a key never written or
        // removed gives std::nullopt here even where setting() reports a default.
        IniSettingsBackend file(t.settingsPath());
        file.open();
        return file.read(QLatin1String(name));
    }

    std::unique_ptr<TServiceTree> database;
};

// A quick-list service with method 1 is stored with a "|" in front of its query, and its name
// shows lower-cased in the status line.
TEST_F(BarSelectionTest, AServiceIsStoredWithItsMarkerAndComesBackAfterARestart) {
    addQuickService(u"Example"_s, u"http://127.0.0.1:9/e?q=$s"_s, 1);
    bar->CreateMenu();
    auto* entry = menuEntry<TServiceMenu>(barAction("mnuSelectQuickList"), u"Example"_s);
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    EXPECT_EQ(status(), u"selected service: example"_s);
    const QStringList expected{u"|http://127.0.0.1:9/e?q=$s"_s};
    EXPECT_EQ(bar->SelectedQueries(), expected);
    EXPECT_EQ(stored("BarLastSelectedName"), u"Example"_s);
    EXPECT_EQ(stored("BarLastSelected"), expected.first());

    auto fresh = restart();
    EXPECT_EQ(fresh->SelectedQueries(), expected);
    EXPECT_EQ(fresh->findChild<QLineEdit*>(u"txtStatusBar"_s)->text(),
              u"selected service: example"_s);
}

// Select All on "Dict" takes only Wordy and Poster, in that order; Deep, inside the subfolder
// Inner, is left out, and Poster loses its "|" marker within a group.
TEST_F(BarSelectionTest, AFolderTakesItsDirectServicesWithoutMarkers) {
    makeDatabase();
    EXPECT_TRUE(barAction("mnuSelectDatabase")->isVisible());
    TServiceGroupMenu* all = selectAllOf(u"Dict"_s);
    ASSERT_NE(all, nullptr);
    EXPECT_TRUE(all->isVisible());
    all->trigger();
    const QStringList expected{u"http://127.0.0.1:9/w?q=$s"_s, u"http://127.0.0.1:9/p?q=$s"_s};
    EXPECT_EQ(bar->SelectedQueries(), expected);
    EXPECT_EQ(status(), u"selected group: dict"_s);
    // Several queries are stored as one value, joined by the single character 31.
    EXPECT_EQ(stored("BarLastSelected"), expected.join(QChar(31)));

    auto fresh = restart();
    EXPECT_EQ(fresh->SelectedQueries(), expected);
    EXPECT_EQ(fresh->findChild<QLineEdit*>(u"txtStatusBar"_s)->text(), u"selected group: dict"_s);
}

// A one-service group is stored as a single query, so after a restart it reads back as a service,
// shown under the folder's stored name.
TEST_F(BarSelectionTest, AFolderOfOneServiceComesBackAsAServiceUnderTheFolderName) {
    makeDatabase();
    TServiceGroupMenu* inner = selectAllOf(u"Inner"_s);
    ASSERT_NE(inner, nullptr);
    inner->trigger();
    EXPECT_EQ(status(), u"selected group: inner"_s);
    auto fresh = restart();
    EXPECT_EQ(fresh->SelectedQueries(), QStringList{u"http://127.0.0.1:9/d?q=$s"_s});
    EXPECT_EQ(fresh->findChild<QLineEdit*>(u"txtStatusBar"_s)->text(),
              u"selected service: inner"_s);
}

// Select None writes " " and "None"; these equal the defaults, so both keys vanish from the file
// and a restart reads them as no selection.
TEST_F(BarSelectionTest, SelectNoneStoresTheDefaultsAndComesBackAsNone) {
    addQuickService(u"A"_s, u"http://127.0.0.1:9/a?q=$s"_s);
    bar->CreateMenu();
    menuEntry<TServiceMenu>(barAction("mnuSelectQuickList"), u"A"_s)->trigger();
    ASSERT_TRUE(stored("BarLastSelected").has_value());

    barAction("NoSearch1")->trigger();
    EXPECT_TRUE(bar->SelectedQueries().isEmpty());
    EXPECT_EQ(status(), u"selected service: none"_s);
    EXPECT_EQ(setting(Setting::BarLastSelected), u" "_s);
    EXPECT_EQ(setting(Setting::BarLastSelectedName), u"None"_s);
    // Equal to their defaults, so nothing of them stays in the file.
    EXPECT_FALSE(stored("BarLastSelected").has_value());
    EXPECT_FALSE(stored("BarLastSelectedName").has_value());

    auto fresh = restart();
    EXPECT_TRUE(fresh->SelectedQueries().isEmpty());
    EXPECT_EQ(fresh->findChild<QLineEdit*>(u"txtStatusBar"_s)->text(), u"selected service: none"_s);
}

// Alone, Poster opens a new window and posts to its address without the query part (".../p?q=$s"
// becomes ".../p"). Through Select All on "Dict" it has no marker, so both queries go to the
// desktop browser as GET addresses with "x" in place of "$s".
TEST_F(BarSelectionTest, PostServiceAloneOpensByPostButThroughItsFolderFollowsTheBrowser) {
    makeDatabase();
    menuEntry<TServiceMenu>(barAction("mnuSelectDatabase"), u"Poster"_s)->trigger();
    const qsizetype windows = t.browsers->created.size();
    bar->submitText(u"x"_s);
    ASSERT_EQ(t.browsers->created.size(), windows + 1);
    const auto& sent = t.browsers->created.last()->navigations;
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_TRUE(sent.last().isPost);
    EXPECT_EQ(sent.last().url, u"http://127.0.0.1:9/p"_s);
    EXPECT_TRUE(t.shell->openedUrls.isEmpty());

    selectAllOf(u"Dict"_s)->trigger();
    bar->submitText(u"x"_s);
    EXPECT_EQ(t.browsers->created.size(), windows + 1);
    EXPECT_EQ(t.shell->openedUrls,
              (QStringList{u"http://127.0.0.1:9/w?q=x"_s, u"http://127.0.0.1:9/p?q=x"_s}));
}

// This bar is never given a tree, so only the quick-list load entry of its "Load1" submenu is
// expected to be visible.
TEST_F(BarSelectionTest, TheDatabaseEntriesStayHiddenUntilTheTreeIsGiven) {
    // A bar of its own, which no services manager has given its tree.
    TfrmBar own(ctx());
    own.CreateMenu();
    EXPECT_FALSE(own.findChild<QAction*>(u"mnuSelectDatabase"_s)->isVisible());
    auto* load = own.findChild<QAction*>(u"Load1"_s);
    ASSERT_NE(load->menu(), nullptr);
    QStringList visible;
    for (QAction* item : load->menu()->actions())
        if (item->isVisible())
            visible.append(item->text());
    EXPECT_EQ(visible, QStringList{action("actQuickListLoad")->text()});
}

// The program's bar is expected to list the services manager's database and to carry that
// manager's file-open action in its "Load1" submenu.
TEST_F(BarSelectionTest, TheProgramsBarListsTheServicesManagersDatabase) {
    ServicesManager* manager = ctx().servicesManager();
    ASSERT_NE(manager, nullptr);
    manager->databaseTree()->NewFolder(u"F"_s, manager->databaseTree()->rootNode());
    bar->CreateMenu();
    EXPECT_TRUE(barAction("mnuSelectDatabase")->isVisible());
    auto* load = barControl<QAction>("Load1");
    ASSERT_NE(load->menu(), nullptr);
    EXPECT_TRUE(load->menu()->actions().contains(manager->fileOpenAction()));
}

// QPointer turns null when the entry it follows is deleted, which shows whether CreateMenu threw
// the old menu away or kept it.
TEST_F(BarSelectionTest, TheMenuIsRebuiltOnlyAfterItsTreeChanged) {
    addQuickService(u"A"_s, u"http://127.0.0.1:9/a?q=$s"_s);
    QAction* item = barAction("mnuSelectQuickList");
    bar->CreateMenu();
    QPointer<TServiceMenu> first = menuEntry<TServiceMenu>(item, u"A"_s);
    ASSERT_FALSE(first.isNull());

    bar->CreateMenu();
    EXPECT_FALSE(first.isNull()) << "no change, no rebuild";

    // The clock stands still: this change falls in the same tick as the build and still counts.
    addQuickService(u"B"_s, u"http://127.0.0.1:9/b?q=$s"_s);
    bar->CreateMenu();
    EXPECT_TRUE(first.isNull());
    QPointer<TServiceMenu> second = menuEntry<TServiceMenu>(item, u"B"_s);
    ASSERT_FALSE(second.isNull());

    // A change stamped later than the build, without a counted change, counts too.
    main().stQuick->setLastChanged(t.clock->current.addSecs(5));
    bar->CreateMenu();
    EXPECT_TRUE(second.isNull());
    EXPECT_NE(menuEntry<TServiceMenu>(item, u"B"_s), nullptr);
}

// Only the quick list changes between the two checks, and emitting aboutToShow on the bar's menu
// is enough to make the submenu visible.
TEST_F(BarSelectionTest, AnEmptyQuickListHidesItsSubmenu) {
    bar->CreateMenu();
    EXPECT_FALSE(barAction("mnuSelectQuickList")->isVisible());
    addQuickService(u"A"_s, u"http://127.0.0.1:9/a?q=$s"_s);
    Q_EMIT barControl<QMenu>("pmBar")->aboutToShow();
    EXPECT_TRUE(barAction("mnuSelectQuickList")->isVisible());
}

} // namespace
