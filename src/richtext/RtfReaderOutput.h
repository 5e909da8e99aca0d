#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextListFormat>

#include <map>
#include <memory>
#include <utility>

class Codepage;
class QTextDocument;
class QTextList;

namespace rtf {

// The character formatting in force in a group.
struct CharState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int font = -1;
    int halfPoints = 24;
    int foreground = 0;
    int background = 0;
    // \v: text that is not shown, and so not read.
    bool hidden = false;
    // 1 + the index of the address of the hyperlink field around, 0 outside links.
    int link = 0;
    bool operator==(const CharState&) const = default;
};

// Lists nest this deep at most, as in word processors.
constexpr int ListLevels = 9;

// The paragraph formatting in force; \pard resets it.
struct ParaState {
    Qt::Alignment alignment = Qt::AlignLeft;
    // The list style of a bulleted or numbered paragraph, ListStyleUndefined for none; the
    // parser resolves it from the list and level when the paragraph ends.
    QTextListFormat::Style list = QTextListFormat::ListStyleUndefined;
    // Which list (\lsN; -1 for the older \pn marks) and its level from 0 (\ilvlN, \pnlvlN).
    int listKey = 0;
    int level = 0;
    bool operator==(const ParaState&) const = default;
};

// Puts read text into the document: runs of one format are gathered and inserted at once, so
// a large file costs one insertion per run, not per character.
class RtfReaderOutput {
public:
    explicit RtfReaderOutput(QTextDocument& document);

    // The format of the text that follows, already resolved to fonts and colours.
    void setFormat(const QTextCharFormat& format);
    void appendText(QStringView text);
    void appendChar(char16_t unit);
    // One UTF-16 unit of \uN: a surrogate only stays when its partner follows.
    void appendUnicodeUnit(char16_t unit);
    // Bytes in a code page, decoded together so that double-byte pairs stay whole.
    void appendCodepageByte(char byte, const Codepage* codepage);
    // Ends the paragraph with the given formatting and starts the next.
    void endParagraph(const ParaState& para);
    // The end of a table cell: a tab, written only when more of the row follows.
    void endCell();
    // The end of a table row ends the paragraph; the last cell's end adds nothing.
    void endRow(const ParaState& para);
    // Finishes the last paragraph; a paragraph left empty after a final \par is dropped.
    void finish(const ParaState& para);

private:
    void flushCells();
    void flushBytes();
    void flushSurrogate();
    void flush();
    void applyParagraph(const ParaState& para);

    QTextCursor m_cursor;
    QTextCharFormat m_format;
    QString m_pending;
    QByteArray m_bytes;
    const Codepage* m_bytesCodepage = nullptr;
    char16_t m_highSurrogate = 0;
    // Whether the format changed while the high surrogate waited, and the format it came in.
    bool m_surrogateCarried = false;
    QTextCharFormat m_surrogateFormat;
    // The lists open by list and level, with the style each was made for: a list goes on after
    // paragraphs outside it, and an item of a level closes the deeper levels of its list.
    struct OpenList {
        QTextList* list = nullptr;
        QTextListFormat::Style style = QTextListFormat::ListStyleUndefined;
    };
    std::map<std::pair<int, int>, OpenList> m_lists;
    int m_pendingCells = 0;
    bool m_paragraphEnded = false;
    bool m_paragraphHasText = false;
};

} // namespace rtf
