#pragma once

#include <QString>

#include <functional>

// What the benchmarks that measure our code in this process share: an offscreen application
// with HOME and the XDG folders of its own, a scratch folder, and the clean end that
// bench::fail asks for.
namespace bench {

// Makes the offscreen application, runs body with a scratch folder for its files, and returns
// the exit code: 0, or 2 after a failure was reported.
int runInProcess(int argc, char** argv, const std::function<void(const QString& scratch)>& body);

// Lets the windows catch up with everything the last calls scheduled (layout, enabling rules).
void settle();

// How long work takes, in milliseconds.
double elapsedMs(const std::function<void()>& work);

} // namespace bench
