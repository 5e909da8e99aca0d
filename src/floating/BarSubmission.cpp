/*
 * Turns typed text into lookups and keeps the chosen service selection. submitText first tries a
 * leading keyword that names a service. Otherwise it adds the text to the term list and sends it
 * to each selected query through lookUpIn. lookUpIn builds the URL and opens it by POST or by the
 * browser setting. The selection is set from the menu entries or restored from the settings. Those
 * settings join the queries with the unit separator and keep no character sets, so
 * SelectedCharsets recovers the sets from the trees.
 */
#include "floating/Bar.h"

#include "app/Actions.h"
#include "app/AppContext.h"
#include "app/Lookups.h"
#include "catalogue/BlankText.h"
#include "catalogue/ServiceKeywords.h"
#include "catalogue/ServiceTree.h"
#include "catalogue/ServiceTreeMenu.h"
#include "search/QueryBuilder.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

// Stored selections separate their queries with the unit separator.
constexpr QChar QuerySeparator(31);

// The height of the bar with its text area, and the height it grows by.
constexpr int TextAreaHeight = 300;
constexpr int OneLineHeight = 43;

bool isEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// The term list and the quick list are both reached through the windows, so nothing happens before
// they exist.
void TfrmBar::submitText(const QString& text) {
    if (!m_ctx.hasWindows())
        return;
    // A keyword naming a known service sends only the rest of the text to that one service,
    // whatever is selected. A keyword that matches no service falls through, and the whole text is
    // handled normally.
    if (const std::optional<KeywordSplit> split = splitKeyword(text)) {
        if (const TServiceData* service = keywordService(split->keyword)) {
            // A keyword with nothing after it adds and sends nothing.
            if (isBlank(split->rest)) {
                setStatus(tr("Type a term after the keyword \"%1\".").arg(split->keyword));
                return;
            }
            // Copied first: adding the term lets events run, and they may change the tree.
            const QString entry =
                service->isPost() ? QLatin1Char('|') + service->Query : service->Query;
            const QString charset = service->Charset;
            m_ctx.windows().termAdd(split->rest);
            lookUpIn(entry, charset, split->rest);
            return;
        }
    }
    m_ctx.windows().termAdd(text);
    // Without a selection the text is still added to the term list; only the lookup is skipped.
    if (m_selectedQueries.isEmpty()) {
        setStatus(tr("You have not selected a service to search, terms will only be added to "
                     "the list."));
        return;
    }
    // Cancel stops the lookups only; the term has already been added above.
    if (m_selectedQueries.size() >= 8 &&
        !m_ctx.dialogs().warningOkCancel(
            this, tr("Vorlix has detected that this action will cause 8 or more browser windows "
                     "to open.  If you think your computer may not be able to handle this, you "
                     "should press the \"Cancel\" button now.  Otherwise just press \"OK\".")))
        return;

    // A copy: a box shown for one entry lets events run, and they may change the selection.
    const QStringList entries = m_selectedQueries;
    const QStringList charsets = SelectedCharsets();
    // charsets.value(i) yields an empty string past the end, which means the program's code page.
    for (qsizetype i = 0; i < entries.size(); ++i)
        lookUpIn(entries.at(i), charsets.value(i), text);
}

void TfrmBar::lookUpIn(const QString& entry, const QString& charset, const QString& term) {
    // A leading '|' marks POST and is stripped before the URL is built.
    const bool isPost = entry.startsWith(QLatin1Char('|'));
    const QString query = isPost ? entry.mid(1) : entry;
    const QString url = BuildQueryUrl(query, term, charset, m_ctx.codepage());
    // An empty URL means the query could not be turned into one; the user is told and nothing
    // opens.
    if (url.isEmpty()) {
        m_ctx.dialogs().information(
            this, tr("Could not generate URL, the service query might be invalid"));
        return;
    }
    if (isPost)
        OpenQueryInNewWindow(ProgramLookupTargets(m_ctx), url, true, query);
    else
        SendLookupByBrowserSetting(m_ctx, url, false, query);
}

