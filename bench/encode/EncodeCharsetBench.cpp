// Throughput of BuildQueryUrl with a service's legacy character set against QStringEncoder plus
// QByteArray::toPercentEncoding on the same terms, measured in interleaved rounds. Each lookup
// starts from the service's set by name, so both sides open their converter per term; Qt with its
// encoders made once beforehand is shown beside it. The template "$s" leaves both sides the same
// job. Last line: RATIO encode_charset <our time / Qt's time> GOAL <= 1.0.
#include "platform/Codepage.h"
#include "search/QueryBuilder.h"

#include <QStringEncoder>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Term {
    QString charset;
    QString text;
};

// Built once, on the first call; the twelve terms use nine distinct sets, so the encoders map ends
// with nine entries, as the summary line reports.
const std::vector<Term>& terms() {
    static const std::vector<Term> list = {
        {QStringLiteral("windows-1251"), QStringLiteral("энциклопедия")},
        {QStringLiteral("windows-1251"), QStringLiteral("привет мир")},
        {QStringLiteral("windows-1251"), QStringLiteral("Москва 2026")},
        {QStringLiteral("KOI8-R"), QStringLiteral("словарь")},
        {QStringLiteral("Shift_JIS"), QStringLiteral("日本語")},
        {QStringLiteral("Shift_JIS"), QStringLiteral("東京 タワー")},
        {QStringLiteral("EUC-JP"), QStringLiteral("辞書")},
        {QStringLiteral("EUC-KR"), QStringLiteral("한국어 사전")},
        {QStringLiteral("ISO-8859-2"), QStringLiteral("Łódź")},
        {QStringLiteral("ISO-8859-7"), QStringLiteral("αβγ δέλτα")},
        {QStringLiteral("ISO-8859-1"), QStringLiteral("café au lait")},
        {QStringLiteral("GBK"), QStringLiteral("中文 词典")},
    };
    return list;
}

// Takes a copy so the caller's order survives; with 15 samples it returns the eighth smallest, at
// index 7.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Seconds per term over one pass of `rounds` over every term.
template <typename Encode> double timePerTerm(int rounds, qsizetype& sink, Encode encode) {
    const auto start = Clock::now();
    for (int r = 0; r < rounds; ++r)
        for (const Term& term : terms())
            sink += encode(term);
    const std::chrono::duration<double> elapsed = Clock::now() - start;
    // Each call times rounds × 12 encodings, which is 24,000 at 2000 rounds, and divides the
    // elapsed seconds by that count.
    return elapsed.count() / (double(rounds) * double(terms().size()));
}

} // namespace

int main() {
    const IconvCodepage program(QStringLiteral("UTF-8"));
    const QString queryTemplate = QStringLiteral("$s");
    qsizetype sink = 0;

    // Both sides must put the same bytes on the wire, or the comparison means nothing.
    std::map<QString, QStringEncoder> encoders;
    // This check runs untimed and ends the program with 1 on a set Qt lacks or on any differing
    // output.
    for (const Term& term : terms()) {
        QStringEncoder encoder(term.charset.toLatin1().constData());
        if (!encoder.isValid()) {
            std::printf("Qt knows no character set %s\n", qPrintable(term.charset));
            return 1;
        }
        const QString ours = BuildQueryUrl(queryTemplate, term.text, term.charset, program);
        QByteArray bytes = encoder(term.text);
        // Spaces are left out of the escaping and then turned into '+', so both sides are held to
        // the same bytes for this check; the timed Qt lambdas skip this step and emit %20 instead.
        QString qt = QString::fromLatin1(bytes.toPercentEncoding(" ").replace(' ', '+'));
        if (ours != qt) {
            std::printf("different encodings of %s: %s against %s\n", qPrintable(term.text),
                        qPrintable(ours), qPrintable(qt));
            return 1;
        }
        // emplace leaves the first encoder in place when a set repeats.
        encoders.emplace(term.charset, QStringEncoder(term.charset.toLatin1().constData()));
    }

    auto ours = [&](const Term& term) {
        return BuildQueryUrl(queryTemplate, term.text, term.charset, program).size();
    };
    // Makes its encoder per term, as ours resolves its set from the name on every call.
    auto qt = [](const Term& term) {
        QStringEncoder encoder(term.charset.toLatin1().constData());
        const QByteArray bytes = encoder(term.text);
        return bytes.toPercentEncoding().size();
    };
    auto qtReused = [&](const Term& term) {
        // The key is always present, since the check loop inserted every term's set.
        QStringEncoder& encoder = encoders.find(term.charset)->second;
        const QByteArray bytes = encoder(term.text);
        return bytes.toPercentEncoding().size();
    };

    const int rounds = 2000;
    const int samples = 15;
    // Warm-up passes; only their sink contributions remain.
    timePerTerm(rounds, sink, ours);
    timePerTerm(rounds, sink, qt);

    std::vector<double> oursTimes;
    std::vector<double> qtTimes;
    std::vector<double> reusedTimes;
    for (int i = 0; i < samples; ++i) {
        // Even samples time ours first and odd ones time Qt first, so neither side always follows
        // the other.
        if (i % 2 == 0) {
            oursTimes.push_back(timePerTerm(rounds, sink, ours));
            qtTimes.push_back(timePerTerm(rounds, sink, qt));
        } else {
            qtTimes.push_back(timePerTerm(rounds, sink, qt));
            oursTimes.push_back(timePerTerm(rounds, sink, ours));
        }
        // Always runs third and is left out of the ratio; it is shown for comparison only.
        reusedTimes.push_back(timePerTerm(rounds, sink, qtReused));
    }

    const double oursMedian = median(oursTimes);
    const double qtMedian = median(qtTimes);
    const double reusedMedian = median(reusedTimes);
    std::printf("terms: %zu in %zu character sets, %d samples of %d rounds each\n", terms().size(),
                encoders.size(), samples, rounds);
    std::printf("BuildQueryUrl with the set's name      median %.3f us/term\n", oursMedian * 1e6);
    std::printf("QStringEncoder(name) + toPercentEncoding median %.3f us/term\n", qtMedian * 1e6);
    std::printf("same, encoders made beforehand         median %.3f us/term (%.2fx ours)\n",
                reusedMedian * 1e6, oursMedian / reusedMedian);
    // Printing sink gives the summed encoded sizes a use.
    std::printf("(checksum %lld)\n", static_cast<long long>(sink));
    // Time per term, ours over Qt's: a value below 1.0 means ours spends less per term.
    std::printf("RATIO encode_charset %.2f GOAL <= 1.0\n", oursMedian / qtMedian);
    return 0;
}
