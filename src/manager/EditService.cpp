/*
 * Runs the dialog that edits one service record. buildControls lays out the fields; fillFrom loads
 * a TServiceData into them, and storeInto writes them back trimmed and normalised. Every edit
 * signal sets Changed, which the constructor leaves false. The hot-key field is read-only and
 * filled by the event filter, which turns key presses into hot-key text. The method group uses id
 * 0 for GET and 1 for POST; POST disables the browser option and never stores it as set.
 */
#include "manager/EditService.h"

#include "app/AppContext.h"
#include "app/HelpKey.h"
#include "catalogue/BlankText.h"
#include "catalogue/DateText.h"
#include "catalogue/HotKeyText.h"
#include "catalogue/ServiceKeywords.h"
#include "catalogue/ServiceRecords.h"
#include "manager/EditServiceKeys.h"
#include "platform/Codepage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The user's long date and long time formats, blank between.
QString longDateTimeText(double days) {
    const QDateTime stamp = DaysToDateTime(days);
    // An invalid stamp gives an empty label instead of a bogus date.
    if (!stamp.isValid())
        return {};
    const QLocale locale;
    return locale.toString(stamp.date(), QLocale::LongFormat) + QLatin1Char(' ') +
           locale.toString(stamp.time(), QLocale::LongFormat);
}

QLineEdit* makeEdit(QWidget* parent, const char* name, int width) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMinimumWidth(width);
    return edit;
}

} // namespace

TfrmEditService::TfrmEditService(AppContext& ctx, QWidget* parent)
    : QDialog(parent)
    , m_ctx(ctx) {
    setObjectName(QStringLiteral("frmEditService"));
    setWindowTitle(tr("Edit Service"));
    // Removes the title bar's help button.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    buildControls();

    // Connected after the controls are built, so building them sets nothing.
    for (QLineEdit* edit : {txtName, txtQuery, txtHotKey, txtKeyword})
        connect(edit, &QLineEdit::textChanged, this, &TfrmEditService::flagChanged);
    connect(m_methods, &QButtonGroup::idClicked, this, &TfrmEditService::flagChanged);
    // idToggled fires for the button turned off as well as the one turned on; methodChosen reads
    // the checked id, so either call gives the same state.
    connect(m_methods, &QButtonGroup::idToggled, this, &TfrmEditService::methodChosen);
    connect(chkOpenOutside, &QCheckBox::toggled, this, &TfrmEditService::flagChanged);
    connect(cbCharset, &QComboBox::currentIndexChanged, this, &TfrmEditService::flagChanged);
    connect(btnOK, &QPushButton::clicked, this, &TfrmEditService::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmEditService::reject);
    txtHotKey->installEventFilter(this);
    installHelpKey(this, m_ctx.shell(), QStringLiteral("editservice"));
    Changed = false;
}

TfrmEditService::~TfrmEditService() = default;

void TfrmEditService::buildControls() {
    auto* gbInformation = new QGroupBox(this);
    gbInformation->setObjectName(QStringLiteral("gbInformation"));
    auto* information = new QFormLayout(gbInformation);
    txtName = makeEdit(gbInformation, "txtName", 185);
    txtQuery = makeEdit(gbInformation, "txtQuery", 257);
    txtHotKey = makeEdit(gbInformation, "txtHotKey", 257);
    txtHotKey->setReadOnly(true);
    cbCharset = new QComboBox(gbInformation);
    cbCharset->setObjectName(QStringLiteral("cbCharset"));
    // Empty data stands for the system's set; setCharset maps an empty charset to this item and
    // storeInto writes empty back.
    cbCharset->addItem(tr("System"), QString());
    for (const QString& charset : knownCharsets())
        cbCharset->addItem(charset, charset);
    txtKeyword = makeEdit(gbInformation, "txtKeyword", 60);
    txtKeyword->setMaximumWidth(90);
    txtKeyword->setMaxLength(32);
    information->addRow(tr("Name:"), txtName);
    information->addRow(tr("Query:"), txtQuery);
    information->addRow(tr("HotKey:"), txtHotKey);
    information->addRow(tr("Character set:"), cbCharset);
    information->addRow(tr("Keyword:"), txtKeyword);

    auto* rgMethod = new QGroupBox(tr("Method"), this);
    rgMethod->setObjectName(QStringLiteral("rgMethod"));
    auto* methods = new QHBoxLayout(rgMethod);
    m_methods = new QButtonGroup(rgMethod);
    auto* get = new QRadioButton(tr("GET"), rgMethod);
    auto* post = new QRadioButton(tr("POST"), rgMethod);
    m_methods->addButton(get, 0);
    m_methods->addButton(post, 1);
    methods->addWidget(get);
    methods->addWidget(post);
    // A new record starts as GET.
    get->setChecked(true);

    chkOpenOutside = new QCheckBox(tr("Open lookups in the default browser"), this);
    chkOpenOutside->setObjectName(QStringLiteral("chkOpenOutside"));
    chkOpenOutside->setToolTip(
        tr("For sites that turn the program's own pages away: this service's lookups go to the "
           "desktop's default browser"));

    auto* gbDetails = new QGroupBox(tr("Details"), this);
    gbDetails->setObjectName(QStringLiteral("gbDetails"));
    auto* details = new QFormLayout(gbDetails);
    infAdded = new QLabel(gbDetails);
    infAdded->setObjectName(QStringLiteral("infAdded"));
    infUpdated = new QLabel(gbDetails);
    infUpdated->setObjectName(QStringLiteral("infUpdated"));
    details->addRow(tr("Added:"), infAdded);
    details->addRow(tr("Last Updated:"), infUpdated);

    auto* pnControls = new QWidget(this);
    pnControls->setObjectName(QStringLiteral("pnControls"));
    auto* buttons = new QHBoxLayout(pnControls);
    buttons->setContentsMargins(0, 0, 0, 0);
    btnCancel = new QPushButton(tr("Cancel"), pnControls);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnOK = new QPushButton(tr("OK"), pnControls);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnOK);

    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(gbInformation);
    layout->addWidget(rgMethod);
    layout->addWidget(chkOpenOutside);
    layout->addWidget(gbDetails);
    layout->addWidget(pnControls);
    // The dialog takes the layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Keyboard order starts at the buttons, then the method, then the fields top to bottom.
    setTabOrder(btnOK, btnCancel);
    setTabOrder(btnCancel, get);
    setTabOrder(get, post);
    setTabOrder(post, txtName);
    setTabOrder(txtName, txtQuery);
    setTabOrder(txtQuery, txtHotKey);
    setTabOrder(txtHotKey, cbCharset);
    setTabOrder(cbCharset, txtKeyword);
    setTabOrder(txtKeyword, chkOpenOutside);
    btnOK->setFocus();
}

