#pragma once

#include <QFont>
#include <QMainWindow>
#include <QString>

#include <memory>

class AppContext;
class ActionList;
class QAction;
class QMenu;
class QMimeData;
class QMenuBar;
class QTextDocument;
class QTextEdit;
class QToolBar;
class TTextFind;

// A Text Pad: a small rich text editor floating above other windows, which also moves terms to
// and from the main window's term list. Made on demand, captioned by its maker; closing hides it.
class TfrmText : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmText(AppContext& ctx);
    ~TfrmText() override;

    // Reads a text file as the pad opens it (rich text or plain text in the code page); null
    // with *error set when it cannot be read.
    static std::unique_ptr<QTextDocument> readDocument(const QString& path, AppContext& ctx,
                                                       QString* error);
    // The message for a file that could not be read or written.
    static QString fileError(const QString& path, const QString& reason);

    // The open routine: the save question, then the file into the pad.
    void OpenTextFile(const QString& path);
    // Puts a document read elsewhere into the pad, as loading a file does, without a question.
    void setDocumentText(std::unique_ptr<QTextDocument> document);

    bool isModified() const { return Modified; }
    const QString& fileName() const { return FileName; }

    QMenuBar* ActionMainMenuBar = nullptr;
    QToolBar* ActionToolBar = nullptr;
    QTextEdit* txtPad = nullptr;
    QMenu* pmText = nullptr;

    QAction* actFileNew = nullptr;
    QAction* actFileOpen = nullptr;
    QAction* actFileSave = nullptr;
    QAction* actFileSaveAs = nullptr;
    QAction* actFilePrintSetup = nullptr;
    QAction* actFilePageSetup = nullptr;
    QAction* actStayOnTop = nullptr;
    QAction* actClose = nullptr;
    QAction* actEditUndo = nullptr;
    QAction* actEditCut = nullptr;
    QAction* actEditCopy = nullptr;
    QAction* actEditPaste = nullptr;
    QAction* actEditDelete = nullptr;
    QAction* actEditSelectAll = nullptr;
    QAction* actSearchFind = nullptr;
    QAction* actSearchFindNext = nullptr;
    QAction* actSearchReplace = nullptr;
    QAction* actSearchFindFirst = nullptr;
    QAction* actSearchGoto = nullptr;
    QAction* actFormatFontEdit = nullptr;
    QAction* actToolsWordWrap = nullptr;
    QAction* actToolsAddTerms = nullptr;
    QAction* actToolsDisplayTerms = nullptr;
    QAction* actToolsRemoveDuplicates = nullptr;
    QAction* actSort = nullptr;
    QAction* actFormatBold = nullptr;
    QAction* actFormatItalic = nullptr;
    QAction* actFormatUnderline = nullptr;
    QAction* actFormatBullets = nullptr;
    QAction* actFormatAlignLeft = nullptr;
    QAction* actFormatAlignCenter = nullptr;
    QAction* actFormatAlignRight = nullptr;

    // Runs a command as the user does: enabling rules first, nothing when it is disabled.
    void execute(QAction* action);
    // Re-evaluates the enabling rules now.
    void updateCommands();

    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // TextMenus.cpp: commands, menus, tool bar, context menu and enabling rules.
    void createActions();
    void createFormatActions();
    void createMenus();
    void createToolBar();
    void actmTextUpdate();
    void showContextMenu(const QPoint& position);

    // Text.cpp: files and the save question.
    void createPad();
    void setModified(bool modified);
    // The save question; true when the command may go on.
    bool settleChanges();
    bool saveFile();
    bool saveFileAs();
    bool writeFile(const QString& path);
    void actFileNewExecute();
    void actFileOpenAccept();
    // The first local file of a drop, or "" when the drop carries none.
    static QString droppedFile(const QMimeData* data);
    bool acceptFileDrag(QDropEvent* event);

    // TextEditing.cpp: the window's own editing, search and term commands.
    void actStayOnTopExecute();
    void actToolsWordWrapExecute();
    void actFormatFontEditExecute();
    void actSearchGotoExecute();
    void actToolsAddTermsExecute();
    void actToolsDisplayTermsExecute();
    void actToolsRemoveDuplicatesExecute();
    void actSortExecute();
    void printSetup(int kind);
    // Replaces the whole text with plain text, as one step the user can undo.
    void replaceText(const QString& text);

    // TextSearch.cpp: the find and replace commands.
    void showFind(bool replace);
    void findNext(bool fromStart);
    void replaceOne();
    void replaceAll();
    void notFound();

    AppContext& m_ctx;
    ActionList* m_actions = nullptr;
    TTextFind* m_find = nullptr;
    QString FileName;
    bool Modified = false;
    // Text the pad puts in itself on New and on loading changes nothing the user made.
    bool m_settingText = false;
    bool m_placed = false;
    QFont m_dialogFont;
};
