// Opening a service database of 20,000 services into the shown services manager until its tree
// has painted, against reading the same file into a bare QTreeView over a QStandardItemModel
// until that view has painted.
#include "ListsBench.h"
#include "PaintWatch.h"
#include "RecordingDialogs.h"

#include "app/AppContext.h"
#include "manager/Services.h"

#include <QApplication>
#include <QFile>
#include <QStandardItemModel>
#include <QTreeView>
#include <QXmlStreamReader>

#include <memory>

using namespace listsbench;

namespace {

// Builds a full AppContext whose dialogs only record and shows the services window. It then times
// open(path) together with the first paint of the tree's viewport afterwards, and checks that no
// dialog appeared and that every service was loaded.
double managerOpen(const QString& path, const QString& dataDir) {
    Platform platform = Platform::real();
    auto dialogs = std::make_unique<bench::RecordingDialogs>();
    // The raw pointer is kept before ownership moves into the platform, so the recorded dialogs
    // can still be read after the run.
    bench::RecordingDialogs* recorded = dialogs.get();
    platform.dialogs = std::move(dialogs);
    AppContext ctx(std::move(platform), dataDir);
    ctx.settings().InitSettings();
    TfrmServices window(ctx);
    window.runCommand(window.actShowServices);
    // Settling before the watch is made keeps the paints of the window's own showing out of the
    // timed part.
    settle();
    bench::PaintWatch watch(window.stDatabase->viewport());
    const double ms = elapsedMs([&] {
        window.open(path);
        watch.waitForPaint();
    });
    if (!recorded->shown.isEmpty())
        fail(QStringLiteral("a dialog was shown: ") + recorded->shown.first());
    // A wrong count means the file was only partly read, so the time is refused instead of
    // reported.
    if (countServices(*window.stDatabase->rootNode()) != ServiceCount)
        fail(QStringLiteral("the manager holds the wrong number of services"));
    return ms;
}

// Reads the same file with QXmlStreamReader into a QStandardItemModel shown in a plain QTreeView.
// The reading, attaching the model and the first paint after it are timed together.
double bareOpen(const QString& path) {
    QTreeView view;
    view.resize(293, 284);
    view.show();
    settle();
    bench::PaintWatch watch(view.viewport());
    QStandardItemModel model;
    int services = 0;
    const double ms = elapsedMs([&] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            fail(QStringLiteral("cannot read ") + path);
        QXmlStreamReader xml(&file);
        // A stack of open folders: a folder's item is pushed, and its end tag pops it. For <folder
        // name="A"><service name="x"/></folder>, A goes under the root, x under A, and the stack
        // returns to the root alone.
        QList<QStandardItem*> parents{model.invisibleRootItem()};
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                const bool folder = xml.name() == QLatin1String("folder");
                // Elements other than folder and service make no item and leave the stack
                // unchanged.
                if (!folder && xml.name() != QLatin1String("service"))
                    continue;
                auto* item =
                    new QStandardItem(xml.attributes().value(QLatin1String("name")).toString());
                parents.last()->appendRow(item);
                if (folder)
                    parents.append(item);
                else
                    ++services;
            } else if (token == QXmlStreamReader::EndElement &&
                       xml.name() == QLatin1String("folder")) {
                parents.removeLast();
            }
        }
        if (xml.hasError())
            fail(QStringLiteral("the bare reader failed: ") + xml.errorString());
        // The model is attached only once it is full, inside the timed part, so the paint awaited
        // is the one showing the loaded tree.
        view.setModel(&model);
        watch.waitForPaint();
    });
    if (services != ServiceCount)
        fail(QStringLiteral("the bare view holds the wrong number of services"));
    // model is declared after view and so is destroyed first; detaching it here means the view
    // never refers to it after that.
    view.setModel(nullptr);
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    return bench::runInProcess(argc, argv, [](const QString& scratch) {
        const QString path = scratch + QStringLiteral("/database.vrd");
        {
            // Scoped so the generated source tree is released before any round is timed.
            Tree source;
            fillTree(source.tree(), *generateDatabase());
            if (!source.tree().SaveList(path))
                fail(QStringLiteral("cannot write ") + path);
        }
        const bench::Samples samples = bench::interleave(
            2, 15, [&] { return managerOpen(path, scratch); }, [&] { return bareOpen(path); });
        bench::printRatio("manager_open", bench::compare("manager_open", "ms", samples, 2),
                          "<=", 0.8);
    });
}
