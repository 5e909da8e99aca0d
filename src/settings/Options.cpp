// The Options dialog's life and its handlers: filling, OK, Cancel, Reset and the fields' checks.
#include "settings/Options.h"

#include "app/AppContext.h"
#include "app/Global.h"
#include "app/HelpKey.h"
#include "catalogue/ServiceTree.h"
#include "settings/SettingsStore.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int MinAutoHide = 2;

// Selects the item of a radio group by its index: at or above the count the last one, below
// zero none.
void selectItem(QButtonGroup& group, int index) {
    const QList<QAbstractButton*> items = group.buttons();
    if (items.isEmpty())
        return;
    if (index < 0) {
        group.setExclusive(false);
        for (QAbstractButton* item : items)
            item->setChecked(false);
        group.setExclusive(true);
        return;
    }
    group.button(std::min(index, int(items.size()) - 1))->setChecked(true);
}

QString indexText(const QButtonGroup& group) {
    return QString::number(group.checkedId());
}

// A setting left unset holds one blank; its field shows it empty.
QString unsetAsEmpty(const QString& value) {
    return value == u" "_s ? QString() : value;
}

} // namespace

TfrmOptions::TfrmOptions(AppContext& ctx)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_ctx(ctx) {
    setObjectName(u"frmOptions"_s);
    setWindowTitle(tr("Options"));
    setModal(false);
    installHelpKey(this, m_ctx.shell(), u"options"_s);
    m_ctx.setOptionsDialog(this);
}

// The pages' line edits lay out their text as they are made, and the first text laid out loads
// the font database: the content waits for the first showing, so that a start into the tray does
// none of that work.
void TfrmOptions::ensureControls() {
    if (tvMenu)
        return;
    createMenu();
    createPages();
    createFormButtons();
    bindServicesManager();
    FormCreate();
}

TfrmOptions::~TfrmOptions() {
    if (m_ctx.optionsDialog() == this)
        m_ctx.setOptionsDialog(nullptr);
}

void TfrmOptions::FormCreate() {
    tvMenu->setCurrentItem(tvMenu->topLevelItem(0));
    tvMenuChange();
}

void TfrmOptions::tvMenuChange() {
    // The item's place in the fully listed tree (children counted) is its page's index.
    QTreeWidgetItem* selected = tvMenu->currentItem();
    int index = 0;
    for (QTreeWidgetItemIterator it(tvMenu); *it; ++it, ++index)
        if (*it == selected) {
            pages->setCurrentIndex(index);
            return;
        }
}

void TfrmOptions::setVisible(bool visible) {
    if (visible && !isVisible()) {
        ensureControls();
        bindServicesManager();
        FormShow();
        if (!m_placed) {
            m_placed = true;
            fitToFont();
            placeOverMainWindow();
        }
    }
    QDialog::setVisible(visible);
}

void TfrmOptions::placeOverMainWindow() {
    // Its layout may need more room than the usual size.
    layout()->activate();
    resize(size().expandedTo(minimumSizeHint()));
    m_ctx.centreOverMainWindow(*this);
}

void TfrmOptions::FormShow() {
    SettingsStore& s = m_ctx.settings();
    cbCheckUpdateStartup->setChecked(s.boolValue(Setting::UpdateCheck));
    selectItem(*openWithItems, s.intValue(Setting::OpenIn));
    cbIntegrateInternetExplorer->setChecked(s.boolValue(Setting::IntegrateIE));
    cbRemindTermsChanged->setChecked(s.boolValue(Setting::RemindTermsChanged));

    cbStartup->setChecked(m_ctx.autostart().isEnabled());

    // The entries are made from the quick list as its file holds it; unsaved edits are the
    // user's work and are never thrown away for that.
    if (m_ctx.hasWindows())
        if (TServiceTree* quick = m_ctx.windows().quickList();
            quick && !quick->DataFile().isEmpty() && !quick->DataChanged())
            quick->LoadList();

    cbBarTempShow->setChecked(s.boolValue(Setting::BarShowTemp));
    cbBarTransparency->setChecked(s.boolValue(Setting::BarTransparencySwitch));
    cbBarStayOnTop->setChecked(s.boolValue(Setting::BarStayOnTop));
    txtBarTransparency->setText(QString::number(s.intValue(Setting::BarTransparency)));
    cbBarAutoHide->setChecked(s.boolValue(Setting::BarAutoHideSwitch));
    txtBarAutoHide->setText(QString::number(s.intValue(Setting::BarAutoHide)));
    cbBasketTransparency->setChecked(s.boolValue(Setting::BasketTransparencySwitch));
    txtBasketTransparency->setText(QString::number(s.intValue(Setting::BasketTransparency)));
    cbBasketAutoHide->setChecked(s.boolValue(Setting::BasketAutoHideSwitch));
    txtBasketAutoHide->setText(QString::number(s.intValue(Setting::BasketAutoHide)));
    cbBasketStayOnTop->setChecked(s.boolValue(Setting::BasketStayOnTop));

    tvMenu->expandAll();

    selectItem(*browserItems, s.intValue(Setting::Browser));
    txtBrowserOther->setText(unsetAsEmpty(s.value(Setting::BrowserOther)));
    txtBrowserUserAgent->setText(s.value(Setting::BrowserUserAgent).trimmed());

    refreshHostTargets();
    fillLookupAction();
}

