#pragma once

#include <QString>

// At most this many characters of a selection are taken: a search term, not a document.
inline constexpr qsizetype SelectedTextLimit = 1000;

// The text the user has selected in any program: the X11 primary selection when the desktop has
// one and it holds more than blanks, else the clipboard; cleaned by cleanSelectedText.
QString selectedText();

// A selection as a search term: line breaks and other control characters become blanks (a line
// break written CR LF becomes one), the ends are trimmed and the length is capped at
// SelectedTextLimit without cutting a character in half.
QString cleanSelectedText(const QString& text);
