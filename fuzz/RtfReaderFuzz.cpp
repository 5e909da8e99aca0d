// The RTF reader on arbitrary bytes: whatever starts as RTF gives a document, anything else an
// error, and neither a document nor an error may be missing.
#include "richtext/RtfReader.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const RtfReadResult result = RtfReader::read(bytes);
    if (result.ok() != RtfReader::isRtf(bytes) || result.ok() == !result.error.isEmpty())
        std::abort();
    // Also as the body of a document, so that the input needs no header of its own to be read.
    QByteArray wrapped("{\\rtf1\\ansi ");
    wrapped.append(bytes);
    if (!RtfReader::read(wrapped).ok())
        std::abort();
    return 0;
}
