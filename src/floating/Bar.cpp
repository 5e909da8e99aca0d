/*
 * Builds the floating search bar: a frameless window whose actions and popup menu exist from
 * construction, while its controls are made only when it is first shown. Layout is fixed pixel
 * geometry recomputed from the window size on every resize. One event filter on this window routes
 * the key, focus and mouse events of the combo box, the text area, the panels and the status line
 * to the handlers named after them. The status text is stored apart from its control, so it can be
 * set before the status line exists.
 */
#include "floating/Bar.h"

#include "app/Actions.h"
#include "app/AppContext.h"
#include "app/HelpKey.h"
#include "floating/BarFade.h"
#include "floating/FloatingWindow.h"

#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

namespace {

// The drop-down list is filled from the term list just before it opens, by the Down key and by
// the arrow alike.
class BarComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Runs just before the list opens; left empty, the list opens as it is.
    std::function<void()> beforeDropDown;

    void showPopup() override {
        if (beforeDropDown)
            beforeDropDown();
        QComboBox::showPopup();
    }
};

// Heights in pixels of the status line at the bottom and of the band holding the menu button and
// the combo box, which starts BandTop pixels below the frame's top.
constexpr int StatusHeight = 19;
constexpr int BandTop = 2;
constexpr int BandHeight = 21;
// The band's grip: presses this close to its left edge resize the bar.
constexpr int GripWidth = 10;

} // namespace

