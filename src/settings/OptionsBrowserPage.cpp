// The Options dialog's browser entries: the Browser Extension page (the browsers' host
// connections, what choosing an entry does, the help topic) and the entries themselves, made
// from the quick list.
#include "settings/Options.h"

#include "app/AppContext.h"
#include "app/HelpPages.h"
#include "catalogue/ServiceTree.h"
#include "platform/Paths.h"
#include "settings/BrowserIntegration.h"
#include "settings/MenuExtStore.h"

#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Builds the third page in the stack; its object name matches the member createPages stores it in.
// The page only lays out its controls: the host list is filled by refreshHostTargets and the radio
// choice by fillLookupAction.
QGroupBox* TfrmOptions::createBrowserExtensionPage() {
    auto* box = new QGroupBox(tr("Browser Extension"));
    box->setObjectName(u"gbPageFirefox"_s);

    auto* about = new QLabel(
        tr("Vorlix can put one entry per quick-list service into the context menu of selected "
           "text in Firefox and Chromium. The entries need the companion extension, shipped in "
           "Vorlix's browser-extension folder, loaded once in the browser, and the browser's "
           "connection to Vorlix installed here."),
        box);
    about->setObjectName(u"lblBrowserExtension"_s);
    about->setWordWrap(true);

    // The host list is for display only, with no selection and no focus. Its rows are rebuilt by
    // refreshHostTargets, and fitToFont sets its height to five text lines.
    lstHostTargets = new QTreeWidget(box);
    lstHostTargets->setObjectName(u"lstHostTargets"_s);
    lstHostTargets->setColumnCount(2);
    lstHostTargets->setHeaderLabels({tr("Browser"), tr("Connection")});
    lstHostTargets->setRootIsDecorated(false);
    lstHostTargets->setSelectionMode(QAbstractItemView::NoSelection);
    lstHostTargets->setFocusPolicy(Qt::NoFocus);
    lstHostTargets->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    lstHostTargets->header()->setStretchLastSection(true);

    btnHostInstall = new QPushButton(tr("Install"), box);
    btnHostInstall->setObjectName(u"btnHostInstall"_s);
    // Not auto-default, so Enter keeps reaching OK, which createFormButtons makes the dialog's
    // default button.
    btnHostInstall->setAutoDefault(false);
    btnHostUninstall = new QPushButton(tr("Uninstall"), box);
    btnHostUninstall->setObjectName(u"btnHostUninstall"_s);
    btnHostUninstall->setAutoDefault(false);
    connect(btnHostInstall, &QPushButton::clicked, this, [this] { btnHostInstallClick(); });
    connect(btnHostUninstall, &QPushButton::clicked, this, [this] { btnHostUninstallClick(); });

    // Both radio buttons have the same parent group box, so Qt's auto-exclusivity lets only one of
    // them be checked.
    auto* choice = new QGroupBox(tr("Choosing an entry"), box);
    choice->setObjectName(u"gbEntryAction"_s);
    rbEntryOpenPage = new QRadioButton(tr("Open the service's page with the selection"), choice);
    rbEntryOpenPage->setObjectName(u"rbEntryOpenPage"_s);
    rbEntrySendTerm = new QRadioButton(tr("Add the selection to Vorlix's term list"), choice);
    rbEntrySendTerm->setObjectName(u"rbEntrySendTerm"_s);
    auto* choices = new QVBoxLayout(choice);
    choices->addWidget(rbEntryOpenPage);
    choices->addWidget(rbEntrySendTerm);

    btnFirefox = new QPushButton(tr("More Info"), box);
    btnFirefox->setObjectName(u"btnFirefox"_s);
    btnFirefox->setAutoDefault(false);
    connect(btnFirefox, &QPushButton::clicked, this, [this] { btnFirefoxClick(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnHostInstall);
    buttons->addWidget(btnHostUninstall);
    buttons->addStretch(1);
    buttons->addWidget(btnFirefox);

    auto* layout = new QVBoxLayout(box);
    layout->setAlignment(Qt::AlignTop);
    layout->addWidget(about);
    layout->addWidget(lstHostTargets);
    layout->addLayout(buttons);
    layout->addWidget(choice);
    return box;
}

// Rebuilds the list from scratch on each call. When the context has no host manifests, both
// buttons are disabled and a single row spanning both columns explains why. Otherwise each target
// gets one row, and installed outranks found: a target with installed true and found false shows
// "connected".
void TfrmOptions::refreshHostTargets() {
    lstHostTargets->clear();
    NativeHostManifests* hosts = m_ctx.hostManifests();
    btnHostInstall->setEnabled(hosts != nullptr);
    btnHostUninstall->setEnabled(hosts != nullptr);
    if (!hosts) {
        auto* row =
            new QTreeWidgetItem(lstHostTargets, {tr("Browser connections cannot be set up here")});
        row->setFirstColumnSpanned(true);
        return;
    }
    for (const BrowserHostTarget& target : hosts->targets()) {
        const QString state = target.installed ? tr("connected")
                              : target.found   ? tr("found")
                                               : tr("not found");
        new QTreeWidgetItem(lstHostTargets, {target.browser, state});
    }
}

// The list is refreshed whether the install succeeded or failed, so it always shows the state the
// manifests report afterwards. With no manifests, only the refresh runs.
void TfrmOptions::btnHostInstallClick() {
    QString error;
    if (NativeHostManifests* hosts = m_ctx.hostManifests(); hosts && !hosts->install(&error))
        m_ctx.dialogs().error(this, error);
    refreshHostTargets();
}

void TfrmOptions::btnHostUninstallClick() {
    QString error;
    if (NativeHostManifests* hosts = m_ctx.hostManifests(); hosts && !hosts->uninstall(&error))
        m_ctx.dialogs().error(this, error);
    refreshHostTargets();
}

void TfrmOptions::btnFirefoxClick() {
    m_ctx.shell().openUrl(helpAddress(u"browser-entries"_s));
}

void TfrmOptions::fillLookupAction() {
    // A store that cannot be read shows the usual choice; OK reports the store's trouble.
    MenuExtStore store(menuExtStorePath());
    QString error;
    const bool sendTerm =
        store.load(&error) && store.lookupAction() == MenuExtStore::LookupAction::SendTerm;
    (sendTerm ? rbEntrySendTerm : rbEntryOpenPage)->setChecked(true);
}

// Loads the store before changing it, so a save keeps whatever else the file holds. A load failure
// returns before anything is written.
bool TfrmOptions::storeLookupAction(bool sendTerm) {
    const auto action =
        sendTerm ? MenuExtStore::LookupAction::SendTerm : MenuExtStore::LookupAction::OpenPage;
    MenuExtStore store(menuExtStorePath());
    QString error;
    if (!store.load(&error)) {
        m_ctx.dialogs().error(this, error);
        return false;
    }
    // Unchanged, the file is left alone: the browsers' host watches it.
    if (store.lookupAction() == action)
        return true;
    store.setLookupAction(action);
    if (!store.save(&error)) {
        m_ctx.dialogs().error(this, error);
        return false;
    }
    return true;
}

QString TfrmOptions::menuExtStorePath() const {
    return MenuExtStore::defaultPath(Paths::configHome());
}

QString TfrmOptions::menuExtFolderPath() const {
    return menuExtFolder(QDir::currentPath(), m_ctx.dataDir());
}

// Only the quick list's top-level entries are used, in tree order, and entries without a record
// are skipped. Folders are kept, with isService false and an empty query, because only
// TServiceData records supply a query. The list is empty when there are no windows or no quick
// list.
QList<MenuExtSource> TfrmOptions::menuExtSources() const {
    QList<MenuExtSource> sources;
    TServiceTree* quick = m_ctx.hasWindows() ? m_ctx.windows().quickList() : nullptr;
    if (!quick)
        return sources;
    for (const auto& node : quick->rootNode()->children) {
        const TBasicNodeData* record = node->record.get();
        if (!record)
            continue;
        MenuExtSource source;
        source.name = record->Name;
        source.isService = !record->IsFolder;
        if (const auto* service = dynamic_cast<const TServiceData*>(record))
            source.query = service->Query;
        sources.append(source);
    }
    return sources;
}

bool TfrmOptions::RemoveMenuExts() {
    QString error;
    // The leading :: calls the free function of the same name, not this member, which would
    // recurse.
    if (::RemoveMenuExts(menuExtStorePath(), &error))
        return true;
    m_ctx.dialogs().error(this, error);
    return false;
}

bool TfrmOptions::CreateMenuExts() {
    QString error;
    // Per-entry problems arrive through the callback, one error box each. The overall error is
    // shown once after the call, and only when storing failed.
    const bool stored = ::CreateMenuExts(
        menuExtStorePath(), menuExtFolderPath(), menuExtSources(), m_ctx.codepage(),
        [this](const QString& message) { m_ctx.dialogs().error(this, message); }, &error);
    if (!stored)
        m_ctx.dialogs().error(this, error);
    return stored;
}
