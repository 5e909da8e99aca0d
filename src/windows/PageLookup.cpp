#include "windows/PageLookup.h"

#include <QUrl>

#include <utility>

namespace {

// The engine reports an address as it understands it, which may be spelt otherwise than asked.
bool sameAddress(const QString& one, const QString& other) {
    return one == other || QUrl::fromUserInput(one) == QUrl::fromUserInput(other);
}

} // namespace

void PageLookup::expect(const QString& address, const QString& serviceQuery) {
    m_shown.reset();
    m_pendingStarted = false;
    if (address.isEmpty())
        m_pending.reset();
    else
        m_pending = Lookup{address, serviceQuery};
}

void PageLookup::drop() {
    m_pending.reset();
    m_pendingStarted = false;
}

void PageLookup::navigationStarting(const QString& url, bool refused, bool pageBusy) {
    if (!m_pending)
        return;
    const bool ownAddress = sameAddress(url, m_pending->address);
    if (refused) {
        if (ownAddress || m_pendingStarted)
            drop();
    } else if (ownAddress) {
        m_pendingStarted = true;
    } else if (!m_pendingStarted || !pageBusy) {
        // Another navigation took the page before the lookup's, or after the lookup's ended
        // without a page (stopped); while its load is under way, it is where the site sends it.
        drop();
    }
}

void PageLookup::pageShown(const QString& location) {
    if (m_pending) {
        m_shown = std::exchange(m_pending, std::nullopt);
        m_pendingStarted = false;
        m_shownPage = location;
    } else if (m_shown && location != m_shownPage) {
        m_shown.reset();
    }
}

void PageLookup::clear() {
    drop();
    m_shown.reset();
}
