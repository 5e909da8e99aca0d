/*
 * Tests the browser part of the Options dialog. OptionsHostTest builds a context by hand with
 * FakeHostManifests, or with none, and checks the list of browser hosts and its install and
 * uninstall buttons. OptionsBrowserTest uses the full windows of OptionsFixture and checks what OK
 * and Reset store for browser entries, which help topics open, and how a missing template or a
 * damaged store of entries is reported through the fake dialogs.
 */
#include "settings/OptionsFixture.h"

#include "catalogue/ServiceTree.h"
#include "support/FakePointer.h"
#include "support/PrivateHome.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Host manifests held in memory: install marks every found browser installed, uninstall marks
// every browser uninstalled, and with failure set both report it and change nothing. The three
// starting browsers show as found, not found and connected.
class FakeHostManifests : public NativeHostManifests {
public:
    QList<BrowserHostTarget> browsers{{u"Firefox"_s, {}, true, false},
                                      {u"Chromium"_s, {}, false, false},
                                      {u"Google Chrome"_s, {}, true, true}};
    QString failure; // install and uninstall fail with it when set
    // Counts every install call, failed ones included.
    int installs = 0;

    QList<BrowserHostTarget> targets() const override { return browsers; }
    bool install(QString* error) override {
        ++installs;
        if (!failure.isEmpty()) {
            *error = failure;
            return false;
        }
        for (BrowserHostTarget& b : browsers)
            b.installed = b.found;
        return true;
    }
    bool uninstall(QString* error) override {
        if (!failure.isEmpty()) {
            *error = failure;
            return false;
        }
        for (BrowserHostTarget& b : browsers)
            b.installed = false;
        return true;
    }
};

// The dialog alone on a context whose browsers' host manifests a test controls (or has none).
class OptionsHostTest : public ::testing::Test {
protected:
    // Builds the platform from fakes and keeps raw pointers to the dialogs and manifests before
    // their ownership moves into the context; hosts stays null when withHosts is false. Settings
    // are initialised before the dialog is made on the context.
    void make(bool withHosts) {
        Platform p;
        auto fakeDialogs = std::make_unique<FakeDialogs>();
        dialogs = fakeDialogs.get();
        p.dialogs = std::move(fakeDialogs);
        p.shell = std::make_unique<FakeShell>();
        p.browsers = std::make_unique<FakeBrowserFactory>();
        p.codepage = std::make_unique<IconvCodepage>(u"UTF-8"_s);
        p.clock = std::make_unique<FakeClock>();
        p.pointer = std::make_unique<FakePointer>();
        // Settings go to an INI file inside the private home, so no test writes the user's own
        // configuration.
        p.settingsBackend =
            std::make_unique<IniSettingsBackend>(home.configHome() + u"/Halvane/Vorlix.conf"_s);
        p.autostart = std::make_unique<XdgAutostart>(home.configHome(), u"/usr/bin/vorlix"_s);
        if (withHosts) {
            auto fakeHosts = std::make_unique<FakeHostManifests>();
            hosts = fakeHosts.get();
            p.hostManifests = std::move(fakeHosts);
        }
        ctx = std::make_unique<AppContext>(std::move(p), home.dataHome());
        ctx->settings().InitSettings();
        dialog = std::make_unique<TfrmOptions>(*ctx);
        dialog->show();
    }
    // Each row as "name: status" from its first two columns, e.g. "Chromium: not found".
    QStringList rows() const {
        QStringList result;
        for (int i = 0; i < dialog->lstHostTargets->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = dialog->lstHostTargets->topLevelItem(i);
            result.append(row->text(0) + u": "_s + row->text(1));
        }
        return result;
    }

    // Declared first, so it is destroyed last, after the dialog and the context that use its
    // folders; dialog in turn goes before ctx, the context it was built on.
    PrivateHome home;
    FakeDialogs* dialogs = nullptr;
    FakeHostManifests* hosts = nullptr;
    std::unique_ptr<AppContext> ctx;
    std::unique_ptr<TfrmOptions> dialog;
};

// Install turns Firefox, found but not connected, into connected while Chromium stays not found;
// uninstall takes Chrome back to found as well, and success shows no box.
TEST_F(OptionsHostTest, ListsEveryBrowserWithItsConnectionAndInstallsIt) {
    make(true);
    EXPECT_EQ(rows(), (QStringList{u"Firefox: found"_s, u"Chromium: not found"_s,
                                   u"Google Chrome: connected"_s}));
    dialog->btnHostInstall->click();
    EXPECT_EQ(hosts->installs, 1);
    EXPECT_EQ(rows(), (QStringList{u"Firefox: connected"_s, u"Chromium: not found"_s,
                                   u"Google Chrome: connected"_s}));
    dialog->btnHostUninstall->click();
    EXPECT_EQ(rows(), (QStringList{u"Firefox: found"_s, u"Chromium: not found"_s,
                                   u"Google Chrome: found"_s}));
    EXPECT_TRUE(dialogs->shown.isEmpty());
}

TEST_F(OptionsHostTest, AFailedInstallIsShownAndTheListStaysTrue) {
    make(true);
    // With failure set, each button shows one error box with that exact text and the rows stay as
    // they were.
    hosts->failure = u"Could not write the manifest for Firefox"_s;
    dialog->btnHostInstall->click();
    dialog->btnHostUninstall->click();
    ASSERT_EQ(dialogs->shown.size(), 2);
    for (const FakeDialogs::Shown& box : dialogs->shown) {
        EXPECT_EQ(box.kind, u"error"_s);
        EXPECT_EQ(box.text, hosts->failure);
    }
    EXPECT_EQ(rows().first(), u"Firefox: found"_s);
}

