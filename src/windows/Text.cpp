/*
 * Runs a stay-on-top text pad window: a rich text editor with New, Open, Save and Save As, whose
 * files come from a dialog or from a drop onto the window or the text. Each command that would
 * replace or drop the text goes through settleChanges() first, and that call may save through
 * saveFile() and saveFileAs(). Files are read into a fresh QTextDocument by readDocument() and put
 * in place by setDocumentText(), while m_settingText keeps the load from counting as an edit.
 * Modified, kept by setModified(), also enables Save. Text is written as RTF through a QSaveFile,
 * so a failed write leaves the old file as it was.
 */
#include "windows/Text.h"

#include "app/Actions.h"
#include "app/AppContext.h"
#include "app/HelpKey.h"
#include "richtext/RtfWriter.h"
#include "richtext/TextFile.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QSaveFile>
#include <QScopedValueRollback>
#include <QTextDocument>
#include <QTextEdit>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// One filter string serves both the Open and the Save As dialogs.
const QString FileFilter = u"Rich Text Document (*.rtf);;Text Document (*.txt)"_s;

} // namespace

// The window has no parent and stays above other windows; the first update() of the command states
// runs only once the actions, menus, tool bar and help key exist.
TfrmText::TfrmText(AppContext& ctx)
    : QMainWindow(nullptr, Qt::Window | Qt::WindowStaysOnTopHint)
    , m_ctx(ctx)
    , m_dialogFont(u"Tahoma"_s, 8) {
    setObjectName(u"frmText"_s);
    setAcceptDrops(true);
    m_actions = new ActionList(this, [this] { actmTextUpdate(); });
    createPad();
    createActions();
    createFormatActions();
    createMenus();
    createToolBar();
    resize(294, 287);
    installHelpKey(this, ctx.shell(), u"textpad"_s);
    m_actions->update();
}

TfrmText::~TfrmText() = default;

void TfrmText::createPad() {
    txtPad = new QTextEdit(this);
    txtPad->setObjectName(u"txtPad"_s);
    txtPad->setAcceptRichText(true);
    // The monospace hint gives a fixed-width face where Lucida Console is missing; setting the
    // font on the document's default as well makes text inserted without a format use it too.
    QFont font(u"Lucida Console"_s);
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(13);
    txtPad->setFont(font);
    txtPad->document()->setDefaultFont(font);
    txtPad->setLineWrapMode(QTextEdit::WidgetWidth);
    txtPad->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    txtPad->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    txtPad->setContextMenuPolicy(Qt::CustomContextMenu);
    // Files dropped onto the text open in the pad; any other drop is the editor's own.
    txtPad->viewport()->installEventFilter(this);
    setCentralWidget(txtPad);
    // Loads and clears set m_settingText, so only the user's own edits mark the pad as changed.
    connect(txtPad, &QTextEdit::textChanged, this, [this] {
        if (!m_settingText)
            setModified(true);
    });
    connect(txtPad, &QWidget::customContextMenuRequested, this, &TfrmText::showContextMenu);
    // Selection, cursor and undo changes only schedule an update of the command states rather than
    // running one.
    for (auto signal : {&QTextEdit::selectionChanged, &QTextEdit::cursorPositionChanged})
        connect(txtPad, signal, this, [this] { m_actions->scheduleUpdate(); });
    connect(txtPad, &QTextEdit::undoAvailable, this, [this] { m_actions->scheduleUpdate(); });
}

void TfrmText::execute(QAction* action) {
    m_actions->execute(action);
}

void TfrmText::updateCommands() {
    m_actions->update();
}

// Save is enabled exactly while there are unsaved changes; setting the same value again does
// nothing.
void TfrmText::setModified(bool modified) {
    if (Modified == modified)
        return;
    Modified = modified;
    actFileSave->setEnabled(Modified);
}

// The window is centred over the main window only the first time it is shown; later shows keep
// wherever it was left.
void TfrmText::setVisible(bool visible) {
    if (visible && !m_placed) {
        m_placed = true;
        m_ctx.centreOverMainWindow(*this);
    }
    QMainWindow::setVisible(visible);
}

// True when the caller may go on: nothing is unsaved, the user declined to save, or the save
// succeeded. False on Cancel or a failed save.
bool TfrmText::settleChanges() {
    if (!Modified)
        return true;
    switch (m_ctx.dialogs().confirm(this, tr("Save changes to current Text Pad?"))) {
    case Dialogs::Answer::Yes:
        // Changes that were not saved after all, through a failure or a cancelled Save As,
        // keep the command from going on.
        return saveFile();
    case Dialogs::Answer::No:
        return true;
    case Dialogs::Answer::Cancel:
        break;
    }
    return false;
}

void TfrmText::actFileNewExecute() {
    if (!settleChanges())
        return;
    FileName.clear();
    // The rollback keeps m_settingText true until the method returns, so clearing is not an edit;
    // the default font is set back to the editor's font.
    const QScopedValueRollback quiet(m_settingText, true);
    txtPad->clear();
    txtPad->document()->setDefaultFont(txtPad->font());
    setModified(false);
}

void TfrmText::actFileOpenAccept() {
    const QString path =
        m_ctx.dialogs().openFileName(this, tr("Open"), QFileInfo(FileName).path(), FileFilter);
    if (!path.isEmpty())
        OpenTextFile(path);
}

