#pragma once

#include "BenchSupport.h"
#include "InProcessBench.h"
#include "catalogue/ServiceTree.h"
#include "platform/Clock.h"

#include <QString>

#include <functional>
#include <memory>

namespace bench {
class RecordingDialogs;
}

// What the service list benchmarks share: a generated service database, a real service tree
// offscreen, and a clean end when a measurement cannot be made.
namespace listsbench {

inline constexpr int ServiceCount = 20000;

// A service database of ServiceCount services: 40 folders of 5 subfolders of 100 services,
// some folders expanded, every service with its added date, half with an updated date, one in
// ten by POST, one in twenty with a hot key. The same on every run.
std::unique_ptr<ServiceNode> generateDatabase();

// A real tree, offscreen, whose dialogs are recorded; a round must show none. Hidden, it is
// the service database as the program loads it at start-up, with the services manager closed.
class Tree {
public:
    explicit Tree(bool shown = false);
    ~Tree();
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    TServiceTree& tree() { return *m_tree; }
    // Fails the benchmark when a dialog was shown since the tree was made.
    void checkNoDialogs() const;

private:
    std::unique_ptr<bench::RecordingDialogs> m_dialogs;
    SystemClock m_clock;
    std::unique_ptr<TServiceTree> m_tree;
};

// Puts copies of the nodes under parent into the tree, as its top level.
void fillTree(TServiceTree& tree, const ServiceNode& parent);

// Services and folders in the tree, counted through every level.
int countServices(const ServiceNode& parent);

using bench::elapsedMs;
using bench::fail;
using bench::settle;

// The whole load benchmark: writes the generated database to a file in scratch, then times
// LoadList of it, into a shown and into a hidden tree, against baseline(path), and prints the
// figures and the ratio line for name.
void compareLoad(const QString& scratch, const char* name, double goal,
                 const std::function<double(const QString& path)>& baseline);

} // namespace listsbench
