// Throughput of BuildQueryUrl against QUrl::toPercentEncoding on the same terms, both on UTF-8,
// measured in interleaved rounds. The template "$s" makes both sides do the same job, encoding the
// term; a whole page address is shown beside it. Last line: RATIO encode <ours / Qt> GOAL >= 1.0.
#include "platform/Codepage.h"
#include "search/QueryBuilder.h"

#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const std::vector<QString>& terms() {
    static const std::vector<QString> list = {
        QStringLiteral("encyclopedia"),
        QStringLiteral("search engine"),
        QStringLiteral("café au lait"),
        QStringLiteral("naïve résumé"),
        QStringLiteral("Straße"),
        QStringLiteral("smörgåsbord"),
        QStringLiteral("1+1 = 2"),
        QStringLiteral("C++ templates"),
        QStringLiteral("Zürich"),
        QStringLiteral("crème brûlée"),
        QStringLiteral("quantum chromodynamics"),
        QStringLiteral("façade"),
        QStringLiteral("jalapeño"),
        QStringLiteral("Übersetzung"),
        QStringLiteral("hello world"),
        QStringLiteral("translate"),
    };
    return list;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Terms encoded per second by one pass of `rounds` over every term.
template <typename Encode> double throughput(int rounds, qsizetype& sink, Encode encode) {
    const auto start = Clock::now();
    for (int r = 0; r < rounds; ++r)
        for (const QString& term : terms())
            sink += encode(term);
    const std::chrono::duration<double> elapsed = Clock::now() - start;
    return double(rounds) * double(terms().size()) / elapsed.count();
}

} // namespace

int main() {
    const IconvCodepage utf8(QStringLiteral("UTF-8"));
    const QString queryTemplate = QStringLiteral("$s");
    const QString pageTemplate =
        QStringLiteral("https://en.example.org/w/index.php?search=$s&go=Go");
    qsizetype sink = 0;
    auto ours = [&](const QString& term) {
        return BuildQueryUrl(queryTemplate, term, utf8).size();
    };
    auto oursInPage = [&](const QString& term) {
        return BuildQueryUrl(pageTemplate, term, utf8).size();
    };
    auto qt = [](const QString& term) { return QUrl::toPercentEncoding(term).size(); };

    const int rounds = 20000;
    const int samples = 15;
    // Warm-up, so caches and the allocator settle before anything is counted.
    throughput(rounds, sink, ours);
    throughput(rounds, sink, qt);

    std::vector<double> oursRates;
    std::vector<double> pageRates;
    std::vector<double> qtRates;
    for (int i = 0; i < samples; ++i) {
        // Alternate who goes first, so neither side always runs on a warmer machine.
        if (i % 2 == 0) {
            oursRates.push_back(throughput(rounds, sink, ours));
            qtRates.push_back(throughput(rounds, sink, qt));
        } else {
            qtRates.push_back(throughput(rounds, sink, qt));
            oursRates.push_back(throughput(rounds, sink, ours));
        }
        pageRates.push_back(throughput(rounds, sink, oursInPage));
    }

    const double oursMedian = median(oursRates);
    const double qtMedian = median(qtRates);
    std::printf("terms: %zu (ASCII and accented), %d samples of %d rounds each\n", terms().size(),
                samples, rounds);
    std::printf("BuildQueryUrl(\"$s\")            median %.2f M terms/s\n", oursMedian / 1e6);
    std::printf("BuildQueryUrl(page template)   median %.2f M terms/s (whole address, %.2fx Qt)\n",
                median(pageRates) / 1e6, median(pageRates) / qtMedian);
    std::printf("QUrl::toPercentEncoding        median %.2f M terms/s\n", qtMedian / 1e6);
    std::printf("(checksum %lld)\n", static_cast<long long>(sink));
    std::printf("RATIO encode %.2f GOAL >= 1.0\n", oursMedian / qtMedian);
    return 0;
}
