// The Text Pad's find and replace commands.
#include "windows/Text.h"

#include "app/AppContext.h"
#include "windows/TextFind.h"

#include <QLineEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

void TfrmText::showFind(bool replace) {
    if (!m_find) {
        m_find = new TTextFind(this);
        connect(m_find, &TTextFind::findNextClicked, this, [this] { findNext(false); });
        connect(m_find, &TTextFind::replaceClicked, this, &TfrmText::replaceOne);
        connect(m_find, &TTextFind::replaceAllClicked, this, &TfrmText::replaceAll);
    }
    // A selection within one line is what the user most likely wants to find.
    const QString selected = txtPad->textCursor().selectedText();
    if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator))
        m_find->txtFind->setText(selected);
    m_find->showFor(replace && !txtPad->isReadOnly());
}

void TfrmText::findNext(bool fromStart) {
    if (!m_find || m_find->findText().isEmpty()) {
        showFind(false);
        return;
    }
    const QTextCursor start = fromStart ? QTextCursor(txtPad->document()) : txtPad->textCursor();
    const QTextCursor found = txtPad->document()->find(m_find->findText(), start, m_find->flags());
    if (found.isNull()) {
        notFound();
        return;
    }
    txtPad->setTextCursor(found);
    txtPad->ensureCursorVisible();
}

void TfrmText::replaceOne() {
    if (txtPad->isReadOnly() || m_find->findText().isEmpty())
        return;
    // The selection is replaced only when it is a match; the search then goes on from it.
    QTextCursor cursor = txtPad->textCursor();
    if (cursor.hasSelection()) {
        const QTextCursor match =
            txtPad->document()->find(m_find->findText(), cursor.selectionStart(), m_find->flags());
        if (!match.isNull() && match.selectionStart() == cursor.selectionStart() &&
            match.selectionEnd() == cursor.selectionEnd()) {
            cursor.insertText(m_find->replaceText());
            txtPad->setTextCursor(cursor);
        }
    }
    findNext(false);
}

void TfrmText::replaceAll() {
    if (txtPad->isReadOnly() || m_find->findText().isEmpty())
        return;
    QTextDocument* document = txtPad->document();
    QTextCursor edit(document);
    edit.beginEditBlock();
    int replaced = 0;
    QTextCursor found = document->find(m_find->findText(), 0, m_find->flags());
    while (!found.isNull()) {
        found.insertText(m_find->replaceText());
        ++replaced;
        // On from the end of the replacement, so that it is never searched again.
        found = document->find(m_find->findText(), found, m_find->flags());
    }
    edit.endEditBlock();
    if (replaced == 0)
        notFound();
}

void TfrmText::notFound() {
    m_ctx.dialogs().information(this, tr("Cannot find \"%1\".").arg(m_find->findText()));
}
