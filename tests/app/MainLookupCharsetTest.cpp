/*
 * Checks that a lookup percent-encodes the term in the character set named by the focused service,
 * and falls back to UTF-8 when the set is empty. The fixture starts the main window in its
 * constructor and adds services straight to the quick service tree.
 */
#include "app/Main.h"
#include "app/TermListModel.h"
#include "catalogue/ServiceTree.h"
#include "support/MainWindowFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class MainLookupCharsetTest : public MainWindowFixture {
protected:
    MainLookupCharsetTest() { start(); }
    // In these tests a method of 1 makes the lookup a POST, and 0 a GET.
    ServiceNode* addService(const QString& name, const QString& query, const QString& charset,
                            int method = 0) {
        auto record = std::make_unique<TServiceData>(name);
        record->Query = query;
        record->Charset = charset;
        record->Method = method;
        return main().stQuick->AddService(std::move(record));
    }
    // The first browser control created is the main window's pane. Later ones belong to new
    // windows.
    FakeBrowserControl* pane() { return t.browsers->created.first(); }
};

TEST_F(MainLookupCharsetTest, TheFocusedServiceGetsTheTermInItsCharacterSet) {
    main().termAdd(u"日本"_s);
    addService(u"Plain"_s, u"http://127.0.0.1:9/u?q=$s"_s, {});
    ServiceNode* sjis = addService(u"Sjis"_s, u"http://127.0.0.1:9/j?q=$s"_s, u"Shift_JIS"_s);
    main().stQuick->setCurrentIndex(main().stQuick->indexOf(sjis));
    pane()->navigations.clear();
    run("actGo");
    ASSERT_EQ(pane()->navigations.size(), 1);
    // Expected as the term's Shift_JIS bytes, percent-encoded, not its UTF-8 bytes.
    EXPECT_EQ(pane()->navigations[0].url, u"http://127.0.0.1:9/j?q=%93%FA%96%7B"_s);

    // child(0) is the Plain service, added first. Its empty charset gives the UTF-8 bytes.
    main().stQuick->setCurrentIndex(main().stQuick->indexOf(main().stQuick->rootNode()->child(0)));
    run("actGo");
    ASSERT_FALSE(pane()->navigations.isEmpty());
    EXPECT_EQ(pane()->navigations.last().url, u"http://127.0.0.1:9/u?q=%E6%97%A5%E6%9C%AC"_s);
}

TEST_F(MainLookupCharsetTest, APostBodyCarriesTheTermInTheServicesSet) {
    main().termAdd(u"한국"_s);
    ServiceNode* korean = addService(u"Kr"_s, u"http://127.0.0.1:9/k?q=$s&x=1"_s, u"EUC-KR"_s, 1);
    main().stQuick->setCurrentIndex(main().stQuick->indexOf(korean));
    const qsizetype before = t.browsers->created.size();
    run("actGoNewBrw");
    ASSERT_EQ(t.browsers->created.size(), before + 1);
    const auto& n = t.browsers->created.last()->navigations.last();
    EXPECT_TRUE(n.isPost);
    // For a POST, the query part after '?' becomes the body, with the term encoded in EUC-KR and
    // the other fields kept.
    EXPECT_EQ(n.postData, QByteArray("q=%C7%D1%B1%B9&x=1"));
}

} // namespace
