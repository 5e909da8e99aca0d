// The main window's share of a start: what the previous run had open.
#include "app/Main.h"

#include "app/AppContext.h"
#include "catalogue/ServiceTree.h"

#include <QFileInfo>

void TfrmMain::restorePreviousRun() {
    const SettingsStore& settings = m_ctx.settings();
    const QString terms = settings.value(Setting::LastOpenedTermList);
    if (QFileInfo(terms).isFile())
        LoadTerms(terms);
    setUpdateTimerEnabled(settings.boolValue(Setting::UpdateCheck));
    const QString quickList = settings.value(Setting::LastOpenedQuickList);
    if (stQuick->DataFile().isEmpty() && QFileInfo(quickList).isFile())
        stQuick->LoadList(quickList);
}
