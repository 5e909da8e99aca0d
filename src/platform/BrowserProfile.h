#pragma once

#include <QString>

// What every page of the program shares: cookies, site storage, cache and the user agent. The
// page engine's module implements it; the windows reach it through the BrowserFactory.
class BrowserProfile {
public:
    // How far clearing got: site storage the engine holds open can only go at the next start.
    enum class Cleared { Everything, SiteDataAtNextStart };

    virtual ~BrowserProfile() = default;

    // The user agent pages send from now on: sent as is, or the engine's own without its
    // token when empty.
    virtual void setUserAgent(const QString& userAgent) = 0;
    // Whether pages forget cookies and sign-ins at exit, because the profile's folders could
    // not be made.
    virtual bool forgetsAtExit() = 0;
    // Forgets cookies, cached pages, visited links and site storage.
    virtual Cleared clearBrowsingData() = 0;
};
