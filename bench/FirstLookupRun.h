#pragma once

#include "BenchSupport.h"
#include "PageServer.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

// What the first-lookup benchmarks share: one run of a program that looks a term up at a set
// time after start-up, timed from its lookup to the first paint of the page on the page server.
namespace bench::firstlookup {

inline constexpr int ReadyTimeoutMs = 20000;
// As a person's first lookup comes, after reading the window and choosing a term and a service;
// by then the page engine's warm-up (three seconds after start-up, about a second long) is over.
inline constexpr int LookupAfterMs = 6000;
inline constexpr int PaintTimeoutMs = 30000;
inline constexpr char Term[] = "firstlookup";

// Writes into folder a quick list of one service, the page server's page, and returns its path.
QString writeQuickList(const QString& folder, const PageServer& server);

// The arguments that start vorlix with its main window, that quick list and the term.
QStringList vorlixArguments(const QString& quickList);

// Where the time of the runs went, by side: up to the page's request (the engine and the
// program's own work), and from there to the paint (loading and drawing).
class Timings {
public:
    // Starts program, waits for it to be ready, runs whileWaiting, and returns the milliseconds
    // from its lookup to the page's first paint. The child is stopped before it returns.
    double run(const QByteArray& side, PageServer& server, const QString& program,
               const QStringList& arguments, QProcessEnvironment environment,
               const std::function<void(const Child&)>& whileWaiting = {});

    double medianToRequest(const QByteArray& side) const { return median(m_toRequest[side]); }
    double medianRequestToPaint(const QByteArray& side) const {
        return median(m_requestToPaint[side]);
    }
    QList<QByteArray> sides() const { return m_toRequest.keys(); }

private:
    QMap<QByteArray, QList<double>> m_toRequest;
    QMap<QByteArray, QList<double>> m_requestToPaint;
};

} // namespace bench::firstlookup