TfrmBar::TfrmBar(AppContext& ctx, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_ctx(ctx) {
    setObjectName(QStringLiteral("frmBar"));
    setWindowTitle(tr("Search Bar"));
    setAutoFillBackground(true);
    m_actions = new ActionList(this, nullptr);
    m_fade = new BarFade(*this);
    createActions();
    createMenu();
    // Only stores the text for now, since the status line is made with the other controls on first
    // showing.
    setStatus(tr("selected service: none"));

    timeInactive = new QTimer(this);
    timeInactive->setObjectName(QStringLiteral("timeInactive"));
    // timeInactive fires once per start, while timeQuick repeats until it is stopped.
    timeInactive->setSingleShot(true);
    connect(timeInactive, &QTimer::timeout, this, &TfrmBar::timeInactiveTimer);
    timeQuick = new QTimer(this);
    timeQuick->setObjectName(QStringLiteral("timeQuick"));
    connect(timeQuick, &QTimer::timeout, this, &TfrmBar::timeQuickTimer);

    // The size is set before centring because the position comes from rect().center(), which is
    // (200, 21) at 402 by 43.
    resize(402, 43);
    FloatingWindow::applyOpacity(*this, true, 150);
    // Centred over the main window, which starts centred on the screen.
    QRect over;
    // The main window's frame is used only when the context has windows and they are a widget;
    // failing that, the primary screen's free area, and with neither the bar stays where the
    // system puts it.
    if (m_ctx.hasWindows())
        if (const auto* main = dynamic_cast<const QWidget*>(&m_ctx.windows()))
            over = main->geometry();
    if (over.isEmpty())
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            over = screen->availableGeometry();
    if (!over.isEmpty())
        move(over.center() - rect().center());

    installHelpKey(this, m_ctx.shell(), QStringLiteral("bar"));
    // Registers this bar with the context; the destructor clears that registration.
    m_ctx.setSearchBar(this);
}

TfrmBar::~TfrmBar() {
    // The width is kept however the run ends.
    if (isVisible())
        hide();
    // Another bar may have registered since, so the registration is cleared only while it still
    // points at this one.
    if (m_ctx.searchBar() == this)
        m_ctx.setSearchBar(nullptr);
}

void TfrmBar::createActions() {
    actBarShow = m_actions->add(
        "actBarShow", tr("Show Search Bar"), [this] { actBarShowExecute(); }, {},
        tr("Show Search Bar"));
    actBarShow->setCheckable(true);
    actBarToggleStayOnTop = m_actions->add(
        "actBarToggleStayOnTop", tr("Set Search Bar &Stay on Top"),
        [this] { actBarToggleStayOnTopExecute(); }, {},
        tr("Toggle if Search Bar should always be visible regardless of which window is "
           "visible"));
    actBarToggleStayOnTop->setCheckable(true);
    actBarToggleUseBrowser = m_actions->add("actBarToggleUseBrowser", tr("&Use Primary Browser"),
                                            [this] { actBarToggleUseBrowserExecute(); });
    actBarToggleUseBrowser->setCheckable(true);
    // These two act on the generated menu entry that was clicked; on their own they have
    // nothing to select.
    actBarSelectService = m_actions->add("actBarSelectService", tr("Select Service"), nullptr);
    actBarSelectFolder = m_actions->add("actBarSelectFolder", tr("Select Folder"), nullptr);
    actBarToggleTextArea = m_actions->add("actBarToggleTextArea", tr("Show Text Area"),
                                          [this] { actBarToggleTextAreaExecute(); });
    actBarToggleTextArea->setCheckable(true);
    actBarSelectNone = m_actions->add(
        "actBarSelectNone", tr("Select None (Add to list only)"),
        [this] { actBarSelectNoneExecute(); }, QKeySequence(Qt::CTRL | Qt::Key_N));
}

// The line edits lay out their text as they are made, and the first text laid out loads the font
// database: the controls wait for the first showing, so that a start into the tray does none of
// that work.
void TfrmBar::ensureControls() {
    // cbMain marks that all controls exist; layoutControls tests it the same way.
    if (!cbMain)
        createControls();
}

void TfrmBar::setVisible(bool visible) {
    // The controls are made before the window appears, so they are laid out and shown with it.
    if (visible)
        ensureControls();
    QWidget::setVisible(visible);
}

void TfrmBar::createControls() {
    cbMain = new QFrame(this);
    cbMain->setObjectName(QStringLiteral("cbMain"));
    cbMain->setFrameShape(QFrame::StyledPanel);

    pnlMain = new QWidget(cbMain);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    pnlMain->setCursor(Qt::SizeAllCursor);
    pnlMain->setContextMenuPolicy(Qt::CustomContextMenu);

    btnShowMenu = new QToolButton(pnlMain);
    btnShowMenu->setObjectName(QStringLiteral("btnShowMenu"));
    btnShowMenu->setAutoRaise(true);
    btnShowMenu->setText(tr("Search:"));
    btnShowMenu->setCursor(Qt::PointingHandCursor);
    btnShowMenu->setToolTip(tr("Click here for the Search Bar's menu"));
    btnShowMenu->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu button sits 16 pixels into the band; the combo box starts at 80 in the same band.
    btnShowMenu->setGeometry(16, 0, 65, BandHeight);
    connect(btnShowMenu, &QToolButton::clicked, this, &TfrmBar::btnShowMenuClick);

    auto* combo = new BarComboBox(pnlMain);
    // Set before the box is used, so every opening of the list goes through cbQkAddDropDown first.
    combo->beforeDropDown = [this] { cbQkAddDropDown(); };
    cbQkAdd = combo;
    cbQkAdd->setObjectName(QStringLiteral("cbQkAdd"));
    cbQkAdd->setEditable(true);
    // The box submits on Enter itself; it neither keeps typed texts nor completes them.
    cbQkAdd->setInsertPolicy(QComboBox::NoInsert);
    cbQkAdd->setCompleter(nullptr);
    cbQkAdd->setToolTip(tr("Enter your search here and press \"enter\""));
    connect(cbQkAdd, &QComboBox::editTextChanged, this, &TfrmBar::cbQkAddChange);

    Label1 = new QLabel(tr("Press CTRL+Enter to submit text"), cbMain);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setGeometry(8, 32, 71, 39);

    // The text area is a child of the window, not of the frame, and starts hidden; both it and the
    // combo box report changes to cbQkAddChange.
    mQkAdd = new QPlainTextEdit(this);
    mQkAdd->setObjectName(QStringLiteral("mQkAdd"));
    mQkAdd->setToolTip(tr("Text Area Mode"));
    mQkAdd->setLineWrapMode(QPlainTextEdit::NoWrap);
    mQkAdd->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mQkAdd->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mQkAdd->setTabChangesFocus(false);
    mQkAdd->hide();
    connect(mQkAdd, &QPlainTextEdit::textChanged, this, &TfrmBar::cbQkAddChange);

    txtStatusBar = new QLineEdit(this);
    txtStatusBar->setObjectName(QStringLiteral("txtStatusBar"));
    txtStatusBar->setReadOnly(true);
    txtStatusBar->setCursor(Qt::ArrowCursor);
    txtStatusBar->setContextMenuPolicy(Qt::CustomContextMenu);
    // Only the base colour changes, so the read-only status line keeps a white background.
    QPalette white = txtStatusBar->palette();
    white.setColor(QPalette::Base, Qt::white);
    txtStatusBar->setPalette(white);
    // Shows any status set before the controls existed, such as the one from the constructor.
    setStatus(m_statusText);

    // Each of the three controls with a custom context menu policy opens the bar's menu at the
    // clicked point, mapped from its own coordinates to the screen.
    for (QWidget* control :
         {pnlMain, static_cast<QWidget*>(btnShowMenu), static_cast<QWidget*>(txtStatusBar)})
        connect(control, &QWidget::customContextMenuRequested, this,
                [this, control](const QPoint& pos) { popupMenuAt(control->mapToGlobal(pos)); });
    // Watched only once every control exists: the filter tells them apart by their pointers.
    for (QObject* watched :
         std::initializer_list<QObject*>{cbMain, pnlMain, cbQkAdd, cbQkAdd->lineEdit(), mQkAdd,
                                         mQkAdd->viewport(), txtStatusBar})
        watched->installEventFilter(this);
    // Laid out at once, since resize events that came while cbMain was null laid out nothing.
    layoutControls();
}

void TfrmBar::createMenu() {
    pmBar = new QMenu(this);
    pmBar->setObjectName(QStringLiteral("pmBar"));
    m_actions->addMenuEntry(pmBar, actBarSelectNone, actBarSelectNone->text())
        ->setObjectName(QStringLiteral("NoSearch1"));

    // The quick list and database submenus start empty, and the database one is hidden.
    auto* quickList = new QMenu(tr("Select Service From Quick List"), pmBar);
    mnuSelectQuickList = pmBar->addMenu(quickList);
    mnuSelectQuickList->setObjectName(QStringLiteral("mnuSelectQuickList"));
    auto* database = new QMenu(tr("Select Service"), pmBar);
    mnuSelectDatabase = pmBar->addMenu(database);
    mnuSelectDatabase->setObjectName(QStringLiteral("mnuSelectDatabase"));
    mnuSelectDatabase->setVisible(false);

    m_loadMenu = new QMenu(tr("Load"), pmBar);
    m_loadMenu->menuAction()->setObjectName(QStringLiteral("Load1"));
    // The main window's load action is shared only when the context has windows and that action
    // exists.
    if (m_ctx.hasWindows())
        if (QAction* load = m_ctx.windows().mainAction(QStringLiteral("actQuickListLoad")))
            m_loadMenu->addAction(load);
    // The open entry is added hidden.
    m_fileOpenPlaceholder = m_loadMenu->addAction(tr("&Open.."));
    m_fileOpenPlaceholder->setVisible(false);
    pmBar->addMenu(m_loadMenu);

    pmBar->addSeparator();
    m_actions->addMenuEntry(pmBar, actBarToggleTextArea, actBarToggleTextArea->text())
        ->setObjectName(QStringLiteral("ShowTextArea1"));
    pmBar->addSeparator();
    m_actions->addMenuEntry(pmBar, actBarToggleStayOnTop, actBarToggleStayOnTop->text())
        ->setObjectName(QStringLiteral("SetSearchBarStayonTop1"));
    QAction* keepVisible = m_actions->addMenuEntry(pmBar, actBarShow, tr("Keep Visible"));
    keepVisible->setObjectName(QStringLiteral("SelectFolder1"));
    // The Keep Visible entry runs actBarShow and is the menu's default action.
    pmBar->setDefaultAction(keepVisible);

    // CreateMenu runs each time the menu is about to show, whichever control opened it.
    connect(pmBar, &QMenu::aboutToShow, this, &TfrmBar::CreateMenu);
}

void TfrmBar::layoutControls() {
    if (!cbMain)
        return;
    const int w = width();
    const int h = height();
    // The frame stops one pixel below the status line's top, so the two overlap by a pixel: at 402
    // by 43 the frame is 25 high and the status line starts at y 24.
    cbMain->setGeometry(0, 0, w, h - StatusHeight + 1);
    // The band starts after the grip and leaves 4 pixels on the right: 402 - 10 - 4 = 388 wide at
    // the default size.
    pnlMain->setGeometry(GripWidth, BandTop, w - GripWidth - 4, BandHeight);
    // The combo box runs from x 80 to 4 pixels before the band's end: 388 - 84 = 304 wide at the
    // default size.
    cbQkAdd->setGeometry(80, 0, pnlMain->width() - 84, BandHeight);
    // The text area's rectangle is kept current even while hidden, so it fits when switched on.
    mQkAdd->setGeometry(90, 2, w - 96, h - 22);
    txtStatusBar->setGeometry(0, h - StatusHeight, w, StatusHeight);
}

void TfrmBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutControls();
}

