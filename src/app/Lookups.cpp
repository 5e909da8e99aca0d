/*
 * Collects what a lookup needs from the application context into a LookupTargets and sends lookups
 * through it. The callbacks capture ctx and its windows by reference, so the targets must not
 * outlive ctx. SendLookupByBrowserSetting builds new targets on every call, so each lookup reads
 * the current other-browser setting.
 */
#include "app/Lookups.h"

#include "app/AppContext.h"
#include "app/OutsideServices.h"
#include "windows/BrowserPane.h"

LookupTargets ProgramLookupTargets(AppContext& ctx) {
    LookupTargets targets;
    AppWindows& windows = ctx.windows();
    targets.pane = windows.brwWeb();
    targets.openNewWindow = [&windows] { return windows.openNewWindow(QString()); };
    targets.shell = &ctx.shell();
    targets.codepage = &ctx.codepage();
    targets.otherBrowser = ctx.settings().value(Setting::BrowserOther);
    targets.opensOutside = [&ctx](const QString& serviceQuery) {
        return serviceOpensOutside(ctx, serviceQuery);
    };
    targets.lookupSent = [](BrowserControl& page, const QString& address,
                            const QString& serviceQuery) {
        // A page that no BrowserPane holds gets no expected lookup recorded.
        if (BrowserPane* pane = BrowserPane::holding(page))
            pane->expectLookup(address, serviceQuery);
    };
    return targets;
}

void SendLookupByBrowserSetting(AppContext& ctx, const QString& address, bool isPost,
                                const QString& serviceQuery) {
    SendLookup(ProgramLookupTargets(ctx), address, isPost,
               BrowserSettingDestination(ctx.settings()), serviceQuery);
}
