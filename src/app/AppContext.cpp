/*
 * Platform::real fills each seam with its real implementation. AppContext owns that platform,
 * builds the settings store on its settings backend, and owns the windows it adopts, destroying
 * them in a fixed order.
 */
#include "app/AppContext.h"

#include "platform/LazyBrowser.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

Platform Platform::real() {
    Platform p;
    p.dialogs = std::make_unique<QtDialogs>();
    p.shell = std::make_unique<DesktopShell>();
    p.browsers = std::make_unique<LazyBrowserFactory>();
    p.codepage = makeSystemCodepage();
    p.clock = std::make_unique<SystemClock>();
    p.pointer = std::make_unique<CursorPointer>();
    p.settingsBackend = std::make_unique<IniSettingsBackend>();
    p.autostart = std::make_unique<XdgAutostart>(Paths::configHome(),
                                                 QCoreApplication::applicationFilePath());
    p.hostManifests = std::make_unique<FileNativeHostManifests>(
        QDir::homePath(), Paths::configHome(),
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
        QCoreApplication::applicationFilePath());
    return p;
}

// The settings store may use the moved-in backend only because m_platform is declared before
// m_settings.
AppContext::AppContext(Platform platform, QString dataDir)
    : m_platform(std::move(platform))
    , m_dataDir(std::move(dataDir))
    , m_settings(*m_platform.settingsBackend, m_dataDir) {}

// Windows go before the settings and platform they may use; destroyWindows also orders the lists,
// which member destruction alone would take fixed windows first.
AppContext::~AppContext() {
    destroyWindows();
}

void AppContext::destroyWindows() {
    while (!m_ownedWindows.empty())
        m_ownedWindows.pop_back();
    while (!m_fixedWindows.empty())
        m_fixedWindows.pop_back();
}

bool AppContext::centreOverMainWindow(QWidget& window) {
    const auto* main = m_windows ? dynamic_cast<const QWidget*>(m_windows) : nullptr;
    if (!main)
        return false;
    // If the main frame's centre is (500,400) and the window's rect centre is (150,100), the
    // window moves to (350,300).
    window.move(main->frameGeometry().center() - window.rect().center());
    return true;
}
