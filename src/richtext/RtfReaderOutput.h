#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextListFormat>

#include <memory>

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
    bool operator==(const CharState&) const = default;
};

// The paragraph formatting in force; \pard resets it.
struct ParaState {
    Qt::Alignment alignment = Qt::AlignLeft;
    // The list style of a bulleted or numbered paragraph, ListStyleUndefined for none.
    QTextListFormat::Style list = QTextListFormat::ListStyleUndefined;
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
    // Finishes the last paragraph; a paragraph left empty after a final \par is dropped.
    void finish(const ParaState& para);

private:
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
    QTextList* m_list = nullptr;
    bool m_paragraphEnded = false;
    bool m_paragraphHasText = false;
};

} // namespace rtf
