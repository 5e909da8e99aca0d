// The main window's term list: the list, the quick-add box and the term commands.
#include "app/Main.h"

#include "app/Actions.h"
#include "app/AppContext.h"
#include "app/TermFile.h"
#include "app/TermListModel.h"
#include "catalogue/BlankText.h"

#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QSet>

namespace {
// Shared by the Load and Save As dialogs for term lists.
const QString TermFilter = QStringLiteral("Vorlix Term List (*.vrt)");
// Shared by askSaveTerms and LoadTerms.
const QString SaveTermsQuestion = QStringLiteral("Save changes to current term list?");

} // namespace

// Registers the term commands. Clear Terms runs New Terms through m_actions, so it carries the
// same save question. The five commands that need a list or changes start disabled.
void TfrmMain::createTermActions() {
    actAddTerm =
        m_actions->add("actAddTerm", QStringLiteral("&Add Terms"), [this] { actAddTermExecute(); });
    actReplaceTerm = m_actions->add("actReplaceTerm", QStringLiteral("Re&place Term"),
                                    [this] { actReplaceTermExecute(); });
    actRemoveTerm = m_actions->add("actRemoveTerm", QStringLiteral("Re&move Term"),
                                   [this] { actRemoveTermExecute(); });
    actClearTerms = m_actions->add("actClearTerms", QStringLiteral("&Clear Terms"),
                                   [this] { m_actions->execute(actNewTerms); });
    actNewTerms = m_actions->add(
        "actNewTerms", QStringLiteral("&New Terms"), [this] { actNewTermsExecute(); },
        QKeySequence(Qt::CTRL | Qt::Key_N), QStringLiteral("Create a new Term List"));
    actLoadTerms = m_actions->add(
        "actLoadTerms", QStringLiteral("&Load Terms..."), [this] { actLoadTermsExecute(); },
        QKeySequence(Qt::CTRL | Qt::Key_O));
    actSaveTerms = m_actions->add(
        "actSaveTerms", QStringLiteral("&Save Terms"), [this] { actSaveTermsExecute(); },
        QKeySequence(Qt::CTRL | Qt::Key_S), QStringLiteral("Save current Term List"));
    actSaveTermsAs = m_actions->add("actSaveTermsAs", QStringLiteral("Save Terms &As..."),
                                    [this] { actSaveTermsAsExecute(); });
    actSortTerms = m_actions->add("actSortTerms", QStringLiteral("S&ort Terms"),
                                  [this] { actSortTermsExecute(); });
    for (QAction* a : {actReplaceTerm, actRemoveTerm, actClearTerms, actSortTerms, actSaveTerms})
        a->setEnabled(false);
}

// Builds the term view over a TermListModel. The event filter passes the view's events to
// TfrmMain::eventFilter, and model resets, insertions and removals schedule a re-evaluation of the
// commands.
void TfrmMain::createTermList() {
    m_terms = new TermListModel(this);
    m_lstbxTerms = new QListView(this);
    m_lstbxTerms->setObjectName(QStringLiteral("lstbxTerms"));
    m_lstbxTerms->setToolTip(QStringLiteral("Search terms"));
    m_lstbxTerms->setStatusTip(QStringLiteral("Search terms"));
    m_lstbxTerms->setModel(m_terms);
    // A million terms scroll smoothly only when the view need not measure each row.
    m_lstbxTerms->setUniformItemSizes(true);
    m_lstbxTerms->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lstbxTerms->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lstbxTerms->setContextMenuPolicy(Qt::CustomContextMenu);
    m_lstbxTerms->installEventFilter(this);
    connect(m_lstbxTerms, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        m_actions->update();
        m_pmTerms->popup(m_lstbxTerms->viewport()->mapToGlobal(at));
    });
    // m_selectingTerm is true only inside selectTerm, so a selection the code makes itself does
    // not start a lookup. Only a user's choice does.
    connect(m_lstbxTerms->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        m_actions->scheduleUpdate();
        // Choosing a term looks it up even while Go is disabled, to say why not.
        if (!m_selectingTerm && selectedTerm() >= 0)
            actGoExecute();
    });
    connect(m_terms, &QAbstractItemModel::modelReset, m_actions, &ActionList::scheduleUpdate);
    connect(m_terms, &QAbstractItemModel::rowsInserted, m_actions, &ActionList::scheduleUpdate);
    connect(m_terms, &QAbstractItemModel::rowsRemoved, m_actions, &ActionList::scheduleUpdate);
}

// Builds the quick-add box in bold at a fixed width of 120. Pressing Return hands its text to
// txtQkAddReturn.
QLineEdit* TfrmMain::createQuickAddBox() {
    m_txtQkAdd = new QLineEdit(this);
    m_txtQkAdd->setObjectName(QStringLiteral("txtQkAdd"));
    m_txtQkAdd->setPlaceholderText(QStringLiteral("Add Search Here"));
    m_txtQkAdd->setToolTip(QStringLiteral("Type Search Term and Hit Enter"));
    m_txtQkAdd->setStatusTip(QStringLiteral("Type Search Term and Hit Enter"));
    m_txtQkAdd->setFixedWidth(120);
    QFont bold = m_txtQkAdd->font();
    bold.setBold(true);
    m_txtQkAdd->setFont(bold);
    connect(m_txtQkAdd, &QLineEdit::returnPressed, this, &TfrmMain::txtQkAddReturn);
    return m_txtQkAdd;
}

