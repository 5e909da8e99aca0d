#pragma once

#include "platform/BrowserControl.h"

#include <QMainWindow>

class AppContext;
class ActionList;
class BrowserPane;
class QAction;
class QLabel;

// A Simple Browser window: menus, a tool bar with Back, Forward, Refresh, Stop and an address
// box, the page and a status line. Closing hides it and releases its page.
class TfrmBrowser : public QMainWindow {
    Q_OBJECT
public:
    // number: the window's place in the run's count of Simple Browsers, shown in its caption.
    // newBrowser: the program's New Browser command, offered in the File menu.
    TfrmBrowser(AppContext& ctx, int number, QAction* newBrowser);
    ~TfrmBrowser() override;

    BrowserControl* brwWeb() const;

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
    void createMenus(QAction* newBrowser);
    void connectPane();

    // Sends an edit command to whichever control of this window has the focus.
    void sendEditCommand(BrowserControl::EditAction action);

    void brwWebBeforeNavigate2(const QString& url, bool* cancel);
    void brwWebNavigateComplete2();
    void pageReleased();

    ActionList* m_actions = nullptr;
    BrowserPane* m_pane = nullptr;
    QLabel* m_statusLine = nullptr;
    QString m_caption;
};
