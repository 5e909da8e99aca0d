/*
 * Runs the main window's term list. It builds the term commands in the ActionList, a
 * single-selection QListView over a TermListModel, the quick-add box (made on first use) and the
 * two menus, and it keeps the file path and the unsaved-changes flag. Each edit goes through the
 * model and then SetTermsChanged, which schedules the ActionList to rerun the enabling rules.
 * Loading and saving go through TermFile with the context's code page. A selection made by the
 * user emits termChosen; one made through selectTerm does not.
 */
#include "app/TermListPane.h"

#include "app/Actions.h"
#include "app/AppContext.h"
#include "app/TermFile.h"
#include "app/TermListModel.h"
#include "catalogue/BlankText.h"

#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QSet>

TermListPane::TermListPane(AppContext& ctx, ActionList& actions, QWidget* window)
    : QObject(window)
    , m_ctx(ctx)
    , m_actions(actions)
    , m_window(window) {
    setObjectName(QStringLiteral("TermList"));
    createActions();
    createList();
}

void TermListPane::createActions() {
    actAddTerm = m_actions.add("actAddTerm", tr("&Add Terms"), [this] { actAddTermExecute(); });
    actReplaceTerm =
        m_actions.add("actReplaceTerm", tr("Re&place Term"), [this] { actReplaceTermExecute(); });
    actRemoveTerm =
        m_actions.add("actRemoveTerm", tr("Re&move Term"), [this] { actRemoveTermExecute(); });
    // Clear runs New Terms, so clearing also forgets the file, asks about unsaved changes and
    // counts as a change.
    actClearTerms = m_actions.add("actClearTerms", tr("&Clear Terms"),
                                  [this] { m_actions.execute(actNewTerms); });
    actNewTerms = m_actions.add(
        "actNewTerms", tr("&New Terms"), [this] { actNewTermsExecute(); },
        QKeySequence(Qt::CTRL | Qt::Key_N), tr("Create a new Term List"));
    actLoadTerms = m_actions.add(
        "actLoadTerms", tr("&Load Terms..."), [this] { actLoadTermsExecute(); },
        QKeySequence(Qt::CTRL | Qt::Key_O));
    actSaveTerms = m_actions.add(
        "actSaveTerms", tr("&Save Terms"), [this] { actSaveTermsExecute(); },
        QKeySequence(Qt::CTRL | Qt::Key_S), tr("Save current Term List"));
    actSaveTermsAs = m_actions.add("actSaveTermsAs", tr("Save Terms &As..."),
                                   [this] { actSaveTermsAsExecute(); });
    actSortTerms =
        m_actions.add("actSortTerms", tr("S&ort Terms"), [this] { actSortTermsExecute(); });
    // These start disabled because the list starts empty, with nothing selected and nothing
    // unsaved; updateActions sets them from then on.
    for (QAction* a : {actReplaceTerm, actRemoveTerm, actClearTerms, actSortTerms, actSaveTerms})
        a->setEnabled(false);
}

void TermListPane::createList() {
    m_terms = new TermListModel(this);
    m_lstbxTerms = new QListView(m_window);
    m_lstbxTerms->setObjectName(QStringLiteral("lstbxTerms"));
    m_lstbxTerms->setToolTip(tr("Search terms"));
    m_lstbxTerms->setStatusTip(tr("Search terms"));
    m_lstbxTerms->setModel(m_terms);
    // A million terms scroll smoothly only when the view need not measure each row.
    m_lstbxTerms->setUniformItemSizes(true);
    m_lstbxTerms->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lstbxTerms->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lstbxTerms->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter turns the Insert and Delete keys into Add and Remove.
    m_lstbxTerms->installEventFilter(this);
    connect(m_lstbxTerms, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // m_pmTerms is built in createMenus, which must have run before the first right click.
        // Updating first makes the popup show the current enabling.
        m_actions.update();
        m_pmTerms->popup(m_lstbxTerms->viewport()->mapToGlobal(at));
    });
    // This connection comes after setModel because setModel replaces the view's selection model.
    connect(m_lstbxTerms->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        m_actions.scheduleUpdate();
        // Choosing a term looks it up even while Go is disabled, to say why not.
        if (!m_selectingTerm && selectedTerm() >= 0)
            Q_EMIT termChosen();
    });
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_terms, signal, &m_actions, &ActionList::scheduleUpdate);
    connect(m_terms, &QAbstractItemModel::modelReset, &m_actions, &ActionList::scheduleUpdate);
}

