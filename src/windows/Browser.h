#pragma once

#include "platform/BrowserControl.h"

#include <QMainWindow>

class AppContext;
class ActionList;
class QAction;
class QLabel;
class QLineEdit;

// A Simple Browser window: menus, a tool bar with Back, Forward, Refresh, Stop and an address
// box, the page and a status line. Closing only hides it.
class TfrmBrowser : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmBrowser(AppContext& ctx);
    ~TfrmBrowser() override;

    BrowserControl* brwWeb() const { return m_brwWeb; }

    QAction* actBack = nullptr;
    QAction* actForward = nullptr;
    QAction* actRefresh = nullptr;
    QAction* actStop = nullptr;
    QAction* actPrintPreview = nullptr;
    QAction* actPrint = nullptr;
    QAction* actClose = nullptr;
    QAction* actEditUndo = nullptr;
    QAction* actEditCut = nullptr;
    QAction* actEditCopy = nullptr;
    QAction* actEditPaste = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createActions();
    void createMenus();
    void createToolBar();
    void connectPage();

    void txtBrwAddrEnter();
    // Sends an edit command to whichever control of this window has the focus.
    void sendEditCommand(BrowserControl::EditAction action);

    void brwWebBeforeNavigate2(const QString& url, bool* cancel);
    void brwWebDownloadBegin();
    void brwWebDownloadComplete();
    void brwWebNavigateComplete2();
    void brwWebDocumentComplete();
    void brwWebCommandStateChange(int command, bool enable);

    AppContext& m_ctx;
    ActionList* m_actions = nullptr;
    BrowserControl* m_brwWeb = nullptr;
    QLineEdit* m_txtBrwAddr = nullptr;
    QLabel* m_statusLine = nullptr;
};
