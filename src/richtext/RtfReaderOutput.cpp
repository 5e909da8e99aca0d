#include "richtext/RtfReaderOutput.h"

#include "platform/Codepage.h"

#include <QTextBlockFormat>
#include <QTextDocument>
#include <QTextList>

namespace rtf {

RtfReaderOutput::RtfReaderOutput(QTextDocument& document)
    : m_cursor(&document) {}

void RtfReaderOutput::setFormat(const QTextCharFormat& format) {
    if (format == m_format)
        return;
    // A surrogate pair may be split by a change of format; its first half waits for the second.
    const char16_t waiting = m_highSurrogate;
    m_highSurrogate = 0;
    flush();
    m_highSurrogate = waiting;
    m_format = format;
}

void RtfReaderOutput::appendText(QStringView text) {
    flushBytes();
    flushSurrogate();
    m_pending.append(text);
}

void RtfReaderOutput::appendChar(char16_t unit) {
    flushBytes();
    flushSurrogate();
    m_pending.append(QChar(unit));
}

void RtfReaderOutput::appendUnicodeUnit(char16_t unit) {
    flushBytes();
    if (QChar::isHighSurrogate(unit)) {
        flushSurrogate();
        m_highSurrogate = unit;
        return;
    }
    if (QChar::isLowSurrogate(unit)) {
        if (m_highSurrogate) {
            m_pending.append(QChar(m_highSurrogate));
            m_pending.append(QChar(unit));
            m_highSurrogate = 0;
        } else {
            m_pending.append(QChar::ReplacementCharacter);
        }
        return;
    }
    flushSurrogate();
    m_pending.append(QChar(unit));
}

void RtfReaderOutput::appendCodepageByte(char byte, const Codepage* codepage) {
    flushSurrogate();
    if (codepage != m_bytesCodepage)
        flushBytes();
    m_bytesCodepage = codepage;
    m_bytes.append(byte);
}

void RtfReaderOutput::flushBytes() {
    if (m_bytes.isEmpty())
        return;
    if (m_bytesCodepage)
        m_pending.append(m_bytesCodepage->toUnicode(m_bytes));
    else
        m_pending.append(QString::fromLatin1(m_bytes));
    m_bytes.clear();
}

void RtfReaderOutput::flushSurrogate() {
    if (!m_highSurrogate)
        return;
    m_pending.append(QChar::ReplacementCharacter);
    m_highSurrogate = 0;
}

void RtfReaderOutput::flush() {
    flushBytes();
    flushSurrogate();
    if (m_pending.isEmpty())
        return;
    m_cursor.insertText(m_pending, m_format);
    m_pending.clear();
    m_paragraphHasText = true;
}

void RtfReaderOutput::applyParagraph(const ParaState& para) {
    QTextBlockFormat block;
    block.setAlignment(para.alignment);
    m_cursor.setBlockFormat(block);
    if (para.list == QTextListFormat::ListStyleUndefined) {
        m_list = nullptr;
        return;
    }
    if (m_list && m_list->format().style() == para.list) {
        m_list->add(m_cursor.block());
        return;
    }
    QTextListFormat list;
    list.setStyle(para.list);
    list.setIndent(1);
    m_list = m_cursor.createList(list);
}

void RtfReaderOutput::endParagraph(const ParaState& para) {
    flush();
    applyParagraph(para);
    // The next paragraph starts plain; its own formatting is applied when it ends.
    m_cursor.insertBlock(QTextBlockFormat(), m_format);
    m_paragraphEnded = true;
    m_paragraphHasText = false;
}

void RtfReaderOutput::finish(const ParaState& para) {
    flush();
    if (m_paragraphEnded && !m_paragraphHasText) {
        m_cursor.deletePreviousChar();
        return;
    }
    applyParagraph(para);
}

} // namespace rtf