QLineEdit* TermListPane::txtQkAdd() {
    if (m_txtQkAdd)
        return m_txtQkAdd;
    m_txtQkAdd = new QLineEdit(m_window);
    m_txtQkAdd->setObjectName(QStringLiteral("txtQkAdd"));
    m_txtQkAdd->setPlaceholderText(tr("Add Search Here"));
    m_txtQkAdd->setToolTip(tr("Type Search Term and Hit Enter"));
    m_txtQkAdd->setStatusTip(tr("Type Search Term and Hit Enter"));
    m_txtQkAdd->setFixedWidth(120);
    QFont bold = m_txtQkAdd->font();
    bold.setBold(true);
    m_txtQkAdd->setFont(bold);
    connect(m_txtQkAdd, &QLineEdit::returnPressed, this, &TermListPane::txtQkAddReturn);
    return m_txtQkAdd;
}

QMenu* TermListPane::createMenus(const QList<QAction*>& lookups) {
    m_pmTerms = new QMenu(m_window);
    m_pmTerms->setObjectName(QStringLiteral("pmTerms"));
    m_pmTerms->addActions(lookups);
    // There is a default entry only when there is at least one lookup.
    if (!lookups.isEmpty())
        m_pmTerms->setDefaultAction(lookups.first());
    m_pmTerms->addSeparator();
    m_pmTerms->addActions({actAddTerm, actReplaceTerm, actRemoveTerm, actClearTerms});
    m_pmTerms->addSeparator();
    // This is a separate entry with its own text and status tip that runs actLoadTerms through the
    // ActionList.
    QAction* load = m_pmTerms->addAction(tr("&Load Terms"));
    load->setObjectName(QStringLiteral("pmTermsLoad"));
    load->setStatusTip(tr("Load a Term List"));
    connect(load, &QAction::triggered, this, [this] { m_actions.execute(actLoadTerms); });
    m_pmTerms->addSeparator();
    // Remove Duplicates has no ActionList action, so updateActions never disables it.
    QAction* dedupe = m_pmTerms->addAction(tr("Remove &Duplicates"));
    dedupe->setObjectName(QStringLiteral("pmTermsRemoveDuplicates"));
    connect(dedupe, &QAction::triggered, this, &TermListPane::removeDuplicateTerms);
    m_pmTerms->addAction(actSortTerms);

    auto* menu = new QMenu(tr("Ter&ms"), m_window);
    menu->addActions({actAddTerm, actReplaceTerm, actRemoveTerm, actClearTerms});
    menu->addSeparator();
    menu->addActions({actNewTerms, actLoadTerms, actSaveTerms});
    m_actions.addMenuEntry(menu, actSaveTermsAs, tr("Sa&ve Terms As..."));
    menu->addSeparator();
    menu->addAction(actSortTerms);
    connect(menu, &QMenu::aboutToShow, &m_actions, &ActionList::update);
    return menu;
}

void TermListPane::updateActions() {
    const bool hasTerms = m_terms->count() > 0;
    const bool termSelected = selectedTerm() >= 0;
    actRemoveTerm->setEnabled(termSelected);
    actReplaceTerm->setEnabled(termSelected);
    actClearTerms->setEnabled(hasTerms);
    actSortTerms->setEnabled(hasTerms);
    // Save is enabled only while there are unsaved changes; Save As is never disabled here.
    actSaveTerms->setEnabled(m_termsChanged);
}

