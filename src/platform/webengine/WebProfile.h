#pragma once

#include "platform/BrowserProfile.h"

#include <QString>

class QObject;
class QWebEngineProfile;

// The one profile every page of the program shares: cookies, site storage and cache kept
// between runs, under the user's data and cache folders. When those folders cannot be made, an
// off-the-record profile takes its place (and the log says so). It lives as long as the
// application object, after every page.
QWebEngineProfile* webProfile();

// Makes such a profile, owned by owner, sending userAgent (empty: the engine's own without its
// token); webProfile() makes one for the whole run.
QWebEngineProfile* createWebProfile(QObject* owner, const QString& userAgent = {});

// The engine's user agent without its "QtWebEngine/x.y" token, which sites sniff to refuse or
// degrade the page.
QString userAgentWithoutEngineToken(const QString& userAgent);

// The user agent a profile sends for the setting's value.
void applyUserAgent(QWebEngineProfile* profile, const QString& userAgent);

// The profile-wide operations on webProfile(), which it makes with the settings given before.
class WebEngineProfile : public BrowserProfile {
public:
    static WebEngineProfile& instance();

    void setUserAgent(const QString& userAgent) override;
    bool forgetsAtExit() override;
    Cleared clearBrowsingData() override;

    QWebEngineProfile* profile();

private:
    QString m_userAgent;
    QWebEngineProfile* m_profile = nullptr;
};
