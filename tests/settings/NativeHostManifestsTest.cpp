#include "NativeHostRun.h"

#include "platform/NativeHostManifests.h"
#include "support/PrivateHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

QJsonObject readJson(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

class NativeHostManifestsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariable("VORLIX_PROGRAM").isEmpty());
        // A program path no shell would take unquoted: a link to the real program.
        const QString odd = m_home.root() + QStringLiteral("/it's a \"$HOME\" `dir`");
        ASSERT_TRUE(QDir().mkpath(odd));
        m_program = odd + QStringLiteral("/vorlix");
        ASSERT_TRUE(QFile::link(qEnvironmentVariable("VORLIX_PROGRAM"), m_program));
        QDir().mkpath(bin());
    }
    QString bin() const { return m_home.root() + QStringLiteral("/bin"); }
    FileNativeHostManifests manifests() const {
        return FileNativeHostManifests(m_home.root(), m_home.configHome(), m_home.dataHome(),
                                       m_program, {bin()});
    }
    QString firefox() const {
        return m_home.root() + QStringLiteral("/.mozilla/native-messaging-hosts/") +
               QString::fromLatin1(NativeHost::HostName) + QStringLiteral(".json");
    }
    QString chromium() const {
        return m_home.configHome() + QStringLiteral("/chromium/NativeMessagingHosts/") +
               QString::fromLatin1(NativeHost::HostName) + QStringLiteral(".json");
    }
    QString chrome() const {
        return m_home.configHome() + QStringLiteral("/google-chrome/NativeMessagingHosts/") +
               QString::fromLatin1(NativeHost::HostName) + QStringLiteral(".json");
    }
    static QList<bool> found(const FileNativeHostManifests& m) {
        QList<bool> flags;
        for (const BrowserHostTarget& t : m.targets())
            flags.append(t.found);
        return flags;
    }
    static QList<bool> installed(const FileNativeHostManifests& m) {
        QList<bool> flags;
        for (const BrowserHostTarget& t : m.targets())
            flags.append(t.installed);
        return flags;
    }

    PrivateHome m_home;
    QString m_program;
};

TEST_F(NativeHostManifestsTest, ABrowserIsFoundByItsProfileFolderOrItsProgram) {
    FileNativeHostManifests m = manifests();
    QStringList names;
    for (const BrowserHostTarget& t : m.targets())
        names.append(t.browser);
    EXPECT_EQ(names, (QStringList{QStringLiteral("Firefox"), QStringLiteral("Chromium"),
                                  QStringLiteral("Google Chrome")}));
    EXPECT_EQ(found(m), (QList<bool>{false, false, false}));
    QString error;
    EXPECT_TRUE(m.install(&error));
    EXPECT_FALSE(QFileInfo::exists(m.launcherPath())) << "nothing to launch it from";

    QDir().mkpath(m_home.configHome() + QStringLiteral("/chromium"));
    QFile program(bin() + QStringLiteral("/google-chrome-stable"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();
    program.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(found(m), (QList<bool>{false, true, true}));
}

TEST_F(NativeHostManifestsTest, InstallWritesTheFoundBrowsersManifestsAndALauncherThatWorks) {
    QDir().mkpath(m_home.root() + QStringLiteral("/.mozilla/firefox"));
    QDir().mkpath(m_home.configHome() + QStringLiteral("/chromium/Default"));
    FileNativeHostManifests m = manifests();
    QString error;
    ASSERT_TRUE(m.install(&error)) << error.toStdString();
    EXPECT_EQ(installed(m), (QList<bool>{true, true, false}));
    EXPECT_FALSE(QFileInfo::exists(chrome()));

    const QString launcher = m.launcherPath();
    EXPECT_EQ(launcher, m_home.dataHome() + QStringLiteral("/vorlix/vorlix-native-host"));
    const QJsonObject fx = readJson(firefox());
    EXPECT_EQ(
        fx, (QJsonObject{{QStringLiteral("name"), QStringLiteral("org.halvane.vorlix")},
                         {QStringLiteral("description"), QStringLiteral("Vorlix browser entries")},
                         {QStringLiteral("path"), launcher},
                         {QStringLiteral("type"), QStringLiteral("stdio")},
                         {QStringLiteral("allowed_extensions"),
                          QJsonArray{QStringLiteral("vorlix@halvane.org")}}}));
    const QJsonObject cr = readJson(chromium());
    EXPECT_EQ(cr.value(QStringLiteral("path")), launcher);
    EXPECT_EQ(cr.value(QStringLiteral("allowed_origins")),
              QJsonArray{QStringLiteral("chrome-extension://ckpcnldbhhlilfijdigkfjhnaklcfkng/")});
    EXPECT_FALSE(cr.contains(QStringLiteral("allowed_extensions")));
    EXPECT_TRUE(QFileInfo(launcher).isExecutable());

    // The browser's side of it: the manifest's path, with the arguments a browser adds.
    NativeHostRun host(m_home.environment(), fx.value(QStringLiteral("path")).toString(),
                       {firefox(), QStringLiteral("vorlix@halvane.org")});
    ASSERT_TRUE(host.started());
    host.send(listRequest());
    const std::optional<QJsonObject> reply = host.next();
    ASSERT_TRUE(reply) << host.errorOutput().data();
    EXPECT_EQ(reply->value(QStringLiteral("type")), QStringLiteral("entries"));
    host.closeInput();
    EXPECT_TRUE(host.finished());
    EXPECT_EQ(host.exitCode(), 0);

    ASSERT_TRUE(m.uninstall(&error)) << error.toStdString();
    EXPECT_EQ(installed(m), (QList<bool>{false, false, false}));
    EXPECT_FALSE(QFileInfo::exists(firefox()));
    EXPECT_FALSE(QFileInfo::exists(chromium()));
    EXPECT_FALSE(QFileInfo::exists(launcher));
    EXPECT_EQ(found(m), (QList<bool>{true, true, false})) << "the browsers' own folders stay";
}

TEST_F(NativeHostManifestsTest, ABrowserWhoseManifestCannotBeWrittenLeavesTheOthersWritten) {
    QDir().mkpath(m_home.root() + QStringLiteral("/.mozilla"));
    QDir().mkpath(m_home.configHome() + QStringLiteral("/google-chrome"));
    // A file where Firefox's manifest folder should be.
    QFile blocker(m_home.root() + QStringLiteral("/.mozilla/native-messaging-hosts"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    FileNativeHostManifests m = manifests();
    QString error;
    EXPECT_FALSE(m.install(&error));
    EXPECT_TRUE(error.contains(QStringLiteral(".mozilla/native-messaging-hosts")))
        << error.toStdString();
    EXPECT_EQ(installed(m), (QList<bool>{false, false, true}));
    EXPECT_TRUE(QFileInfo(m.launcherPath()).isExecutable());
}

} // namespace
