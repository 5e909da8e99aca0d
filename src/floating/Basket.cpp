/*
 * Runs the Search Basket, a small tool window that hands text dropped from other programs to the
 * main window as a term and opens the main window on a click. The drop target is made on the first
 * showing: setVisible calls ensureControls. An event filter on the target's viewport handles
 * drags, drops and clicks, and one on the edit itself swallows typing. An accepted drop becomes
 * the edit's text; its change notice runs rtfTargetChange, which forwards the text and empties the
 * edit, with m_clearing telling the emptying's own notice apart. The window registers itself with
 * the context while it lives, and hides through its auto-hide timer after losing the activation.
 */
#include "floating/Basket.h"

#include "app/Actions.h"
#include "app/AppContext.h"
#include "app/HelpKey.h"
#include "floating/BasketDrop.h"
#include "floating/FloatingWindow.h"
#include "platform/TaskbarHint.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

// The size including the window frame; fitOuterSize subtracts the frame margins once they are
// known.
constexpr QSize OuterSize(70, 70);
// Gives an opacity of 150/255, about 0.59, until ApplyWindowSettings applies the stored setting.
constexpr int CreationOpacity = 150;

// The basket keeps a copy of the text: a drag that would move it must not take it away from
// the program it came from.
void acceptAsCopy(QDropEvent& event) {
    // When copying is not offered, such as in a move-only drag, the drop takes whatever action the
    // source proposed.
    if (event.possibleActions().testFlag(Qt::CopyAction)) {
        event.setDropAction(Qt::CopyAction);
        event.accept();
    } else {
        event.acceptProposedAction();
    }
}

} // namespace

