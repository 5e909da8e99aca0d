#include "app/Lookups.h"

#include "app/AppContext.h"

LookupTargets ProgramLookupTargets(AppContext& ctx) {
    LookupTargets targets;
    AppWindows& windows = ctx.windows();
    targets.pane = windows.brwWeb();
    targets.openNewWindow = [&windows] { return windows.openNewWindow(QString()); };
    targets.shell = &ctx.shell();
    targets.codepage = &ctx.codepage();
    targets.otherBrowser = ctx.settings().value(Setting::BrowserOther);
    return targets;
}

void SendLookupByBrowserSetting(AppContext& ctx, const QString& address, bool isPost) {
    SendLookup(ProgramLookupTargets(ctx), address, isPost,
               BrowserSettingDestination(ctx.settings()));
}
