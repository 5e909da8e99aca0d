#pragma once

#include "app/FloatingWindows.h"

#include <QDateTime>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class ActionList;
class AppContext;
class BarFade;
class QAction;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTimer;
class QToolButton;
class TServiceData;
class TServiceGroupMenu;
class TServiceMenu;
class TServiceTree;

// The Search Bar: a small borderless, translucent strip on the desktop. A term typed into it
// joins the term list and is looked up at once in the service or folder chosen from its menu.
class TfrmBar : public QWidget, public SearchBar {
    Q_OBJECT
public:
    explicit TfrmBar(AppContext& ctx, QWidget* parent = nullptr);
    ~TfrmBar() override;

    QAction* showAction() const override { return actBarShow; }
    void runBarShow() override;
    bool barShown() const override { return isVisible(); }
    bool TempShown() const override { return m_tempShown; }
    void TempShow() override;
    void TempReset() override;
    void TempCancel() override;
    void FormDeactivate() override;
    void restoreSelection() override;
    void ApplyWindowSettings() override;
    void showWithText(const QString& text) override;

    // The services manager's tree and its Open command. Until they are given, "Select Service"
    // and "Load" > "Open.." stay hidden.
    void setDatabaseTree(TServiceTree* tree, QAction* fileOpen);
    // Makes the controls now; otherwise the first showing makes them.
    void ensureControls();
    void setVisible(bool visible) override;

    // Adds the text to the term list and looks it up in every selected query.
    void submitText(const QString& text);
    // Rebuilds the service submenus whose trees changed since they were built.
    void CreateMenu();
    // The selected queries: one per service, "|" in front of a service sent by POST.
    const QStringList& SelectedQueries() const { return m_selectedQueries; }
    // The character set of each selected query, in the same order; empty for the program's
    // code page. After a restart they are looked up by query in the service trees.
    QStringList SelectedCharsets() const;

    // The selection through the generated menu entries.
    void actBarSelectServiceExecute(TServiceMenu* item);
    void actBarSelectFolderExecute(TServiceGroupMenu* item);
    void actBarSelectNoneExecute();

    void FormActivate();
    void timeInactiveTimer();
    void timeQuickTimer();
    // Whether a fade runs, and its end brought forward (for the start-up and the tests).
    bool fading() const;
    void finishFade();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Bar.cpp
    void createActions();
    void createControls();
    void createMenu();
    void layoutControls();
    void setStatus(const QString& text);
    void popupMenuAt(const QPoint& globalPos);

    // BarSubmission.cpp
    void storeSelection(const QString& name);
    // The service whose keyword starts the text, looked up in the database, then the quick list.
    const TServiceData* keywordService(const QString& keyword) const;
    // Looks the term up in one query, "|" in front for POST, in the character set given.
    void lookUpIn(const QString& entry, const QString& charset, const QString& term);
    bool cbQkAddKeyDown(QKeyEvent* event);
    bool mQkAddKeyDown(QKeyEvent* event);
    void actBarToggleTextAreaExecute();
    void cbQkAddDropDown();
    void txtStatusBarEnter();
    // Puts the keyboard focus into the box or the text area, whichever is shown.
    void focusInput();
    void cbQkAddEnter();
    void cbQkAddChange();
    bool textAreaShown() const;

    // BarMenu.cpp
    void btnShowMenuClick();

    // BarWindow.cpp
    void actBarShowExecute();
    void actBarToggleStayOnTopExecute();
    void actBarToggleUseBrowserExecute();
    void FormShow();
    void FormHide();
    int transparencyLevel() const;
    void restoreOpacity();
    void fadeIn(std::function<void()> then);
    void fadeOut(std::function<void()> then);
    void cancelFadeOut();
    void hideAfterFadeOut();
    void cbMainMouseDown(QWidget* pressed, const QPoint& pos);
    void cbMainMouseMove(const QPoint& pos);
    void pnlMainMouseMove(const QPoint& pos);

    AppContext& m_ctx;
    ActionList* m_actions = nullptr;

    QAction* actBarShow = nullptr;
    QAction* actBarToggleStayOnTop = nullptr;
    QAction* actBarToggleUseBrowser = nullptr;
    QAction* actBarSelectService = nullptr;
    QAction* actBarSelectFolder = nullptr;
    QAction* actBarToggleTextArea = nullptr;
    QAction* actBarSelectNone = nullptr;

    QFrame* cbMain = nullptr;
    QWidget* pnlMain = nullptr;
    QToolButton* btnShowMenu = nullptr;
    QComboBox* cbQkAdd = nullptr;
    QLabel* Label1 = nullptr;
    QPlainTextEdit* mQkAdd = nullptr;
    QLineEdit* txtStatusBar = nullptr;
    QMenu* pmBar = nullptr;
    QAction* mnuSelectQuickList = nullptr;
    QAction* mnuSelectDatabase = nullptr;
    QMenu* m_loadMenu = nullptr;
    QAction* m_fileOpenPlaceholder = nullptr;
    QTimer* timeInactive = nullptr;
    QTimer* timeQuick = nullptr;
    BarFade* m_fade = nullptr;

    // The status line's text, kept while the controls are not made yet.
    QString m_statusText;
    QStringList m_selectedQueries;
    // Parallel to m_selectedQueries while filled from the menu; empty after a restart.
    QStringList m_selectedCharsets;

    // When a service submenu was last built, from which tree and at which of its changes.
    struct MenuBuilt {
        QPointer<TServiceTree> tree;
        QDateTime at;
        quint64 changeCount = 0;
        bool built = false;
    };
    void rebuildIfChanged(QAction* item, TServiceTree* tree, MenuBuilt& built);
    MenuBuilt m_databaseMenuBuilt;
    MenuBuilt m_quickListMenuBuilt;
    QPointer<TServiceTree> m_databaseTree;

    bool m_tempShown = false;
    bool m_showWithoutActivating = false;
    int MouseDownX = 0;
    int MouseDownY = 0;
    bool BarResizing = false;
};