TfrmBasket::TfrmBasket(AppContext& ctx, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_ctx(ctx) {
    setObjectName(u"frmBasket"_s);
    setWindowTitle(tr("Search Basket"));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    timeInactive = new QTimer(this);
    timeInactive->setObjectName(u"timeInactive"_s);
    // Single-shot, so each loss of activation hides the basket at most once.
    timeInactive->setSingleShot(true);
    connect(timeInactive, &QTimer::timeout, this, &TfrmBasket::timeInactiveTimer);

    m_actions = new ActionList(this, nullptr);
    // The actions must exist before the menu, whose entries are made from them.
    createActions();
    createMenu();

    setMinimumSize(1, 1);
    resize(OuterSize);
    // Centred on the main window's frame when there is one, else on the primary screen's available
    // area, else left where Qt puts it.
    const QWidget* main = m_ctx.hasWindows() ? dynamic_cast<QWidget*>(&m_ctx.windows()) : nullptr;
    if (main)
        move(main->frameGeometry().center() - rect().center());
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FloatingWindow::applyOpacity(*this, true, CreationOpacity);
    installHelpKey(this, m_ctx.shell(), u"basket"_s);
    // Cleared again in the destructor, so the context never keeps a pointer to a destroyed basket.
    m_ctx.setSearchBasket(this);
}

TfrmBasket::~TfrmBasket() {
    m_ctx.setSearchBasket(nullptr);
}

// A text edit lays out its empty document as it is made, and the first text laid out loads the
// font database: the drop target waits for the first showing, so that a start into the tray does
// none of that work.
void TfrmBasket::ensureControls() {
    // Runs once; later showings find the target made.
    if (rtfTarget)
        return;
    rtfTarget = new QPlainTextEdit(this);
    rtfTarget->setObjectName(u"rtfTarget"_s);
    rtfTarget->setFrameShape(QFrame::NoFrame);
    // Read-only and without interaction, it cannot be typed into; drops still arrive through the
    // event filter, which sets its text directly.
    rtfTarget->setReadOnly(true);
    rtfTarget->setTextInteractionFlags(Qt::NoTextInteraction);
    rtfTarget->setFocusPolicy(Qt::ClickFocus);
    rtfTarget->setContextMenuPolicy(Qt::NoContextMenu);
    rtfTarget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rtfTarget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rtfTarget->setMinimumSize(1, 1);
    rtfTarget->viewport()->setCursor(Qt::ArrowCursor);
    // What lands here is cleared at once; nobody is meant to read it.
    QFont tiny = rtfTarget->font();
    tiny.setPixelSize(1);
    rtfTarget->setFont(tiny);
    rtfTarget->setToolTip(tr("Drag and Drop text here to add them to the term list.  Click here "
                             "to open Vorlix."));
    rtfTarget->setAcceptDrops(true);
    rtfTarget->viewport()->setAcceptDrops(true);
    // The viewport receives the drags, drops and mouse presses; the edit itself receives the keys.
    rtfTarget->viewport()->installEventFilter(this);
    rtfTarget->installEventFilter(this);
    connect(rtfTarget, &QPlainTextEdit::textChanged, this, &TfrmBasket::rtfTargetChange);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Zero margins let the target fill the whole window, so a drop anywhere lands on it.
    layout->addWidget(rtfTarget);
}

// Every way of showing the basket goes through here, so the target exists before the first frame.
void TfrmBasket::setVisible(bool visible) {
    if (visible)
        ensureControls();
    QWidget::setVisible(visible);
}

void TfrmBasket::createActions() {
    actBasketShow = m_actions->add(
        "actBasketShow", tr("Show Search Bas&ket"), [this] { actBasketShowExecute(); }, {},
        tr("Toggle if the Search Basket should be shown"));
    actBasketShow->setCheckable(true);
    actBasketToggleStayOnTop =
        m_actions->add("actBasketToggleStayOnTop", tr("Set Search Basket Stay On Top"),
                       [this] { actBasketToggleStayOnTopExecute(); });
    actBasketToggleStayOnTop->setCheckable(true);
}

void TfrmBasket::createMenu() {
    pmBasket = new QMenu(this);
    pmBasket->setObjectName(u"pmBasket"_s);
    m_actions->addMenuEntry(pmBasket, actBasketToggleStayOnTop, actBasketToggleStayOnTop->text())
        ->setObjectName(u"SetSearchBasketStayOnTop1"_s);
    // Kept so that the Options entry, once available, can go in before it.
    m_menuSeparator = pmBasket->addSeparator();
    QAction* keepVisible = m_actions->addMenuEntry(pmBasket, actBasketShow, tr("Keep Visible"));
    keepVisible->setObjectName(u"ShowSearchBasket1"_s);
    // The Keep Visible entry is the menu's default action.
    pmBasket->setDefaultAction(keepVisible);
    // Tried now and again before each showing of the menu, because the main window may not offer
    // the command yet; m_optionsEntry keeps it from being added twice.
    addOptionsEntry();
    connect(pmBasket, &QMenu::aboutToShow, this, &TfrmBasket::addOptionsEntry);
}

void TfrmBasket::addOptionsEntry() {
    if (m_optionsEntry || !m_ctx.hasWindows())
        return;
    QAction* options = m_ctx.windows().mainAction(u"actShowOptions"_s);
    if (!options)
        return;
    m_optionsEntry = m_actions->addMenuEntry(pmBasket, options, options->text());
    m_optionsEntry->setObjectName(u"SearchBarOptions1"_s);
    // addMenuEntry appends; the entry belongs before the separator.
    pmBasket->removeAction(m_optionsEntry);
    pmBasket->insertAction(m_menuSeparator, m_optionsEntry);
}

void TfrmBasket::runBasketShow() {
    m_actions->execute(actBasketShow);
}

void TfrmBasket::actBasketShowExecute() {
    toggleWindow(*this, *actBasketShow);
}

void TfrmBasket::actBasketToggleStayOnTopExecute() {
    FloatingWindow::followStayOnTop(*this, *actBasketToggleStayOnTop, m_ctx.settings(),
                                    Setting::BasketStayOnTop);
}

void TfrmBasket::ApplyWindowSettings() {
    const SettingsStore& settings = m_ctx.settings();
    // The command is run only on a mismatch, because running it turns its check mark over and the
    // window follows the mark.
    if (actBasketToggleStayOnTop->isChecked() != settings.boolValue(Setting::BasketStayOnTop))
        m_actions->execute(actBasketToggleStayOnTop);
    FloatingWindow::applyOpacity(*this, settings.boolValue(Setting::BasketTransparencySwitch),
                                 settings.intValue(Setting::BasketTransparency));
}

void TfrmBasket::FormActivate() {
    timeInactive->stop();
}

void TfrmBasket::FormDeactivate() {
    // A hidden basket has nothing to hide; its own hiding takes the activation away too.
    if (!isVisible())
        return;
    FloatingWindow::armAutoHide(*timeInactive, m_ctx.settings(), Setting::BasketAutoHideSwitch,
                                Setting::BasketAutoHide);
}

// Runs the toggling command only while visible; on a hidden basket it would show it.
void TfrmBasket::timeInactiveTimer() {
    if (isVisible())
        m_actions->execute(actBasketShow);
}

bool TfrmBasket::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowActivate:
        FormActivate();
        break;
    case QEvent::WindowDeactivate:
        FormDeactivate();
        break;
    case QEvent::Move:
        // Moves keep trying until the size is set, because the frame margins may only become known
        // once the window manager has placed the window.
        if (!m_outerSizeSet)
            fitOuterSize();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void TfrmBasket::showEvent(QShowEvent* event) {
    // Sent before the window is mapped; the taskbar is for the program's main windows.
    if (!event->spontaneous())
        keepOffTaskbar(*this);
    QWidget::showEvent(event);
    actBasketShow->setChecked(true);
    // Deferred one turn of the event loop, when the frame is more likely known; Move events retry
    // afterwards.
    if (!m_outerSizeSet)
        QTimer::singleShot(0, this, &TfrmBasket::fitOuterSize);
}

void TfrmBasket::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // However it was hidden (the command, auto-hide, the window manager), the command says so.
    if (!event->spontaneous()) {
        actBasketShow->setChecked(false);
        timeInactive->stop();
    }
}

