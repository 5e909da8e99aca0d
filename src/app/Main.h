#pragma once

#include "app/AppWindows.h"
#include "app/TermListPane.h"

#include <QList>
#include <QMainWindow>
#include <QString>

class AppContext;
class ActionList;
class BrowserControl;
class BrowserPane;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QTimer;
class TermListModel;
class TServiceTree;

// The main window "Search Pandrel": browser pane, term list and quick list, menus. Closing it
// only hides it; the program ends through Exit.
class TfrmMain : public QMainWindow, public AppWindows {
    Q_OBJECT
public:
    explicit TfrmMain(AppContext& ctx);
    ~TfrmMain() override;

    // Opens a new Simple Browser window, navigated to url (may be empty), and returns its page.
    BrowserControl* openNewWindow(const QString& url) override;

    BrowserControl* brwWeb() const override;
    QMenu* pmTray() const { return m_pmTray; }
    int browserWindowCounter() const { return m_browserCounter; }

    // The term list's entry points.
    int termAdd(const QString& text) override { return m_termList->termAdd(text); }
    void termAddnGo(const QString& text) override;
    void LoadTerms(const QString& path) { m_termList->LoadTerms(path); }
    void SetTermsChanged(bool changed) { m_termList->SetTermsChanged(changed); }
    bool TermsChanged() const { return m_termList->TermsChanged(); }
    QString TermsFile() const { return m_termList->TermsFile(); }
    TermListModel& terms() const { return m_termList->terms(); }
    // The selected term's index, or -1.
    int selectedTerm() const { return m_termList->selectedTerm(); }
    void selectTerm(int index) { m_termList->selectTerm(index); }

    QStringList termEntries() const override;
    int termCount() const override;
    TServiceTree* quickList() const override { return stQuick; }

    // The quick list.
    TServiceTree* stQuick = nullptr;
    int quickListCount() const;
    // Opens a quick list document, after the question about unsaved changes.
    void OpenQuickList(const QString& path);
    // Exit has ended the event loops; a load that waited meanwhile returns into a program that
    // is ending.
    bool exiting() const { return m_exiting; }

    // The lookup address of the selected term in the focused quick-list service.
    struct Query {
        QString address; // empty when none can be made
        bool isPost = false;
        QString serviceQuery; // the service's query as stored
    };
    Query getQuery() const;
    static QString noQueryMessage();

    // Messages from a second instance and the update checker.
    void SystemUpdateMessage(const QString& document);
    void SystemAddSearch(const QString& term);
    void ApplicationNoneUpdateMessage();

    // The status line's text (hints show over it while the pointer is on a command).
    void setStatusText(const QString& text);
    QString statusText() const;

    // Arms or disarms the one automatic update check after start.
    void setUpdateTimerEnabled(bool enabled);
    // At start, once the settings are loaded: reopens the term list and the quick list of the
    // previous run and arms the update check.
    void restorePreviousRun();

    // Tray icon input (MainFloating.cpp).
    void trayMouseMove();
    void trayLeftButtonDown();
    void trayDoubleClick();
    // Puts the Search Bar's and the Search Basket's show commands into the menus, once those
    // windows exist.
    void addFloatingWindowCommands();
    // The same for the services manager.
    void addServicesManagerCommands();
    // The Options dialog's entry in the tray menu, after the other windows' entries.
    void addOptionsCommands();

    // Runs actShowMain as a user would: shows the window when hidden, hides it when shown.
    void runShowMain() override;
    bool mainShown() const override { return isVisible(); }
    void activateMain() override;
    QAction* mainAction(const QString& name) const override;

    void setVisible(bool visible) override;

private:
    QAction* actShowMain = nullptr;
    QAction* actFileExit = nullptr;
    QAction* actNewBrw = nullptr;
    QAction* actShowOptions = nullptr;

    QAction* actGo = nullptr;
    QAction* actGoNewBrw = nullptr;
    QAction* actGoOpenExternal = nullptr;
    QAction* actQuickListDelete = nullptr;
    QAction* actQuickListNew = nullptr;
    QAction* actQuickListLoad = nullptr;
    QAction* actQuickListSave = nullptr;
    QAction* actQuickListSaveAs = nullptr;
    QAction* actQuickListShowAddInfo = nullptr;
    QAction* actQuickListAutoGo = nullptr;

    QAction* actExecUpdateCheck = nullptr;
    QAction* actHelpContents = nullptr;
    QAction* actShowAbout = nullptr;
    QTimer* timeUpdate = nullptr;

    QAction* actNewTextPad = nullptr;
    QAction* actGotoLicenseDisclaimer = nullptr;

    QAction* actClearBrowsingData = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createActions();
    void createMenus();
    void createLayout();
    void buildWindowFrame();
    void connectBrowserPane();
    void actmMainUpdate();

    // The term list, and its requests for lookups.
    void createTermList();

    // Lookups (MainLookup.cpp).
    void createLookupActions();
    void actGoExecute();
    void actGoNewBrwExecute();
    void actGoOpenExternalExecute();

    // Quick list (MainQuickList.cpp).
    void createQuickListActions();
    void createQuickList();
    QMenu* createQuickListMenus();
    // Asks question when the quick list has unsaved changes; true when none remain.
    bool settleQuickListChanges(const QString& question);
    bool saveQuickList(const QString& path);
    void actQuickListNewExecute();
    void actQuickListLoadAccept();
    void actQuickListSaveExecute();
    void actQuickListSaveAsAccept();
    void actQuickListShowAddInfoExecute();

    // Help, web pages and the update check (MainHelp.cpp).
    void createHelpActions();
    QMenu* createHelpMenu();
    void actExecUpdateCheckExecute();
    void actHelpContentsExecute();
    void actShowAboutExecute();
    void timeUpdateTimer();
    void FormCreate();

    // The whole program lost the activation: the floating windows start their auto-hide.
    void ApplicationOnDeactivate();

    // Text Pads and the licence view (MainTextPad.cpp).
    void createTextPadActions();
    void actNewTextPadExecute();
    void actGotoLicenseDisclaimerExecute();

    // What all pages share (MainBrowsingData.cpp).
    void createBrowsingDataActions();
    void actClearBrowsingDataExecute();
    // A note on the status line while pages forget sign-ins at exit.
    void addPrivateProfileNote();

    void actShowMainExecute();
    void actFileExitExecute();
    void actNewBrwExecute();
    void actShowOptionsExecute();

    AppContext& m_ctx;
    ActionList* m_actions = nullptr;
    BrowserPane* m_pane = nullptr;
    // The tool bar, status line and menu bar, made at the first showing.
    bool m_frameBuilt = false;
    // Set once Exit has ended the event loops: a load that a wait let run on shows nothing then.
    bool m_exiting = false;
    QList<QMenu*> m_menuBarMenus;
    QLabel* m_statusText = nullptr;
    QString m_statusMessage;
    QMenu* m_pmTray = nullptr;
    QMenu* m_pmQuickList = nullptr;
    QSplitter* m_mainSplitter = nullptr;
    QSplitter* m_pnlList = nullptr;
    TermListPane* m_termList = nullptr;
    int m_browserCounter = 1;
    int m_textPadCounter = 1;
};
