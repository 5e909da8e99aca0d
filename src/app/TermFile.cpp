#include "app/TermFile.h"

#include "platform/Codepage.h"

#include <QFile>
#include <QSaveFile>

namespace TermFile {

QStringList parse(const QByteArray& bytes, const Codepage& codepage) {
    qsizetype end = bytes.indexOf('\0');
    if (end < 0)
        end = bytes.size();
    // Decoding the whole text at once is far quicker than line by line; CR and LF are the same
    // bytes in every code page we read.
    const QString text = codepage.toUnicode(QByteArray::fromRawData(bytes.constData(), end));
    const qsizetype size = text.size();
    const QChar* data = text.constData();
    // Count the lines first: a list of a million terms grown step by step would keep a third
    // of its room unused.
    qsizetype lines = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i].unicode();
        if (c == u'\n' || (c == u'\r' && (i + 1 == size || data[i + 1] != u'\n')))
            ++lines;
    }
    QStringList terms;
    terms.reserve(lines + 1);
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i].unicode();
        if (c != u'\r' && c != u'\n')
            continue;
        terms.append(QString(data + start, i - start));
        if (c == u'\r' && i + 1 < size && data[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        terms.append(QString(data + start, size - start));
    return terms;
}

QByteArray serialize(const QStringList& terms, const Codepage& codepage) {
    QString text;
    qsizetype length = 0;
    for (const QString& term : terms)
        length += term.size() + 2;
    text.reserve(length);
    for (const QString& term : terms) {
        text += term;
        text += QLatin1String("\r\n");
    }
    return codepage.fromUnicode(text);
}

bool read(const QString& path, const Codepage& codepage, QStringList* terms, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return false;
    }
    *terms = parse(bytes, codepage);
    return true;
}

bool write(const QString& path, const QStringList& terms, const Codepage& codepage,
           QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    const QByteArray bytes = serialize(terms, codepage);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace TermFile
