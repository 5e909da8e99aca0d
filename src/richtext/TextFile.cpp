/*
 * Loads bytes as a document: RTF through the RTF reader, anything else as decoded plain text.
 */
#include "richtext/TextFile.h"

#include "platform/Codepage.h"

#include <QTextDocument>

RtfReadResult readTextFile(QByteArrayView bytes, const Codepage& codepage) {
    if (RtfReader::isRtf(bytes))
        return RtfReader::read(bytes);
    QString text = codepage.toUnicode(bytes.toByteArray());
    // CR LF goes first; otherwise the lone-CR pass would turn each one into two line ends.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    RtfReadResult result;
    result.document = std::make_unique<QTextDocument>();
    result.document->setPlainText(text);
    result.document->setModified(false);
    return result;
}
