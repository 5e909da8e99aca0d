// Saving a service database of 20,000 services in nested folders from a service tree, against
// a bare QXmlStreamWriter writing the same elements with the same attribute texts. Both sides
// build the document in memory and write it through QSaveFile into the same folder; the figure
// without the file is printed as well.
#include "BenchSupport.h"
#include "ListsBench.h"

#include "catalogue/ServiceListFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cstdio>
#include <vector>

using namespace listsbench;

namespace {
// Shared by both comparisons below, the one that builds the document in memory and the one that
// writes it through the file.
constexpr int Warmups = 2;
constexpr int Rounds = 15;

// One start or end of an element below the root, with its attributes as text.
struct Step {
    // True for a start tag, which carries its name and attributes; false for an end tag, whose
    // name and attributes stay empty.
    bool start;
    QString name;
    std::vector<std::pair<QString, QString>> attributes;
};

// Flattens the saved document into steps and leaves out the root element. The root's start raises
// depth from 0 to 1 and is skipped, and its end brings depth back to 0 and is skipped too. For
// <services><folder a="x"><service/></folder></services> the steps are start folder (a=x), start
// service, end, end. Text, comments and the root's own attributes are not kept, so a document
// holding them fails the byte check in main.
std::vector<Step> stepsOf(const QByteArray& document) {
    std::vector<Step> steps;
    QXmlStreamReader xml(document);
    int depth = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement && depth++ > 0) {
            Step step{true, xml.name().toString(), {}};
            for (const QXmlStreamAttribute& attribute : xml.attributes())
                step.attributes.emplace_back(attribute.name().toString(),
                                             attribute.value().toString());
            steps.push_back(std::move(step));
        } else if (token == QXmlStreamReader::EndElement && --depth > 0) {
            steps.push_back({false, {}, {}});
        }
    }
    return steps;
}

// Replays the steps inside a root whose two attributes are fixed texts, with auto-formatting on.
// It reproduces the saved document byte for byte only when SaveList writes the same root, layout
// and attribute order, and main checks that once before any timing.
QByteArray writeBare(const std::vector<Step>& steps) {
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("services"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.2"));
    xml.writeAttribute(QStringLiteral("allow_folders"), QStringLiteral("True"));
    for (const Step& step : steps) {
        if (!step.start) {
            xml.writeEndElement();
            continue;
        }
        xml.writeStartElement(step.name);
        for (const auto& [name, value] : step.attributes)
            xml.writeAttribute(name, value);
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

// QSaveFile writes to a temporary file and replaces path only on commit; a failed open, a short
// write or a failed commit each end in fail.
void saveFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        fail(QStringLiteral("cannot write ") + path);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read ") + path);
    return file.readAll();
}
} // namespace

int main(int argc, char** argv) {
    return bench::runInProcess(argc, argv, [](const QString& scratch) {
        const QString oursPath = scratch + QStringLiteral("/ours.vrd");
        const QString barePath = scratch + QStringLiteral("/bare.vrd");
        Tree tree;
        fillTree(tree.tree(), *generateDatabase());
        settle();
        if (!tree.tree().SaveList(oursPath))
            fail(QStringLiteral("SaveList failed"));
        const QByteArray document = readFile(oursPath);
        const std::vector<Step> steps = stepsOf(document);
        // Checked once, outside the clock, so that both sides are known to produce the same bytes.
        if (writeBare(steps) != document)
            fail(QStringLiteral("the bare writer does not write the same document"));
        std::printf("list_save: %d services, file of %.2f MiB\n", ServiceCount,
                    double(document.size()) / (1024.0 * 1024.0));

        // Times SaveList as a whole, building the document and writing the file, into the same
        // path each round.
        const auto ours = [&] {
            return elapsedMs([&] {
                if (!tree.tree().SaveList(oursPath))
                    fail(QStringLiteral("SaveList failed"));
            });
        };
        // The document is rebuilt inside the clock each round, so this side also pays for building
        // as well as for writing.
        const auto bare = [&] { return elapsedMs([&] { saveFile(barePath, writeBare(steps)); }); };
        const bench::Samples inMemory = bench::interleave(
            Warmups, Rounds,
            [&] {
                // The top-level nodes are gathered outside the clock; only WriteServiceList is
                // timed.
                std::vector<const ServiceNode*> top;
                for (const auto& node : tree.tree().rootNode()->children)
                    top.push_back(node.get());
                return elapsedMs([&] { WriteServiceList(top, true); });
            },
            [&] { return elapsedMs([&] { writeBare(steps); }); });
        bench::compare("list_save_document_only", "ms", inMemory, 2);

        const bench::Samples samples = bench::interleave(Warmups, Rounds, ours, bare);
        tree.checkNoDialogs();
        // After all rounds, the last file of each side must still match byte for byte.
        if (readFile(oursPath) != readFile(barePath))
            fail(QStringLiteral("the two files differ"));
        // Only the comparison through the file is printed as a ratio line, against a goal of 1.5.
        bench::printRatio("list_save", bench::compare("list_save", "ms", samples, 2), "<=", 1.5);
    });
}
