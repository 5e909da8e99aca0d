// The Options dialog's controls: the page list, the pages and the buttons along the bottom.
#include "settings/Options.h"

#include "app/AppContext.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// MenuWidth is the page list's smallest width and MenuSlack the extra room fitToFont adds to the
// measured text; number fields are capped at NumberFieldWidth pixels.
constexpr int MenuWidth = 113;
constexpr int MenuSlack = 12;
constexpr int NumberFieldWidth = 60;

// The box is made without a parent; pages->addWidget in createPages reparents it. Its layout is
// top-aligned, so the groups stack at the top rather than spreading over a tall page.
QGroupBox* page(const QString& name, const QString& title) {
    auto* box = new QGroupBox(title);
    box->setObjectName(name);
    auto* layout = new QVBoxLayout(box);
    layout->setAlignment(Qt::AlignTop);
    return box;
}

QGroupBox* group(const QString& name, const QString& title, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(name);
    return box;
}

// The name goes through QLatin1String, so it must be Latin-1 text.
QCheckBox* checkBox(const char* name, const QString& caption, QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// A radio group: the buttons in columns, top to bottom and then left to right, their ids the
// item indexes.
QButtonGroup* radioItems(QGroupBox* box, const QString& prefix, const QStringList& captions,
                         int columns) {
    auto* items = new QButtonGroup(box);
    auto* grid = new QGridLayout(box);
    // Rows are the ceiling of captions over columns. For 4 captions in 2 columns that gives rows
    // 2, and item i goes to row i % 2, column i / 2: Main Window (0,0), Search Bar (1,0), Search
    // Basket (0,1), None (1,1). With 3 captions in 1 column, all three fall in column 0. Columns
    // must be above zero.
    const int rows = int((captions.size() + columns - 1) / columns);
    for (int i = 0; i < captions.size(); ++i) {
        auto* item = new QRadioButton(captions[i], box);
        item->setObjectName(prefix + QString::number(i));
        // The id is the caption's index, so checkedId maps straight back to the item list.
        items->addButton(item, i);
        grid->addWidget(item, i % rows, i / rows);
    }
    return items;
}

// A number field with its label before it.
QLineEdit* numberField(const QString& name, const QString& label, QGridLayout* grid, int row) {
    // Label and field are made without parents; adding them to the grid reparents them to the
    // grid's widget. Stretching column 1 keeps the capped field at the left instead of centring
    // it.
    auto* caption = new QLabel(label);
    auto* field = new QLineEdit;
    field->setObjectName(name);
    field->setMaximumWidth(NumberFieldWidth);
    caption->setBuddy(field);
    grid->addWidget(caption, row, 0);
    grid->addWidget(field, row, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    return field;
}

} // namespace

void TfrmOptions::createMenu() {
    tvMenu = new QTreeWidget(this);
    tvMenu->setObjectName(u"tvMenu"_s);
    tvMenu->setHeaderHidden(true);
    tvMenu->setColumnCount(1);
    tvMenu->setRootIsDecorated(false);
    tvMenu->setItemsExpandable(false);
    tvMenu->setIndentation(19);
    tvMenu->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvMenu->setSelectionMode(QAbstractItemView::SingleSelection);
    tvMenu->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvMenu->header()->setSectionResizeMode(QHeaderView::Stretch);

    // The tree's top-to-bottom order (General, Browser, Browser Extension, Search Bar, Search
    // Basket, Service Database) is the same as the order createPages adds the pages to the stack.
    // Change both together.
    const auto item = [](const QString& text) {
        auto* entry = new QTreeWidgetItem({text});
        return entry;
    };
    QTreeWidgetItem* browser = item(tr("Browser"));
    browser->addChild(item(tr("Browser Extension")));
    tvMenu->addTopLevelItems({item(tr("General")), browser, item(tr("Search Bar")),
                              item(tr("Search Basket")), item(tr("Service Database"))});
    // Items cannot be collapsed, so expanding once keeps Browser Extension visible for good.
    tvMenu->expandAll();
    // A floor only: fitToFont may widen the list after the first showing.
    tvMenu->setFixedWidth(MenuWidth);
    connect(tvMenu, &QTreeWidget::currentItemChanged, this, [this] { tvMenuChange(); });
}

// Measuring text loads the font database, which a start into the tray never needs: the sizes
// that depend on the font wait for the first showing.
void TfrmOptions::fitToFont() {
    // Wider than usual when the font needs it: no item's text is cut off.
    int widest = 0;
    // Measures every item, children included. A child adds one indentation (19 px). For example, a
    // child whose text is 90 px wide counts as 109; with a 1 px frame that gives 109 + 2 + 12 =
    // 123, which is over 113, so the list becomes 123 px wide.
    for (QTreeWidgetItemIterator it(tvMenu); *it; ++it) {
        const int depth = (*it)->parent() ? 1 : 0;
        widest = std::max(widest, tvMenu->fontMetrics().horizontalAdvance((*it)->text(0)) +
                                      depth * tvMenu->indentation());
    }
    tvMenu->setFixedWidth(std::max(MenuWidth, widest + 2 * tvMenu->frameWidth() + MenuSlack));
    lstHostTargets->setFixedHeight(lstHostTargets->fontMetrics().height() * 5);
}

// The floating-window pages write their controls into the Bar and Basket members through their
// reference parameters. The order the pages are added here sets their stack indexes 0 to 5.
void TfrmOptions::createPages() {
    pages = new QStackedWidget(this);
    pages->setObjectName(u"pages"_s);
    gbPageGeneral = createGeneralPage();
    gbPageBrowser = createBrowserPage();
    gbPageFirefox = createBrowserExtensionPage();
    gbPageSearchBar = createFloatingWindowPage(tr("Search Bar"), tr("Customize Search Bar"),
                                               u"Bar"_s, cbBarTransparency, txtBarTransparency,
                                               cbBarAutoHide, txtBarAutoHide, cbBarStayOnTop);
    gbPageSearchBasket = createFloatingWindowPage(
        tr("Search Basket"), tr("Customize Search Basket"), u"Basket"_s, cbBasketTransparency,
        txtBasketTransparency, cbBasketAutoHide, txtBasketAutoHide, cbBasketStayOnTop);
    gbPageServiceDatabase = createServiceDatabasePage();
    for (QGroupBox* box : {gbPageGeneral, gbPageBrowser, gbPageFirefox, gbPageSearchBar,
                           gbPageSearchBasket, gbPageServiceDatabase})
        pages->addWidget(box);
}

QGroupBox* TfrmOptions::createGeneralPage() {
    QGroupBox* box = page(u"gbPageGeneral"_s, tr("General Options"));
    // Two columns of two, with ids 0 to 3 in caption order.
    rbgOpenWith = group(u"rbgOpenWith"_s, tr("Show on Vorlix Start"), box);
    openWithItems =
        radioItems(rbgOpenWith, u"rbgOpenWith"_s,
                   {tr("Main Window"), tr("Search Bar"), tr("Search Basket"), tr("None")}, 2);

    gbStartup = group(u"gbStartup"_s, tr("Switches"), box);
    cbStartup = checkBox("cbStartup", tr("Start Vorlix (in tray) on system startup"), gbStartup);
    cbRemindTermsChanged = checkBox(
        "cbRemindTermsChanged",
        tr("Ask if you would like to save the term list if it has been changed?"), gbStartup);
    cbBarTempShow =
        checkBox("cbBarTempShow",
                 tr("Temporarily show the Search Bar when mouse hovers over tray icon"), gbStartup);
    cbCheckUpdateStartup =
        checkBox("cbCheckUpdateStartup", tr("Check for Updates in Start-Up"), gbStartup);
    auto* switches = new QVBoxLayout(gbStartup);
    for (QCheckBox* check : {cbStartup, cbRemindTermsChanged, cbBarTempShow, cbCheckUpdateStartup})
        switches->addWidget(check);

    box->layout()->addWidget(rbgOpenWith);
    box->layout()->addWidget(gbStartup);
    return box;
}

QGroupBox* TfrmOptions::createBrowserPage() {
    QGroupBox* box = page(u"gbPageBrowser"_s, tr("Browser"));
    rgBrowser = group(u"rgBrowser"_s, tr("Which browser should the Search Bar use?"), box);
    // One column, so the three choices stack with ids 0, 1 and 2 from top to bottom.
    browserItems = radioItems(
        rgBrowser, u"rgBrowser"_s,
        {tr("Your system's default browser"), tr("Vorlix's Simple Browser"), tr("Other")}, 1);

    QGroupBox* integration = group(u"gbIntegration"_s, tr("Browser Integration"), box);
    cbIntegrateInternetExplorer = checkBox("cbIntegrateInternetExplorer",
                                           tr("Enable browser context-menu entries"), integration);
    (new QVBoxLayout(integration))->addWidget(cbIntegrateInternetExplorer);

    QGroupBox* other = group(u"gbOtherBrowser"_s, tr("Other Browser"), box);
    auto* label = new QLabel(tr("Please specifiy other browser:"), other);
    txtBrowserOther = new QLineEdit(other);
    txtBrowserOther->setObjectName(u"txtBrowserOther"_s);
    label->setBuddy(txtBrowserOther);
    btnBrowserBrowse = new QPushButton(tr("Browse..."), other);
    btnBrowserBrowse->setObjectName(u"btnBrowserBrowse"_s);
    btnBrowserBrowse->setAutoDefault(false);
    connect(btnBrowserBrowse, &QPushButton::clicked, this, [this] { btnBrowserBrowseClick(); });
    // The label spans both columns on row 0; the path field and Browse button share row 1.
    auto* grid = new QGridLayout(other);
    grid->addWidget(label, 0, 0, 1, 2);
    grid->addWidget(txtBrowserOther, 1, 0);
    grid->addWidget(btnBrowserBrowse, 1, 1);

    QGroupBox* ownPages = group(u"gbBrowserPages"_s, tr("Vorlix's Pages"), box);
    auto* agentLabel =
        new QLabel(tr("User agent the pages send (blank: the engine's own):"), ownPages);
    txtBrowserUserAgent = new QLineEdit(ownPages);
    txtBrowserUserAgent->setObjectName(u"txtBrowserUserAgent"_s);
    agentLabel->setBuddy(txtBrowserUserAgent);
    auto* pagesLayout = new QVBoxLayout(ownPages);
    pagesLayout->addWidget(agentLabel);
    pagesLayout->addWidget(txtBrowserUserAgent);

    for (QWidget* part : {static_cast<QWidget*>(rgBrowser), static_cast<QWidget*>(integration),
                          static_cast<QWidget*>(other), static_cast<QWidget*>(ownPages)})
        box->layout()->addWidget(part);
    return box;
}

QGroupBox* TfrmOptions::createFloatingWindowPage(const QString& title,
                                                 const QString& customizeTitle,
                                                 const QString& prefix, QCheckBox*& transparency,
                                                 QLineEdit*& degree, QCheckBox*& autoHide,
                                                 QLineEdit*& timer, QCheckBox*& stayOnTop) {
    // Every object name is built from the prefix: "Bar" gives gbPageSearchBar, cbBarTransparency,
    // txtBarAutoHide and so on, so the names stay distinct between the two pages.
    QGroupBox* box = page(u"gbPageSearch"_s + prefix, title);

    QGroupBox* looks = group(u"gbTransparency"_s + prefix, tr("Transparency"), box);
    auto* looksGrid = new QGridLayout(looks);
    transparency = new QCheckBox(tr("Enable Transparency"), looks);
    transparency->setObjectName(u"cb"_s + prefix + u"Transparency"_s);
    looksGrid->addWidget(transparency, 0, 0, 1, 2);
    degree = numberField(u"txt"_s + prefix + u"Transparency"_s, tr("Degree"), looksGrid, 1);
    degree->setToolTip(tr("0 (Invisible) - 255 (Completely Visible)"));
    // The lambda holds this page's own field, so one handler serves both pages. It also runs when
    // the text is set from code, not only when typed.
    connect(degree, &QLineEdit::textChanged, this,
            [this, field = degree] { txtAlphaBlendChange(field); });

    QGroupBox* hiding = group(u"gbAutoHide"_s + prefix, tr("Auto Hide"), box);
    auto* hidingGrid = new QGridLayout(hiding);
    autoHide = new QCheckBox(tr("Enable Auto Hide"), hiding);
    autoHide->setObjectName(u"cb"_s + prefix + u"AutoHide"_s);
    hidingGrid->addWidget(autoHide, 0, 0, 1, 2);
    timer = numberField(u"txt"_s + prefix + u"AutoHide"_s, tr("Timer (in seconds)"), hidingGrid, 1);
    // This field's events go to the dialog's eventFilter.
    timer->installEventFilter(this);

    QGroupBox* customize = group(u"gbCustomize"_s + prefix, customizeTitle, box);
    stayOnTop = new QCheckBox(tr("Stay on Top"), customize);
    stayOnTop->setObjectName(u"cb"_s + prefix + u"StayOnTop"_s);
    (new QVBoxLayout(customize))->addWidget(stayOnTop);

    for (QGroupBox* part : {looks, hiding, customize})
        box->layout()->addWidget(part);
    return box;
}

QGroupBox* TfrmOptions::createServiceDatabasePage() {
    QGroupBox* box = page(u"gbPageServiceDatabase"_s, tr("Service Database"));
    QGroupBox* load = group(u"gbLoadFile"_s, tr("Load File"), box);
    txtLoadFile = new QLineEdit(load);
    txtLoadFile->setObjectName(u"txtLoadFile"_s);
    btnLoadFile = new QPushButton(load);
    btnLoadFile->setObjectName(u"btnLoadFile"_s);
    btnLoadFile->setAutoDefault(false);
    btnLoadFile->setText(tr("&Open.."));
    btnLoadFile->setEnabled(false);
    auto* row = new QHBoxLayout(load);
    row->addWidget(txtLoadFile);
    row->addWidget(btnLoadFile);
    box->layout()->addWidget(load);
    return box;
}

// Runs its body at most once. The flag is set only after the Open action is found, so calls made
// before the manager exists simply return and a later call can still bind.
void TfrmOptions::bindServicesManager() {
    if (m_servicesManagerBound)
        return;
    ServicesManager* manager = m_ctx.servicesManager();
    QAction* open = manager ? manager->fileOpenAction() : nullptr;
    if (!open)
        return;
    m_servicesManagerBound = true;
    const auto mirror = [this, open] {
        btnLoadFile->setText(open->text());
        btnLoadFile->setIcon(open->icon());
        btnLoadFile->setEnabled(open->isEnabled());
    };
    mirror();
    // The mirror reruns whenever the action changes. Because btnLoadFile is the connection's
    // context, the connection ends when the button is destroyed.
    connect(open, &QAction::changed, btnLoadFile, mirror);
    connect(btnLoadFile, &QPushButton::clicked, this, [this] {
        // Looks the manager up on every click instead of keeping the captured action.
        if (ServicesManager* current = m_ctx.servicesManager())
            current->runCommand(current->fileOpenAction());
    });
}

// Also lays out the whole dialog from tvMenu and pages, so it must run after createMenu and
// createPages.
void TfrmOptions::createFormButtons() {
    gbFormButtons = new QGroupBox(this);
    gbFormButtons->setObjectName(u"gbFormButtons"_s);
    btnOK = new QPushButton(tr("OK"), gbFormButtons);
    btnOK->setObjectName(u"btnOK"_s);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(tr("Cancel"), gbFormButtons);
    btnCancel->setObjectName(u"btnCancel"_s);
    btnCancel->setAutoDefault(false);
    btnReset = new QPushButton(tr("Reset"), gbFormButtons);
    btnReset->setObjectName(u"btnReset"_s);
    btnReset->setAutoDefault(false);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(btnReset, &QPushButton::clicked, this, [this] { btnResetClick(); });

    auto* row = new QHBoxLayout(gbFormButtons);
    row->addWidget(btnReset);
    row->addStretch(1);
    row->addWidget(btnOK);
    row->addWidget(btnCancel);

    auto* body = new QHBoxLayout;
    body->addWidget(tvMenu);
    body->addWidget(pages, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(gbFormButtons);
    // Only a starting size; the layout's minimum size can make the dialog larger.
    resize(407, 298);
}