// Returns null and sets *error for a folder, for an existing file that is not regular, for a
// failed open or read, or for bytes readTextFile() rejects, and the document otherwise. A file
// that does not exist passes the first two checks and fails at open.
std::unique_ptr<QTextDocument> TfrmText::readDocument(const QString& path, AppContext& ctx,
                                                      QString* error) {
    QFile file(path);
    const QFileInfo info(path);
    if (info.isDir()) {
        *error = fileError(path, tr("It is a folder."));
        return nullptr;
    }
    // A pipe would block the window while it waits, and a device may never end.
    if (info.exists() && !info.isFile()) {
        *error = fileError(path, tr("It is not a regular file."));
        return nullptr;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = fileError(path, file.errorString());
        return nullptr;
    }
    // readAll() does not report failure itself, so the file's error is checked after it.
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = fileError(path, file.errorString());
        return nullptr;
    }
    RtfReadResult result = readTextFile(bytes, ctx.codepage());
    if (!result.ok()) {
        *error = fileError(path, result.error);
        return nullptr;
    }
    return std::move(result.document);
}

QString TfrmText::fileError(const QString& path, const QString& reason) {
    return tr("\"%1\" could not be read or written.\n%2").arg(path, reason);
}

// Changes are settled before the file is read, so Cancel leaves the text and the file name
// untouched.
void TfrmText::OpenTextFile(const QString& path) {
    if (!settleChanges())
        return;
    QString error;
    std::unique_ptr<QTextDocument> document = readDocument(path, m_ctx, &error);
    if (!document) {
        // The pad keeps its text, and its file name: a later Save must not overwrite the file
        // that could not be read with other text.
        m_ctx.dialogs().error(this, error);
        return;
    }
    // FileName and Modified change only after a read has succeeded.
    FileName = path;
    setDocumentText(std::move(document));
    setModified(false);
}

void TfrmText::setDocumentText(std::unique_ptr<QTextDocument> document) {
    const QScopedValueRollback quiet(m_settingText, true);
    QTextDocument* loaded = document.release();
    loaded->setDefaultFont(txtPad->font());
    // The editor deletes a document it is the parent of once another takes its place.
    loaded->setParent(txtPad);
    loaded->setModified(false);
    txtPad->setDocument(loaded);
    // Undo and selection now belong to the new document, so the command states are worked out
    // again.
    m_actions->scheduleUpdate();
}

// With nothing unsaved this returns true without writing. With no file name it becomes Save As;
// otherwise only a successful write clears Modified.
bool TfrmText::saveFile() {
    if (!Modified)
        return true;
    if (FileName.isEmpty())
        return saveFileAs();
    if (!writeFile(FileName))
        return false;
    setModified(false);
    return true;
}

bool TfrmText::saveFileAs() {
    const QString path =
        m_ctx.dialogs().saveFileName(this, tr("Save As"), FileName, FileFilter, u"rtf"_s);
    if (path.isEmpty())
        return false;
    FileName = path;
    // Modified is set so that the saveFile() call below writes even an unchanged pad to the new
    // path. FileName takes that path before the write, and keeps it if the write fails.
    setModified(true);
    return saveFile();
}

bool TfrmText::writeFile(const QString& path) {
    // QSaveFile replaces the target only on commit(), so a failure at open, write or commit leaves
    // the existing file as it was. The error of the first step that fails is reported. The content
    // is RTF whatever extension was chosen.
    QSaveFile file(path);
    QString reason;
    if (!file.open(QIODevice::WriteOnly))
        reason = file.errorString();
    else if (file.write(RtfWriter::write(*txtPad->document())) < 0)
        reason = file.errorString();
    else if (!file.commit())
        reason = file.errorString();
    if (reason.isEmpty())
        return true;
    m_ctx.dialogs().error(this, fileError(path, reason));
    return false;
}

void TfrmText::closeEvent(QCloseEvent* event) {
    // The close button asks as Close does: unsaved text is never dropped unasked.
    if (settleChanges())
        event->accept();
    else
        event->ignore();
}

// Gives the first local file among the dropped URLs, skipping remote ones: for a remote URL
// followed by two local files, the first local file. Gives an empty string when there is no local
// file at all.
QString TfrmText::droppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls())
        return {};
    const QList<QUrl> urls = data->urls();
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            return url.toLocalFile();
    return {};
}

// Only a drag that carries a local file is accepted here; any other drag is left to the default
// handling.
bool TfrmText::acceptFileDrag(QDropEvent* event) {
    if (droppedFile(event->mimeData()).isEmpty())
        return false;
    event->acceptProposedAction();
    return true;
}

void TfrmText::dragEnterEvent(QDragEnterEvent* event) {
    if (!acceptFileDrag(event))
        QMainWindow::dragEnterEvent(event);
}

// The drag is accepted again on each move, so the drop stays allowed wherever the cursor goes over
// the window.
void TfrmText::dragMoveEvent(QDragMoveEvent* event) {
    if (!acceptFileDrag(event))
        QMainWindow::dragMoveEvent(event);
}

void TfrmText::dropEvent(QDropEvent* event) {
    const QString path = droppedFile(event->mimeData());
    if (path.isEmpty()) {
        QMainWindow::dropEvent(event);
        return;
    }
    event->acceptProposedAction();
    // Only the first file: the pad holds one document. It opens once the drop is over, so the
    // save question does not hold up the program the file came from.
    QMetaObject::invokeMethod(
        this, [this, path] { OpenTextFile(path); }, Qt::QueuedConnection);
}

// The editor's viewport would otherwise handle file drags and drops itself, so here they are taken
// over and consumed; other drags, such as text, still reach the editor.
bool TfrmText::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtPad->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
            if (acceptFileDrag(static_cast<QDropEvent*>(event)))
                return true;
            break;
        case QEvent::Drop:
            // The drop goes to dropEvent(), which queues the open of the first local file.
            if (!droppedFile(static_cast<QDropEvent*>(event)->mimeData()).isEmpty()) {
                dropEvent(static_cast<QDropEvent*>(event));
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
