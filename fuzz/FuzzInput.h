#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// Fuzz input as text: after the first byte, the bytes as UTF-8 when that byte is even, else as
// UTF-16, so that lone surrogates and other odd code units reach the readers too.
inline QString fuzzText(const uint8_t* data, size_t size) {
    if (size == 0)
        return {};
    const auto* rest = reinterpret_cast<const char*>(data + 1);
    const qsizetype restSize = qsizetype(size - 1);
    if (data[0] % 2 == 0)
        return QString::fromUtf8(rest, restSize);
    QString text(restSize / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t(uint8_t(rest[2 * i]) | uint8_t(rest[2 * i + 1]) << 8));
    return text;
}
