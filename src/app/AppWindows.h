#pragma once

#include <QString>
#include <QStringList>

class BrowserControl;
class QAction;
class TServiceTree;

// What a window may ask of the main window without knowing its class. The main window answers;
// every window reaches it through AppContext::windows().
class AppWindows {
public:
    virtual ~AppWindows() = default;

    // The main window's browser pane.
    virtual BrowserControl* brwWeb() const = 0;
    // Opens a new Simple Browser window on url (may be empty) and returns its page.
    virtual BrowserControl* openNewWindow(const QString& url) = 0;
    // Adds a term to the term list; its index, or -1 when the text is blank.
    virtual int termAdd(const QString& text) = 0;
    // Adds a term and looks it up when the quick list's automatic lookup is on.
    virtual void termAddnGo(const QString& text) = 0;
    // The term list's entries in order, and their number.
    virtual QStringList termEntries() const = 0;
    virtual int termCount() const = 0;
    // The quick list.
    virtual TServiceTree* quickList() const = 0;

    // Runs the main window's show toggle, as its menu entry does.
    virtual void runShowMain() = 0;
    // Whether the main window is shown (its show toggle is checked).
    virtual bool mainShown() const = 0;
    // One of the main window's commands by its name (actQuickListLoad, actShowOptions...), for
    // other windows' menus to carry; null when the main window has no such command.
    virtual QAction* mainAction(const QString& name) const = 0;
    // Raises the shown main window and gives it the focus.
    virtual void activateMain() = 0;
};
