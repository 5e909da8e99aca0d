#pragma once

#include "app/AppWindows.h"
#include "app/FloatingWindows.h"
#include "app/ManagerWindows.h"
#include "platform/Autostart.h"
#include "platform/BrowserControl.h"
#include "platform/Clock.h"
#include "platform/Codepage.h"
#include "platform/Dialogs.h"
#include "platform/NativeHostManifests.h"
#include "platform/Pointer.h"
#include "platform/SettingsBackend.h"
#include "platform/Shell.h"
#include "settings/SettingsStore.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class TrayIcon;

// The seams to the outside world. The program fills them with the real implementations; a test
// puts doubles where it needs them.
struct Platform {
    std::unique_ptr<Dialogs> dialogs;
    std::unique_ptr<Shell> shell;
    std::unique_ptr<BrowserFactory> browsers;
    std::unique_ptr<Codepage> codepage;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<Pointer> pointer;
    std::unique_ptr<SettingsBackend> settingsBackend;
    std::unique_ptr<Autostart> autostart;
    // The browsers' host manifests of the companion extension; may be absent.
    std::unique_ptr<NativeHostManifests> hostManifests;

    // Every seam real, settings in the user's configuration file.
    static Platform real();
};

// What every window receives: the platform, the settings store, the program's folders and the
// windows that live for the whole run. Windows reach each other only through it.
class AppContext {
public:
    // dataDir: the folder of the default data files.
    AppContext(Platform platform, QString dataDir);
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    Dialogs& dialogs() { return *m_platform.dialogs; }
    Shell& shell() { return *m_platform.shell; }
    BrowserFactory& browsers() { return *m_platform.browsers; }
    Codepage& codepage() { return *m_platform.codepage; }
    Clock& clock() { return *m_platform.clock; }
    Pointer& pointer() { return *m_platform.pointer; }
    SettingsStore& settings() { return m_settings; }
    Autostart& autostart() { return *m_platform.autostart; }
    NativeHostManifests* hostManifests() { return m_platform.hostManifests.get(); }
    const QString& dataDir() const { return m_dataDir; }

    // What windows may ask of the main window. The main window registers itself while it exists.
    AppWindows& windows() {
        Q_ASSERT(m_windows);
        return *m_windows;
    }
    bool hasWindows() const { return m_windows != nullptr; }
    void setWindows(AppWindows* windows) { m_windows = windows; }

    // The Search Bar and the Search Basket, registered by themselves while they exist; null
    // before they are made (and in tests that make only the main window).
    SearchBar* searchBar() const { return m_searchBar; }
    void setSearchBar(SearchBar* bar) { m_searchBar = bar; }
    SearchBasket* searchBasket() const { return m_searchBasket; }
    void setSearchBasket(SearchBasket* basket) { m_searchBasket = basket; }

    // The services manager, registered by itself while it exists.
    ServicesManager* servicesManager() const { return m_servicesManager; }
    void setServicesManager(ServicesManager* manager) { m_servicesManager = manager; }

    // The Options dialog, registered by itself while it exists; the main window's show toggle
    // shows and hides it.
    QWidget* optionsDialog() const { return m_optionsDialog; }
    void setOptionsDialog(QWidget* dialog) { m_optionsDialog = dialog; }

    // The About box, registered by itself while it exists; the main window's About command shows
    // it.
    QWidget* aboutBox() const { return m_aboutBox; }
    void setAboutBox(QWidget* box) { m_aboutBox = box; }

    // A fixed window by its class, for the start-up code that made it; null when there is none.
    template <typename Window> Window* fixedWindow() const {
        for (const auto& window : m_fixedWindows)
            if (auto* found = qobject_cast<Window*>(window.get()))
                return found;
        return nullptr;
    }

    // The tray icon, from StartUp to ShutDown.
    TrayIcon* trayIcon = nullptr;

    // Windows opened on demand (Simple Browsers, Text Pads) belong to the application and live
    // until it ends; they are destroyed before the fixed windows.
    template <typename Window> Window* adopt(std::unique_ptr<Window> window) {
        Window* raw = window.get();
        m_ownedWindows.push_back(std::move(window));
        return raw;
    }
    // Fixed windows in creation order; destroyed in reverse order, after the adopted ones.
    template <typename Window> Window* adoptFixed(std::unique_ptr<Window> window) {
        Window* raw = window.get();
        m_fixedWindows.push_back(std::move(window));
        return raw;
    }
    // Moves window so that it stands centred over the main window; false when there is none.
    bool centreOverMainWindow(QWidget& window);

    // Destroys every window: adopted ones first, then the fixed ones in reverse creation order.
    void destroyWindows();

private:
    Platform m_platform;
    AppWindows* m_windows = nullptr;
    SearchBar* m_searchBar = nullptr;
    SearchBasket* m_searchBasket = nullptr;
    ServicesManager* m_servicesManager = nullptr;
    QWidget* m_optionsDialog = nullptr;
    QWidget* m_aboutBox = nullptr;
    QString m_dataDir;
    SettingsStore m_settings;
    std::vector<std::unique_ptr<QWidget>> m_ownedWindows;
    std::vector<std::unique_ptr<QWidget>> m_fixedWindows;
};
