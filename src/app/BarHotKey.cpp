/*
 * Registers a desktop-wide hot key from the BarHotKey setting and registers it again on each
 * change of that setting. When the key is pressed, it shows the Search Bar filled with the text
 * selected in the focused program. applyBarHotKey is the one place that turns the setting into a
 * registration; it runs once at install and again from the settingChanged connection. The press
 * reaches the bar through a queued connection.
 */
#include "app/BarHotKey.h"

#include "app/AppContext.h"
#include "platform/GlobalHotKey.h"
#include "platform/SelectedText.h"

namespace {

void applyBarHotKey(AppContext& ctx, GlobalHotKey& hotKey) {
    const QString keyText = ctx.settings().value(Setting::BarHotKey);
    // A blank or whitespace-only value, such as "  ", unregisters the key instead of registering
    // an empty one.
    if (keyText.trimmed().isEmpty())
        hotKey.unregisterKey();
    else
        hotKey.registerKey(keyText);
}

} // namespace

GlobalHotKey* installBarHotKey(AppContext& ctx, QObject* owner) {
    auto* hotKey = new GlobalHotKey(owner);
    applyBarHotKey(ctx, *hotKey);
    QObject::connect(&ctx.settings(), &SettingsStore::settingChanged, hotKey,
                     [&ctx, hotKey](Setting key) {
                         if (key == Setting::BarHotKey)
                             applyBarHotKey(ctx, *hotKey);
                     });
    // Queued: the bar is shown, and the selection read, from the event loop itself.
    QObject::connect(
        hotKey, &GlobalHotKey::activated, hotKey,
        [&ctx] {
            if (SearchBar* bar = ctx.searchBar())
                bar->showWithText(selectedText());
        },
        Qt::QueuedConnection);
    return hotKey;
}