// Builds the term pop-up and the returned Terms menu. The pop-up's Load entry is a separate action
// that runs actLoadTerms, and Remove Duplicates exists only in the pop-up.
QMenu* TfrmMain::createTermsMenu() {
    m_pmTerms = new QMenu(this);
    m_pmTerms->setObjectName(QStringLiteral("pmTerms"));
    m_pmTerms->addActions({actGo, actGoNewBrw, actGoOpenExternal});
    m_pmTerms->setDefaultAction(actGo);
    m_pmTerms->addSeparator();
    m_pmTerms->addActions({actAddTerm, actReplaceTerm, actRemoveTerm, actClearTerms});
    m_pmTerms->addSeparator();
    QAction* load = m_pmTerms->addAction(QStringLiteral("&Load Terms"));
    load->setStatusTip(QStringLiteral("Load a Term List"));
    connect(load, &QAction::triggered, this, [this] { m_actions->execute(actLoadTerms); });
    m_pmTerms->addSeparator();
    QAction* dedupe = m_pmTerms->addAction(QStringLiteral("Remove &Duplicates"));
    connect(dedupe, &QAction::triggered, this, &TfrmMain::removeDuplicateTerms);
    m_pmTerms->addAction(actSortTerms);

    auto* menu = new QMenu(QStringLiteral("Ter&ms"), this);
    menu->addActions({actAddTerm, actReplaceTerm, actRemoveTerm, actClearTerms});
    menu->addSeparator();
    menu->addActions({actNewTerms, actLoadTerms, actSaveTerms});
    m_actions->addMenuEntry(menu, actSaveTermsAs, QStringLiteral("Sa&ve Terms As..."));
    menu->addSeparator();
    menu->addAction(actSortTerms);
    connect(menu, &QMenu::aboutToShow, m_actions, &ActionList::update);
    return menu;
}

// Returns the row of the term, or -1 if it is blank after trimming. For example, "  foo " becomes
// "foo"; if "foo" is already at row 3, this returns 3 without marking the list changed. Only a
// real append sets the changed flag.
int TfrmMain::termAdd(const QString& text) {
    const QString term = trimBlanks(text);
    if (term.isEmpty())
        return -1;
    const int existing = m_terms->indexOf(term);
    if (existing >= 0)
        return existing;
    const int row = m_terms->append(term);
    SetTermsChanged(true);
    return row;
}

// Every change of the flag schedules a command update, so Save follows it.
void TfrmMain::SetTermsChanged(bool changed) {
    m_termsChanged = changed;
    m_actions->scheduleUpdate();
}

