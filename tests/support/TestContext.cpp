#include "support/TestContext.h"

#include "platform/LazyBrowser.h"

#include <QFile>

TestContext::TestContext()
    : TestContext(Options{}) {}

TestContext::TestContext(Options options) {
    Platform p;
    auto fakeDialogs = std::make_unique<FakeDialogs>();
    dialogs = fakeDialogs.get();
    p.dialogs = std::move(fakeDialogs);
    auto fakeShell = std::make_unique<FakeShell>();
    shell = fakeShell.get();
    p.shell = std::move(fakeShell);
    if (options.realBrowser) {
        p.browsers = std::make_unique<LazyBrowserFactory>();
    } else {
        auto fakeBrowsers = std::make_unique<FakeBrowserFactory>();
        browsers = fakeBrowsers.get();
        p.browsers = std::move(fakeBrowsers);
    }
    p.codepage = std::make_unique<IconvCodepage>(options.codepage);
    auto fakeClock = std::make_unique<FakeClock>();
    clock = fakeClock.get();
    p.clock = std::move(fakeClock);
    auto fakePointer = std::make_unique<FakePointer>();
    pointer = fakePointer.get();
    p.pointer = std::move(fakePointer);
    p.settingsBackend = std::make_unique<IniSettingsBackend>(settingsPath());
    p.autostart =
        std::make_unique<XdgAutostart>(m_home.configHome(), qEnvironmentVariable("VORLIX_PROGRAM"));
    // Browsers count as found by their profile folders in the private home alone, not by what
    // happens to be installed on the machine running the tests.
    p.hostManifests = std::make_unique<FileNativeHostManifests>(
        m_home.root(), m_home.configHome(), m_home.dataHome(),
        qEnvironmentVariable("VORLIX_PROGRAM"),
        QStringList{m_home.root() + QStringLiteral("/bin")});
    m_ctx = std::make_unique<AppContext>(std::move(p), dataDir());

    // A fresh profile has the shipped service database, which start-up opens in the services
    // manager; an empty one keeps the tests' starts quiet and quick.
    QFile database(dataDir() + QStringLiteral("/_remote.vrd"));
    if (database.open(QIODevice::WriteOnly))
        database.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<services version=\"1.2\" allow_folders=\"True\"/>\n");
}

TestContext::~TestContext() = default;

QString TestContext::settingsPath() const {
    return m_home.configHome() + QStringLiteral("/Halvane/Vorlix.conf");
}

QString TestContext::dataDir() const {
    return m_home.dataHome();
}
