// The services manager's file commands: open, new, save, save as, import and export.
#include "manager/Services.h"

#include "app/Actions.h"
#include "app/AppContext.h"
#include "catalogue/ServiceTree.h"
#include "catalogue/ServiceTreeChanges.h"
#include "manager/ServiceOpen.h"
#include "search/QueryBuilder.h"

#include <QFileInfo>
#include <QLineEdit>

namespace {
// The filter shared by every file dialog here; QT_TRANSLATE_NOOP only marks the text for
// translation, so each use passes it through tr() to get the translated form.
const char* const DatabaseFilter =
    QT_TRANSLATE_NOOP("TfrmServices", "Vorlix Service Database (*.vrd);;All Files (*)");
} // namespace

// One fixed name in the data folder, so each database opened from an address replaces the local
// copy of the one opened before.
QString TfrmServices::remoteCopyPath() const {
    return m_ctx.dataDir() + QStringLiteral("/_remote.vrd");
}

// The save this offers is the Save As command, run through the action list.
bool TfrmServices::settleChanges() {
    return SettleTreeChanges(m_ctx.dialogs(), this, *stDatabase,
                             tr("Save changes to current service database?"),
                             [this] { m_actions->execute(actFileSaveAs); });
}

// Changes are settled before loading because the load replaces the tree; a cancel at that question
// leaves the tree and the settings as they were.
void TfrmServices::open(const QString& pathOrUrl) {
    if (!settleChanges())
        return;
    // The reader reports its own failures.
    if (!stDatabase->LoadList(pathOrUrl))
        return;
    SettingsStore& settings = m_ctx.settings();
    // A database from an address is kept as a local copy, and both are stored: the copy as the
    // last database and the address beside it. If the copy cannot be written, the tree holds the
    // loaded list but the settings still name the database opened before.
    if (IsUrl(pathOrUrl)) {
        QString error;
        if (!stDatabase->SaveList(remoteCopyPath(), &error)) {
            qWarning("%s: %s", qPrintable(remoteCopyPath()), qPrintable(error));
            m_ctx.dialogs().error(this, tr("Could not properly load file: ") + pathOrUrl);
            return;
        }
        settings.WriteSetting(Setting::LastOpenedServiceDatabase, remoteCopyPath());
        settings.WriteSetting(Setting::LastOpenedServiceDatabaseURL, pathOrUrl);
    } else {
        settings.WriteSetting(Setting::LastOpenedServiceDatabase, pathOrUrl);
    }
}

void TfrmServices::actFileOpenExecute() {
    const SettingsStore& settings = m_ctx.settings();
    const QString last = settings.value(Setting::LastOpenedServiceDatabase);
    TfrmServiceOpen dialog(m_ctx, this);
    // A last database equal to the remote copy came from an address, so the dialog offers that
    // address rather than the copy's path.
    dialog.txtPath->setText(
        last == remoteCopyPath() ? settings.value(Setting::LastOpenedServiceDatabaseURL) : last);
    if (dialog.exec() == QDialog::Accepted)
        open(dialog.txtPath->text());
}

void TfrmServices::actFileNewExecute() {
    if (settleChanges())
        stDatabase->NewList();
}

// An empty path saves to the tree's own file; the error message then names that file, so a failed
// plain Save reports DataFile.
bool TfrmServices::saveTo(const QString& path) {
    const QString previous = stDatabase->DataFile();
    QString error;
    if (stDatabase->SaveList(path, &error))
        return true;
    // A file that could not be written is not the database's file.
    stDatabase->setDataFile(previous);
    m_ctx.dialogs().error(this,
                          tr("Could not save %1: %2").arg(path.isEmpty() ? previous : path, error));
    return false;
}

void TfrmServices::actFileSaveExecute() {
    // A database never saved has no file, so Save turns into Save As.
    if (stDatabase->DataFile().isEmpty())
        m_actions->execute(actFileSaveAs);
    else
        saveTo(QString());
}

void TfrmServices::actFileSaveAsAccept() {
    const QString path =
        m_ctx.dialogs().saveFileName(this, tr("Save a Vorlix Service Database"),
                                     QFileInfo(stDatabase->DataFile()).absolutePath(),
                                     tr(DatabaseFilter), QStringLiteral("vrd"));
    // A cancelled dialog gives an empty path. The setting is written only after a successful save,
    // and it reads DataFile, which SaveList has moved to the new path.
    if (path.isEmpty() || !saveTo(path))
        return;
    m_ctx.settings().WriteSetting(Setting::LastOpenedServiceDatabase, stDatabase->DataFile());
}

void TfrmServices::actIEImportExecute() {
    const QString path = m_ctx.dialogs().openFileName(
        this, tr("Import"), QFileInfo(stDatabase->DataFile()).absolutePath(), tr(DatabaseFilter));
    // The path must name an existing regular file; a cancel or a folder ends the command here.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    // Without a focused node the imported file replaces the tree, so unsaved changes are settled
    // first.
    ServiceNode* folder = stDatabase->TargetFolder();
    if (!folder && !settleChanges())
        return;
    // The tree now differs from its file, so it is marked changed and the next settle offers to
    // save it.
    if (stDatabase->LoadList(path, folder))
        stDatabase->setDataChanged(true);
}

void TfrmServices::actIEExportExecute() {
    const QString path = m_ctx.dialogs().saveFileName(
        this, tr("Export"), QFileInfo(stDatabase->DataFile()).absolutePath(), tr(DatabaseFilter),
        QStringLiteral("vrd"));
    if (path.isEmpty())
        return;
    // The path is asked for before the selection is checked, so an empty selection is reported
    // only after the dialog closes.
    if (stDatabase->selectedNodes(true).empty()) {
        m_ctx.dialogs().error(this,
                              tr("Nothing was selected.  You must select something to export."));
        return;
    }
    QString error;
    if (!stDatabase->ExportSelection(path, &error))
        m_ctx.dialogs().error(this, tr("Could not save %1: %2").arg(path, error));
}
