/*
 * Tests how the Search Bar handles text that starts with a service keyword. The fixture builds a
 * database of keyword services, hands it to the bar, and gives a quick-list service its own
 * keyword. It also restores a selected service from the settings, so text without a keyword still
 * has somewhere to go. Each test types or submits text, then checks the recorded terms, the URLs
 * passed to the shell's default browser and the navigations of browsers the program created. The
 * table-driven suite covers the keyword cases; the single tests cover an empty term, no selection
 * and character sets after a restart or a folder selection.
 */
#include "floating/BarFixture.h"

#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Query of the keywordless service "Plain", which the settings below make the selection; text that
// matches no keyword is expected to land at this address.
const QString Selected = u"http://127.0.0.1:9/s1?q=$s"_s;

// A database with keyword services (one in a folder, one by POST, one in windows-1251), a
// quick-list service with a keyword of its own, and one selected service that is not among them.
class BarKeywordTest : public BarFixture {
protected:
    BarKeywordTest() {
        database = std::make_unique<TServiceTree>(*t.dialogs, *t.clock);
        ServiceNode* folder = database->NewFolder(u"Encyclopedias"_s, database->rootNode());
        addTo(folder, u"Wiki"_s, u"http://127.0.0.1:9/w?q=$s"_s, 0, u"w"_s);
        addTo(database->rootNode(), u"Poster"_s, u"http://127.0.0.1:9/p?q=$s&x=1"_s, 1, u"p"_s);
        addTo(database->rootNode(), u"Cyr"_s, u"http://127.0.0.1:9/ru?q=$s"_s, 0, u"ru"_s,
              u"windows-1251"_s);
        addTo(database->rootNode(), u"Plain"_s, Selected, 0, {});
        // The Wiki keyword sits inside a folder, so the cases that use "w" also check that the
        // keyword lookup reaches services below the root.
        bar->setDatabaseTree(database.get(), nullptr);

        ServiceNode* quick = addQuickService(u"Quick"_s, u"http://127.0.0.1:9/qk?q=$s"_s);
        // addQuickService leaves Keyword unset, so the record is cast to give the quick-list
        // service a keyword of its own.
        dynamic_cast<TServiceData*>(quick->record.get())->Keyword = u"qk"_s;

        // The name and the query of the selection are both written and then restored, so every
        // test starts with "Plain" selected.
        setSetting("BarLastSelectedName", u"Plain"_s);
        setSetting("BarLastSelected", Selected);
        bar->restoreSelection();
    }
    // Adds one record under folder; an empty keyword leaves the service reachable only by
    // selecting it.
    void addTo(ServiceNode* folder, const QString& name, const QString& query, int method,
               const QString& keyword, const QString& charset = {}) {
        auto record = std::make_unique<TServiceData>(name);
        record->Query = query;
        record->Method = method;
        record->Keyword = keyword;
        record->Charset = charset;
        database->AddService(std::move(record), folder);
    }
    // ASSERT_EQ here returns only from this helper, so a failed edit text still lets the calling
    // test go on to its own checks.
    void type(const QString& text) {
        auto* box = barControl<QComboBox>("cbQkAdd");
        // Typed key by key cannot reach beyond ASCII.
        box->setEditText(text);
        ASSERT_EQ(box->currentText(), text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // Flattens each navigation of each created browser into "GET url" or "POST url body" lines and
    // skips navigations with an empty URL, so one list compares against a case; the body is read
    // as Latin-1 bytes.
    QStringList newWindows() {
        QStringList result;
        for (const auto& browser : t.browsers->created)
            for (const auto& n : browser->navigations)
                if (!n.url.isEmpty())
                    result.append(n.isPost
                                      ? u"POST %1 %2"_s.arg(n.url, QString::fromLatin1(n.postData))
                                      : u"GET "_s + n.url);
        return result;
    }

    std::unique_ptr<TServiceTree> database;
};

// One row of the table: the text typed under a Browser setting, and what must follow from it,
// namely the recorded terms, the default-browser URLs and the created-window lines.
struct KeywordCase {
    const char* name;
    QString browser; // the "Browser" setting
    QString text;
    QStringList terms;
    QStringList defaultBrowser;
    QStringList newWindows;
};

// Printing only the name keeps gtest's failure messages short.
void PrintTo(const KeywordCase& c, std::ostream* os) {
    *os << c.name;
}

class BarKeywordDispatchTest : public BarKeywordTest,
                               public ::testing::WithParamInterface<KeywordCase> {};

// Besides the three outputs, each case requires that no dialog was shown.
TEST_P(BarKeywordDispatchTest, AKeywordLooksTheRestUpInItsServiceAlone) {
    const KeywordCase& c = GetParam();
    setSetting("Browser", c.browser);
    type(c.text);
    EXPECT_EQ(terms(), c.terms);
    EXPECT_EQ(t.shell->openedUrls, c.defaultBrowser);
    EXPECT_EQ(newWindows(), c.newWindows);
    EXPECT_TRUE(t.dialogs->shown.isEmpty());
}

// For example, "w Albert Einstein" drops the keyword, records "Albert Einstein" and fills Wiki's
// query with the blanks as "+". With Browser "0" a GET goes to the default browser, with "1" to a
// created window, and the POST service goes to a created window either way. The last three cases
// fall back to the selection. The lambda makes each case's name its test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, BarKeywordDispatchTest,
    ::testing::Values(KeywordCase{"KeywordInAFolder",
                                  u"0"_s,
                                  u"w Albert Einstein"_s,
                                  {u"Albert Einstein"_s},
                                  {u"http://127.0.0.1:9/w?q=Albert+Einstein"_s},
                                  {}},
                      KeywordCase{"KeywordInCapitals",
                                  u"0"_s,
                                  u"W term"_s,
                                  {u"term"_s},
                                  {u"http://127.0.0.1:9/w?q=term"_s},
                                  {}},
                      KeywordCase{"KeywordServiceWithItsCharacterSet",
                                  u"0"_s,
                                  u"ru мир"_s,
                                  {u"мир"_s},
                                  {u"http://127.0.0.1:9/ru?q=%EC%E8%F0"_s},
                                  {}},
                      KeywordCase{"KeywordFromTheQuickList",
                                  u"0"_s,
                                  u"qk x"_s,
                                  {u"x"_s},
                                  {u"http://127.0.0.1:9/qk?q=x"_s},
                                  {}},
                      KeywordCase{"GetFollowsTheBrowserSetting",
                                  u"1"_s,
                                  u"w term"_s,
                                  {u"term"_s},
                                  {},
                                  {u"GET http://127.0.0.1:9/w?q=term"_s}},
                      KeywordCase{"PostOpensASimpleBrowserWhateverTheSetting",
                                  u"0"_s,
                                  u"p two words"_s,
                                  {u"two words"_s},
                                  {},
                                  {u"POST http://127.0.0.1:9/p q=two+words&x=1"_s}},
                      KeywordCase{"FirstWordThatIsNoKeywordGoesToTheSelection",
                                  u"0"_s,
                                  u"wiki term"_s,
                                  {u"wiki term"_s},
                                  {u"http://127.0.0.1:9/s1?q=wiki+term"_s},
                                  {}},
                      KeywordCase{"KeywordWithoutABlankIsAPlainTerm",
                                  u"0"_s,
                                  u"w"_s,
                                  {u"w"_s},
                                  {u"http://127.0.0.1:9/s1?q=w"_s},
                                  {}},
                      KeywordCase{"KeywordInsideTheTextIsNoKeyword",
                                  u"0"_s,
                                  u"see w term"_s,
                                  {u"see w term"_s},
                                  {u"http://127.0.0.1:9/s1?q=see+w+term"_s},
                                  {}}),
    [](const ::testing::TestParamInfo<KeywordCase>& testInfo) { return testInfo.param.name; });

// Blanks alone after a keyword look nothing up; the status line asks for a term instead.
TEST_F(BarKeywordTest, AKeywordWithNothingAfterItLooksNothingUp) {
    type(u"w  "_s);
    EXPECT_TRUE(terms().isEmpty());
    EXPECT_TRUE(t.shell->openedUrls.isEmpty());
    EXPECT_TRUE(newWindows().isEmpty());
    EXPECT_EQ(status(), u"type a term after the keyword \"w\"."_s);
}

// Clearing the selection leaves keyword dispatch untouched.
TEST_F(BarKeywordTest, WithoutAnySelectionAKeywordStillLooksUp) {
    bar->actBarSelectNoneExecute();
    type(u"w term"_s);
    EXPECT_EQ(t.shell->openedUrls, QStringList{u"http://127.0.0.1:9/w?q=term"_s});
}

// Cyr is chosen through the generated menu, and then the settings are reloaded and a fresh bar is
// built on the same context. Its restored selection gets windows-1251 from the database tree, so
// both submissions must give the same URL.
TEST_F(BarKeywordTest, ASelectedServiceSendsInItsCharacterSetAlsoAfterARestart) {
    setSetting("Browser", u"0"_s);
    bar->CreateMenu();
    auto* entry = menuEntry<TServiceMenu>(barAction("mnuSelectDatabase"), u"Cyr"_s);
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    EXPECT_EQ(bar->SelectedCharsets(), QStringList{u"windows-1251"_s});
    type(u"да"_s);

    // The settings keep the query alone; the database tells its set again.
    ctx().settings().InitSettings();
    TfrmBar fresh(ctx());
    fresh.restoreSelection();
    fresh.setDatabaseTree(database.get(), nullptr);
    EXPECT_EQ(fresh.SelectedCharsets(), QStringList{u"windows-1251"_s});
    fresh.submitText(u"да"_s);

    EXPECT_EQ(t.shell->openedUrls, (QStringList{u"http://127.0.0.1:9/ru?q=%E4%E0"_s,
                                                u"http://127.0.0.1:9/ru?q=%E4%E0"_s}));
}

// The first entry of the select menu is taken as a group over the root's services. The expected
// list holds Poster, Cyr and Plain but not Wiki in its folder. Cyr's set gives one byte for the
// letter, where the other two send two.
TEST_F(BarKeywordTest, AFolderSelectionSendsEachServiceInItsOwnSet) {
    setSetting("Browser", u"0"_s);
    bar->CreateMenu();
    auto* all = qobject_cast<TServiceGroupMenu*>(
        barAction("mnuSelectDatabase")->menu()->actions().value(0));
    ASSERT_NE(all, nullptr);
    all->trigger();
    bar->submitText(u"д"_s);
    // The top level: the POST service goes the "Browser" way as a folder member.
    EXPECT_EQ(t.shell->openedUrls,
              (QStringList{u"http://127.0.0.1:9/p?q=%D0%B4&x=1"_s, u"http://127.0.0.1:9/ru?q=%E4"_s,
                           u"http://127.0.0.1:9/s1?q=%D0%B4"_s}));
}

} // namespace
