/*
 * Converts between Unicode text and a named character set through iconv, with UTF-8 handled by
 * Qt's own codecs. IconvCodepage keeps one converter into its set open for its life and serializes
 * use of it with a mutex, while reading opens fresh converters on each call. makeCodepage hands
 * out shared code pages from a bounded, locked cache, which named() and knownCharsets both use;
 * makeSystemCodepage takes the set from an environment variable or the locale. Unknown names fall
 * back to UTF-8, and bytes that cannot be decoded are read as Windows-1252.
 */
#include "platform/Codepage.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QVarLengthArray>

#include <cerrno>
#include <clocale>
#include <iconv.h>
#include <langinfo.h>
#include <map>

namespace {

// Case, '-' and '_' are ignored, so "utf-8", "UTF_8" and "Utf8" all count as UTF-8.
bool isUtf8Name(const QString& name) {
    const QString n = name.toUpper().remove(QLatin1Char('-')).remove(QLatin1Char('_'));
    return n == QLatin1String("UTF8");
}

// iconv converts in one go; an unconvertible input unit is replaced by `replacement` and skipped.
QByteArray convertWith(iconv_t cd, const char* input, qsizetype inputSize, int unitSize,
                       const QByteArray& replacement) {
    // The first guess allows four output bytes per input unit plus slack: 40 bytes of UTF-32 (ten
    // characters, unitSize 4) get 56 bytes; on E2BIG the buffer doubles and keeps what was already
    // written.
    QByteArray out;
    out.resize(inputSize * 4 / unitSize + 16);
    char* in = const_cast<char*>(input);
    size_t inLeft = size_t(inputSize);
    char* dst = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        // A result other than -1 means iconv consumed all the input.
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
            // Any other error stops the conversion, and the output keeps what was converted so
            // far.
            break;
        }
    }
    // The buffer is cut to the bytes actually written.
    out.resize(dst - out.data());
    return out;
}

QByteArray convert(const char* to, const char* from, const QByteArray& input, int unitSize,
                   const QByteArray& replacement) {
    // A pair of names iconv does not know yields an empty result, not an error.
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return {};
    QByteArray out = convertWith(cd, input.constData(), input.size(), unitSize, replacement);
    iconv_close(cd);
    return out;
}

} // namespace

IconvCodepage::IconvCodepage(const QString& name)
    : m_name(name) {
    m_utf8 = isUtf8Name(name);
    // UTF-8 never opens a converter, so m_encoder stays null and the destructor has nothing to
    // close.
    if (m_utf8) {
        m_valid = true;
        return;
    }
    // An unknown name leaves the encoder null and m_valid false.
    iconv_t cd = iconv_open(name.toLatin1().constData(), "UTF-32LE");
    m_valid = cd != iconv_t(-1);
    if (m_valid)
        m_encoder = cd;
}

IconvCodepage::~IconvCodepage() {
    if (m_encoder)
        iconv_close(static_cast<iconv_t>(m_encoder));
}

QByteArray IconvCodepage::fromUnicode(const QString& text) const {
    // UTF-8 and unknown sets both go through Qt's stateless UTF-8 encoder.
    if (m_utf8 || !m_valid) {
        // Lone surrogates cannot be written in UTF-8 either.
        QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
        QByteArray out = encoder(text);
        return out;
    }
    // UTF-32 input lets one unconvertible character be skipped as one 4-byte unit; a term fits
    // on the stack. A surrogate without its partner is no character and becomes U+FFFD.
    QVarLengthArray<char32_t, 256> ucs4;
    ucs4.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // A pair is joined only when a low half follows the high half; a lone high surrogate at
        // the end of the text becomes U+FFFD.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ucs4.append(QChar::surrogateToUcs4(c, text.at(i + 1).unicode()));
            ++i;
        } else {
            ucs4.append(QChar::isSurrogate(c) ? char32_t(0xFFFD) : char32_t(c));
        }
    }
    const auto* input = reinterpret_cast<const char*>(ucs4.constData());
    const qsizetype inputSize = ucs4.size() * qsizetype(sizeof(char32_t));
    // The lock covers the reset, the conversion and the final flush, because all three act on the
    // converter's shift state.
    const std::lock_guard<std::mutex> lock(m_encodeLock);
    auto cd = static_cast<iconv_t>(m_encoder);
    // Back to the initial state, whatever a previous call left behind.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    QByteArray out = convertWith(cd, input, inputSize, 4, QByteArrayLiteral("?"));
    // Stateful sets (ISO-2022-JP...) return to their initial shift state at the end.
    char tail[16];
    char* dst = tail;
    size_t left = sizeof tail;
    // With null input iconv writes any bytes that return to the initial shift state; if they do
    // not fit in the buffer nothing is appended.
    if (iconv(cd, nullptr, nullptr, &dst, &left) != size_t(-1))
        out.append(tail, dst - tail);
    return out;
}

