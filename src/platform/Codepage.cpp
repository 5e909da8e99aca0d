#include "platform/Codepage.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cerrno>
#include <clocale>
#include <iconv.h>
#include <langinfo.h>

namespace {

bool isUtf8Name(const QString& name) {
    const QString n = name.toUpper().remove(QLatin1Char('-')).remove(QLatin1Char('_'));
    return n == QLatin1String("UTF8");
}

// iconv converts in one go; an unconvertible input unit is replaced by `replacement` and skipped.
QByteArray convert(const char* to, const char* from, const QByteArray& input, int unitSize,
                   const QByteArray& replacement) {
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return {};
    QByteArray out;
    out.resize(input.size() * 4 + 16);
    char* in = const_cast<char*>(input.constData());
    size_t inLeft = size_t(input.size());
    char* dst = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &dst, &outLeft) != size_t(-1))
            break;
        if (errno == E2BIG) {
            const qsizetype used = dst - out.data();
            out.resize(out.size() * 2);
            dst = out.data() + used;
            outLeft = size_t(out.size() - used);
        } else if (errno == EILSEQ || errno == EINVAL) {
            const size_t skip = qMin(size_t(unitSize), inLeft);
            in += skip;
            inLeft -= skip;
            if (outLeft < size_t(replacement.size()) + 1) {
                const qsizetype used = dst - out.data();
                out.resize(out.size() * 2 + replacement.size());
                dst = out.data() + used;
                outLeft = size_t(out.size() - used);
            }
            memcpy(dst, replacement.constData(), size_t(replacement.size()));
            dst += replacement.size();
            outLeft -= size_t(replacement.size());
        } else {
            break;
        }
    }
    iconv_close(cd);
    out.resize(dst - out.data());
    return out;
}

} // namespace

IconvCodepage::IconvCodepage(const QString& name)
    : m_name(name) {
    m_utf8 = isUtf8Name(name);
    if (m_utf8) {
        m_valid = true;
        return;
    }
    iconv_t cd = iconv_open(name.toLatin1().constData(), "UTF-32LE");
    m_valid = cd != iconv_t(-1);
    if (m_valid)
        iconv_close(cd);
}

QByteArray IconvCodepage::fromUnicode(const QString& text) const {
    if (m_utf8 || !m_valid) {
        // Lone surrogates cannot be written in UTF-8 either.
        QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
        QByteArray out = encoder(text);
        return out;
    }
    // UTF-32 input lets one unconvertible character be skipped as one 4-byte unit.
    const QList<uint> ucs4 = text.toUcs4();
    QByteArray input(reinterpret_cast<const char*>(ucs4.constData()),
                     qsizetype(ucs4.size() * sizeof(uint)));
    return convert(m_name.toLatin1().constData(), "UTF-32LE", input, 4, QByteArrayLiteral("?"));
}

QString IconvCodepage::toUnicode(const QByteArray& bytes) const {
    if (m_utf8 || !m_valid) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder(bytes);
        if (!decoder.hasError())
            return text;
    } else {
        iconv_t cd = iconv_open("UTF-8", m_name.toLatin1().constData());
        if (cd != iconv_t(-1)) {
            iconv_close(cd);
            // A marker byte sequence that cannot occur in valid output flags a failure.
            const QByteArray marker = QByteArrayLiteral("\xff");
            const QByteArray utf8 =
                convert("UTF-8", m_name.toLatin1().constData(), bytes, 1, marker);
            if (!utf8.contains('\xff'))
                return QString::fromUtf8(utf8);
        }
    }
    const QByteArray utf8 = convert("UTF-8", "WINDOWS-1252", bytes, 1, QByteArrayLiteral("?"));
    return QString::fromUtf8(utf8);
}

std::unique_ptr<Codepage> makeSystemCodepage() {
    QString name = qEnvironmentVariable("VORLIX_CODEPAGE");
    if (name.isEmpty()) {
        // nl_langinfo reports the locale's code set only after setlocale has taken the
        // environment's locale; restore what the caller had.
        const char* old = std::setlocale(LC_CTYPE, nullptr);
        const std::string saved = old ? old : "C";
        std::setlocale(LC_CTYPE, "");
        name = QString::fromLatin1(nl_langinfo(CODESET));
        std::setlocale(LC_CTYPE, saved.c_str());
        // The plain C locale reports ASCII; treat it as UTF-8 as Qt does.
        if (name.isEmpty() || name == QLatin1String("ANSI_X3.4-1968"))
            name = QStringLiteral("UTF-8");
    }
    auto codepage = std::make_unique<IconvCodepage>(name);
    if (!codepage->isValid())
        return std::make_unique<IconvCodepage>(QStringLiteral("UTF-8"));
    return codepage;
}

std::unique_ptr<Codepage> makeCodepage(const QByteArray& name) {
    const QByteArray trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return nullptr;
    auto codepage = std::make_unique<IconvCodepage>(QString::fromLatin1(trimmed));
    if (!codepage->isValid())
        return nullptr;
    return codepage;
}

std::unique_ptr<Codepage> IconvCodepage::named(const QByteArray& name) const {
    return makeCodepage(name);
}
