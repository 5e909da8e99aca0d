// Loading a service database of 20,000 services in nested folders into a shown service tree,
// against pugixml parsing the same file into its DOM. Both sides read the file from disk (the
// page cache after the first round).
#include "BenchSupport.h"
#include "ListsBench.h"

#include <QFile>
#include <QFileInfo>

#include <pugixml.hpp>

#include <cstdio>

using namespace listsbench;

namespace {
constexpr int Warmups = 2;
constexpr int Rounds = 15;
} // namespace

int main(int argc, char** argv) {
    return run(argc, argv, [](const QString& scratch) {
        const QString path = scratch + QStringLiteral("/database.vrd");
        {
            Tree source;
            fillTree(source.tree(), *generateDatabase());
            if (!source.tree().SaveList(path))
                fail(QStringLiteral("cannot write ") + path);
        }
        std::printf("list_load_pugixml: %d services, file of %.2f MiB\n", ServiceCount,
                    double(QFileInfo(path).size()) / (1024.0 * 1024.0));

        // The tree is made before and destroyed after the clock runs. Hidden, as the database is
        // at start-up; a shown tree's view then lays out its visible rows as well.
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
        const auto baseline = [&] {
            pugi::xml_document doc;
            const double ms = elapsedMs([&] {
                QFile file(path);
                if (!file.open(QIODevice::ReadOnly))
                    fail(QStringLiteral("cannot read ") + path);
                const QByteArray bytes = file.readAll();
                if (!doc.load_buffer(bytes.constData(), size_t(bytes.size())))
                    fail(QStringLiteral("pugixml could not parse the file"));
            });
            if (!doc.document_element().first_child())
                fail(QStringLiteral("pugixml read no elements"));
            return ms;
        };
        const bench::Samples shown = bench::interleave(
            Warmups, Rounds, [&] { return oursIn(true); }, baseline);
        bench::compare("list_load_pugixml_shown_tree", "ms", shown, 2);
        const bench::Samples samples = bench::interleave(
            Warmups, Rounds, [&] { return oursIn(false); }, baseline);
        bench::printRatio("list_load_pugixml",
                          bench::compare("list_load_pugixml", "ms", samples, 2), "<=", 4.0);
    });
}
