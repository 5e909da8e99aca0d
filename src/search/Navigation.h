#pragma once

#include "search/QueryBuilder.h"

#include <QString>

#include <functional>

class BrowserControl;
class Codepage;
class SettingsStore;
class Shell;

// Where a lookup can go. The window that sends the lookup supplies them.
struct LookupTargets {
    BrowserControl* pane = nullptr; // the main window's browser pane
    // Opens a new Simple Browser window on an empty page and returns its page.
    std::function<BrowserControl*()> openNewWindow;
    Shell* shell = nullptr;
    const Codepage* codepage = nullptr;
    QString otherBrowser; // the program the setting "BrowserOther" names
    // Whether the lookups of the service with this query go to the default browser; none: never.
    std::function<bool(const QString& serviceQuery)> opensOutside;
    // Told just before a page of the program navigates to a GET lookup, and of which service
    // (an empty query for none); for a POST lookup, told with an empty address and query.
    std::function<void(BrowserControl& page, const QString& address, const QString& serviceQuery)>
        lookupSent;
};

// Sends a request to a browser: a POST with its body and header, or a GET.
void Navigate(BrowserControl& browser, const LookupRequest& request);

// Sends a lookup address to a browser by POST: the part after the first "?" to the part before
// it, or a plain GET when there is no "?".
void NavigateQuery(BrowserControl& browser, const QString& address, const Codepage& codepage);

// Opens a new Simple Browser window on the address, by POST when isPost is set. serviceQuery is
// the query of the service looked up in, as stored, or empty: a GET lookup of a service marked
// to open outside goes to the default browser instead.
void OpenQueryInNewWindow(const LookupTargets& targets, const QString& address, bool isPost,
                          const QString& serviceQuery = QString());

enum class LookupDestination { BrowserPane, NewWindow, DefaultBrowser, OtherBrowser };

// Sends the lookup to the destination. A POST lookup never leaves the program: where the
// destination is an outside browser, it opens in a new Simple Browser window instead. A GET
// lookup of a service marked to open outside (serviceQuery as in OpenQueryInNewWindow) goes to
// the default browser rather than to a page of the program.
void SendLookup(const LookupTargets& targets, const QString& address, bool isPost,
                LookupDestination destination, const QString& serviceQuery = QString());

// The outside destination the setting "Browser" names: "1" a new Simple Browser window, "2" the
// program of "BrowserOther", anything else the default browser.
LookupDestination BrowserSettingDestination(const SettingsStore& settings);
