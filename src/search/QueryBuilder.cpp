#include "search/QueryBuilder.h"

#include "platform/Codepage.h"

#include <QVarLengthArray>

#include <array>
#include <cstring>

namespace {

// Output width of each byte: 1 for a byte kept as it is or written as "+", 3 for "%XX".
constexpr std::array<unsigned char, 256> makeWidths() {
    std::array<unsigned char, 256> widths{};
    for (int b = 0; b < 256; ++b) {
        const bool kept = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
                          (b >= '0' && b <= '9') || b == '!' || b == '$' || b == '\'' || b == '(' ||
                          b == ')' || b == '*' || b == '-' || b == '.' || b == '@' || b == '_' ||
                          b == ' ';
        widths[size_t(b)] = kept ? 1 : 3;
    }
    return widths;
}
constexpr std::array<unsigned char, 256> kWidths = makeWidths();
constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";

qsizetype encodedSize(const unsigned char* bytes, qsizetype count) {
    qsizetype size = 0;
    for (qsizetype i = 0; i < count; ++i)
        size += kWidths[bytes[i]];
    return size;
}

char16_t* encodeInto(char16_t* out, const unsigned char* bytes, qsizetype count) {
    for (qsizetype i = 0; i < count; ++i) {
        const unsigned char b = bytes[i];
        if (kWidths[b] == 1) {
            *out++ = b == ' ' ? u'+' : char16_t(b);
        } else {
            out[0] = u'%';
            out[1] = kHexDigits[b >> 4];
            out[2] = kHexDigits[b & 0xF];
            out += 3;
        }
    }
    return out;
}

// The bytes that take part in the encoding: everything before the first zero byte.
qsizetype termLength(const QByteArray& bytes) {
    const void* zero = std::memchr(bytes.constData(), 0, size_t(bytes.size()));
    return zero ? static_cast<const char*>(zero) - bytes.constData() : bytes.size();
}

bool isAscii(const QString& text) {
    const auto* p = reinterpret_cast<const char16_t*>(text.utf16());
    const char16_t* end = p + text.size();
    char16_t any = 0;
    for (; p != end; ++p)
        any |= *p;
    return any < 0x80;
}

void copyChars(char16_t*& out, const char16_t* from, qsizetype count) {
    std::memcpy(out, from, size_t(count) * sizeof(char16_t));
    out += count;
}

} // namespace

QString EncodeQueryTerm(const QByteArray& bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype count = termLength(bytes);
    QString encoded(encodedSize(data, count), Qt::Uninitialized);
    encodeInto(reinterpret_cast<char16_t*>(encoded.data()), data, count);
    return encoded;
}

QString BuildQueryUrl(const QString& queryTemplate, const QString& term, const Codepage& codepage) {
    if (queryTemplate.isEmpty())
        return {};
    // Plain ASCII passes unchanged through every code page a list can be written in, so only a
    // template with other characters needs the trip through the code page.
    const QString pattern = isAscii(queryTemplate)
                                ? queryTemplate
                                : codepage.toUnicode(codepage.fromUnicode(queryTemplate));

    const auto* in = reinterpret_cast<const char16_t*>(pattern.utf16());
    const qsizetype inSize = pattern.size();
    QVarLengthArray<qsizetype, 8> markers;
    for (qsizetype i = 0; i + 1 < inSize; ++i) {
        if (in[i] == u'$' && in[i + 1] == u's') {
            markers.append(i);
            ++i;
        }
    }
    if (markers.isEmpty())
        return pattern;

    const QByteArray bytes = codepage.fromUnicode(term);
    const auto* termBytes = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype termCount = termLength(bytes);
    const qsizetype termSize = encodedSize(termBytes, termCount);

    QString result(inSize + markers.size() * (termSize - 2), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(result.data());
    const char16_t* firstCopy = nullptr;
    qsizetype from = 0;
    for (const qsizetype at : markers) {
        copyChars(out, in + from, at - from);
        if (firstCopy) {
            copyChars(out, firstCopy, termSize);
        } else {
            firstCopy = out;
            out = encodeInto(out, termBytes, termCount);
        }
        from = at + 2;
    }
    copyChars(out, in + from, inSize - from);
    return result;
}

bool IsUrl(const QString& text) {
    return text.contains(QLatin1String("://"));
}
