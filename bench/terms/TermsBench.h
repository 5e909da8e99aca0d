#pragma once

#include "BenchSupport.h"
#include "InProcessBench.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class AppContext;
namespace bench {
class RecordingDialogs;
}
class TfrmMain;

// What the term list benchmarks share: generated terms, term list files, a real main window
// offscreen, and a clean end when a measurement cannot be made.
namespace termsbench {

// `count` terms like a user collects them: one to three words of mixed case, some with accented
// letters, 3 to 30 characters, no two equal regardless of letter case. The same on every run.
QStringList generateTerms(int count);

// Writes the terms as a term list file: UTF-8, CR LF after every line.
void writeTermFile(const QString& path, const QStringList& terms);

// The bare baseline of a load: the whole file read, decoded and split on its line ends.
QStringList readAndSplit(const QString& path);

// The real main window, created and started as the program does it (the term list restore
// included), shown offscreen. Every round gets a fresh one with settings of its own. A dialog
// would stop the measurement, so dialogs are only recorded and then reported as a failure.
class MainWindow {
public:
    MainWindow();
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    TfrmMain& main() const;
    int termCount() const;
    // Fails the benchmark when a dialog was shown since the window was made.
    void checkNoDialogs() const;

private:
    QTemporaryDir m_dir;
    bench::RecordingDialogs* m_dialogs = nullptr;
    std::unique_ptr<AppContext> m_ctx;
};

using bench::elapsedMs;
using bench::fail;
using bench::settle;

} // namespace termsbench