// Returns -1 when nothing is selected. With single selection there is at most one row.
int TfrmMain::selectedTerm() const {
    const QModelIndexList rows = m_lstbxTerms->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// The flag brackets the selection change, because selectionChanged fires during setCurrentIndex
// and its handler checks m_selectingTerm.
void TfrmMain::selectTerm(int index) {
    const QModelIndex row = m_terms->index(index);
    m_selectingTerm = true;
    m_lstbxTerms->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
    m_selectingTerm = false;
}

// The box is cleared even when termAdd finds the term already present.
void TfrmMain::txtQkAddReturn() {
    const QString text = m_txtQkAdd->text();
    if (isBlank(text))
        return;
    // Only the first term of an empty list is looked up at once.
    if (m_terms->count() == 0)
        termAddnGo(text);
    else
        termAdd(text);
    m_txtQkAdd->clear();
}

// The window frame is built before the box is focused and its text selected for typing.
void TfrmMain::actAddTermExecute() {
    buildWindowFrame();
    m_txtQkAdd->setFocus();
    m_txtQkAdd->selectAll();
}

// Clearing the selection afterwards keeps no neighbouring row selected after the removal.
void TfrmMain::actRemoveTermExecute() {
    const int row = selectedTerm();
    if (row < 0) {
        m_ctx.dialogs().information(this, QStringLiteral("You must select something to remove"));
        return;
    }
    m_terms->removeAt(row);
    m_lstbxTerms->selectionModel()->clearSelection();
    SetTermsChanged(true);
}

// A cancelled input or one of only whitespace keeps the old term. The replacement is stored as
// typed, without trimming.
void TfrmMain::actReplaceTermExecute() {
    const int row = selectedTerm();
    if (row < 0) {
        m_ctx.dialogs().information(this, QStringLiteral("You must select something to replace"));
        return;
    }
    const auto answer = m_ctx.dialogs().input(this, QStringLiteral("Enter Term Replacement"),
                                              QStringLiteral("Replacement:"), m_terms->term(row));
    if (answer && !answer->trimmed().isEmpty())
        m_terms->replaceAt(row, *answer);
    SetTermsChanged(true);
}

void TfrmMain::actSortTermsExecute() {
    m_terms->sortTerms();
    SetTermsChanged(true);
}

// Compares case-folded copies and keeps the first spelling. For example, "Foo", "foo", "bar"
// becomes "Foo", "bar". When nothing was dropped, the list and its changed flag stay as they were.
void TfrmMain::removeDuplicateTerms() {
    QStringList kept;
    QSet<QString> seen;
    for (const QString& term : m_terms->terms()) {
        const QString key = term.toCaseFolded();
        if (!seen.contains(key)) {
            seen.insert(key);
            kept.append(term);
        }
    }
    if (kept.size() == m_terms->count())
        return;
    m_terms->setTerms(kept);
    SetTermsChanged(true);
}

// Yes runs Save through m_actions and then lets the caller continue. No continues without saving,
// and Cancel stops. The final return covers any other answer.
bool TfrmMain::askSaveTerms() {
    switch (m_ctx.dialogs().confirm(this, SaveTermsQuestion)) {
    case Dialogs::Answer::Yes:
        m_actions->execute(actSaveTerms);
        return true;
    case Dialogs::Answer::No:
        return true;
    case Dialogs::Answer::Cancel:
        return false;
    }
    return false;
}

// Asks only when there are changes and the reminder setting is on. Clearing m_termsFile makes the
// next Save go to Save As, and the empty setting leaves restorePreviousRun nothing to load.
void TfrmMain::actNewTermsExecute() {
    if (m_termsChanged && m_ctx.settings().boolValue(Setting::RemindTermsChanged) &&
        !askSaveTerms())
        return;
    m_termsFile.clear();
    m_terms->clear();
    SetTermsChanged(true);
    m_ctx.settings().WriteSetting(Setting::LastOpenedTermList, QString());
}

// Settles pending changes first. With the reminder on, Yes saves (clearing the flag only on
// success), No discards, and Cancel keeps the flag. With the reminder off, changes are discarded.
// The load goes ahead only once the flag is false. So a Cancel or a failed save leaves the current
// list in place.
void TfrmMain::LoadTerms(const QString& path) {
    if (m_termsChanged) {
        if (m_ctx.settings().boolValue(Setting::RemindTermsChanged)) {
            const Dialogs::Answer answer = m_ctx.dialogs().confirm(this, SaveTermsQuestion);
            if (answer == Dialogs::Answer::Yes)
                m_actions->execute(actSaveTerms);
            else if (answer == Dialogs::Answer::No)
                SetTermsChanged(false);
        } else {
            SetTermsChanged(false);
        }
    }
    if (m_termsChanged || !QFileInfo(path).isFile())
        return;
    QStringList loaded;
    QString error;
    // On a read error the current list, file name and setting are all kept.
    if (!TermFile::read(path, m_ctx.codepage(), &loaded, &error)) {
        m_ctx.dialogs().error(this, QStringLiteral("Cannot read %1: %2").arg(path, error));
        return;
    }
    m_terms->setTerms(std::move(loaded));
    m_ctx.settings().WriteSetting(Setting::LastOpenedTermList, path);
    m_termsFile = path;
    SetTermsChanged(false);
}

// Reports a write error itself and returns whether the write succeeded, so callers clear the
// changed flag only after success.
bool TfrmMain::writeTerms(const QString& path) {
    QString error;
    if (TermFile::write(path, m_terms->terms(), m_ctx.codepage(), &error))
        return true;
    m_ctx.dialogs().error(this, QStringLiteral("Cannot write %1: %2").arg(path, error));
    return false;
}

// Without a file name, Save becomes Save As.
void TfrmMain::actSaveTermsExecute() {
    if (m_termsFile.isEmpty()) {
        m_actions->execute(actSaveTermsAs);
        return;
    }
    if (writeTerms(m_termsFile))
        SetTermsChanged(false);
}

// The file name, the setting and the cleared flag all follow only a successful write.
void TfrmMain::actSaveTermsAsExecute() {
    const QString path = m_ctx.dialogs().saveFileName(this, QStringLiteral("Save Term List As"),
                                                      QFileInfo(m_termsFile).absolutePath(),
                                                      TermFilter, QStringLiteral("vrt"));
    if (path.isEmpty() || !writeTerms(path))
        return;
    m_ctx.settings().WriteSetting(Setting::LastOpenedTermList, path);
    m_termsFile = path;
    SetTermsChanged(false);
}

// An empty path from a cancelled dialog loads nothing. LoadTerms itself checks that the path is a
// file.
void TfrmMain::actLoadTermsExecute() {
    const QString path =
        m_ctx.dialogs().openFileName(this, QStringLiteral("Select Term List"),
                                     QFileInfo(m_termsFile).absolutePath(), TermFilter);
    if (!path.isEmpty())
        LoadTerms(path);
}
