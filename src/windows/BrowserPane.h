#pragma once

#include "platform/BrowserControl.h"
#include "windows/PageLookup.h"

#include <QWidget>

class ActionList;
class AppContext;
class BlockedPageBar;
class DownloadBar;
class QAction;
class QLineEdit;
class QToolBar;

// A page with its commands, as the main window and each Simple Browser window carry it: Back,
// Forward, Refresh, Stop, Print and Print Preview, a tool bar with the first four and an address
// box, and the status texts of the page's events. The pane fills its own area with the page; the
// owning window places the tool bar and shows the status texts.
class BrowserPane : public QWidget {
    Q_OBJECT
public:
    // The objectNames the owning window gives the pane's commands, and whether they carry hints.
    struct CommandNames {
        const char* back;
        const char* forward;
        const char* refresh;
        const char* stop;
        const char* print;
        const char* printPreview;
        bool withHints = false;
    };

    // The commands join the owning window's list, so that its enabling rules run before them.
    BrowserPane(AppContext& ctx, ActionList& actions, const CommandNames& names, QWidget* parent);
    ~BrowserPane() override;

    BrowserControl* page() const { return m_page; }

    QAction* actBack() const { return m_actBack; }
    QAction* actForward() const { return m_actForward; }
    QAction* actRefresh() const { return m_actRefresh; }
    QAction* actStop() const { return m_actStop; }
    QAction* actPrint() const { return m_actPrint; }
    QAction* actPrintPreview() const { return m_actPrintPreview; }
    // Hands the page's address to the desktop's default browser; enabled while there is one.
    QAction* actOpenInDefaultBrowser() const { return m_actOpenInDefaultBrowser; }

    // The pane that holds page, or null.
    static BrowserPane* holding(BrowserControl& page);
    // The page is about to show a lookup of the service with this query (empty for none). The
    // pane keeps it for the page the lookup ends on, until another page is shown. An empty
    // address: the next page is a lookup with no address to reopen (a POST). A lookup that is
    // stopped, refused or displaced by another navigation before its page comes is forgotten.
    void expectLookup(const QString& address, const QString& serviceQuery);

    // The tool bar with the four page buttons and the address box, made on the first call: its
    // icons and texts are the first that need the icon theme and the fonts, which a window that
    // is not shown yet need not load.
    QToolBar* toolBar();
    // Null until the tool bar is made.
    QLineEdit* addressBox() const { return m_txtBrwAddr; }

    // Destroys the page, and with it its memory, its scripts and its sound, and puts a fresh
    // empty page in its place; the commands go back to their first state. While the page is
    // being printed, that happens when the print is over.
    void releasePage();

Q_SIGNALS:
    // A navigation is about to start; a handler may refuse it by setting *cancel, and then the
    // pane changes nothing either.
    void navigationRequested(const QString& url, bool* cancel);
    // After the pane's own handling of a navigation that goes ahead, and of a completed one.
    void navigationStarted();
    void navigationCompleted();
    void statusTextChanged(const QString& text);
    // A page that releasePage() let go of is gone.
    void pageReleased();

private:
    void createActions(ActionList& actions, const CommandNames& names);
    void setPage(BrowserControl* page);
    // Runs an ExecWB command; the page is not released while it runs.
    void execWB(BrowserControl::ExecCommand command, BrowserControl::ExecOption option);
    void setStatusText(const QString& text);
    // The strip of the pages' downloads under the page, made with the first download.
    DownloadBar* downloadBar();
    void txtBrwAddrEnter();

    void brwWebBeforeNavigate2(const QString& url, bool* cancel);
    void brwWebNavigateComplete2();
    void brwWebCommandStateChange(BrowserControl::Command command, bool enable);

    // Opens the address in the default browser, or explains why a posted page cannot go there.
    void openOutside(const QString& address);
    void updateBlockedPageBar();
    void openBlockedPageOutside();
    void setLookupOpensOutside(bool always);

    AppContext& m_ctx;
    BrowserControl* m_page = nullptr;
    QAction* m_actBack = nullptr;
    QAction* m_actForward = nullptr;
    QAction* m_actRefresh = nullptr;
    QAction* m_actStop = nullptr;
    QAction* m_actPrint = nullptr;
    QAction* m_actPrintPreview = nullptr;
    QAction* m_actOpenInDefaultBrowser = nullptr;
    BlockedPageBar* m_blockedBar = nullptr;
    PageLookup m_lookup;
    QToolBar* m_toolBar = nullptr;
    QLineEdit* m_txtBrwAddr = nullptr;
    DownloadBar* m_downloadBar = nullptr;
    bool m_withHints = false;
    int m_execDepth = 0; // ExecWB calls under way
    bool m_releasePending = false;
};