void TfrmOptions::btnOKClick() {
    // The entries are rebuilt from the current quick list; a store that cannot be read or saved
    // ends OK here, with nothing written.
    if (!RemoveMenuExts())
        return;
    if (cbIntegrateInternetExplorer->isChecked() && !CreateMenuExts())
        return;
    storeLookupAction(rbEntrySendTerm->isChecked());

    for (QLineEdit* timer : {txtBarAutoHide, txtBasketAutoHide}) {
        const std::optional<int> seconds = parseInt(timer->text());
        if (!seconds || *seconds < MinAutoHide)
            timer->setText(QString::number(MinAutoHide));
    }

    SettingsStore& s = m_ctx.settings();
    const auto check = [](const QCheckBox* box) { return boolText(box->isChecked()); };
    s.WriteSetting(Setting::UpdateCheck, check(cbCheckUpdateStartup));
    s.WriteSetting(Setting::IntegrateIE, check(cbIntegrateInternetExplorer));
    s.WriteSetting(Setting::OpenIn, indexText(*openWithItems));
    s.WriteSetting(Setting::RemindTermsChanged, check(cbRemindTermsChanged));
    s.WriteSetting(Setting::BarShowTemp, check(cbBarTempShow));
    s.WriteSetting(Setting::BarStayOnTop, check(cbBarStayOnTop));
    s.WriteSetting(Setting::BarTransparencySwitch, check(cbBarTransparency));
    s.WriteSetting(Setting::BarTransparency, txtBarTransparency->text());
    s.WriteSetting(Setting::BarAutoHideSwitch, check(cbBarAutoHide));
    s.WriteSetting(Setting::BarAutoHide, txtBarAutoHide->text());
    s.WriteSetting(Setting::BasketStayOnTop, check(cbBasketStayOnTop));
    s.WriteSetting(Setting::BasketTransparencySwitch, check(cbBasketTransparency));
    s.WriteSetting(Setting::BasketTransparency, txtBasketTransparency->text());
    s.WriteSetting(Setting::BasketAutoHideSwitch, check(cbBasketAutoHide));
    s.WriteSetting(Setting::BasketAutoHide, txtBasketAutoHide->text());
    s.WriteSetting(Setting::Browser, indexText(*browserItems));
    // A blank path is the unset value.
    const QString other = txtBrowserOther->text();
    s.WriteSetting(Setting::BrowserOther, other.isEmpty() ? u" "_s : other);
    const QString userAgent = txtBrowserUserAgent->text().trimmed();
    s.WriteSetting(Setting::BrowserUserAgent, userAgent.isEmpty() ? u" "_s : userAgent);

    writeAutostart(cbStartup->isChecked());
    runShowOptions();
    ApplyWindowSettings(m_ctx);
}

void TfrmOptions::btnCancelClick() {
    if (isVisible())
        runShowOptions();
}

void TfrmOptions::reject() {
    btnCancelClick();
}

void TfrmOptions::closeEvent(QCloseEvent* event) {
    // The dialog lives for the whole run; closing only hides it.
    event->ignore();
    if (isVisible())
        runShowOptions();
}

void TfrmOptions::btnResetClick() {
    if (m_ctx.dialogs().ask(this, tr("Are you sure you want to reset all Vorlix settings?"))) {
        if (RemoveMenuExts())
            storeLookupAction(false);
        if (!m_ctx.settings().backend().clear())
            m_ctx.dialogs().error(this, tr("Could not delete the stored settings."));
        writeAutostart(true);
        if (isVisible())
            runShowOptions();
    }
    ApplyWindowSettings(m_ctx);
}

void TfrmOptions::writeAutostart(bool enabled) {
    QString error;
    Autostart& autostart = m_ctx.autostart();
    if (!(enabled ? autostart.enable(&error) : autostart.disable(&error)))
        m_ctx.dialogs().error(this, error);
}

void TfrmOptions::runShowOptions() {
    QAction* show = m_ctx.hasWindows() ? m_ctx.windows().mainAction(u"actShowOptions"_s) : nullptr;
    if (show)
        show->trigger();
    else
        hide();
}

void TfrmOptions::txtAlphaBlendChange(QLineEdit* edit) {
    // Anything but a number is left as typed: an empty field is normal while retyping.
    const std::optional<int> level = parseInt(edit->text());
    if (!level)
        return;
    if (*level > 255)
        edit->setText(u"255"_s);
    else if (*level < 0)
        edit->setText(u"0"_s);
}

void TfrmOptions::txtAutoHideExit(QLineEdit* edit) {
    const std::optional<int> seconds = parseInt(edit->text());
    if (!seconds) {
        edit->setText(QString::number(MinAutoHide));
        return;
    }
    if (*seconds >= MinAutoHide)
        return;
    edit->setText(QString::number(MinAutoHide));
    // Not from inside the focus change: the box takes the focus itself.
    QTimer::singleShot(0, this, [this, field = QPointer<QLineEdit>(edit)] {
        if (!field || !isVisible())
            return;
        m_ctx.dialogs().information(this, tr("AutoHide value can not be less than 2"));
        if (field && isVisible())
            field->setFocus(Qt::OtherFocusReason);
    });
}

bool TfrmOptions::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut &&
        (watched == txtBarAutoHide || watched == txtBasketAutoHide)) {
        // Only a move to another control of this dialog leaves the field; switching to
        // another window, or a box over this one, does not.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            txtAutoHideExit(static_cast<QLineEdit*>(watched));
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmOptions::btnBrowserBrowseClick() {
    const QString current = txtBrowserOther->text();
    const QString dir = current.isEmpty() ? QDir::homePath() : QFileInfo(current).absolutePath();
    const QString picked = m_ctx.dialogs().openFileName(this, tr("Select Browser"), dir,
                                                        tr("Executable Files (*);;All Files (*)"));
    if (picked.isEmpty())
        return;
    const QFileInfo file(picked);
    if (!file.isFile() || !file.isExecutable()) {
        m_ctx.dialogs().information(this, tr("%1 is not a program.").arg(picked));
        return;
    }
    txtBrowserOther->setText(file.absoluteFilePath());
}