TEST_F(OptionsHostTest, WithoutHostManifestsTheListSaysSoAndTheButtonsAreOff) {
    // Without manifests the list holds a single row with some text, and both buttons are disabled.
    make(false);
    ASSERT_EQ(dialog->lstHostTargets->topLevelItemCount(), 1);
    EXPECT_FALSE(dialog->lstHostTargets->topLevelItem(0)->text(0).isEmpty());
    EXPECT_FALSE(dialog->btnHostInstall->isEnabled());
    EXPECT_FALSE(dialog->btnHostUninstall->isEnabled());
}

class OptionsBrowserTest : public OptionsFixture {
protected:
    // Each added service gets a query aimed at the loopback address.
    void addServices(const QStringList& names) {
        for (const QString& name : names) {
            auto record = std::make_unique<TServiceData>(name);
            record->Query = u"http://127.0.0.1/find?q=$s"_s;
            main().stQuick->AddService(std::move(record));
        }
    }
    // Loads the store the dialog writes; a failed load fails the test yet still returns the store.
    MenuExtStore store() {
        MenuExtStore s(menuExtStorePath());
        QString error;
        EXPECT_TRUE(s.load(&error)) << qPrintable(error);
        return s;
    }
};

TEST_F(OptionsBrowserTest, TheChoiceOfWhatAnEntryDoesIsStoredByOk) {
    start();
    showOptions();
    // Opening the page is the choice shown when nothing has been stored.
    EXPECT_TRUE(options().rbEntryOpenPage->isChecked());
    options().rbEntrySendTerm->setChecked(true);
    options().btnOK->click();
    EXPECT_EQ(store().lookupAction(), MenuExtStore::LookupAction::SendTerm);
    showOptions();
    EXPECT_TRUE(options().rbEntrySendTerm->isChecked());
    // Reset brings back the usual choice.
    t.dialogs->askAnswers.enqueue(true);
    // The queued true is the answer to the question Reset asks before it acts.
    options().btnReset->click();
    EXPECT_EQ(store().lookupAction(), MenuExtStore::LookupAction::OpenPage);
}

TEST_F(OptionsBrowserTest, MoreInfoAndF1OpenTheirHelpTopics) {
    start();
    showOptions();
    options().btnFirefox->click();
    QTest::keyClick(&options(), Qt::Key_F1);
    // Both open a URL through the shell, in the order used: More info first, then F1.
    ASSERT_EQ(t.shell->openedUrls.size(), 2);
    EXPECT_TRUE(t.shell->openedUrls[0].endsWith(u"#browser-entries"_s))
        << qPrintable(t.shell->openedUrls[0]);
    EXPECT_TRUE(t.shell->openedUrls[1].endsWith(u"#options"_s))
        << qPrintable(t.shell->openedUrls[1]);
}

TEST_F(OptionsBrowserTest, TheIntegrationBoxHasItsNewCaption) {
    start();
    EXPECT_EQ(options().cbIntegrateInternetExplorer->text(),
              u"Enable browser context-menu entries"_s);
}

TEST_F(OptionsBrowserTest, WithoutATemplateEveryServiceGetsItsErrorBoxAndNoEntry) {
    // The program starts in an empty temporary working folder, and the previous one is put back
    // once OK has run.
    QTemporaryDir working;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(working.path()));
    start();
    addServices({u"Alpha"_s, u"Beta"_s, u"Gamma"_s});
    showOptions();
    options().cbIntegrateInternetExplorer->setChecked(true);
    options().btnOK->click();
    QDir::setCurrent(previous);

    // Every service gets its own error naming the template and its page under the data folder,
    // e.g. ".../BrwsrIntgr/IE/Alpha.htm", in the order the services were added.
    const QString folder = t.dataDir() + u"/BrwsrIntgr/IE/"_s;
    QStringList expected;
    for (const char* name : {"Alpha", "Beta", "Gamma"})
        expected << u"Could not load from "_s + folder + u"template.htm and/or write to "_s +
                        folder + QLatin1String(name) + u".htm"_s;
    EXPECT_EQ(t.dialogs->texts(), expected);
    for (const FakeDialogs::Shown& box : t.dialogs->shown)
        EXPECT_EQ(box.kind, u"error"_s);
    // No key is written for a service whose page failed.
    EXPECT_TRUE(store().keyNames().isEmpty());
    // OK went on: the box is stored and the dialog hidden.
    EXPECT_EQ(stored().value(u"IntegrateIE"_s).toString(), u"-1"_s);
    EXPECT_FALSE(options().isVisible());
}

TEST_F(OptionsBrowserTest, ADamagedStoreEndsOkWithOneBoxAndWritesNothing) {
    // A store that is not valid JSON is in place before the program starts.
    QDir().mkpath(QFileInfo(menuExtStorePath()).absolutePath());
    QFile damaged(menuExtStorePath());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("{ not a store");
    damaged.close();
    start();
    showOptions();
    options().cbBarStayOnTop->setChecked(false);
    options().btnOK->click();
    // OK gives up on the damaged store: one error box, the changed stay-on-top setting not
    // written, and the dialog still open.
    ASSERT_EQ(t.dialogs->shown.size(), 1);
    EXPECT_EQ(t.dialogs->shown[0].kind, u"error"_s);
    EXPECT_FALSE(stored().contains(u"BarStayOnTop"_s));
    EXPECT_TRUE(options().isVisible());
}

} // namespace
