#pragma once

#include "app/FloatingWindows.h"

#include <QWidget>

class AppContext;
class ActionList;
class QAction;
class QMenu;
class QMimeData;
class QPlainTextEdit;
class QTimer;

// The Search Basket: a tiny tool window on which text dragged from any program becomes a term of
// the main window's term list. A click opens the main window; it can stay on top of other
// windows and hides itself a while after it loses the activation.
class TfrmBasket : public QWidget, public SearchBasket {
    Q_OBJECT
public:
    explicit TfrmBasket(AppContext& ctx, QWidget* parent = nullptr);
    ~TfrmBasket() override;

    QAction* showAction() const override { return actBasketShow; }
    void runBasketShow() override;
    bool basketShown() const override { return isVisible(); }
    void FormDeactivate() override;
    void ApplyWindowSettings() override;
    // Makes the drop target now; otherwise the first showing makes it.
    void ensureControls();
    void setVisible(bool visible) override;

    QAction* actBasketShow = nullptr;
    QAction* actBasketToggleStayOnTop = nullptr;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void createActions();
    void createMenu();
    // The main window's Options command joins the menu once the main window offers it.
    void addOptionsEntry();

    void FormActivate();
    void timeInactiveTimer();
    void actBasketShowExecute();
    void actBasketToggleStayOnTopExecute();

    // Drops and clicks on rtfTarget.
    bool rtfTargetDragEnter(const QMimeData& offered);
    bool rtfTargetDrop(const QMimeData& offered);
    void rtfTargetChange();
    void rtfTargetMouseDown(Qt::MouseButton button, const QPoint& globalPos);
    // Tells the user why a drop added nothing, once the drop is over.
    void refuseDrop(const QString& reason);
    // Gives the window its outer size once the window manager has framed it.
    void fitOuterSize();

    AppContext& m_ctx;
    ActionList* m_actions = nullptr;
    QPlainTextEdit* rtfTarget = nullptr;
    QMenu* pmBasket = nullptr;
    QAction* m_optionsEntry = nullptr;
    QAction* m_menuSeparator = nullptr;
    QTimer* timeInactive = nullptr;
    // Set while the basket empties itself, whose change notice is not a drop.
    bool m_clearing = false;
    // The outer size was set once the window manager framed the window.
    bool m_outerSizeSet = false;
    // Whether the drag now over the basket may drop here, as judged when it came in.
    bool m_dragAcceptable = false;
};
