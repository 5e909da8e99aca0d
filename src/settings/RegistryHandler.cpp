#include "settings/RegistryHandler.h"

#include "app/AppContext.h"
#include "app/Main.h"
#include "catalogue/ServiceTree.h"

#include <QFileInfo>

void InitSettings(AppContext& ctx) {
    SettingsStore& store = ctx.settings();
    store.createLists();
    store.LoadSettings();

    // What the previous run had open.
    if (TfrmMain* main = ctx.frmMain) {
        const QString terms = store.value(QStringLiteral("LastOpenedTermList"));
        if (QFileInfo(terms).isFile())
            main->LoadTerms(terms);
        main->setUpdateTimerEnabled(store.boolValue(QStringLiteral("UpdateCheck")));
        const QString quickList = store.value(QStringLiteral("LastOpenedQuickList"));
        if (main->stQuick->DataFile().isEmpty() && QFileInfo(quickList).isFile())
            main->stQuick->LoadList(quickList);
    }
}

void ApplyWindowSettings(AppContext& ctx) {
    // The Search Bar and the Search Basket take their appearance settings here once they exist.
    (void)ctx;
}
