#pragma once

#include <QString>

class Shell;
class QWidget;

// F1 in window opens the help at the help keyword of the focused control: the nearest one, from
// the focused control up to the window, that carries a keyword (setHelpKeyword), else anchor.
void installHelpKey(QWidget* window, Shell& shell, const QString& anchor);

// Gives a control of a window with a help key its own help keyword.
void setHelpKeyword(QWidget* control, const QString& keyword);
