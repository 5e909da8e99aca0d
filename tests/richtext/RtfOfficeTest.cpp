// Our RTF against a real word processor, run headless: what we write opens there with the same
// text and formats, and what it writes reads back here with the formats it was given.
#include "RtfTestSupport.h"

#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QXmlStreamReader>

#include <map>

#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class RtfOffice : public testing::Test {
protected:
    void SetUp() override {
        m_program = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (m_program.isEmpty())
            GTEST_SKIP() << "soffice is not installed";
        ASSERT_TRUE(m_dir.isValid());
    }

    // Converts file into the format given ("txt:Text (encoded):UTF8", "html", "rtf") with a
    // profile in a home of its own; returns the path of the result.
    QString convert(const QString& file, const QString& format) {
        QProcess office;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
        office.setProcessEnvironment(environment);
        office.setProcessChannelMode(QProcess::MergedChannels);
        QStringList arguments{QStringLiteral("--headless"), QStringLiteral("--norestore")};
        // HTML opens as a text document, not a web page, so that it can be saved as RTF.
        if (file.endsWith(QLatin1String(".html")))
            arguments.append(QStringLiteral("--infilter=HTML (StarWriter)"));
        arguments << QStringLiteral("--convert-to") << format << QStringLiteral("--outdir")
                  << m_dir.filePath(QStringLiteral("out")) << file;
        office.start(m_program, arguments);
        if (!office.waitForFinished(180000)) {
            office.kill();
            office.waitForFinished();
            ADD_FAILURE() << "the conversion did not finish";
            return {};
        }
        const QString extension = format.section(u':', 0, 0);
        const QString result = m_dir.filePath(QStringLiteral("out/")) +
                               QFileInfo(file).completeBaseName() + u'.' + extension;
        EXPECT_TRUE(QFileInfo::exists(result)) << office.readAll().toStdString();
        return result;
    }

    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return path;
    }

    QString m_program;
    QTemporaryDir m_dir;
};

// The plain text the word processor gives of our document: the same paragraphs, with the list
// marks it adds in front of list items.
TEST_F(RtfOffice, OurDocumentOpensWithTheSameText) {
    const auto document = everyFormat();
    const QString rtf = write(QStringLiteral("ours.rtf"), RtfWriter::write(*document));
    const QString text =
        QString::fromUtf8(readAll(convert(rtf, QStringLiteral("txt:Text (encoded):UTF8"))));
    QStringList lines = text.split(u'\n');
    for (QString& line : lines)
        line.remove(u'\r');
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    // Each line as we wrote it, and whether a list mark may stand in front of it.
    QStringList expected;
    QList<bool> marked;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QStringList blockLines = block.text().split(QChar(0x2028));
        expected.append(blockLines);
        for (qsizetype i = 0; i < blockLines.size(); ++i)
            marked.append(i == 0 && block.textList());
    }
    while (!expected.isEmpty() && expected.back().isEmpty()) {
        expected.removeLast();
        marked.removeLast();
    }
    ASSERT_EQ(lines.size(), expected.size()) << text.toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (marked[i]) {
            EXPECT_TRUE(lines[i].endsWith(u' ' + expected[i]) ||
                        lines[i].endsWith(u'\t' + expected[i]))
                << lines[i].toStdString() << " | " << expected[i].toStdString();
        } else {
            EXPECT_EQ(lines[i], expected[i]);
        }
    }
}

// What a flat ODF text document says of its spans: per span text, its character style written
// as describe() does, the link around it and how deep in lists its paragraph is.
struct OdfSpan {
    QString format;
    QString href;
    int listDepth = 0;
};

