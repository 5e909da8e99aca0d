// The main window's help, web-page and update-check commands.
#include "app/Main.h"

#include "app/Actions.h"
#include "app/AppContext.h"
#include "app/HelpPages.h"
#include "platform/ModuleLoader.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

namespace {

struct WebPage {
    const char* name;
    const char* caption;
    const char* hint;
    const char* path;
};

// Captions and hints are translated where the commands are made.
const WebPage WebPages[] = {
    {"actGotoOnlineDocs", QT_TRANSLATE_NOOP("TfrmMain", "V&iew Online FAQ/Docs"),
     QT_TRANSLATE_NOOP("TfrmMain", "View Online Documentation"), "/docs/"},
    {"actGotoHomePage", QT_TRANSLATE_NOOP("TfrmMain", "Visit &Home Page"),
     QT_TRANSLATE_NOOP("TfrmMain", "Visit Vorlix's HomePage"), "/"},
    {"actGotoTodo", QT_TRANSLATE_NOOP("TfrmMain", "Vi&ew Todo"),
     QT_TRANSLATE_NOOP("TfrmMain", "View the official TODO list"), "/todo/"},
    {"actGotoForums", QT_TRANSLATE_NOOP("TfrmMain", "&Support Forums"),
     QT_TRANSLATE_NOOP("TfrmMain", "Visit the forums"), "/forums/"},
    {"actGotoDonate", QT_TRANSLATE_NOOP("TfrmMain", "&Donate"),
     QT_TRANSLATE_NOOP("TfrmMain", "Visit the forums"), "/donate/"},
};

// The update checker sits beside the program in the build tree, among the program's libraries
// when installed.
QString checkUpdatesProgram() {
    const QString beside = Paths::programDir() + QStringLiteral("/CheckUpdates");
    if (QFileInfo(beside).isExecutable())
        return beside;
    return ModuleLoader::moduleDir() + QStringLiteral("/CheckUpdates");
}

} // namespace

void TfrmMain::createHelpActions() {
    actExecUpdateCheck = m_actions->add(
        "actExecUpdateCheck", tr("&Update Check"), [this] { actExecUpdateCheckExecute(); }, {},
        tr("Update Check|Checks if there is an update for Vorlix, and installs update"));
    actHelpContents = m_actions->add(
        "actHelpContents", tr("Help &Contents"), [this] { actHelpContentsExecute(); }, {},
        tr("Show Vorlix Help"));
    actShowAbout =
        m_actions->add("actShowAbout", tr("About..."), [this] { actShowAboutExecute(); });
    timeUpdate = new QTimer(this);
    timeUpdate->setObjectName(QStringLiteral("timeUpdate"));
    timeUpdate->setSingleShot(true);
    timeUpdate->setInterval(60000);
    connect(timeUpdate, &QTimer::timeout, this, &TfrmMain::timeUpdateTimer);
}

QMenu* TfrmMain::createHelpMenu() {
    auto* menu = new QMenu(tr("H&elp"), this);
    menu->addAction(actHelpContents);
    m_actions->addMenuEntry(menu, actGotoLicenseDisclaimer, tr("&View License and Disclaimer"));
    menu->addSeparator();
    for (const WebPage& page : WebPages) {
        const QString address = vorlixSite() + QLatin1String(page.path);
        QAction* action = m_actions->add(
            page.name, tr(page.caption), [this, address] { m_ctx.shell().openUrl(address); }, {},
            tr(page.hint));
        menu->addAction(action);
    }
    menu->addSeparator();
    m_actions->addMenuEntry(menu, actShowAbout, tr("&About..."));
    return menu;
}

void TfrmMain::actExecUpdateCheckExecute() {
    // The checker reports back through the instance channel; we never wait for it.
    m_ctx.shell().startProgram(checkUpdatesProgram(), {QStringLiteral("-c")});
    setStatusText(tr("Checking for Updates"));
}

void TfrmMain::setUpdateTimerEnabled(bool enabled) {
    if (enabled)
        timeUpdate->start();
    else
        timeUpdate->stop();
}

void TfrmMain::timeUpdateTimer() {
    m_actions->execute(actExecUpdateCheck);
    // The automatic check runs once per run.
    timeUpdate->deleteLater();
    timeUpdate = nullptr;
}

void TfrmMain::actHelpContentsExecute() {
    m_ctx.shell().openUrl(helpAddress());
}

void TfrmMain::actShowAboutExecute() {
    // Modal, but shown without a nested event loop: the box blocks the other windows itself.
    if (QWidget* about = m_ctx.aboutBox()) {
        about->show();
        about->raise();
        about->activateWindow();
    }
}

void TfrmMain::FormCreate() {
    // A left-over download of an earlier updater is of no use any more.
    QFile::remove(QDir::tempPath() + QStringLiteral("/Vorlix_update.exe"));
}
