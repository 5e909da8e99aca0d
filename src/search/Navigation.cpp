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
    return isPost ? PostRequest(address, *targets.codepage) : GetRequest(address);
}

} // namespace

void OpenQueryInNewWindow(const LookupTargets& targets, const QString& address, bool isPost) {
    if (BrowserControl* browser = targets.openNewWindow())
        Navigate(*browser, requestFor(targets, address, isPost));
}

void SendLookup(const LookupTargets& targets, const QString& address, bool isPost,
                LookupDestination destination) {
    switch (destination) {
    case LookupDestination::BrowserPane:
        Navigate(*targets.pane, requestFor(targets, address, isPost));
        return;
    case LookupDestination::NewWindow:
        OpenQueryInNewWindow(targets, address, isPost);
        return;
    case LookupDestination::DefaultBrowser:
    case LookupDestination::OtherBrowser:
        break;
    }
    if (isPost) {
        OpenQueryInNewWindow(targets, address, true);
    } else if (destination == LookupDestination::OtherBrowser) {
        // Started directly, so the address reaches the program as one argument, whatever it holds.
        targets.shell->startProgram(targets.otherBrowser.trimmed(), {address});
    } else {
        targets.shell->openUrl(address);
    }
}

LookupDestination BrowserSettingDestination(const SettingsStore& settings) {
    const QString browser = settings.value(Setting::Browser);
    if (browser == QLatin1String("1"))
        return LookupDestination::NewWindow;
    if (browser == QLatin1String("2"))
        return LookupDestination::OtherBrowser;
    return LookupDestination::DefaultBrowser;
}
