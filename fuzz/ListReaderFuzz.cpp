// The service list reader on arbitrary bytes, into a tree with folders and into one without. A
// document the reader refuses as XML must add nothing and report no element's problem.
#include "catalogue/ServiceListFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView document(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const bool allowFolders : {true, false}) {
        ServiceNode into;
        const ServiceListReadResult result = ReadServiceList(
            document, into, ServiceListReadOptions{allowFolders, QDate(2026, 1, 1)});
        const bool refused = result.status == ServiceListStatus::NotWellFormed ||
                             result.status == ServiceListStatus::NoRootElement;
        if (refused && (!into.children.empty() || !result.problems.empty()))
            std::abort();
    }
    return 0;
}
