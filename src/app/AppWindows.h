#pragma once

#include <QString>

class BrowserControl;

// What a window may ask of the program's other windows without knowing their classes. The main
// window answers; every window reaches it through AppContext::windows().
class AppWindows {
public:
    virtual ~AppWindows() = default;

    // The main window's browser pane.
    virtual BrowserControl* browserPane() = 0;
    // Opens a new Simple Browser window on url (may be empty) and returns its page.
    virtual BrowserControl* openBrowserWindow(const QString& url) = 0;
    // Adds a term to the term list; its index, or -1 when the text is blank.
    virtual int addTerm(const QString& text) = 0;
    // Adds a term and looks it up when the quick list's automatic lookup is on.
    virtual void addTermAndGo(const QString& text) = 0;
    // Shows the main window and brings it to the front.
    virtual void showMainWindow() = 0;
};
