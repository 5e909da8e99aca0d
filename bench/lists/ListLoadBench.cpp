// Loading a service database of 20,000 services in nested folders into a service tree, against
// a bare QXmlStreamReader pass over the same file that reads every attribute. Both sides read
// the file from disk (the page cache after the first round).
#include "ListsBench.h"

#include <QFile>
#include <QXmlStreamReader>

using namespace listsbench;

int main(int argc, char** argv) {
    return bench::runInProcess(argc, argv, [](const QString& scratch) {
        compareLoad(scratch, "list_load", 2.0, [](const QString& path) {
            qsizetype attributeChars = 0;
            const double ms = elapsedMs([&] {
                QFile file(path);
                if (!file.open(QIODevice::ReadOnly))
                    fail(QStringLiteral("cannot read ") + path);
                const QByteArray bytes = file.readAll();
                QXmlStreamReader xml(bytes);
                while (!xml.atEnd()) {
                    if (xml.readNext() != QXmlStreamReader::StartElement)
                        continue;
                    for (const QXmlStreamAttribute& attribute : xml.attributes())
                        attributeChars += attribute.value().size();
                }
                if (xml.hasError())
                    fail(QStringLiteral("the bare reader failed: ") + xml.errorString());
            });
            if (attributeChars == 0)
                fail(QStringLiteral("the bare reader saw no attributes"));
            return ms;
        });
    });
}
