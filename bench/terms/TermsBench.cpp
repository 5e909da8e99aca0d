/*
 * Supplies the term list benchmarks with pseudo-random terms, their file form and a real main
 * window. A seeded Mersenne Twister drives TermGenerator, which builds words from syllables and
 * terms from words. generateTerms keeps only terms whose case-folded form is new. writeTermFile
 * and readAndSplit share one format, UTF-8 lines each ended by CR LF. MainWindow gives each round
 * its own scratch folder, settings file and recorded dialogs, and fails when start-up showed any
 * dialog.
 */
#include "TermsBench.h"
#include "RecordingDialogs.h"

#include "app/Actions.h"
#include "app/AppContext.h"
#include "app/Global.h"
#include "app/Main.h"
#include "app/TermListModel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSet>

#include <cstdio>
#include <random>

namespace termsbench {

namespace {

// Each round starts a window, and the offscreen platform repeats the same few complaints about
// it (no tray, no raise); each is worth reading once.
class TermGenerator {
public:
    // A term has one to three words, weighted 60, 30 and 10, joined by spaces. A term over 30
    // characters is cut to 30 and trimmed, and one left under 3 characters is drawn again, so
    // every returned term has 3 to 30 characters.
    QString next() {
        for (;;) {
            QStringList words;
            const int wordCount = pick({60, 30, 10}) + 1;
            for (int i = 0; i < wordCount; ++i)
                words.append(word());
            QString term = words.join(QLatin1Char(' '));
            if (term.size() > 30)
                term = term.left(30).trimmed();
            if (term.size() >= 3)
                return term;
        }
    }

private:
    // An index into weights, chosen with their odds.
    int pick(std::initializer_list<double> weights) {
        // Index i is drawn with odds of weight i over the sum of the weights; for {60, 30, 10},
        // index 0 comes six times in ten.
        std::discrete_distribution<int> choose(weights);
        return choose(m_random);
    }
    // n must be at least 1; the result lies in 0 to n - 1.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    template <size_t N> const char* any(const char* const (&items)[N]) {
        return items[below(int(N))];
    }

    QString word() {
        static const char* const onsets[] = {"b",  "c",  "d",  "f",  "g",  "h",  "j",  "k",  "l",
                                             "m",  "n",  "p",  "r",  "s",  "t",  "v",  "w",  "z",
                                             "ch", "sh", "th", "st", "tr", "br", "pl", "gr", "qu"};
        static const char* const vowels[] = {"a", "e", "i", "o", "u", "y", "ou", "ea", "ai"};
        static const char* const accented[] = {"é", "è", "ê", "á", "à", "ä", "ö", "ü",
                                               "í", "ó", "ú", "ø", "å", "ñ", "ç", "œ"};
        static const char* const codas[] = {"", "", "", "n", "r", "s", "t", "l", "m", "ck", "nd"};
        const bool withAccent = below(10) == 0;
        // A word has one to four syllables, each an onset, a vowel and a coda. In one word in ten,
        // one of its syllables takes an accented vowel instead of a plain one.
        const int syllables = pick({25, 40, 25, 10}) + 1;
        const int accentAt = below(syllables);
        QString w;
        for (int s = 0; s < syllables; ++s) {
            w += QLatin1String(any(onsets));
            // The accented vowels take several bytes in UTF-8 and so need fromUtf8; the other
            // parts are ASCII.
            w += QString::fromUtf8(withAccent && s == accentAt ? any(accented) : any(vowels));
            w += QLatin1String(any(codas));
        }
        if (below(25) == 0)
            w += QString::number(below(2030));
        // Of every 100 words, 55 keep their case, 35 get a capital first letter, 5 are all
        // capitals and 5 have one random character raised.
        switch (pick({55, 35, 5, 5})) {
        case 1:
            w[0] = w[0].toUpper();
            break;
        case 2:
            w = w.toUpper();
            break;
        case 3: {
            const int at = below(int(w.size()));
            w[at] = w[at].toUpper();
            break;
        }
        default:
            break;
        }
        return w;
    }

    // The fixed seed makes every run yield the same terms.
    std::mt19937 m_random{20240611u};
};

} // namespace

QStringList generateTerms(int count) {
    TermGenerator generator;
    QStringList terms;
    QSet<QString> folded;
    terms.reserve(count);
    folded.reserve(count);
    while (terms.size() < count) {
        QString term = generator.next();
        const QString key = term.toCaseFolded();
        // A term that equals an earlier one apart from letter case is dropped and another is
        // drawn, so the list ends with count terms whose folded forms all differ.
        if (folded.contains(key))
            continue;
        folded.insert(key);
        terms.append(std::move(term));
    }
    return terms;
}

void writeTermFile(const QString& path, const QStringList& terms) {
    QByteArray bytes;
    for (const QString& term : terms) {
        bytes += term.toUtf8();
        bytes += "\r\n";
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        fail(QStringLiteral("cannot write ") + path);
}

QStringList readAndSplit(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read ") + path);
    const QString text = QString::fromUtf8(file.readAll());
    // For "a\r\nb\r\n" the split gives a, b and an empty last part.
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // The line end after the last line leaves nothing behind it.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

MainWindow::MainWindow() {
    if (!m_dir.isValid())
        fail(QStringLiteral("no scratch folder for a main window"));
    Platform platform = Platform::real();
    auto dialogs = std::make_unique<bench::RecordingDialogs>();
    // The pointer is taken before the unique_ptr is moved into platform, since the move leaves
    // dialogs empty.
    m_dialogs = dialogs.get();
    platform.dialogs = std::move(dialogs);
    // The baselines decode UTF-8; so does the window, whatever this machine's locale says.
    platform.codepage = std::make_unique<IconvCodepage>(QStringLiteral("UTF-8"));
    // Settings go to a file in this window's own scratch folder, so rounds do not share them.
    platform.settingsBackend =
        std::make_unique<IniSettingsBackend>(m_dir.path() + QStringLiteral("/Vorlix.conf"));
    const QString dataDir = m_dir.path() + QStringLiteral("/data");
    QDir().mkpath(dataDir);
    m_ctx = std::make_unique<AppContext>(std::move(platform), dataDir);
    createFixedWindows(*m_ctx);
    StartUp(*m_ctx, {});
    TfrmMain& window = main();
    // The window is shown explicitly when start-up left it hidden.
    if (!window.isVisible())
        window.runShowMain();
    settle();
    // A dialog raised during start-up fails the benchmark here, before any measurement.
    checkNoDialogs();
}

// m_ctx is declared after m_dir, so the context is destroyed before the scratch folder is removed.
// Defining the destructor here gives unique_ptr a complete AppContext.
MainWindow::~MainWindow() = default;

TfrmMain& MainWindow::main() const {
    return *m_ctx->fixedWindow<TfrmMain>();
}

int MainWindow::termCount() const {
    return main().terms().count();
}

void MainWindow::checkNoDialogs() const {
    // Reports every recorded dialog, separated by " / ".
    if (!m_dialogs->shown.isEmpty())
        fail(QStringLiteral("the window showed a dialog: ") + m_dialogs->shown.join(u" / "));
}

} // namespace termsbench
