#pragma once

#include <QString>

// What counts as blank around names, terms and typed addresses: white space and control
// characters.
inline bool isBlankOrControl(QChar c) {
    return c.isSpace() || c.category() == QChar::Other_Control;
}

// text without blanks and control characters at either end.
inline QString trimBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isBlankOrControl(text.at(first)))
        ++first;
    while (last > first && isBlankOrControl(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}

// True when text holds nothing but blanks and control characters.
inline bool isBlank(const QString& text) {
    return trimBlanks(text).isEmpty();
}
