#pragma once

#include <QString>

class QObject;
class QWebEngineProfile;

// The one profile every page of the program shares: cookies, site storage and cache kept
// between runs, under the user's data and cache folders. When those folders cannot be made, an
// off-the-record profile takes its place (and the log says so). It lives as long as the
// application object, after every page.
QWebEngineProfile* webProfile();

// Makes such a profile, owned by owner; webProfile() makes one for the whole run.
QWebEngineProfile* createWebProfile(QObject* owner);

// Whether webProfile() had to fall back to a profile that forgets everything at exit.
bool webProfileIsOffTheRecord();

// The engine's user agent without its "QtWebEngine/x.y" token, which sites sniff to refuse or
// degrade the page.
QString userAgentWithoutEngineToken(const QString& userAgent);
