#pragma once

#include <QMainWindow>

class AppContext;
class ActionList;
class BrowserControl;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QTimer;

// The main window "Search Pandrel": browser pane, term list and quick list, menus. Closing it
// only hides it; the program ends through Exit.
class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(AppContext& ctx);
    ~TfrmMain() override;

    // Opens a new Simple Browser window, navigated to url (may be empty), and returns its page.
    BrowserControl* openNewWindow(const QString& url);

    BrowserControl* brwWeb() const { return m_brwWeb; }
    ActionList& actions() { return *m_actions; }
    QMenu* pmTray() const { return m_pmTray; }
    int browserWindowCounter() const { return m_browserCounter; }

    // Messages from a second instance and the update checker.
    void SystemUpdateMessage(const QString& document);
    void SystemAddSearch(const QString& term);
    void ApplicationNoneUpdateMessage();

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

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createActions();
    void createMenus();
    void createLayout();
    void connectBrowserPane();
    void actmMainUpdate();

    void actShowMainExecute();
    void actFileExitExecute();
    void actNewBrwExecute();

    AppContext& m_ctx;
    ActionList* m_actions = nullptr;
    BrowserControl* m_brwWeb = nullptr;
    QLineEdit* m_txtBrwAddr = nullptr;
    QMenu* m_pmTray = nullptr;
    int m_browserCounter = 1;
};
