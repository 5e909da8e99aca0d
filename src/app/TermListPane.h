#pragma once

#include <QList>
#include <QObject>
#include <QString>

class ActionList;
class AppContext;
class QAction;
class QEvent;
class QLineEdit;
class QListView;
class QMenu;
class QWidget;
class TermListModel;

// The main window's term list: the list lstbxTerms over its model, the quick-add box txtQkAdd,
// the term commands and their menus, the term list file and the flag of unsaved changes.
// The commands join the window's ActionList, so they follow its enabling rules and shortcuts.
class TermListPane : public QObject {
    Q_OBJECT
public:
    // window: the main window, which places the list and the box and parents the dialogs.
    TermListPane(AppContext& ctx, ActionList& actions, QWidget* window);

    QListView* lstbxTerms() const { return m_lstbxTerms; }
    // Made at the first request, which the window makes when it first shows its tool bar.
    QLineEdit* txtQkAdd();
    // Builds the popup pmTerms, which starts with the lookup commands (the first is its default),
    // and returns the main menu's "Ter&ms" menu.
    QMenu* createMenus(const QList<QAction*>& lookups);
    // The enabling rules of the term commands.
    void updateActions();

    int termAdd(const QString& text);
    void LoadTerms(const QString& path);
    void SetTermsChanged(bool changed);
    bool TermsChanged() const { return m_termsChanged; }
    QString TermsFile() const { return m_termsFile; }
    TermListModel& terms() const { return *m_terms; }
    // The selected term's index, or -1.
    int selectedTerm() const;
    // Selects a term on the program's behalf, which asks for no lookup.
    void selectTerm(int index);
    // Runs Save Terms as the user would.
    void saveTerms();

Q_SIGNALS:
    // The user selected a term.
    void termChosen();
    // Enter in the quick-add box of an empty list: the first term is added and looked up at once.
    void addAndGoRequested(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createActions();
    void createList();
    void txtQkAddReturn();
    void actAddTermExecute();
    void actReplaceTermExecute();
    void actRemoveTermExecute();
    void actNewTermsExecute();
    void actLoadTermsExecute();
    void actSaveTermsExecute();
    void actSaveTermsAsExecute();
    void actSortTermsExecute();
    void removeDuplicateTerms();
    // Asks about unsaved terms; false when the user cancelled.
    bool askSaveTerms();
    bool remindsOfChanges() const;
    bool writeTerms(const QString& path);

    AppContext& m_ctx;
    ActionList& m_actions;
    QWidget* m_window;
    TermListModel* m_terms = nullptr;
    QListView* m_lstbxTerms = nullptr;
    QLineEdit* m_txtQkAdd = nullptr;
    QMenu* m_pmTerms = nullptr;
    bool m_termsChanged = false;
    QString m_termsFile;
    // Set while the program itself selects a term, which is no request for a lookup.
    bool m_selectingTerm = false;

    QAction* actAddTerm = nullptr;
    QAction* actReplaceTerm = nullptr;
    QAction* actRemoveTerm = nullptr;
    QAction* actClearTerms = nullptr;
    QAction* actNewTerms = nullptr;
    QAction* actLoadTerms = nullptr;
    QAction* actSaveTerms = nullptr;
    QAction* actSaveTermsAs = nullptr;
    QAction* actSortTerms = nullptr;
};
