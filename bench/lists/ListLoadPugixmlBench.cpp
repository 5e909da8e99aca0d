// Loading a service database of 20,000 services in nested folders into a service tree, against
// pugixml parsing the same file into its DOM. Both sides read the file from disk (the page cache
// after the first round). pugixml checks far less than a conforming parser: it takes a bare "&",
// a repeated attribute or a second root element, which our reader refuses.
#include "ListsBench.h"

#include <QFile>

#include <pugixml.hpp>

using namespace listsbench;

int main(int argc, char** argv) {
    return bench::runInProcess(argc, argv, [](const QString& scratch) {
        compareLoad(scratch, "list_load_pugixml", 4.0, [](const QString& path) {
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
        });
    });
}
