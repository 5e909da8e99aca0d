#pragma once

#include <QString>

#include <optional>

// Which lookup, of which service, the page of a pane shows: a lookup is expected when it is
// sent, followed through the navigation that brings it (a site's redirect included), and kept
// while its page is shown. A lookup that is stopped, refused or displaced by another navigation
// before its page comes is forgotten, so that only its own page is taken as it.
class PageLookup {
public:
    // A lookup sent to the page, by its address and the query of its service (empty for none).
    struct Lookup {
        QString address;
        QString serviceQuery;
    };

    // An empty address: the next page is a lookup with nothing to reopen (a POST).
    void expect(const QString& address, const QString& serviceQuery);
    // The user's own navigation (typed address, Back, Forward, Refresh, Stop) is no lookup.
    void drop();
    // A navigation to url starts, or was refused; pageBusy: the page is still loading.
    void navigationStarting(const QString& url, bool refused, bool pageBusy);
    // A page at location is shown.
    void pageShown(const QString& location);
    // The page is replaced by an empty one.
    void clear();

    // The lookup the page now shown came from.
    const std::optional<Lookup>& shown() const { return m_shown; }

private:
    std::optional<Lookup> m_pending; // sent, its page not shown yet
    bool m_pendingStarted = false;   // its own navigation has begun
    std::optional<Lookup> m_shown;
    QString m_shownPage; // the address the shown lookup's page ended on
};
