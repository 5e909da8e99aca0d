// Reading a generated 5 MB RTF document into a QTextDocument, against QTextDocument::setHtml of
// the same content as HTML (the document's own toHtml).
#include "BenchSupport.h"
#include "InProcessBench.h"
#include "RtfBench.h"

#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

#include <cstdio>

namespace {
constexpr int Warmups = 1;
constexpr int Rounds = 7;
} // namespace

int main(int argc, char** argv) {
    return bench::runInProcess(argc, argv, [](const QString&) {
        // The HTML comes from the same document, so both sides read the same content.
        const auto document = rtfbench::generateDocument();
        const QByteArray rtf = RtfWriter::write(*document);
        const QString html = document->toHtml();
        std::printf("rtf_load: %d paragraphs, RTF %.2f MiB, HTML %.2f MiB\n",
                    document->blockCount(), double(rtf.size()) / (1024.0 * 1024.0),
                    double(html.toUtf8().size()) / (1024.0 * 1024.0));
        // Checked once, outside the clock. It compares plain text only, so differences in
        // formatting would pass it.
        const RtfReadResult check = RtfReader::read(rtf);
        if (!check.ok() || check.document->toPlainText() != document->toPlainText())
            bench::fail(QStringLiteral("the RTF does not read back as the document"));

        const bench::Samples samples = bench::interleave(
            Warmups, Rounds,
            [&] {
                return bench::elapsedMs([&] {
                    if (!RtfReader::read(rtf).ok())
                        bench::fail(QStringLiteral("RtfReader::read failed"));
                });
            },
            [&] {
                return bench::elapsedMs([&] {
                    // Each round builds a fresh document inside the clock, with undo off as in the
                    // generated document.
                    QTextDocument read;
                    read.setUndoRedoEnabled(false);
                    read.setHtml(html);
                });
            });
        // The ratio line is printed against a goal of 1.0.
        bench::printRatio("rtf_load", bench::compare("rtf_load", "ms", samples, 1), "<=", 1.0);
    });
}
