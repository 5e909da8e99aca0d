/*
 * Builds the shared fixtures of the service list benchmarks: a generated database of folders,
 * subfolders and services that is the same on every run, a service tree whose dialogs are only
 * recorded, and a load comparison. generateDatabase builds a detached node tree, and fillTree
 * copies it breadth first into a TServiceTree. compareLoad saves such a tree once to a file, then
 * times LoadList into fresh trees against a caller's baseline. Each of its rounds creates its own
 * Tree and checks afterwards that no dialog appeared and that the service count is right.
 */
#include "ListsBench.h"
#include "BenchSupport.h"
#include "RecordingDialogs.h"

#include "catalogue/ServiceTreeModel.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>

namespace listsbench {

namespace {

const char* const Words[] = {"Atlas",  "Lexicon", "Finder", "Scholar", "Index", "Archive",
                             "Lookup", "Wiki",    "Docs",   "Papers",  "Code",  "Maps"};

// Everything is derived from number alone. For number 20 the name is Words[20 % 12] and Words[20 /
// 12 % 12], giving "Papers Lexicon 20". Its added value is 43466 + 740 plus 71980 / 86400 of a
// day. Being even, it gets an updated value 20 days later. Being a multiple of 10 and of 20, it
// gets Method 1 and a hot key.
std::unique_ptr<TServiceData> makeService(int number) {
    auto service = std::make_unique<TServiceData>(QStringLiteral("%1 %2 %3")
                                                      .arg(QLatin1String(Words[number % 12]),
                                                           QLatin1String(Words[(number / 12) % 12]),
                                                           QString::number(number)));
    service->Query =
        QStringLiteral("https://s%1.example.org/search?q=$s&lang=en&page=1").arg(number);
    // Days in 2019 to 2026, at a time of day to the second.
    service->Added = 43466 + (number * 37) % 2900 + double((number * 7919) % 86400) / 86400.0;
    if (number % 2 == 0)
        service->Updated = service->Added + (number % 90);
    if (number % 10 == 0)
        service->Method = 1;
    if (number % 20 == 0)
        service->HotKey = 0x4000 | (0x70 + number % 12);
    return service;
}

} // namespace

std::unique_ptr<ServiceNode> generateDatabase() {
    auto root = std::make_unique<ServiceNode>();
    int number = 0;
    // 40 folders of 5 subfolders of ServiceCount / 200 = 100 services each make ServiceCount
    // services. The number keeps counting across subfolders, so services run from 0 to 19999 in
    // tree order.
    for (int f = 0; f < 40; ++f) {
        ServiceNode* folder =
            root->append(std::make_unique<TFolderData>(QStringLiteral("Folder %1").arg(f)));
        // Every fourth folder is expanded, as is the first subfolder of each folder.
        folder->expanded = f % 4 == 0;
        for (int s = 0; s < 5; ++s) {
            ServiceNode* sub = folder->append(
                std::make_unique<TFolderData>(QStringLiteral("Subfolder %1.%2").arg(f).arg(s)));
            sub->expanded = s == 0;
            for (int i = 0; i < ServiceCount / 200; ++i)
                sub->append(makeService(number++));
        }
    }
    return root;
}

// m_tree takes the dialogs and the clock by reference, so both are declared, and therefore built,
// before it and destroyed after it.
Tree::Tree(bool shown)
    : m_dialogs(std::make_unique<bench::RecordingDialogs>())
    , m_tree(std::make_unique<TServiceTree>(*m_dialogs, m_clock)) {
    m_tree->resize(400, 600);
    if (shown)
        m_tree->show();
    settle();
}

// Defined here, where RecordingDialogs is a complete type, as the unique_ptr destructor requires.
Tree::~Tree() = default;

void Tree::checkNoDialogs() const {
    if (!m_dialogs->shown.isEmpty())
        fail(QStringLiteral("a dialog was shown: ") + m_dialogs->shown.first());
}

// Copies breadth first through a growing work list that pairs each source node with the copy it
// goes under. The list is walked by index, and each entry is copied out before new entries are
// appended, since appending may move the vector's storage. Top-level copies are collected and
// handed to appendSubtrees in one call at the end. Deeper copies go straight under their already
// placed parent, whose address stays fixed while its unique_ptr moves.
void fillTree(TServiceTree& tree, const ServiceNode& parent) {
    std::vector<std::pair<const ServiceNode*, ServiceNode*>> pending;
    for (const auto& child : parent.children)
        pending.emplace_back(child.get(), tree.rootNode());
    std::vector<std::unique_ptr<ServiceNode>> top;
    for (size_t i = 0; i < pending.size(); ++i) {
        const auto [source, into] = pending[i];
        auto copy = std::make_unique<ServiceNode>(source->record->clone());
        copy->expanded = source->expanded;
        ServiceNode* placed = nullptr;
        if (into == tree.rootNode()) {
            top.push_back(std::move(copy));
            placed = top.back().get();
        } else {
            placed = into->append(std::move(copy));
        }
        for (const auto& child : source->children)
            pending.emplace_back(child.get(), placed);
    }
    tree.serviceModel()->appendSubtrees(tree.rootNode(), std::move(top));
}

// Counts the non-folder nodes at every depth. A folder holding two services and a subfolder with
// one service gives 3.
int countServices(const ServiceNode& parent) {
    int count = 0;
    for (const auto& child : parent.children)
        count += (child->isFolder() ? 0 : 1) + countServices(*child);
    return count;
}

void compareLoad(const QString& scratch, const char* name, double goal,
                 const std::function<double(const QString& path)>& baseline) {
    constexpr int Warmups = 2;
    constexpr int Rounds = 15;
    // One file serves every round on both sides.
    const QString path = scratch + QStringLiteral("/database.vrd");
    {
        // The source tree lives only in this block, so it is gone before any round runs.
        Tree source;
        fillTree(source.tree(), *generateDatabase());
        if (!source.tree().SaveList(path))
            fail(QStringLiteral("cannot write ") + path);
    }
    std::printf("%s: %d services, file of %.2f MiB\n", name, ServiceCount,
                double(QFileInfo(path).size()) / (1024.0 * 1024.0));

    // The tree is made before and destroyed after the clock runs. Hidden, as the database is at
    // start-up; a shown tree's view then lays out its visible rows as well.
    const auto oursIn = [&](bool shown) {
        Tree tree(shown);
        const double ms = elapsedMs([&] {
            if (!tree.tree().LoadList(path))
                fail(QStringLiteral("LoadList failed"));
            settle();
        });
        tree.checkNoDialogs();
        if (countServices(*tree.tree().rootNode()) != ServiceCount)
            fail(QStringLiteral("the tree holds the wrong number of services"));
        return ms;
    };
    const auto theirs = [&] { return baseline(path); };
    const QByteArray shownName = QByteArray(name) + "_shown_tree";
    // The shown-tree figures are printed for reference only; the ratio against goal uses the
    // hidden-tree samples.
    bench::compare(shownName.constData(), "ms",
                   bench::interleave(
                       Warmups, Rounds, [&] { return oursIn(true); }, theirs),
                   2);
    const bench::Samples samples = bench::interleave(
        Warmups, Rounds, [&] { return oursIn(false); }, theirs);
    bench::printRatio(name, bench::compare(name, "ms", samples, 2), "<=", goal);
}

} // namespace listsbench
