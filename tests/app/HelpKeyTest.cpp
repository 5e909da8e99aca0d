#include "app/HelpPages.h"
#include "app/Main.h"
#include "manager/EditService.h"
#include "support/MainWindowFixture.h"
#include "windows/Browser.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct HelpCase {
    const char* window;         // objectName of the window
    const char* control;        // objectName of the control that holds the focus
    const char* anchor;         // the help topic F1 opens there; null: F1 opens none
    const char* text = nullptr; // what the control shows afterwards, where F1 is its own key
};

std::ostream& operator<<(std::ostream& out, const HelpCase& c) {
    return out << c.window << '/' << c.control;
}

const HelpCase HelpCases[] = {
    {"frmMain", "txtBrwAddr", "main"},
    {"frmMain", "lstbxTerms", "terms"},
    {"frmMain", "stQuick", "service"},
    {"frmBar", "cbQkAdd", "bar"},
    {"frmBasket", "rtfTarget", "basket"},
    {"frmOptions", "tvMenu", "options"},
    {"frmServices", "stDatabase", "services"},
    {"frmEditService", "txtName", "editservice"},
    // The hot-key field takes every key, F1 too, as the service's hot key.
    {"frmEditService", "txtHotKey", nullptr, "F1"},
    {"frmBrowser", "txtBrwAddr", "browser"},
    {"frmAbout", "OKButton", "about"},
};

// Topics that other parts of the program open without a window's F1.
const char* const OtherAnchors[] = {"start", "textpad", "browser-entries"};

class HelpKeyTest : public MainWindowFixture, public ::testing::WithParamInterface<HelpCase> {
protected:
    // The window as the program makes it: the fixed ones at start, the others as they open.
    QWidget* window(const QString& name) {
        if (name == u"frmBrowser"_s)
            return main().openNewWindow(QString())->window();
        if (name == u"frmEditService"_s) {
            m_editService = std::make_unique<TfrmEditService>(ctx());
            return m_editService.get();
        }
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == name)
                return top;
        return nullptr;
    }

    std::unique_ptr<TfrmEditService> m_editService;
};

TEST_P(HelpKeyTest, F1OpensTheTopicOfTheFocusedPlace) {
    const HelpCase& c = GetParam();
    start();
    QWidget* shown = window(QLatin1String(c.window));
    ASSERT_NE(shown, nullptr);
    shown->show();
    QApplication::setActiveWindow(shown);
    ASSERT_TRUE(QTest::qWaitForWindowActive(shown));
    auto* control = shown->findChild<QWidget*>(QLatin1String(c.control));
    ASSERT_NE(control, nullptr);
    control->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(control->hasFocus() || control->isAncestorOf(QApplication::focusWidget()));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);

    const QStringList expected =
        c.anchor ? QStringList{helpAddress(QLatin1String(c.anchor))} : QStringList{};
    EXPECT_EQ(t.shell->openedUrls, expected);
    if (c.text) {
        EXPECT_EQ(qobject_cast<QLineEdit*>(control)->text(), QLatin1String(c.text));
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, HelpKeyTest, ::testing::ValuesIn(HelpCases),
                         [](const ::testing::TestParamInfo<HelpCase>& testInfo) {
                             QString name = QLatin1String(testInfo.param.window) + u'_' +
                                            QLatin1String(testInfo.param.control);
                             return name.toStdString();
                         });

// The ids of the help page, and the fragments its own links point to.
struct HelpPage {
    QStringList ids;
    QStringList linkedFragments;
};

HelpPage readHelpPage() {
    QFile file(QStringLiteral(VORLIX_HELP_INDEX));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << VORLIX_HELP_INDEX;
    const QString html = QString::fromUtf8(file.readAll());
    HelpPage page;
    static const QRegularExpression id(uR"re(\sid="([^"]*)")re"_s);
    for (const QRegularExpressionMatch& m : id.globalMatch(html))
        page.ids.append(m.captured(1));
    static const QRegularExpression link(uR"re(\shref="#([^"]*)")re"_s);
    for (const QRegularExpressionMatch& m : link.globalMatch(html))
        page.linkedFragments.append(m.captured(1));
    return page;
}

// Every topic the program opens: the windows' F1 topics and the others.
QStringList programAnchors() {
    QStringList anchors;
    for (const HelpCase& c : HelpCases)
        if (c.anchor)
            anchors.append(QLatin1String(c.anchor));
    for (const char* anchor : OtherAnchors)
        anchors.append(QLatin1String(anchor));
    return anchors;
}

TEST(HelpPageTest, HoldsEveryTopicTheProgramOpensOnce) {
    const HelpPage page = readHelpPage();
    const QStringList anchors = programAnchors();
    for (const QString& anchor : std::as_const(anchors))
        EXPECT_EQ(page.ids.count(anchor), 1) << qPrintable(anchor);
}

// F1 opens a topic's own small page, since openers without a desktop drop the "#topic" of a file
// address; each forwards to its place in the help.
TEST(HelpPageTest, EveryTopicHasAPageForwardingToItsPlace) {
    const QStringList anchors = programAnchors();
    for (const QString& anchor : std::as_const(anchors)) {
        QFile topic(QStringLiteral(VORLIX_HELP_STAGED "/topic/") + anchor +
                    QStringLiteral(".html"));
        ASSERT_TRUE(topic.open(QIODevice::ReadOnly)) << qPrintable(topic.fileName());
        const QString html = QString::fromUtf8(topic.readAll());
        EXPECT_TRUE(html.contains(u"url=../index.html#"_s + anchor + u'"')) << qPrintable(anchor);
    }
}

TEST(HelpPageTest, ItsLinksLeadToItsOwnTopicsAndNoIdRepeats) {
    const HelpPage page = readHelpPage();
    const QSet<QString> ids(page.ids.begin(), page.ids.end());
    EXPECT_EQ(ids.size(), page.ids.size());
    EXPECT_FALSE(page.linkedFragments.isEmpty());
    for (const QString& fragment : page.linkedFragments)
        EXPECT_TRUE(ids.contains(fragment)) << qPrintable(fragment);
}

} // namespace