const TServiceData* TfrmBar::keywordService(const QString& keyword) const {
    // The database tree is searched first, so its keyword wins over the same keyword in the quick
    // list.
    if (m_databaseTree)
        if (const TServiceData* service =
                findServiceByKeyword(*m_databaseTree->rootNode(), keyword))
            return service;
    if (const TServiceTree* quick = m_ctx.windows().quickList())
        return findServiceByKeyword(*quick->rootNode(), keyword);
    return nullptr;
}

QStringList TfrmBar::SelectedCharsets() const {
    // Equal sizes mean the character sets came from the menu and line up with the queries.
    if (m_selectedCharsets.size() == m_selectedQueries.size())
        return m_selectedCharsets;
    // Restored from the settings, which keep the queries only: the trees know the rest.
    QStringList charsets;
    for (const QString& query : m_selectedQueries) {
        const TServiceData* service = nullptr;
        if (m_databaseTree)
            service = findServiceByQuery(*m_databaseTree->rootNode(), query);
        if (!service && m_ctx.hasWindows())
            if (const TServiceTree* quick = m_ctx.windows().quickList())
                service = findServiceByQuery(*quick->rootNode(), query);
        // An unknown query gets an empty character set, so positions still match the queries.
        charsets.append(service ? service->Charset : QString());
    }
    return charsets;
}

void TfrmBar::storeSelection(const QString& name) {
    m_ctx.settings().WriteSetting(Setting::BarLastSelectedName, name);
    m_ctx.settings().WriteSetting(Setting::BarLastSelected, m_selectedQueries.join(QuerySeparator));
}

void TfrmBar::actBarSelectServiceExecute(TServiceMenu* item) {
    if (!item)
        return;
    setStatus(tr("Selected Service: %1").arg(item->ServiceName));
    m_selectedQueries = QStringList{item->Query()};
    m_selectedCharsets = QStringList{item->Charset};
    storeSelection(item->ServiceName);
}

void TfrmBar::actBarSelectFolderExecute(TServiceGroupMenu* item) {
    const ServiceNode* node = item ? item->Node() : nullptr;
    if (!node)
        return;
    setStatus(tr("Selected Group: %1").arg(item->GroupName));
    // The direct children only, as the records store their queries: a folder sends every
    // query the way the "Browser" setting says, POST services included.
    m_selectedQueries.clear();
    m_selectedCharsets.clear();
    // Subfolders and their services are skipped; a folder without direct services leaves the
    // selection empty.
    for (const auto& child : node->children)
        if (const auto* service = dynamic_cast<const TServiceData*>(child->record.get())) {
            m_selectedQueries.append(service->Query);
            m_selectedCharsets.append(service->Charset);
        }
    storeSelection(item->GroupName);
}

void TfrmBar::actBarSelectNoneExecute() {
    setStatus(tr("selected service: none"));
    m_selectedQueries.clear();
    m_selectedCharsets.clear();
    // A single space is stored rather than nothing; restoreSelection treats any blank value as no
    // selection.
    m_ctx.settings().WriteSetting(Setting::BarLastSelectedName, QStringLiteral("None"));
    m_ctx.settings().WriteSetting(Setting::BarLastSelected, QStringLiteral(" "));
}

void TfrmBar::restoreSelection() {
    const QString stored = m_ctx.settings().value(Setting::BarLastSelected);
    // The stored " " of "Select None" is no query.
    m_selectedQueries = stored.trimmed().isEmpty() ? QStringList() : stored.split(QuerySeparator);
    // Cleared so that SelectedCharsets looks the sets up again by query.
    m_selectedCharsets.clear();
    const QString name = m_ctx.settings().value(Setting::BarLastSelectedName);
    if (m_selectedQueries.size() == 1)
        setStatus(tr("Selected Service: %1").arg(name));
    else if (m_selectedQueries.size() > 1)
        setStatus(tr("Selected Group: %1").arg(name));
}

