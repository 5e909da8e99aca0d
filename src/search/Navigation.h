#pragma once

#include <QByteArray>
#include <QString>

class AppContext;
class BrowserControl;
class Codepage;
class SettingsStore;

// The header line sent with every POST lookup; it ends in LF CR, in that order.
inline constexpr char kPostHeaders[] = "Content-Type: application/x-www-form-urlencoded\n\r";

// The request body of a POST lookup: one byte per character of the text after the "?". A
// character beyond one byte (only a template can hold one there) is sent URL-encoded in the
// code page, so it can never turn into a stray "&" or "=".
QByteArray PostBody(const QString& text, const Codepage& codepage);

// Sends a lookup address to a browser, by default the main window's pane: a POST of the part
// after the first "?" to the part before it, or a plain GET when there is no "?".
void NavigateQuery(AppContext& ctx, const QString& address, BrowserControl* browser = nullptr);

// Opens a new Simple Browser window on the address, by POST when isPost is set.
void OpenQueryInNewWindow(AppContext& ctx, const QString& address, bool isPost);

enum class LookupDestination { BrowserPane, NewWindow, DefaultBrowser, OtherBrowser };

// Sends the lookup to the destination. A POST lookup never leaves the program: where the
// destination is an outside browser, it opens in a new Simple Browser window instead.
void SendLookup(AppContext& ctx, const QString& address, bool isPost,
                LookupDestination destination);

// The outside destination the setting "Browser" names: "1" a new Simple Browser window, "2" the
// program of "BrowserOther", anything else the default browser.
LookupDestination BrowserSettingDestination(const SettingsStore& settings);

// Sends the lookup where the setting "Browser" says.
void SendLookupByBrowserSetting(AppContext& ctx, const QString& address, bool isPost);