QString IconvCodepage::toUnicode(const QByteArray& bytes) const {
    if (m_utf8 || !m_valid) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder(bytes);
        // Input that is not valid UTF-8 falls through to the Windows-1252 reading below.
        if (!decoder.hasError())
            return text;
    } else {
        // A trial open checks the name against iconv; convert then opens its own converter, so
        // each call opens two.
        iconv_t cd = iconv_open("UTF-8", m_name.toLatin1().constData());
        if (cd != iconv_t(-1)) {
            iconv_close(cd);
            // A marker byte sequence that cannot occur in valid output flags a failure.
            const QByteArray marker = QByteArrayLiteral("\xff");
            const QByteArray utf8 =
                convert("UTF-8", m_name.toLatin1().constData(), bytes, 1, marker);
            // A single unreadable byte discards the whole result, and the full input is read as
            // Windows-1252 instead.
            if (!utf8.contains('\xff'))
                return QString::fromUtf8(utf8);
        }
    }
    // Each byte iconv cannot read as Windows-1252 becomes "?"; if iconv does not know that set,
    // the result is empty.
    const QByteArray utf8 = convert("UTF-8", "WINDOWS-1252", bytes, 1, QByteArrayLiteral("?"));
    return QString::fromUtf8(utf8);
}

std::unique_ptr<Codepage> makeSystemCodepage() {
    // The environment variable overrides the locale; a set it names that iconv does not know ends
    // in the UTF-8 fallback below.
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
    // An unknown set from either source becomes UTF-8 rather than a code page that cannot convert.
    if (!codepage->isValid())
        return std::make_unique<IconvCodepage>(QStringLiteral("UTF-8"));
    return codepage;
}

std::shared_ptr<const Codepage> makeCodepage(const QByteArray& name) {
    const QByteArray trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return nullptr;
    // A list names a handful of sets; a bound keeps odd input from growing the cache.
    constexpr size_t MaxKept = 64;
    static std::mutex lock;
    static std::map<QByteArray, std::shared_ptr<const Codepage>> kept;
    const std::lock_guard<std::mutex> guard(lock);
    // Unknown names are cached too, as null, so a repeated lookup of a bad name does not open
    // iconv again. Keys are the trimmed bytes as given, so "UTF-8" and "utf-8" are separate
    // entries.
    if (const auto found = kept.find(trimmed); found != kept.end())
        return found->second;
    auto made = std::make_shared<IconvCodepage>(QString::fromLatin1(trimmed));
    std::shared_ptr<const Codepage> codepage = made->isValid() ? std::move(made) : nullptr;
    // Once the cache is full, new names are still made and returned, just not kept.
    if (kept.size() < MaxKept)
        kept.emplace(trimmed, codepage);
    return codepage;
}

std::shared_ptr<const Codepage> IconvCodepage::named(const QByteArray& name) const {
    return makeCodepage(name);
}

QStringList knownCharsets() {
    static const char* const candidates[] = {
        "UTF-8",        "windows-1250", "windows-1251", "windows-1252", "windows-1253",
        "windows-1254", "windows-1255", "windows-1256", "windows-1257", "windows-1258",
        "ISO-8859-1",   "ISO-8859-2",   "ISO-8859-3",   "ISO-8859-4",   "ISO-8859-5",
        "ISO-8859-6",   "ISO-8859-7",   "ISO-8859-8",   "ISO-8859-9",   "ISO-8859-13",
        "ISO-8859-15",  "KOI8-R",       "KOI8-U",       "Shift_JIS",    "EUC-JP",
        "ISO-2022-JP",  "EUC-KR",       "GBK",          "GB18030",      "Big5",
        "TIS-620",      "IBM866",
    };
    QStringList known;
    // Checking each candidate through makeCodepage also leaves it in the cache while the cache has
    // room.
    for (const char* name : candidates)
        if (makeCodepage(QByteArray(name)))
            known.append(QLatin1String(name));
    return known;
}
