#pragma once

#include "search/Navigation.h"

class AppContext;

// Where this program's lookups go: the main window's pane, new Simple Browser windows, the
// desktop's default browser and the program of "BrowserOther".
LookupTargets ProgramLookupTargets(AppContext& ctx);

// Sends the lookup where the setting "Browser" says; serviceQuery as SendLookup takes it.
void SendLookupByBrowserSetting(AppContext& ctx, const QString& address, bool isPost,
                                const QString& serviceQuery = QString());
