// Writing a generated document of 5 MB of RTF with RtfWriter, against QTextDocument::toHtml of
// the same document.
#include "BenchSupport.h"
#include "InProcessBench.h"
#include "RtfBench.h"

#include "richtext/RtfWriter.h"

#include <cstdio>

namespace {
constexpr int Warmups = 1;
constexpr int Rounds = 9;
} // namespace

int main(int argc, char** argv) {
    return bench::runInProcess(argc, argv, [](const QString&) {
        const auto document = rtfbench::generateDocument();
        // This extra write, outside the samples, only supplies the size that is printed.
        std::printf("rtf_save: %d paragraphs, RTF %.2f MiB\n", document->blockCount(),
                    double(RtfWriter::write(*document).size()) / (1024.0 * 1024.0));
        // Each round adds its output size here, so both sides' results are used; a total of zero
        // ends the benchmark in failure.
        qsizetype sink = 0;
        const bench::Samples samples = bench::interleave(
            Warmups, Rounds,
            [&] { return bench::elapsedMs([&] { sink += RtfWriter::write(*document).size(); }); },
            [&] { return bench::elapsedMs([&] { sink += document->toHtml().size(); }); });
        if (sink == 0)
            bench::fail(QStringLiteral("nothing was written"));
        // Printed against a goal of 1.0, with RtfWriter set against toHtml.
        bench::printRatio("rtf_save", bench::compare("rtf_save", "ms", samples, 1), "<=", 1.0);
    });
}
