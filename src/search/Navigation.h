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
};

// Sends a request to a browser: a POST with its body and header, or a GET.
void Navigate(BrowserControl& browser, const LookupRequest& request);

// Sends a lookup address to a browser by POST: the part after the first "?" to the part before
// it, or a plain GET when there is no "?".
void NavigateQuery(BrowserControl& browser, const QString& address, const Codepage& codepage);

// Opens a new Simple Browser window on the address, by POST when isPost is set.
void OpenQueryInNewWindow(const LookupTargets& targets, const QString& address, bool isPost);

enum class LookupDestination { BrowserPane, NewWindow, DefaultBrowser, OtherBrowser };

// Sends the lookup to the destination. A POST lookup never leaves the program: where the
// destination is an outside browser, it opens in a new Simple Browser window instead.
void SendLookup(const LookupTargets& targets, const QString& address, bool isPost,
                LookupDestination destination);

// The outside destination the setting "Browser" names: "1" a new Simple Browser window, "2" the
// program of "BrowserOther", anything else the default browser.
LookupDestination BrowserSettingDestination(const SettingsStore& settings);
