#include "platform/webengine/WebProfile.h"
#include "support/PrivateHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWebEngineProfile>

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

TEST(WebProfileTest, PagesKeepCookiesAndCacheInTheUsersFolders) {
    PrivateHome home;
    home.applyToThisProcess();
    std::unique_ptr<QWebEngineProfile> profile(createWebProfile(nullptr));
    EXPECT_FALSE(profile->isOffTheRecord());
    EXPECT_EQ(profile->persistentStoragePath(), home.dataHome() + u"/vorlix/web"_s);
    EXPECT_EQ(profile->cachePath(), home.cacheHome() + u"/vorlix/web"_s);
    EXPECT_EQ(profile->persistentCookiesPolicy(), QWebEngineProfile::ForcePersistentCookies);
    EXPECT_FALSE(profile->httpUserAgent().contains(u"QtWebEngine"_s));
}

TEST(WebProfileTest, FoldersThatCannotBeMadeGiveAProfileThatForgetsInsteadOfFailing) {
    PrivateHome home;
    home.applyToThisProcess();
    // A file where the data folder should be: nothing can be made below it.
    QFile blocker(home.dataHome());
    QFile::remove(home.dataHome());
    QDir(home.dataHome()).removeRecursively();
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    std::unique_ptr<QWebEngineProfile> profile(createWebProfile(nullptr));
    EXPECT_TRUE(profile->isOffTheRecord());
    EXPECT_FALSE(profile->httpUserAgent().contains(u"QtWebEngine"_s));
}

} // namespace