void TfrmBar::setStatus(const QString& text) {
    // The status line shows its text in lower case.
    m_statusText = text.toLower();
    // Before the controls exist only the stored text changes; createControls shows it later.
    if (!txtStatusBar)
        return;
    txtStatusBar->setText(m_statusText);
    // A long text shows its beginning, not its end.
    txtStatusBar->setCursorPosition(0);
}

void TfrmBar::popupMenuAt(const QPoint& globalPos) {
    // popup returns at once rather than waiting for a choice.
    pmBar->popup(globalPos);
}

void TfrmBar::runBarShow() {
    // Goes through the action list rather than calling actBarShowExecute directly.
    m_actions->execute(actBarShow);
}

bool TfrmBar::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // A true result from the key handlers keeps the key from the control; focus events only
    // trigger the handler and pass on.
    if (watched == cbQkAdd) {
        if (type == QEvent::KeyPress)
            return cbQkAddKeyDown(static_cast<QKeyEvent*>(event));
        if (type == QEvent::FocusIn)
            cbQkAddEnter();
    } else if (watched == mQkAdd) {
        if (type == QEvent::KeyPress)
            return mQkAddKeyDown(static_cast<QKeyEvent*>(event));
        if (type == QEvent::FocusIn)
            cbQkAddEnter();
    } else if (watched == cbQkAdd->lineEdit() || watched == mQkAdd->viewport()) {
        // A double click in either text field switches between the combo box and the text area,
        // and is consumed.
        if (type == QEvent::MouseButtonDblClick) {
            m_actions->execute(actBarToggleTextArea);
            return true;
        }
    } else if (watched == txtStatusBar) {
        // A press on the status line calls TempCancel and is still passed on.
        if (type == QEvent::MouseButtonPress)
            TempCancel();
        else if (type == QEvent::FocusIn)
            txtStatusBarEnter();
    } else if (watched == cbMain || watched == pnlMain) {
        // Taken here, so a press or move on the panel does not reach the cool bar as well.
        auto* widget = static_cast<QWidget*>(watched);
        if (type == QEvent::MouseButtonPress) {
            // Only a press on the frame calls TempCancel; both panels then hand the press to
            // cbMainMouseDown in the widget's own coordinates.
            if (watched == cbMain)
                TempCancel();
            cbMainMouseDown(widget, static_cast<QMouseEvent*>(event)->position().toPoint());
            return true;
        }
        if (type == QEvent::MouseMove) {
            const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
            if (watched == cbMain)
                cbMainMouseMove(pos);
            else
                pnlMainMouseMove(pos);
            return true;
        }
        // The release is passed on after the frame's cursor is reset.
        if (type == QEvent::MouseButtonRelease && watched == cbMain)
            cbMain->unsetCursor();
    }
    return QWidget::eventFilter(watched, event);
}
