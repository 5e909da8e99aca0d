// The Text Pad's own commands: window state, font, Goto Line, the term tools, print set-up.
#include "windows/Text.h"

#include "app/Actions.h"
#include "app/AppContext.h"
#include "platform/ModuleLoader.h"
#include "windows/TextLines.h"

#include <QAction>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>

using namespace Qt::StringLiterals;

void TfrmText::actStayOnTopExecute() {
    // The window is made anew with the other flag, off the screen: it comes back with its frame
    // where the frame was and its size, in front as before.
    const QPoint framePosition = pos();
    const QSize clientSize = size();
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, actStayOnTop->isChecked());
    resize(clientSize);
    move(framePosition);
    if (shown) {
        show();
        activateWindow();
    }
}

void TfrmText::actToolsWordWrapExecute() {
    txtPad->setLineWrapMode(actToolsWordWrap->isChecked() ? QTextEdit::WidgetWidth
                                                          : QTextEdit::NoWrap);
}

void TfrmText::actFormatFontEditExecute() {
    const std::optional<QFont> chosen = m_ctx.dialogs().font(this, m_dialogFont);
    if (!chosen)
        return;
    m_dialogFont = *chosen;
    txtPad->setFont(*chosen);
    txtPad->document()->setDefaultFont(*chosen);
}

void TfrmText::actSearchGotoExecute() {
    QTextDocument* document = txtPad->document();
    const int lines = int(TextLines::lines(document->toPlainText()).size());
    const int current = txtPad->textCursor().blockNumber() + 1;
    const std::optional<QString> answer = m_ctx.dialogs().input(
        this, tr("Go To line"), tr("Line number (1 - %1)").arg(lines), QString::number(current));
    if (!answer)
        return;
    const std::optional<int> number = TextLines::lineNumber(*answer);
    if (!number)
        return;
    // Numbers beyond the text land on its first or last line.
    const int block = std::clamp(*number - 1, 0, document->blockCount() - 1);
    QTextCursor cursor(document->findBlockByNumber(block));
    txtPad->setTextCursor(cursor);
    txtPad->ensureCursorVisible();
}

void TfrmText::replaceText(const QString& text) {
    QTextCursor cursor(txtPad->document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    if (QTextList* list = cursor.currentList())
        list->remove(cursor.block());
    cursor.setBlockFormat(QTextBlockFormat());
    cursor.setBlockCharFormat(QTextCharFormat());
    cursor.insertText(text, QTextCharFormat());
    cursor.endEditBlock();
    txtPad->setTextCursor(QTextCursor(txtPad->document()));
}

void TfrmText::actToolsAddTermsExecute() {
    const QString text = txtPad->toPlainText();
    if (text.isEmpty()) {
        m_ctx.dialogs().information(this, tr("No terms to add"));
        return;
    }
    if (!m_ctx.hasWindows())
        return;
    const QStringList terms = TextLines::termsOf(text);
    AppWindows& windows = m_ctx.windows();
    for (const QString& term : terms)
        windows.termAdd(term);
    replaceText(QString());
}

void TfrmText::actToolsDisplayTermsExecute() {
    if (m_ctx.hasWindows())
        replaceText(m_ctx.windows().termEntries().join(u'\n'));
}

void TfrmText::actToolsRemoveDuplicatesExecute() {
    replaceText(
        TextLines::joined(TextLines::withoutDuplicates(TextLines::lines(txtPad->toPlainText()))));
}

void TfrmText::actSortExecute() {
    replaceText(TextLines::joined(TextLines::sorted(TextLines::lines(txtPad->toPlainText()))));
}

void TfrmText::printSetup(int kind) {
    // The printing dialogs live in a module of their own: the printing library is loaded when
    // one is first asked for, not at every start of the program.
    using PrintSetup = void (*)(QWidget * parent, int kind);
    static PrintSetup run = nullptr;
    QString error;
    if (!run)
        run = reinterpret_cast<PrintSetup>(
            ModuleLoader::resolve(u"vorlix_printsetup.so"_s, "vorlix_print_setup", &error));
    if (!run) {
        m_ctx.dialogs().error(this, tr("The printer settings are not available.\n%1").arg(error));
        return;
    }
    run(this, kind);
}
