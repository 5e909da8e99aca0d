// The node stream reader (the payload of a drag between service trees) on arbitrary bytes; what
// it accepts must encode again to the same nodes.
#include "catalogue/ServiceTreeStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray stream(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto nodes = ServiceTreeStream::decode(stream);
    if (!nodes)
        return 0;
    std::vector<const ServiceNode*> top;
    for (const auto& node : *nodes)
        top.push_back(node.get());
    const QByteArray again = ServiceTreeStream::encode(top);
    const auto reread = ServiceTreeStream::decode(again);
    if (!reread || reread->size() != nodes->size())
        std::abort();
    std::vector<const ServiceNode*> rereadTop;
    for (const auto& node : *reread)
        rereadTop.push_back(node.get());
    if (ServiceTreeStream::encode(rereadTop) != again)
        std::abort();
    return 0;
}