bool TermListPane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_lstbxTerms && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Insert) {
            m_actions.execute(actAddTerm);
            // Returning true keeps the view from handling these keys itself.
            return true;
        }
        if (key == Qt::Key_Delete) {
            m_actions.execute(actRemoveTerm);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

int TermListPane::termAdd(const QString& text) {
    // The text is trimmed first; blank text returns -1 with nothing changed.
    const QString term = trimBlanks(text);
    if (term.isEmpty())
        return -1;
    const int existing = m_terms->indexOf(term);
    // A term that matches one already in the list, ignoring case, is not added again. For example,
    // with ["Apple"], termAdd(" apple ") returns 0 and leaves the flag alone.
    if (existing >= 0)
        return existing;
    const int row = m_terms->append(term);
    SetTermsChanged(true);
    return row;
}

void TermListPane::SetTermsChanged(bool changed) {
    m_termsChanged = changed;
    m_actions.scheduleUpdate();
}

int TermListPane::selectedTerm() const {
    const QModelIndexList rows = m_lstbxTerms->selectionModel()->selectedRows();
    // With single selection, the first selected row is the only one.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TermListPane::selectTerm(int index) {
    const QModelIndex row = m_terms->index(index);
    // setCurrentIndex emits selectionChanged synchronously, so the flag is seen by the handler in
    // createList.
    m_selectingTerm = true;
    m_lstbxTerms->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
    m_selectingTerm = false;
}

void TermListPane::saveTerms() {
    m_actions.execute(actSaveTerms);
}

void TermListPane::txtQkAddReturn() {
    const QString text = m_txtQkAdd->text();
    if (isBlank(text))
        return;
    // Only the first term of an empty list is looked up at once.
    if (m_terms->count() == 0)
        Q_EMIT addAndGoRequested(text);
    else
        termAdd(text);
    // Blank text returns early and leaves the box unchanged.
    m_txtQkAdd->clear();
}

void TermListPane::actAddTermExecute() {
    // Add Terms only moves focus into the box, creating it if needed; the term is added when Enter
    // is pressed.
    QLineEdit* box = txtQkAdd();
    box->setFocus();
    box->selectAll();
}

void TermListPane::actRemoveTermExecute() {
    const int row = selectedTerm();
    if (row < 0) {
        m_ctx.dialogs().information(m_window, tr("You must select something to remove"));
        return;
    }
    m_terms->removeAt(row);
    // With no row left selected, Remove and Replace turn disabled until the user picks another
    // term.
    m_lstbxTerms->selectionModel()->clearSelection();
    SetTermsChanged(true);
}

void TermListPane::actReplaceTermExecute() {
    const int row = selectedTerm();
    if (row < 0) {
        m_ctx.dialogs().information(m_window, tr("You must select something to replace"));
        return;
    }
    const auto answer = m_ctx.dialogs().input(m_window, tr("Enter Term Replacement"),
                                              tr("Replacement:"), m_terms->term(row));
    // Blank as termAdd sees it, control characters included; a real answer is kept as typed.
    if (answer && !isBlank(*answer))
        m_terms->replaceAt(row, *answer);
    SetTermsChanged(true);
}

void TermListPane::actSortTermsExecute() {
    // The sort resets the model, which drops the selection.
    m_terms->sortTerms();
    SetTermsChanged(true);
}

void TermListPane::removeDuplicateTerms() {
    QStringList kept;
    QSet<QString> seen;
    // The first spelling of each case-folded term is kept, in list order: ["Cat", "dog", "CAT"]
    // becomes ["Cat", "dog"].
    for (const QString& term : m_terms->terms()) {
        const QString key = term.toCaseFolded();
        if (!seen.contains(key)) {
            seen.insert(key);
            kept.append(term);
        }
    }
    // When nothing was removed, there is no reset and the flag stays as it was.
    if (kept.size() == m_terms->count())
        return;
    m_terms->setTerms(kept);
    SetTermsChanged(true);
}

bool TermListPane::remindsOfChanges() const {
    return m_ctx.settings().boolValue(Setting::RemindTermsChanged);
}

bool TermListPane::askSaveTerms() {
    // Yes and No let the caller go on; Cancel stops it.
    switch (m_ctx.dialogs().confirm(m_window, tr("Save changes to current term list?"))) {
    case Dialogs::Answer::Yes:
        m_actions.execute(actSaveTerms);
        return true;
    case Dialogs::Answer::No:
        return true;
    case Dialogs::Answer::Cancel:
        return false;
    }
    return false;
}

void TermListPane::actNewTermsExecute() {
    // The question is asked only when there are unsaved changes and the reminder setting is on.
    if (m_termsChanged && remindsOfChanges() && !askSaveTerms())
        return;
    // With no file, the next Save goes through Save As. The new empty list counts as unsaved, and
    // no list is remembered for the next start.
    m_termsFile.clear();
    m_terms->clear();
    SetTermsChanged(true);
    m_ctx.settings().WriteSetting(Setting::LastOpenedTermList, QString());
}

void TermListPane::LoadTerms(const QString& path) {
    if (m_termsChanged) {
        // After Yes, a save that fails or a Save As that is cancelled leaves the flag set. Cancel
        // leaves the flag set as well. In both cases the check below stops the load.
        if (remindsOfChanges()) {
            const Dialogs::Answer answer =
                m_ctx.dialogs().confirm(m_window, tr("Save changes to current term list?"));
            if (answer == Dialogs::Answer::Yes)
                m_actions.execute(actSaveTerms);
            else if (answer == Dialogs::Answer::No)
                SetTermsChanged(false);
        } else {
            // When reminders are off, unsaved changes are dropped without asking.
            SetTermsChanged(false);
        }
    }
    // The load also stops without a message when the path is not a regular file.
    if (m_termsChanged || !QFileInfo(path).isFile())
        return;
    QStringList loaded;
    QString error;
    // If reading fails, the current terms, path and flag stay as they were.
    if (!TermFile::read(path, m_ctx.codepage(), &loaded, &error)) {
        m_ctx.dialogs().error(m_window, tr("Cannot read %1: %2").arg(path, error));
        return;
    }
    m_terms->setTerms(std::move(loaded));
    m_ctx.settings().WriteSetting(Setting::LastOpenedTermList, path);
    m_termsFile = path;
    SetTermsChanged(false);
}

bool TermListPane::writeTerms(const QString& path) {
    QString error;
    if (TermFile::write(path, m_terms->terms(), m_ctx.codepage(), &error))
        return true;
    m_ctx.dialogs().error(m_window, tr("Cannot write %1: %2").arg(path, error));
    return false;
}

void TermListPane::actSaveTermsExecute() {
    // A list that has never been saved asks for a path through Save As.
    if (m_termsFile.isEmpty()) {
        m_actions.execute(actSaveTermsAs);
        return;
    }
    // The flag is cleared only after a successful write; a failed write shows an error and keeps
    // the flag set.
    if (writeTerms(m_termsFile))
        SetTermsChanged(false);
}

void TermListPane::actSaveTermsAsExecute() {
    const QString path = m_ctx.dialogs().saveFileName(
        m_window, tr("Save Term List As"), QFileInfo(m_termsFile).absolutePath(),
        tr("Vorlix Term List (*.vrt)"), QStringLiteral("vrt"));
    // An empty path means the dialog was cancelled, and nothing changes.
    if (path.isEmpty() || !writeTerms(path))
        return;
    m_ctx.settings().WriteSetting(Setting::LastOpenedTermList, path);
    m_termsFile = path;
    SetTermsChanged(false);
}

void TermListPane::actLoadTermsExecute() {
    const QString path = m_ctx.dialogs().openFileName(m_window, tr("Select Term List"),
                                                      QFileInfo(m_termsFile).absolutePath(),
                                                      tr("Vorlix Term List (*.vrt)"));
    // An empty path means the dialog was cancelled.
    if (!path.isEmpty())
        LoadTerms(path);
}
