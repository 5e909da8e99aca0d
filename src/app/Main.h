#pragma once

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
class QListView;
class QMenu;
class QSplitter;
class QTimer;
class TermListModel;
class TServiceTree;

// The main window "Search Pandrel": browser pane, term list and quick list, menus. Closing it
// only hides it; the program ends through Exit.
class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(AppContext& ctx);
    ~TfrmMain() override;

    // Opens a new Simple Browser window, navigated to url (may be empty), and returns its page.
    BrowserControl* openNewWindow(const QString& url);

    BrowserControl* brwWeb() const;
    ActionList& actions() { return *m_actions; }
    QMenu* pmTray() const { return m_pmTray; }
    int browserWindowCounter() const { return m_browserCounter; }

    // The term list.
    int termAdd(const QString& text);
    void termAddnGo(const QString& text);
    void LoadTerms(const QString& path);
    void SetTermsChanged(bool changed);
    bool TermsChanged() const { return m_termsChanged; }
    QString TermsFile() const { return m_termsFile; }
    TermListModel& terms() { return *m_terms; }
    // The selected term's index, or -1.
    int selectedTerm() const;
    void selectTerm(int index);
    QListView* lstbxTerms() const { return m_lstbxTerms; }
    QLineEdit* txtQkAdd() {
        buildWindowFrame();
        return m_txtQkAdd;
    }

    // The quick list.
    TServiceTree* stQuick = nullptr;
    int quickListCount() const;
    // Opens a quick list document, after the question about unsaved changes.
    void OpenQuickList(const QString& path);

    // The lookup address of the selected term in the focused quick-list service.
    struct Query {
        QString address; // empty when none can be made
        bool isPost = false;
    };
    Query getQuery() const;
    static const QString NoQueryMessage;

    // Messages from a second instance and the update checker.
    void SystemUpdateMessage(const QString& document);
    void SystemAddSearch(const QString& term);
    void ApplicationNoneUpdateMessage();

    // The status line's text (hints show over it while the pointer is on a command).
    void setStatusText(const QString& text);
    QString statusText() const;

    // Arms or disarms the one automatic update check after start.
    void setUpdateTimerEnabled(bool enabled);

    // Tray icon input.
    void trayMouseMove();
    void trayLeftButtonDown();
    void trayDoubleClick();

    QAction* actShowMain = nullptr;
    QAction* actFileExit = nullptr;
    QAction* actNewBrw = nullptr;
    QAction* actBrwBack = nullptr;
    QAction* actBrwForward = nullptr;
    QAction* actBrwRefresh = nullptr;
    QAction* actBrwStop = nullptr;
    QAction* actBrwPrint = nullptr;
    QAction* actBrwPrintPreview = nullptr;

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
    QTimer* timeUpdate = nullptr;

    QAction* actAddTerm = nullptr;
    QAction* actReplaceTerm = nullptr;
    QAction* actRemoveTerm = nullptr;
    QAction* actClearTerms = nullptr;
    QAction* actNewTerms = nullptr;
    QAction* actLoadTerms = nullptr;
    QAction* actSaveTerms = nullptr;
    QAction* actSaveTermsAs = nullptr;
    QAction* actSortTerms = nullptr;

    void setVisible(bool visible) override;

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

    // Term list (MainTerms.cpp).
    void createTermActions();
    void createTermList();
    QLineEdit* createQuickAddBox();
    QMenu* createTermsMenu();
    void txtQkAddReturn();
    void actAddTermExecute();
    void actReplaceTermExecute();
    void actRemoveTermExecute();
    void actNewTermsExecute();
    void actLoadTermsExecute();
    void actSaveTermsExecute();
    void actSaveTermsAsExecute();
    void actSortTermsExecute();
    void removeDuplicateTerms();
    // Asks about unsaved terms when reminders are on; false when the user cancelled.
    bool askSaveTerms();
    bool writeTerms(const QString& path);

    // Lookups (MainLookup.cpp).
    void createLookupActions();
    void actGoExecute();
    void actGoNewBrwExecute();
    void actGoOpenExternalExecute();

    // Quick list (MainQuickList.cpp).
    void createQuickListActions();
    void createQuickList();
    QMenu* createQuickListMenus();
    QAction* showServicesEntry(QMenu* menu);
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
    void timeUpdateTimer();
    void FormCreate();

    void actShowMainExecute();
    void actFileExitExecute();
    void actNewBrwExecute();

    AppContext& m_ctx;
    ActionList* m_actions = nullptr;
    BrowserPane* m_pane = nullptr;
    // The tool bar, status line and menu bar, made at the first showing.
    bool m_frameBuilt = false;
    QList<QMenu*> m_menuBarMenus;
    QLabel* m_statusText = nullptr;
    QString m_statusMessage;
    QMenu* m_pmTray = nullptr;
    QMenu* m_pmTerms = nullptr;
    QMenu* m_pmQuickList = nullptr;
    // Set while the program itself selects a term, which is no request for a lookup.
    bool m_selectingTerm = false;
    QSplitter* m_mainSplitter = nullptr;
    QSplitter* m_pnlList = nullptr;
    TermListModel* m_terms = nullptr;
    QListView* m_lstbxTerms = nullptr;
    QLineEdit* m_txtQkAdd = nullptr;
    bool m_termsChanged = false;
    QString m_termsFile;
    int m_browserCounter = 1;
};
