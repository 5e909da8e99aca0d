/*
 * Reduces the primary selection or clipboard text to a one-line search term.
 */
#include "platform/SelectedText.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>

namespace {
bool isBlank(QChar c) {
    return c.isSpace() || c.category() == QChar::Other_Control;
}
} // namespace

QString cleanSelectedText(const QString& text) {
    qsizetype i = 0;
    // Leading blanks are skipped first so they do not use up the character cap.
    while (i < text.size() && isBlank(text.at(i)))
        ++i;
    // A whole document may be selected: only the start of it is read.
    QString result;
    result.reserve(std::min(text.size() - i, SelectedTextLimit + 1));
    // Up to SelectedTextLimit + 1 characters are gathered, so a result still over the limit after
    // trimming shows the text was longer. Example: "  a\r\nb " gives "a b", because CR becomes a
    // blank and its LF is dropped.
    for (; i < text.size() && result.size() <= SelectedTextLimit; ++i) {
        const QChar c = text.at(i);
        if (c == u'\n' && i > 0 && text.at(i - 1) == u'\r')
            continue;
        result.append(c.category() == QChar::Other_Control ? QChar(u' ') : c);
    }
    result = result.trimmed();
    if (result.size() > SelectedTextLimit) {
        qsizetype end = SelectedTextLimit;
        // A high surrogate at the cut would lose its low half, so it is cut as well.
        if (result.at(end - 1).isHighSurrogate())
            --end;
        result.truncate(end);
        result = result.trimmed();
    }
    return result;
}

QString selectedText() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection()) {
        const QString selection = cleanSelectedText(clipboard->text(QClipboard::Selection));
        if (!selection.isEmpty())
            return selection;
    }
    return cleanSelectedText(clipboard->text(QClipboard::Clipboard));
}
