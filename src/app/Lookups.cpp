#include "app/Lookups.h"

#include "app/AppContext.h"
#include "app/Main.h"

LookupTargets ProgramLookupTargets(AppContext& ctx) {
    LookupTargets targets;
    TfrmMain* main = ctx.frmMain;
    targets.pane = main->brwWeb();
    targets.openNewWindow = [main] { return main->openNewWindow(QString()); };
    targets.shell = &ctx.shell();
    targets.codepage = &ctx.codepage();
    targets.otherBrowser = ctx.settings().value(Setting::BrowserOther);
    return targets;
}

void SendLookupByBrowserSetting(AppContext& ctx, const QString& address, bool isPost) {
    SendLookup(ProgramLookupTargets(ctx), address, isPost,
               BrowserSettingDestination(ctx.settings()));
}
