/*
 * Checks the helpers that set up the pages' engine profile: stripping the engine's token from a
 * user agent, the folders, cookie policy, PDF settings and user agent that createWebProfile gives,
 * and how WebStorage clears site data, either through a marker read by the next profile or at once
 * before the engine starts. Each test that touches folders first applies a PrivateHome to the
 * process, so the profile's paths and the storage and cache folders are looked for under that
 * home's data and cache folders. When the data folder cannot be made, the profile falls back to
 * one that keeps nothing on disk.
 */
#include "platform/webengine/WebProfile.h"
#include "platform/LazyBrowser.h"
#include "platform/WebStorage.h"
#include "support/PrivateHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

TEST(WebProfileTest, TheEngineTokenLeavesTheUserAgentAndNothingElseDoes) {
    const struct {
        const char* sent;
        const char* expected;
    } cases[] = {
        {"Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) "
         "QtWebEngine/6.4.2 Chrome/102.0.5005.177 Safari/537.36",
         "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) "
         "Chrome/102.0.5005.177 Safari/537.36"},
        {"Mozilla/5.0 Chrome/102.0 Safari/537.36 QtWebEngine/6.4.2",
         "Mozilla/5.0 Chrome/102.0 Safari/537.36"},
        {"Mozilla/5.0 Chrome/102.0 Safari/537.36", "Mozilla/5.0 Chrome/102.0 Safari/537.36"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(userAgentWithoutEngineToken(QString::fromLatin1(c.sent)),
                  QString::fromLatin1(c.expected));
}

// With no user agent passed, the profile keeps its data on disk under the home's data and cache
// folders and forces cookies to persist. It sends the engine's own agent without the token, and it
// has both the PDF viewer and plugins switched on.
TEST(WebProfileTest, PagesKeepCookiesAndCacheInTheUsersFolders) {
    PrivateHome home;
    home.applyToThisProcess();
    std::unique_ptr<QWebEngineProfile> profile(createWebProfile(nullptr));
    EXPECT_FALSE(profile->isOffTheRecord());
    EXPECT_EQ(profile->persistentStoragePath(), home.dataHome() + u"/vorlix/web"_s);
    EXPECT_EQ(profile->cachePath(), home.cacheHome() + u"/vorlix/web"_s);
    EXPECT_EQ(profile->persistentCookiesPolicy(), QWebEngineProfile::ForcePersistentCookies);
    EXPECT_FALSE(profile->httpUserAgent().contains(u"QtWebEngine"_s));
    EXPECT_TRUE(profile->settings()->testAttribute(QWebEngineSettings::PdfViewerEnabled));
    EXPECT_TRUE(profile->settings()->testAttribute(QWebEngineSettings::PluginsEnabled));
}

// A user agent passed to createWebProfile is sent unchanged. A blank one passed to applyUserAgent
// later, here a single space, counts as none: the profile goes back to the engine's own agent
// ("Chrome/" in it) with the token stripped.
TEST(WebProfileTest, AUserAgentGivenIsSentAsIsAndABlankOneGivesTheEnginesOwn) {
    PrivateHome home;
    home.applyToThisProcess();
    std::unique_ptr<QWebEngineProfile> profile(createWebProfile(nullptr, u"Probe/3.0"_s));
    EXPECT_EQ(profile->httpUserAgent(), u"Probe/3.0"_s);
    applyUserAgent(profile.get(), u" "_s);
    EXPECT_TRUE(profile->httpUserAgent().contains(u"Chrome/"_s));
    EXPECT_FALSE(profile->httpUserAgent().contains(u"QtWebEngine"_s));
}

// A file and a folder of site data in the storage folder, and a cached file.
void fillWebFolders() {
    // A fatal assertion in a void helper ends only the helper, so a caller that goes on after a
    // failure here finds the folders only partly filled.
    ASSERT_TRUE(WebStorage::makeFolders());
    // QFile does not make parent folders, so the nested site-data folder must exist before its
    // file below is written.
    ASSERT_TRUE(QDir().mkpath(WebStorage::storageDir() + u"/Local Storage/leveldb"_s));
    const QStringList files = {WebStorage::storageDir() + u"/Cookies"_s,
                               WebStorage::storageDir() + u"/Local Storage/leveldb/000003.log"_s,
                               WebStorage::cacheDir() + u"/index"_s};
    // The contents do not matter; the tests only check whether these entries are still there.
    for (const QString& path : files) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("data");
    }
}

// Hidden entries are included, so a leftover dot-file counts as something not cleared.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Without a marker, clearIfMarked leaves the storage folder as it was, with both site-data entries
// still there; the cache's index file lives in the other folder. Once clearAtNextStart has written
// the marker, opening a profile removes the site data and the marker itself but keeps the folder.
TEST(WebProfileTest, SiteDataMarkedForClearingGoesBeforeTheNextProfileOpensIt) {
    PrivateHome home;
    home.applyToThisProcess();
    fillWebFolders();
    WebStorage::clearIfMarked();
    EXPECT_EQ(entries(WebStorage::storageDir()), (QStringList{u"Cookies"_s, u"Local Storage"_s}));

    ASSERT_TRUE(WebStorage::clearAtNextStart());
    std::unique_ptr<QWebEngineProfile> profile(createWebProfile(nullptr));
    EXPECT_FALSE(profile->isOffTheRecord());
    EXPECT_FALSE(QFileInfo::exists(WebStorage::storageDir() + u"/Cookies"_s));
    EXPECT_FALSE(QFileInfo::exists(WebStorage::storageDir() + u"/Local Storage"_s));
    EXPECT_FALSE(QFileInfo::exists(WebStorage::storageDir() + u"/clear-at-start"_s));
    EXPECT_TRUE(QFileInfo(WebStorage::storageDir()).isDir());
}

// Before the engine started in this run nothing has the folders open: they are emptied at once.
TEST(WebProfileTest, ClearingBeforeTheEngineStartedEmptiesBothFoldersAtOnce) {
    PrivateHome home;
    home.applyToThisProcess();
    fillWebFolders();
    // The immediate clearing depends on the engine not having been loaded yet in this process.
    // Once it has, clearing only reports SiteDataAtNextStart.
    ASSERT_FALSE(webEngineLoaded());
    LazyBrowserFactory factory;
    // Both folders are emptied, yet the cache folder itself still exists afterwards.
    EXPECT_EQ(factory.profile().clearBrowsingData(), BrowserProfile::Cleared::Everything);
    EXPECT_EQ(entries(WebStorage::storageDir()), QStringList());
    EXPECT_EQ(entries(WebStorage::cacheDir()), QStringList());
    EXPECT_TRUE(QFileInfo(WebStorage::cacheDir()).isDir());
}

TEST(WebProfileTest, FoldersThatCannotBeMadeGiveAProfileThatForgetsInsteadOfFailing) {
    PrivateHome home;
    home.applyToThisProcess();
    // A file where the data folder should be: nothing can be made below it.
    QFile blocker(home.dataHome());
    // Whatever sits at the data path, file or folder, is removed first so that the open below
    // leaves a plain file there.
    QFile::remove(home.dataHome());
    QDir(home.dataHome()).removeRecursively();
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    LazyBrowserFactory factory;
    // The factory's profile and a directly created one both report forgetting: the former through
    // forgetsAtExit, the latter by being off the record, and the token is still stripped.
    EXPECT_TRUE(factory.profile().forgetsAtExit());
    std::unique_ptr<QWebEngineProfile> profile(createWebProfile(nullptr));
    EXPECT_TRUE(profile->isOffTheRecord());
    EXPECT_FALSE(profile->httpUserAgent().contains(u"QtWebEngine"_s));
}

} // namespace
