/*
 * Gathers the parser's text into runs and inserts each run into the QTextDocument through one
 * cursor, in the format set last. Code-page bytes collect in m_bytes, a high surrogate waits in
 * m_highSurrogate, and cell ends wait as a count. Each of these is turned into m_pending text
 * before anything else is appended, so the order of the input is kept. setFormat and the paragraph
 * ends call flush, which inserts m_pending with m_format. applyParagraph gives the current block
 * its alignment and its list, looked up by list and level in m_lists, and finish writes what is
 * left.
 */
#include "richtext/RtfReaderOutput.h"

#include "platform/Codepage.h"

#include <QTextBlockFormat>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>

namespace rtf {

RtfReaderOutput::RtfReaderOutput(QTextDocument& document)
    : m_cursor(&document) {}

void RtfReaderOutput::setFormat(const QTextCharFormat& format) {
    // An equal format returns at once, so neighbouring text of one format keeps gathering into a
    // single insertion.
    if (format == m_format)
        return;
    // A surrogate pair may be split by a change of format; its first half waits for the second,
    // and goes out in its own format should none follow.
    const char16_t waiting = m_highSurrogate;
    // Cleared before flush, which would otherwise turn the waiting half into a replacement mark;
    // it is restored afterwards.
    m_highSurrogate = 0;
    flush();
    if (waiting) {
        m_highSurrogate = waiting;
        // Only the first change records a format: after several changes the half still belongs to
        // the format it was read in.
        if (!m_surrogateCarried) {
            m_surrogateFormat = m_format;
            m_surrogateCarried = true;
        }
    }
    m_format = format;
}

void RtfReaderOutput::endCell() {
    flushBytes();
    flushSurrogate();
    // Cells are counted, not written: flushCells turns them into tabs only when more text arrives,
    // and endRow resets the count. For example, "a\cell b\cell\row" gives "a", then one tab before
    // "b", and the last cell adds nothing.
    ++m_pendingCells;
}

void RtfReaderOutput::flushCells() {
    for (; m_pendingCells > 0; --m_pendingCells)
        m_pending.append(u'\t');
}

void RtfReaderOutput::appendText(QStringView text) {
    flushBytes();
    flushSurrogate();
    flushCells();
    m_pending.append(text);
}

void RtfReaderOutput::appendChar(char16_t unit) {
    flushBytes();
    flushSurrogate();
    flushCells();
    m_pending.append(QChar(unit));
}

void RtfReaderOutput::appendUnicodeUnit(char16_t unit) {
    // A low half that completes the waiting high one goes straight into m_pending. It does so even
    // after a format change between the halves, and the pair then takes the new format.
    if (QChar::isLowSurrogate(unit) && m_highSurrogate) {
        m_pending.append(QChar(m_highSurrogate));
        m_pending.append(QChar(unit));
        m_highSurrogate = 0;
        m_surrogateCarried = false;
        return;
    }
    flushBytes();
    flushSurrogate();
    flushCells();
    // A high half waits for its partner, and a lone low half becomes U+FFFD.
    if (QChar::isHighSurrogate(unit))
        m_highSurrogate = unit;
    else
        m_pending.append(QChar::isLowSurrogate(unit) ? QChar(QChar::ReplacementCharacter)
                                                     : QChar(unit));
}

void RtfReaderOutput::appendCodepageByte(char byte, const Codepage* codepage) {
    flushSurrogate();
    flushCells();
    // A different code page first decodes the bytes gathered so far with their own page, so each
    // run of one page is decoded whole.
    if (codepage != m_bytesCodepage)
        flushBytes();
    m_bytesCodepage = codepage;
    m_bytes.append(byte);
}

void RtfReaderOutput::flushBytes() {
    if (m_bytes.isEmpty())
        return;
    // With no code page each byte is taken as one Latin-1 character.
    if (m_bytesCodepage)
        m_pending.append(m_bytesCodepage->toUnicode(m_bytes));
    else
        m_pending.append(QString::fromLatin1(m_bytes));
    m_bytes.clear();
}

void RtfReaderOutput::flushSurrogate() {
    if (!m_highSurrogate)
        return;
    m_highSurrogate = 0;
    // Not carried: the half was read in the current format, so its mark joins m_pending.
    if (!m_surrogateCarried) {
        m_pending.append(QChar::ReplacementCharacter);
        return;
    }
    // Nothing was added since the format changed, so the mark goes right where it was read.
    m_surrogateCarried = false;
    m_cursor.insertText(QString(QChar::ReplacementCharacter), m_surrogateFormat);
    // Marks the paragraph as holding text, so finish does not drop it.
    m_paragraphHasText = true;
}

void RtfReaderOutput::flush() {
    flushBytes();
    flushSurrogate();
    // Returns before m_paragraphHasText is set, so a paragraph that only changed format still
    // counts as empty.
    if (m_pending.isEmpty())
        return;
    m_cursor.insertText(m_pending, m_format);
    m_pending.clear();
    m_paragraphHasText = true;
}

void RtfReaderOutput::applyParagraph(const ParaState& para) {
    // The block format is replaced whole, with only the alignment set.
    QTextBlockFormat block;
    block.setAlignment(para.alignment);
    m_cursor.setBlockFormat(block);
    if (para.list == QTextListFormat::ListStyleUndefined)
        return;
    const int level = std::clamp(para.level, 0, ListLevels - 1);
    // Drops the deeper levels of this list, from (listKey, level + 1) to (listKey, 8). For
    // example, an item at level 1 of list 3 erases (3,2) to (3,8), so a later level-2 item starts
    // a new list numbered from 1.
    m_lists.erase(m_lists.upper_bound({para.listKey, level}),
                  m_lists.lower_bound({para.listKey, ListLevels}));
    OpenList& open = m_lists[{para.listKey, level}];
    // The same list and style at this level: the block joins that QTextList. A different style
    // makes a new list that replaces the entry.
    if (open.list && open.style == para.list) {
        open.list->add(m_cursor.block());
        return;
    }
    QTextListFormat list;
    list.setStyle(para.list);
    // The indent is the level plus one, so level 0 has indent 1.
    list.setIndent(level + 1);
    open = OpenList{m_cursor.createList(list), para.list};
}

void RtfReaderOutput::endRow(const ParaState& para) {
    m_pendingCells = 0;
    endParagraph(para);
}

void RtfReaderOutput::endParagraph(const ParaState& para) {
    m_pendingCells = 0;
    flush();
    applyParagraph(para);
    // The next paragraph starts plain; its own formatting is applied when it ends.
    m_cursor.insertBlock(QTextBlockFormat(), m_format);
    // A new block that is still empty, which is what finish looks for.
    m_paragraphEnded = true;
    m_paragraphHasText = false;
}

void RtfReaderOutput::finish(const ParaState& para) {
    m_pendingCells = 0;
    flush();
    if (m_paragraphEnded && !m_paragraphHasText) {
        // Joining the empty paragraph to the one before would take the empty one's layout.
        const QTextBlockFormat ended = m_cursor.block().previous().blockFormat();
        // Removes the block separator, so the empty last block merges into the one before, and
        // then the saved layout is put back.
        m_cursor.deletePreviousChar();
        m_cursor.setBlockFormat(ended);
        return;
    }
    // A last paragraph with text, or one never ended by \par, gets its paragraph formatting like
    // any other.
    applyParagraph(para);
}

} // namespace rtf
