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
            *error = tr("No file name given");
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
    const QString source = path.isEmpty() ? m_dataFile : path;
    // A fetch waits in an event loop in which other commands go on running, and one of them may
    // ask this tree, or another, for a load meanwhile. That load is refused and changes nothing.
    if (m_loading || (IsUrl(source) && ServiceListFetch::isRunning())) {
        qWarning("%s: refused while another list is being loaded", qPrintable(source));
        m_dialogs.error(window(), tr("Could load file: ") + source);
        return false;
    }
    const QPointer<TServiceTree> alive(this);
    m_loading = true;
    const bool loaded = loadFrom(source, folder);
    if (alive)
        m_loading = false;
    return loaded;
}

bool TServiceTree::loadFrom(const QString& source, ServiceNode* folder) {
    if (!folder)
        m_model->clear();
    m_dataFile = source;

    // A fetch, and every box shown, runs the event loop: the folder, or the whole tree, may be
    // gone when it ends.
    const bool folderIsRoot = folder == rootNode();
    const QPersistentModelIndex folderIndex(indexOf(folder));
    const QPointer<TServiceTree> alive(this);
    const auto target = [&]() -> ServiceNode* {
        if (!folder || !m_allowFolders || folderIsRoot)
            return rootNode();
        return folderIndex.isValid() ? nodeAt(folderIndex) : nullptr;
    };
    QByteArray document;
    bool read = false;
    if (IsUrl(source)) {
        const ServiceListFetch::Outcome outcome =
            ServiceListFetch::fetch(QUrl(source), this, m_fetchLimits, &document);
        // Interrupted: the program is ending, or the tree went away, while the fetch waited.
        if (!alive || outcome == ServiceListFetch::Outcome::Interrupted)
            return false;
        read = outcome == ServiceListFetch::Outcome::Ok;
    } else {
        read = readLocalFile(source, &document);
    }

    ServiceListReadResult result{ServiceListStatus::NotWellFormed, {}, {}};
    ServiceNode staging;
    if (read && target()) {
        const ServiceListReadOptions options{m_allowFolders, m_clock.now().date()};
        result = ReadServiceList(document, staging, options);
    }
    document = QByteArray();
    for (const RecordProblem problem : result.problems) {
        m_dialogs.error(window(), RecordProblemText(problem));
        if (!alive)
            return false;
    }
    ServiceNode* into = target();
    const bool added = into && !staging.children.empty();
    if (into)
        m_model->appendSubtrees(into, std::move(staging.children));

    // The folder to load into may have gone while a box was shown.
    if (result.status == ServiceListStatus::Ok && into) {
        setDataChanged(false);
        return true;
    }
    if (added)
        setDataChanged(true);
    if (result.status == ServiceListStatus::TooDeep)
        qWarning("%s nests folders deeper than %d levels", qPrintable(source), MaxFolderDepth);
    if (!result.parserError.isEmpty())
        qWarning("%s: %s", qPrintable(source), qPrintable(result.parserError));
    m_dialogs.error(window(), tr("Could load file: ") + source);
    return false;
}
