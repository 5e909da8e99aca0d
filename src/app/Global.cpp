#include "app/Global.h"

#include "app/Actions.h"
#include "app/AppContext.h"
#include "app/CommandLine.h"
#include "app/Main.h"
#include "app/Version.h"
#include "platform/InstanceChannel.h"
#include "platform/LazyBrowser.h"
#include "platform/Logging.h"
#include "platform/Paths.h"
#include "platform/TrayIcon.h"
#include "settings/RegistryHandler.h"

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

const char* const TrayTip = "Vorlix - The best free search tool!";

// The show toggle that "OpenIn" names, or none.
QAction* openInToggle(AppContext& ctx) {
    switch (ctx.settings().intValue(QStringLiteral("OpenIn"))) {
    case 0:
        return ctx.frmMain->actShowMain;
    default:
        // "1" and "2" name the Search Bar and the Search Basket, which join as they arrive.
        return nullptr;
    }
}

void addTrayIcon(AppContext& ctx) {
    TfrmMain* main = ctx.frmMain;
    auto* tray = new TrayIcon(main);
    tray->setIcon(QApplication::windowIcon());
    tray->setToolTip(QString::fromLatin1(TrayTip));
    tray->setContextMenu(main->pmTray());
    QObject::connect(tray, &TrayIcon::mouseMoved, main, &TfrmMain::trayMouseMove);
    QObject::connect(tray, &TrayIcon::leftButtonDown, main, &TfrmMain::trayLeftButtonDown);
    QObject::connect(tray, &TrayIcon::leftDoubleClicked, main, &TfrmMain::trayDoubleClick);
    tray->show();
    ctx.trayIcon = tray;
}

} // namespace

void createFixedWindows(AppContext& ctx) {
    ctx.frmMain = ctx.adoptFixed(std::make_unique<TfrmMain>(ctx));
}

void StartUp(AppContext& ctx, const QStringList& parameters) {
    InitSettings(ctx);
    qApp->setQuitOnLastWindowClosed(false);

    // Realise the main window's native window now, without showing it: no flash on screen, no
    // taskbar entry coming and going, and its first real showing needs no window-system work.
    TfrmMain* main = ctx.frmMain;
    main->winId();

    if (!parameters.isEmpty()) {
        if (hasSwitch(parameters, QStringLiteral("main")))
            main->actions().execute(main->actShowMain);
        for (const QString& p : parameters) {
            switch (classifyParameter(p)) {
            case ParameterClass::Document:
                OpenDocument(ctx, p);
                break;
            case ParameterClass::Term:
                main->termAdd(p);
                break;
            case ParameterClass::Switch:
                break;
            }
        }
    } else if (QAction* toggle = openInToggle(ctx)) {
        main->actions().execute(toggle);
    }

    addTrayIcon(ctx);
    ApplyWindowSettings(ctx);
}

void ShutDown(AppContext& ctx) {
    if (ctx.trayIcon) {
        ctx.trayIcon->hide();
        ctx.trayIcon = nullptr;
    }
    ctx.settings().freeLists();
    ctx.frmMain = nullptr;
}

void OpenDocument(AppContext& ctx, const QString& path) {
    if (path.isEmpty() || path == QLatin1String(" "))
        return;
    // Compared exactly: "A.VRT" is not a term list.
    const QString extension = fileExtension(path);
    TfrmMain* main = ctx.frmMain;
    if (extension == QLatin1String(".vrq")) {
        main->OpenQuickList(path);
    } else if (extension == QLatin1String(".vrt")) {
        main->LoadTerms(path);
        if (!main->isVisible())
            main->actions().execute(main->actShowMain);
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
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorlix"));
    QApplication::setOrganizationName(QStringLiteral("Halvane"));
    QApplication::setApplicationVersion(QStringLiteral(VORLIX_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("vorlix"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/vorlix.png")));

    // Qt has taken its own options (-platform, -style ...) out of argv by now.
    QStringList parameters = QApplication::arguments();
    parameters.removeFirst();

    AppContext ctx(Platform::real(), Paths::dataDir());
    createFixedWindows(ctx);
    StartUp(ctx, parameters);

    InstanceChannel::Server server;
    QObject::connect(&server, &InstanceChannel::Server::messageReceived, ctx.frmMain,
                     [&ctx](const InstanceChannel::Message& message) {
                         using Kind = InstanceChannel::MessageKind;
                         switch (message.kind) {
                         case Kind::Document:
                             ctx.frmMain->SystemUpdateMessage(message.text);
                             break;
                         case Kind::Term:
                             ctx.frmMain->SystemAddSearch(message.text);
                             break;
                         case Kind::NoUpdate:
                             ctx.frmMain->ApplicationNoneUpdateMessage();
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
    QTimer::singleShot(EngineWarmUpDelayMs, ctx.frmMain, [&ctx] {
        if (auto* pane = qobject_cast<LazyBrowser*>(ctx.frmMain->brwWeb()))
            pane->warmUp();
    });
    // The first-lookup benchmark clicks Go this long after start-up, on a clock it can compare.
    if (const int lookupAfterMs = qEnvironmentVariableIntValue("VORLIX_BENCH_LOOKUP_AFTER_MS"))
        QTimer::singleShot(lookupAfterMs, ctx.frmMain, [main = ctx.frmMain] {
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
