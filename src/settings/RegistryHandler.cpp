#include "settings/RegistryHandler.h"

#include "app/AppContext.h"

void InitSettings(AppContext& ctx)
{
    SettingsStore& store = ctx.settings();
    store.createLists();
    store.LoadSettings();
    // Restoring the previous run's term list, quick list, service database and Search Bar
    // selection joins here as those parts of the program arrive.
}

void ApplyWindowSettings(AppContext& ctx)
{
    // The Search Bar and the Search Basket take their appearance settings here once they exist.
    (void)ctx;
}
