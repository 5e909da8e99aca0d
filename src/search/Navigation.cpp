/*
 * Routes a lookup address to the main window's browser pane, a new Simple Browser window, the
 * default browser or another program, using only what LookupTargets supplies. Pages of the program
 * load through Navigate, which sends the POST or GET that requestFor builds, after lookupSent is
 * told. A GET of a service marked to open outside leaves through the shell instead, while a POST
 * always stays inside the program.
 */
#include "search/Navigation.h"

#include "platform/BrowserControl.h"
#include "platform/Shell.h"
#include "settings/SettingsStore.h"

void Navigate(BrowserControl& browser, const LookupRequest& request) {
    if (request.isPost)
        browser.Navigate(request.url, request.postData, request.headers);
    else
        browser.Navigate(request.url);
}

void NavigateQuery(BrowserControl& browser, const QString& address, const Codepage& codepage) {
    Navigate(browser, PostRequest(address, codepage));
}

namespace {

LookupRequest requestFor(const LookupTargets& targets, const QString& address, bool isPost) {
    // targets.codepage is dereferenced only for a POST, so a GET lookup works with none set.
    return isPost ? PostRequest(address, *targets.codepage) : GetRequest(address);
}

// A POST cannot be handed to another browser: only its address would arrive.
bool goesOutside(const LookupTargets& targets, bool isPost, const QString& serviceQuery) {
    // The checks short-circuit, so an empty opensOutside function is never called and counts as
    // false.
    return !isPost && !serviceQuery.isEmpty() && targets.opensOutside &&
           targets.opensOutside(serviceQuery);
}

void navigateToLookup(const LookupTargets& targets, BrowserControl& page, const QString& address,
                      bool isPost, const QString& serviceQuery) {
    // A posted page cannot be reopened from its address, nor its service sent outside.
    if (targets.lookupSent)
        targets.lookupSent(page, isPost ? QString() : address, isPost ? QString() : serviceQuery);
    Navigate(page, requestFor(targets, address, isPost));
}

} // namespace

void OpenQueryInNewWindow(const LookupTargets& targets, const QString& address, bool isPost,
                          const QString& serviceQuery) {
    if (goesOutside(targets, isPost, serviceQuery)) {
        // The outside browser gets only the address; lookupSent is not told, since no page of the
        // program navigates.
        targets.shell->openUrl(address);
        return;
    }
    // When openNewWindow gives no page, the lookup is dropped without any navigation.
    if (BrowserControl* browser = targets.openNewWindow())
        navigateToLookup(targets, *browser, address, isPost, serviceQuery);
}

void SendLookup(const LookupTargets& targets, const QString& address, bool isPost,
                LookupDestination destination, const QString& serviceQuery) {
    switch (destination) {
    case LookupDestination::BrowserPane:
        if (goesOutside(targets, isPost, serviceQuery))
            targets.shell->openUrl(address);
        else
            navigateToLookup(targets, *targets.pane, address, isPost, serviceQuery);
        return;
    case LookupDestination::NewWindow:
        OpenQueryInNewWindow(targets, address, isPost, serviceQuery);
        return;
    case LookupDestination::DefaultBrowser:
    case LookupDestination::OtherBrowser:
        break;
    }
    // Only the two outside destinations reach here; a POST falls back to a new window because an
    // outside browser would receive just the address.
    if (isPost) {
        OpenQueryInNewWindow(targets, address, true, serviceQuery);
    } else if (destination == LookupDestination::OtherBrowser) {
        // Started directly, so the address reaches the program as one argument, whatever it holds.
        targets.shell->startProgram(targets.otherBrowser.trimmed(), {address});
    } else {
        targets.shell->openUrl(address);
    }
}

// The stored text must equal "1" or "2" exactly; an empty or padded value gives the default
// browser.
LookupDestination BrowserSettingDestination(const SettingsStore& settings) {
    const QString browser = settings.value(Setting::Browser);
    if (browser == QLatin1String("1"))
        return LookupDestination::NewWindow;
    if (browser == QLatin1String("2"))
        return LookupDestination::OtherBrowser;
    return LookupDestination::DefaultBrowser;
}
