#include "catalogue/ServiceListFile.h"
#include "catalogue/ServiceTree.h"
#include "catalogue/ServiceTreeModel.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "search/QueryBuilder.h"

#include <QFile>
#include <QLoggingCategory>
#include <QPointer>

namespace {

// Larger local files are refused rather than read into memory.
constexpr qint64 MaxLocalListBytes = qint64(256) * 1024 * 1024;

std::vector<const ServiceNode*> constNodes(const std::vector<ServiceNode*>& nodes) {
    return {nodes.begin(), nodes.end()};
}

bool readLocalFile(const QString& path, QByteArray* bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxLocalListBytes)
        return false;
    *bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

} // namespace

bool TServiceTree::SaveList(const QString& path, QString* error) {
    if (!path.isEmpty())
        m_dataFile = path;
    if (m_dataFile.isEmpty()) {
        if (error)
            *error = QStringLiteral("No file name given");
        return false;
    }
    syncExpandedFlags();
    std::vector<const ServiceNode*> topLevel;
    topLevel.reserve(rootNode()->children.size());
    for (const auto& node : rootNode()->children)
        topLevel.push_back(node.get());
    if (!WriteServiceListFile(m_dataFile, WriteServiceList(topLevel, m_allowFolders), error))
        return false;
    setDataChanged(false);
    return true;
}

bool TServiceTree::ExportSelection(const QString& path, QString* error) {
    syncExpandedFlags();
    return WriteServiceListFile(
        path, WriteServiceList(constNodes(selectedNodes(true)), m_allowFolders), error);
}

bool TServiceTree::LoadList(const QString& path, ServiceNode* folder) {
    if (!folder)
        m_model->clear();
    if (!path.isEmpty())
        m_dataFile = path;
    const QString source = m_dataFile;

    // A fetch runs the event loop; the folder, or the whole tree, may be gone when it ends.
    const bool folderIsRoot = folder == rootNode();
    const QPersistentModelIndex folderIndex(indexOf(folder));
    const QPointer<TServiceTree> alive(this);
    QByteArray document;
    bool read = false;
    if (IsUrl(source))
        read = ServiceListFetch::fetch(QUrl(source), this, m_fetchLimits, &document) ==
               ServiceListFetch::Outcome::Ok;
    else
        read = readLocalFile(source, &document);
    if (!alive)
        return false;

    ServiceNode* target = rootNode();
    if (folder && m_allowFolders && !folderIsRoot) {
        target = folderIndex.isValid() ? nodeAt(folderIndex) : nullptr;
        read = read && target;
    }

    ServiceListStatus status = ServiceListStatus::NotWellFormed;
    ServiceNode staging;
    if (read) {
        const ServiceListReadOptions options{m_dialogs, window(), m_allowFolders,
                                             m_clock.now().date()};
        status = ReadServiceList(std::move(document), staging, options);
    }
    const bool added = !staging.children.empty();
    if (target)
        m_model->appendSubtrees(target, std::move(staging.children));

    if (status == ServiceListStatus::Ok) {
        setDataChanged(false);
        return true;
    }
    if (added)
        setDataChanged(true);
    if (status == ServiceListStatus::TooDeep)
        qWarning("%s nests folders deeper than %d levels", qPrintable(source), MaxFolderDepth);
    m_dialogs.error(window(), QStringLiteral("Could load file: ") + source);
    return false;
}
