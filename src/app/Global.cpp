#include "app/Global.h"

#include "app/AppContext.h"
#include "app/BarHotKey.h"
#include "app/CommandLine.h"
#include "app/Main.h"
#include "app/Version.h"
#include "catalogue/ServiceTree.h"
#include "catalogue/ServiceTreeChanges.h"
#include "floating/Bar.h"
#include "floating/Basket.h"
#include "manager/Services.h"
#include "platform/InstanceChannel.h"
#include "platform/LazyBrowser.h"
#include "platform/Logging.h"
#include "platform/Paths.h"
#include "platform/TrayIcon.h"
#include "settings/Options.h"
#include "windows/About.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QScreen>
#include <QTimer>

#include <chrono>
#include <cstdio>

namespace {

// The page engine takes about a second and tens of megabytes to start. It is started this long
// after start-up, when the start's own work is long done, so that the first lookup need not wait.
constexpr int EngineWarmUpDelayMs = 3000;

const char* const TrayTip = QT_TRANSLATE_NOOP("TrayIcon", "Vorlix - The best free search tool!");

// Runs the show toggle of the window "OpenIn" names: 0 the main window, 1 the Search Bar, 2 the
// Search Basket; any other value shows none.
void runOpenInToggle(AppContext& ctx) {
    switch (ctx.settings().intValue(Setting::OpenIn)) {
    case 0:
        ctx.windows().runShowMain();
        break;
    case 1:
        if (SearchBar* bar = ctx.searchBar())
            bar->runBarShow();
        break;
    case 2:
        if (SearchBasket* basket = ctx.searchBasket())
            basket->runBasketShow();
        break;
    default:
        break;
    }
}

// The switches' toggles, in the order basket, bar, main; each window is still hidden, so its
// toggle shows it.
void runSwitchToggles(AppContext& ctx, const QStringList& parameters) {
    if (hasSwitch(parameters, QStringLiteral("basket")))
        if (SearchBasket* basket = ctx.searchBasket())
            basket->runBasketShow();
    if (hasSwitch(parameters, QStringLiteral("bar")))
        if (SearchBar* bar = ctx.searchBar())
            bar->runBarShow();
    if (hasSwitch(parameters, QStringLiteral("main")))
        ctx.windows().runShowMain();
}

void addTrayIcon(AppContext& ctx) {
    TfrmMain* main = ctx.fixedWindow<TfrmMain>();
    auto* tray = new TrayIcon(main);
    tray->setIcon(QApplication::windowIcon());
    tray->setToolTip(QCoreApplication::translate("TrayIcon", TrayTip));
    tray->setContextMenu(main->pmTray());
    QObject::connect(tray, &TrayIcon::mouseMoved, main, &TfrmMain::trayMouseMove);
    QObject::connect(tray, &TrayIcon::leftButtonDown, main, &TfrmMain::trayLeftButtonDown);
    QObject::connect(tray, &TrayIcon::leftDoubleClicked, main, &TfrmMain::trayDoubleClick);
    tray->show();
    ctx.trayIcon = tray;
}

// A service database given as a document opens in the services manager, which then shows.
void openServiceDatabase(AppContext& ctx, const QString& path, const TfrmMain* main) {
    ServicesManager* manager = ctx.servicesManager();
    if (!manager)
        return;
    const QString question =
        QCoreApplication::translate("OpenDocument", "Save changes to current open document?");
    if (!SettleTreeChanges(ctx.dialogs(), nullptr, *manager->databaseTree(), question,
                           [manager] { manager->runCommand(manager->fileSaveAction()); }))
        return;
    manager->open(path);
    // A database fetched from an address waits, and Exit may have come meanwhile.
    if (!manager->showAction()->isChecked() && !(main && main->exiting()))
        manager->runCommand(manager->showAction());
}

// Pages send the user agent of the setting, from the engine's first page on and after each
// change.
void followUserAgentSetting(AppContext& ctx) {
    const auto apply = [&ctx] {
        ctx.browsers().profile().setUserAgent(
            ctx.settings().value(Setting::BrowserUserAgent).trimmed());
    };
    apply();
    QObject::connect(&ctx.settings(), &SettingsStore::settingChanged, &ctx.settings(),
                     [apply](Setting key) {
                         if (key == Setting::BrowserUserAgent)
                             apply();
                     });
}

} // namespace

void createFixedWindows(AppContext& ctx) {
    TfrmMain* main = ctx.adoptFixed(std::make_unique<TfrmMain>(ctx));
    auto* bar = ctx.adoptFixed(std::make_unique<TfrmBar>(ctx));
    ctx.adoptFixed(std::make_unique<TfrmBasket>(ctx));
    ctx.adoptFixed(std::make_unique<TfrmOptions>(ctx));
    ctx.adoptFixed(std::make_unique<TfrmAbout>(ctx));
    auto* manager = ctx.adoptFixed(std::make_unique<TfrmServices>(ctx));
    main->addFloatingWindowCommands();
    main->addServicesManagerCommands();
    main->addOptionsCommands();
    bar->setDatabaseTree(manager->databaseTree(), manager->fileOpenAction());
}