bool TfrmBar::cbQkAddKeyDown(QKeyEvent* event) {
    const Qt::KeyboardModifiers held =
        event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
    // Holding a modifier while the list is open closes the list.
    if (held && cbQkAdd->view()->isVisible())
        cbQkAdd->hidePopup();
    // Down opens the list and the key is consumed.
    if (event->key() == Qt::Key_Down) {
        cbQkAdd->showPopup();
        return true;
    }
    if (!isEnter(event->key()))
        return false;
    const QString text = cbQkAdd->currentText();
    // Enter on blank text is swallowed without adding anything.
    if (isBlank(text))
        return true;
    submitText(text);
    cbQkAdd->clear();
    cbQkAdd->clearEditText();
    if (m_tempShown && actBarShow->isChecked())
        m_actions->execute(actBarShow);
    return true;
}

bool TfrmBar::mQkAddKeyDown(QKeyEvent* event) {
    // Only Ctrl+Enter submits; other keys, plain Enter included, are passed back to the editor.
    if (!isEnter(event->key()) || !event->modifiers().testFlag(Qt::ControlModifier))
        return false;
    const QString text = mQkAdd->toPlainText();
    if (isBlank(text))
        return false;
    submitText(text);
    mQkAdd->clear();
    return true;
}

bool TfrmBar::textAreaShown() const {
    // isHidden, not isVisible: the area counts as shown even while the bar itself is hidden.
    return mQkAdd && !mQkAdd->isHidden();
}

void TfrmBar::actBarToggleTextAreaExecute() {
    // The controls must exist before their texts and sizes are swapped.
    ensureControls();
    const bool toTextArea = !textAreaShown();
    if (toTextArea) {
        // Grows upwards: the bottom edge stays where it was.
        setGeometry(x(), y() - (TextAreaHeight - OneLineHeight), width(), TextAreaHeight);
        mQkAdd->setPlainText(cbQkAdd->currentText());
        cbQkAdd->clear();
        cbQkAdd->clearEditText();
        btnShowMenu->setText(tr("Text:"));
    } else {
        // Shrinks by the same 300 - 43 = 257 pixels, moving the top down so the bottom edge stays
        // put.
        setGeometry(x(), y() + (TextAreaHeight - OneLineHeight), width(), OneLineHeight);
        cbQkAdd->setEditText(mQkAdd->toPlainText());
        mQkAdd->clear();
        btnShowMenu->setText(tr("Search:"));
    }
    cbQkAdd->setVisible(!toTextArea);
    mQkAdd->setVisible(toTextArea);
    actBarToggleTextArea->setChecked(toTextArea);
    // Focus is moved only while the bar is on screen.
    if (isVisible()) {
        if (toTextArea)
            mQkAdd->setFocus();
        else
            cbQkAdd->setFocus();
    }
}

void TfrmBar::cbQkAddDropDown() {
    // With no terms, the list keeps what it has.
    if (!m_ctx.hasWindows() || m_ctx.windows().termCount() == 0)
        return;
    QStringList terms = m_ctx.windows().termEntries();
    std::sort(terms.begin(), terms.end(), [](const QString& a, const QString& b) {
        // Sorted case-insensitively in the locale's order.
        return QString::localeAwareCompare(a.toLower(), b.toLower()) < 0;
    });
    // Refilling the list is not typing: the text stays and the watch keeps running.
    const QSignalBlocker blocker(cbQkAdd);
    const QString text = cbQkAdd->currentText();
    cbQkAdd->clear();
    cbQkAdd->addItems(terms);
    // findText gives -1 for text that is not in the list, which selects nothing; setEditText then
    // restores the typed text.
    cbQkAdd->setCurrentIndex(cbQkAdd->findText(text, Qt::MatchExactly));
    cbQkAdd->setEditText(text);
}

void TfrmBar::txtStatusBarEnter() {
    focusInput();
}

void TfrmBar::focusInput() {
    ensureControls();
    if (textAreaShown())
        mQkAdd->setFocus();
    else
        cbQkAdd->setFocus();
}

void TfrmBar::cbQkAddEnter() {
    if (m_tempShown)
        TempCancel();
}

void TfrmBar::cbQkAddChange() {
    // Typing keeps the bar up: the watch stops, but the display stays temporary.
    if (timeQuick->isActive())
        timeQuick->stop();
}