std::map<QString, OdfSpan> odfSpans(const QByteArray& odf) {
    std::map<QString, QString> styles;
    std::map<QString, OdfSpan> spans;
    QXmlStreamReader xml(odf);
    QString style;
    QString href;
    QString spanStyle;
    int depth = 0;
    const auto attribute = [&xml](const char* name) {
        return xml.attributes().value(QLatin1String(name)).toString();
    };
    while (!xml.atEnd()) {
        xml.readNext();
        const QString name = xml.qualifiedName().toString();
        if (xml.isStartElement()) {
            if (name == QLatin1String("style:style")) {
                style = attribute("style:name");
            } else if (name == QLatin1String("style:text-properties")) {
                const auto line = [&](const char* property) {
                    const QString value = attribute(property);
                    return !value.isEmpty() && value != QLatin1String("none");
                };
                const auto colour = [&](const char* property) {
                    const QString value = attribute(property);
                    return value.isEmpty() ? QStringLiteral("-") : value;
                };
                QString flags;
                flags += attribute("fo:font-weight") == QLatin1String("bold") ? u'b' : u'.';
                flags += attribute("fo:font-style") == QLatin1String("italic") ? u'i' : u'.';
                flags += line("style:text-underline-style") ? u'u' : u'.';
                flags += line("style:text-line-through-style") ? u's' : u'.';
                styles[style] = QStringList{flags, attribute("style:font-name"),
                                            attribute("fo:font-size").remove(QLatin1String("pt")),
                                            colour("fo:color"), colour("fo:background-color")}
                                    .join(u' ');
            } else if (name == QLatin1String("text:list")) {
                ++depth;
            } else if (name == QLatin1String("text:a")) {
                href = attribute("xlink:href");
            } else if (name == QLatin1String("text:span")) {
                spanStyle = attribute("text:style-name");
                spans[xml.readElementText(QXmlStreamReader::IncludeChildElements)] =
                    OdfSpan{styles[spanStyle], href, depth};
            }
        } else if (xml.isEndElement()) {
            if (name == QLatin1String("text:list"))
                --depth;
            else if (name == QLatin1String("text:a"))
                href.clear();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return spans;
}

// Our document through the word processor into flat ODF: each run keeps its formats, lists
// their nesting, the link its address.
TEST_F(RtfOffice, OurDocumentOpensWithTheSameFormats) {
    const auto document = everyFormat();
    const QString rtf = write(QStringLiteral("formats.rtf"), RtfWriter::write(*document));
    const std::map<QString, OdfSpan> spans =
        odfSpans(readAll(convert(rtf, QStringLiteral("fodt"))));
    for (const QString& run :
         {QStringLiteral("bold"), QStringLiteral(" italic"), QStringLiteral(" under"),
          QStringLiteral(" struck"), QStringLiteral("Serif 18 red on yellow"),
          QStringLiteral(" all"), QStringLiteral("first bullet")}) {
        SCOPED_TRACE(run.toStdString());
        ASSERT_TRUE(spans.contains(run));
        EXPECT_EQ(spans.at(run).format, describe(formatOf(*document, run), *document));
    }
    const struct {
        const char* text;
        int depth;
    } lists[] = {{"first bullet", 1}, {"nested number", 2}, {"deep circle", 3},
                 {"third bullet", 1}, {"second number", 1}, {"numbers again", 1}};
    for (const auto& [text, depth] : lists) {
        ASSERT_TRUE(spans.contains(QLatin1String(text))) << text;
        EXPECT_EQ(spans.at(QLatin1String(text)).listDepth, depth) << text;
    }
    ASSERT_TRUE(spans.contains(QStringLiteral("a link")));
    EXPECT_EQ(spans.at(QStringLiteral("a link")).href,
              formatOf(*document, QStringLiteral("a link")).anchorHref());
}

// Documents the word processor saves now read as the committed fixtures it saved earlier do.
TEST_F(RtfOffice, ItsDocumentsReadAsTheFixtures) {
    for (const char* name : {"formats", "lists", "scripts", "links-tables"}) {
        SCOPED_TRACE(name);
        const QString source = QStringLiteral(VORLIX_RTF_FIXTURES "/") + QLatin1String(name);
        const QString html = write(QLatin1String(name) + QStringLiteral(".html"),
                                   readAll(source + QStringLiteral(".html")));
        const RtfReadResult fresh = RtfReader::read(readAll(convert(html, QStringLiteral("rtf"))));
        const RtfReadResult committed = RtfReader::read(readAll(source + QStringLiteral(".rtf")));
        ASSERT_TRUE(fresh.ok());
        ASSERT_TRUE(committed.ok());
        EXPECT_EQ(paragraphsText(*fresh.document), paragraphsText(*committed.document));
        EXPECT_EQ(formattedRuns(*fresh.document), formattedRuns(*committed.document));
        EXPECT_EQ(paragraphLayouts(*fresh.document), paragraphLayouts(*committed.document));
        EXPECT_EQ(itemNumbers(*fresh.document), itemNumbers(*committed.document));
    }
}

} // namespace