void StartUp(AppContext& ctx, const QStringList& parameters) {
    ctx.settings().InitSettings();
    followUserAgentSetting(ctx);
    TfrmMain* main = ctx.fixedWindow<TfrmMain>();
    main->restorePreviousRun();
    // No test that the file exists: the manager's open reports a missing one.
    if (ServicesManager* manager = ctx.servicesManager();
        manager && manager->databaseTree()->DataFile().isEmpty())
        manager->open(ctx.settings().value(Setting::LastOpenedServiceDatabase));
    if (SearchBar* bar = ctx.searchBar())
        bar->restoreSelection();
    qApp->setQuitOnLastWindowClosed(false);

    // Realise the main window's native window now, without showing it: no flash on screen, no
    // taskbar entry coming and going, and its first real showing needs no window-system work.
    main->winId();

    if (!parameters.isEmpty()) {
        runSwitchToggles(ctx, parameters);
        for (const QString& p : parameters) {
            switch (classifyParameter(p)) {
            case ParameterClass::Document:
                qCInfo(lcInstance).noquote() << "started with document" << p;
                OpenDocument(ctx, p);
                break;
            case ParameterClass::Term:
                qCInfo(lcInstance).noquote() << "started with term" << p;
                main->termAdd(p);
                break;
            case ParameterClass::Switch:
                break;
            }
        }
    } else {
        runOpenInToggle(ctx);
    }

    addTrayIcon(ctx);
    ApplyWindowSettings(ctx);
    installBarHotKey(ctx, main);
}

void ApplyWindowSettings(AppContext& ctx) {
    if (SearchBar* bar = ctx.searchBar())
        bar->ApplyWindowSettings();
    if (SearchBasket* basket = ctx.searchBasket())
        basket->ApplyWindowSettings();
}

void ShutDown(AppContext& ctx) {
    if (ctx.trayIcon) {
        ctx.trayIcon->hide();
        ctx.trayIcon = nullptr;
    }
    ctx.settings().freeLists();
}

void OpenDocument(AppContext& ctx, const QString& path) {
    if (path.isEmpty() || path == QLatin1String(" "))
        return;
    // Compared exactly: "A.VRT" is not a term list.
    const QString extension = fileExtension(path);
    TfrmMain* main = ctx.fixedWindow<TfrmMain>();
    if (extension == QLatin1String(".vrd")) {
        openServiceDatabase(ctx, path, main);
    } else if (extension == QLatin1String(".vrq")) {
        main->OpenQuickList(path);
    } else if (extension == QLatin1String(".vrt")) {
        main->LoadTerms(path);
        if (!main->isVisible())
            main->runShowMain();
    }
}

QRect GetTaskbarRect() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QRect all = screen->geometry();
    const QRect free = screen->availableGeometry();
    if (free.top() > all.top())
        return QRect(all.left(), all.top(), all.width(), free.top() - all.top());
    if (free.bottom() < all.bottom())
        return QRect(all.left(), free.bottom() + 1, all.width(), all.bottom() - free.bottom());
    if (free.left() > all.left())
        return QRect(all.left(), all.top(), free.left() - all.left(), all.height());
    if (free.right() < all.right())
        return QRect(free.right() + 1, all.top(), all.right() - free.right(), all.height());
    return {};
}

extern "C" Q_DECL_EXPORT int vorlix_run_first_instance(int argc, char** argv) {
    // Read before QApplication takes its own options out of argv, and the same way a later start
    // reads its line, so both make the same documents and terms of it.
    const QStringList parameters = programParameters(argc, argv);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorlix"));
    QApplication::setOrganizationName(QStringLiteral("Halvane"));
    QApplication::setApplicationVersion(QStringLiteral(VORLIX_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("org.halvane.vorlix"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/vorlix.png")));

    AppContext ctx(Platform::real(), Paths::dataDir());
    createFixedWindows(ctx);
    StartUp(ctx, parameters);

    TfrmMain* main = ctx.fixedWindow<TfrmMain>();
    InstanceChannel::Server server;
    QObject::connect(&server, &InstanceChannel::Server::messageReceived, main,
                     [main](const InstanceChannel::Message& message) {
                         using Kind = InstanceChannel::MessageKind;
                         switch (message.kind) {
                         case Kind::Document:
                             main->SystemUpdateMessage(message.text);
                             break;
                         case Kind::Term:
                             main->SystemAddSearch(message.text);
                             break;
                         case Kind::NoUpdate:
                             main->ApplicationNoneUpdateMessage();
                             break;
                         }
                     });
    if (!server.listen())
        qCWarning(lcInstance).noquote()
            << "later starts cannot reach this one:" << server.errorString();

    // Benchmarks and tests ask to be told when the event loop runs and the icon is up.
    if (qEnvironmentVariableIsSet("VORLIX_ANNOUNCE_READY"))
        QTimer::singleShot(0, &app, [] {
            std::fputs("vorlix: ready\n", stderr);
            std::fflush(stderr);
        });
    QTimer::singleShot(EngineWarmUpDelayMs, main, [main, &ctx] {
        if (auto* pane = qobject_cast<LazyBrowser*>(main->brwWeb()))
            pane->warmUp();
        // The text controls the fixed windows left out of the start are made now, while the
        // program is idle, so that a first showing need not wait for them.
        if (auto* bar = ctx.fixedWindow<TfrmBar>())
            bar->ensureControls();
        if (auto* basket = ctx.fixedWindow<TfrmBasket>())
            basket->ensureControls();
        if (auto* options = ctx.fixedWindow<TfrmOptions>())
            options->ensureControls();
        if (auto* about = ctx.fixedWindow<TfrmAbout>())
            about->ensureControls();
    });
    // The first-lookup benchmark clicks Go this long after start-up, on a clock it can compare.
    if (const int lookupAfterMs = qEnvironmentVariableIntValue("VORLIX_BENCH_LOOKUP_AFTER_MS"))
        QTimer::singleShot(lookupAfterMs, main, [main] {
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            std::fprintf(stderr, "vorlix: lookup %lld\n",
                         static_cast<long long>(
                             std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
            std::fflush(stderr);
            if (auto* go = main->findChild<QAction*>(QStringLiteral("actGo")))
                go->trigger();
        });

    const int result = QApplication::exec();
    ctx.destroyWindows();
    return result;
}
