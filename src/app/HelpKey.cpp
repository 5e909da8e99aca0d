/*
 * Installs the help-contents shortcut on a window; a press opens help for the focused control.
 * setHelpKeyword stores a keyword as a dynamic property on a control. On each press,
 * keywordAtFocus walks from the focused widget through its parents, and the first non-empty
 * keyword, else the window's anchor, is passed through helpAddress to the shell.
 */
#include "app/HelpKey.h"

#include "app/HelpPages.h"
#include "platform/Shell.h"

#include <QApplication>
#include <QKeySequence>
#include <QShortcut>
#include <QVariant>
#include <QWidget>

namespace {

constexpr const char* HelpKeywordProperty = "vorlixHelpKeyword";

QString keywordAtFocus(QWidget* window, const QString& fallback) {
    // The walk stops before the window, so a keyword set on the window itself is never read, and
    // the anchor stands in for it.
    for (QWidget* control = QApplication::focusWidget(); control && control != window;
         control = control->parentWidget()) {
        const QString keyword = control->property(HelpKeywordProperty).toString();
        if (!keyword.isEmpty())
            return keyword;
    }
    return fallback;
}

} // namespace

void installHelpKey(QWidget* window, Shell& shell, const QString& anchor) {
    auto* key = new QShortcut(QKeySequence::HelpContents, window);
    QObject::connect(key, &QShortcut::activated, window, [window, &shell, anchor] {
        shell.openUrl(helpAddress(keywordAtFocus(window, anchor)));
    });
}

void setHelpKeyword(QWidget* control, const QString& keyword) {
    control->setProperty(HelpKeywordProperty, keyword);
}