// Returns without setting m_outerSizeSet while there is no native window, the basket is hidden or
// the frame is unknown, so a later show or move retries. A frame of 1 left, 30 top, 1 right, 1
// bottom gives 68 by 39; expandedTo keeps at least 1 by 1 when the frame outgrows 70.
void TfrmBasket::fitOuterSize() {
    const QWindow* native = windowHandle();
    if (!native || !isVisible())
        return;
    const QMargins frame = native->frameMargins();
    if (frame.isNull())
        return;
    m_outerSizeSet = true;
    resize(OuterSize.shrunkBy(frame).expandedTo(QSize(1, 1)));
}

bool TfrmBasket::eventFilter(QObject* watched, QEvent* event) {
    if (watched == rtfTarget->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            // The offer is judged once, on entering; each move reuses that verdict instead of
            // reading the data again.
            if (event->type() == QEvent::DragEnter)
                m_dragAcceptable = rtfTargetDragEnter(*drag->mimeData());
            if (m_dragAcceptable)
                acceptAsCopy(*drag);
            else
                drag->ignore();
            // Consumed in every case, so the read-only edit's own drag handling never runs.
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            // Only a drop that yielded text is accepted, and as a copy.
            if (rtfTargetDrop(*drop->mimeData()))
                acceptAsCopy(*drop);
            else
                drop->ignore();
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Both presses and double-clicks go to the click handling and are consumed, so no text
            // cursor or selection appears.
            rtfTargetMouseDown(mouse->button(), mouse->globalPosition().toPoint());
            return true;
        }
        default:
            break;
        }
    } else if (watched == rtfTarget) {
        // Typing never changes the basket: what it holds comes only from drops.
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::InputMethod:
            event->accept();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TfrmBasket::rtfTargetDragEnter(const QMimeData& offered) {
    return BasketDrop::acceptable(offered);
}

bool TfrmBasket::rtfTargetDrop(const QMimeData& offered) {
    BasketDrop::Result dropped = BasketDrop::read(offered);
    switch (dropped.outcome) {
    case BasketDrop::Outcome::Text:
        // Setting the text sends the change notice that hands it to the main window.
        rtfTarget->setPlainText(dropped.text);
        return true;
    case BasketDrop::Outcome::TooLong:
        // With MaxTextBytes at 64 * 1024 the message reads 64 KiB.
        refuseDrop(tr("The dropped text is too long for a search term (more than %1 KiB).")
                       .arg(BasketDrop::MaxTextBytes / 1024));
        return false;
    case BasketDrop::Outcome::NotText:
        refuseDrop(tr("The dropped data is not text."));
        return false;
    case BasketDrop::Outcome::Files:
        // Already turned away when the drag came in.
        return false;
    }
    // Reached only for a value outside the enum.
    return false;
}

void TfrmBasket::refuseDrop(const QString& reason) {
    // The program that started the drag waits until the drop is over; a box must not hold it.
    QTimer::singleShot(0, this, [this, reason] { m_ctx.dialogs().warning(this, reason); });
}

void TfrmBasket::rtfTargetChange() {
    // Emptying the edit below sends a change notice of its own, which must not become an empty
    // term.
    if (m_clearing)
        return;
    const QString text = rtfTarget->toPlainText();
    // Without a main window the dropped text is discarded, though the edit is still emptied.
    if (m_ctx.hasWindows()) {
        AppWindows& windows = m_ctx.windows();
        if (!windows.mainShown())
            windows.runShowMain();
        // With terms already present the text is added; with none it is added and looked up at
        // once.
        if (windows.termCount() > 0)
            windows.termAdd(text);
        else
            windows.termAddnGo(text);
    }
    m_clearing = true;
    rtfTarget->clear();
    m_clearing = false;
}

// Right-click opens the menu at the pointer; left-click shows the main window or brings it
// forward; other buttons do nothing.
void TfrmBasket::rtfTargetMouseDown(Qt::MouseButton button, const QPoint& globalPos) {
    if (button == Qt::RightButton) {
        pmBasket->popup(globalPos);
        return;
    }
    if (button != Qt::LeftButton || !m_ctx.hasWindows())
        return;
    AppWindows& windows = m_ctx.windows();
    if (windows.mainShown())
        windows.activateMain();
    else
        windows.runShowMain();
}