void TfrmEditService::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // OK gets the focus on every showing, not only the first.
    btnOK->setFocus();
}

void TfrmEditService::flagChanged() {
    Changed = true;
}

// The fields change through the connected signals, so filling sets Changed too wherever a value
// differs from what the control held.
void TfrmEditService::fillFrom(const TServiceData& record) {
    txtName->setText(record.Name);
    txtQuery->setText(record.Query);
    m_methods->button(record.isPost() ? 1 : 0)->setChecked(true);
    txtHotKey->setText(HotKeyToText(record.HotKey));
    setCharset(record.Charset);
    txtKeyword->setText(record.Keyword);
    chkOpenOutside->setChecked(record.OpenOutside);
    infAdded->setText(longDateTimeText(record.Added));
    infUpdated->setText(longDateTimeText(record.Updated));
}

// Matches are case-insensitive and skip the System item at index 0, so "utf-8" selects "UTF-8".
void TfrmEditService::setCharset(const QString& charset) {
    if (charset.isEmpty()) {
        cbCharset->setCurrentIndex(0);
        return;
    }
    for (int i = 1; i < cbCharset->count(); ++i) {
        if (cbCharset->itemData(i).toString().compare(charset, Qt::CaseInsensitive) == 0) {
            cbCharset->setCurrentIndex(i);
            return;
        }
    }
    // A list may name a set this system does not offer; keep it rather than lose it on OK.
    cbCharset->addItem(charset, charset);
    cbCharset->setCurrentIndex(cbCharset->count() - 1);
}

void TfrmEditService::storeInto(TServiceData& record) const {
    record.Name = trimBlanks(txtName->text());
    record.Query = trimBlanks(txtQuery->text());
    record.Method = m_methods->checkedId() == 1 ? 1 : 0;
    // An empty field stores 0, meaning no hot key.
    record.HotKey = txtHotKey->text().isEmpty() ? 0 : TextToHotKey(txtHotKey->text());
    record.Charset = cbCharset->currentData().toString();
    record.Keyword = normalizedKeyword(txtKeyword->text());
    // Under POST the option is stored off even if its box is still checked.
    record.OpenOutside = m_methods->checkedId() != 1 && chkOpenOutside->isChecked();
}

void TfrmEditService::methodChosen() {
    // The box is only disabled for POST, not unchecked, so switching back to GET restores the
    // earlier choice.
    chkOpenOutside->setEnabled(m_methods->checkedId() != 1);
}

// Delete and Backspace clear the hot key; a key that HotKeyFromQtKey turns into 0 leaves the field
// as it was.
void TfrmEditService::txtHotKeyKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
        txtHotKey->clear();
        return;
    }
    const quint16 hotKey = HotKeyFromQtKey(key, modifiers);
    if (hotKey != 0)
        txtHotKey->setText(HotKeyToText(hotKey));
}

// Keys in the hot-key field become the hot key and are consumed, so Enter or Escape there is
// recorded instead of closing the dialog.
bool TfrmEditService::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtHotKey &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        // Tab still moves on, so the keyboard can leave the field.
        const bool navigation =
            (keyEvent->key() == Qt::Key_Tab || keyEvent->key() == Qt::Key_Backtab) &&
            !(keyEvent->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
        if (navigation)
            return QDialog::eventFilter(watched, event);
        if (event->type() == QEvent::ShortcutOverride) {
            // Accepting the override makes Qt deliver the combination as a key press to this field
            // instead of firing a matching shortcut.
            event->accept();
            return true;
        }
        txtHotKeyKeyDown(keyEvent->key(), keyEvent->modifiers());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
