#include "search/QueryBuilder.h"

#include "platform/Codepage.h"

#include <QVarLengthArray>

#include <array>
#include <cstring>
#include <iterator>
#include <memory>

namespace {

constexpr bool isKept(int b) {
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '!' ||
           b == '$' || b == '\'' || b == '(' || b == ')' || b == '*' || b == '-' || b == '.' ||
           b == '@' || b == '_';
}

// The encoding of each byte, padded to four characters so that every byte is written with one
// eight-byte copy; `width` says how many of them count.
struct ByteCode {
    char16_t chars[4];
    unsigned char width;
};

constexpr std::array<ByteCode, 256> makeByteCodes() {
    constexpr char16_t hex[] = u"0123456789ABCDEF";
    std::array<ByteCode, 256> codes{};
    for (int b = 0; b < 256; ++b) {
        if (b == ' ')
            codes[size_t(b)] = {{u'+', 0, 0, 0}, 1};
        else if (isKept(b))
            codes[size_t(b)] = {{char16_t(b), 0, 0, 0}, 1};
        else
            codes[size_t(b)] = {{u'%', hex[b >> 4], hex[b & 0xF], 0}, 3};
    }
    return codes;
}
constexpr std::array<ByteCode, 256> kByteCodes = makeByteCodes();

// Encodes the bytes up to the first zero byte into out, which has room for three characters per
// byte and three more for the eight-byte copies to spill into. Returns the end of the encoding.
char16_t* encodeTerm(const QByteArray& bytes, char16_t* out) {
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0)
            break;
        std::memcpy(out, kByteCodes[b].chars, sizeof kByteCodes[b].chars);
        out += kByteCodes[b].width;
    }
    return out;
}

// Room for the encoding of a term: on the stack for every term a person types.
class TermBuffer {
public:
    explicit TermBuffer(qsizetype bytes) {
        const qsizetype needed = bytes * 3 + 3;
        if (needed > qsizetype(std::size(m_local))) {
            m_heap = std::make_unique<char16_t[]>(size_t(needed));
            m_data = m_heap.get();
        }
    }
    char16_t* data() { return m_data; }

private:
    char16_t m_local[3 * 256 + 3];
    std::unique_ptr<char16_t[]> m_heap;
    char16_t* m_data = m_local;
};

bool isAscii(const QString& text) {
    // Four characters at a time: templates are long enough for this to matter.
    constexpr quint64 kNonAscii = 0xFF80FF80FF80FF80ull;
    const QChar* p = text.constData();
    qsizetype left = text.size();
    quint64 any = 0;
    for (; left >= 4; p += 4, left -= 4) {
        quint64 block;
        std::memcpy(&block, p, sizeof block);
        any |= block;
    }
    for (; left > 0; ++p, --left)
        any |= p->unicode();
    return (any & kNonAscii) == 0;
}

using Markers = QVarLengthArray<qsizetype, 8>;

// Positions of every "$s", left to right and without overlaps. Blocks of four characters without
// a "$" are skipped in one step.
void findMarkers(const char16_t* text, qsizetype size, Markers& markers) {
    constexpr quint64 kDollars = 0x0024002400240024ull;
    constexpr quint64 kOnes = 0x0001000100010001ull;
    constexpr quint64 kHighs = 0x8000800080008000ull;
    qsizetype i = 0;
    while (i + 1 < size) {
        if (i + 4 <= size) {
            quint64 block;
            std::memcpy(&block, text + i, sizeof block);
            const quint64 x = block ^ kDollars;
            if (((x - kOnes) & ~x & kHighs) == 0) {
                i += 4;
                continue;
            }
        }
        if (text[i] == u'$' && text[i + 1] == u's') {
            markers.append(i);
            i += 2;
        } else {
            ++i;
        }
    }
}

void copyChars(char16_t*& out, const char16_t* from, qsizetype count) {
    std::memcpy(out, from, size_t(count) * sizeof(char16_t));
    out += count;
}

} // namespace

QString EncodeQueryTerm(const QByteArray& bytes) {
    TermBuffer buffer(bytes.size());
    const char16_t* end = encodeTerm(bytes, buffer.data());
    return QString(reinterpret_cast<const QChar*>(buffer.data()), end - buffer.data());
}

QString BuildQueryUrl(const QString& queryTemplate, const QString& term, const Codepage& codepage) {
    if (queryTemplate.isEmpty())
        return {};
    // Plain ASCII passes unchanged through every code page a list can be written in, so only a
    // template with other characters needs the trip through the code page.
    const QString pattern = isAscii(queryTemplate)
                                ? queryTemplate
                                : codepage.toUnicode(codepage.fromUnicode(queryTemplate));

    const auto* in = reinterpret_cast<const char16_t*>(pattern.constData());
    const qsizetype inSize = pattern.size();
    Markers markers;
    findMarkers(in, inSize, markers);
    if (markers.isEmpty())
        return pattern;

    const QByteArray bytes = codepage.fromUnicode(term);
    TermBuffer encoded(bytes.size());
    const qsizetype termSize = encodeTerm(bytes, encoded.data()) - encoded.data();

    QString result(inSize + markers.size() * (termSize - 2), Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(result.data());
    qsizetype from = 0;
    for (const qsizetype at : markers) {
        copyChars(out, in + from, at - from);
        copyChars(out, encoded.data(), termSize);
        from = at + 2;
    }
    copyChars(out, in + from, inSize - from);
    return result;
}

QString BuildQueryUrl(const QString& queryTemplate, const QString& term, const QString& charset,
                      const Codepage& codepage) {
    if (charset.isEmpty())
        return BuildQueryUrl(queryTemplate, term, codepage);
    return BuildQueryUrl(queryTemplate, term, ServiceCodepage(charset, codepage).get());
}

bool IsUrl(const QString& text) {
    return text.contains(QLatin1String("://"));
}

QByteArray PostBody(const QString& text, const Codepage& codepage) {
    QByteArray body;
    body.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c <= 0xFF) {
            body.append(char(c));
            continue;
        }
        const qsizetype length =
            QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2
                                                                                                : 1;
        body.append(EncodeQueryTerm(codepage.fromUnicode(text.mid(i, length))).toLatin1());
        i += length - 1;
    }
    return body;
}

LookupRequest GetRequest(const QString& address) {
    LookupRequest request;
    request.url = address;
    return request;
}

LookupRequest PostRequest(const QString& address, const Codepage& codepage) {
    const qsizetype question = address.indexOf(QLatin1Char('?'));
    if (question < 0)
        return GetRequest(address);
    LookupRequest request;
    request.url = address.left(question);
    request.postData = PostBody(address.mid(question + 1), codepage);
    request.headers = QString::fromLatin1(kPostHeaders);
    request.isPost = true;
    return request;
}
