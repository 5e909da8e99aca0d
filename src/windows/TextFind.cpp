/*
 * Builds the pad's non-modal find and replace box and hands its fields back to the pad. The
 * constructor lays out the two text fields, the two check boxes and a vertical column of buttons,
 * and turns each of the three search buttons into a signal that the pad handles. Close only hides
 * the box, so the fields keep their text between uses. showFor shows or hides the replacement row
 * for the command in use, and the pad reads findText, replaceText and flags when a signal arrives.
 */
#include "windows/TextFind.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TTextFind::TTextFind(QWidget* pad)
    : QDialog(pad) {
    setObjectName(u"dlgFind"_s);
    // Non-modal, so the user can go on editing the pad while the box stays open.
    setModal(false);

    txtFind = new QLineEdit(this);
    txtFind->setObjectName(u"txtFind"_s);
    txtReplace = new QLineEdit(this);
    txtReplace->setObjectName(u"txtReplace"_s);
    chkMatchCase = new QCheckBox(tr("Match &case"), this);
    chkMatchCase->setObjectName(u"chkMatchCase"_s);
    chkWholeWord = new QCheckBox(tr("Match &whole word only"), this);
    chkWholeWord->setObjectName(u"chkWholeWord"_s);

    auto* findLabel = new QLabel(tr("Fi&nd what:"), this);
    // The buddy lets the label's mnemonic move the focus into the find field.
    findLabel->setBuddy(txtFind);
    m_replaceLabel = new QLabel(tr("Re&place with:"), this);
    m_replaceLabel->setBuddy(txtReplace);

    auto* fields = new QGridLayout;
    fields->addWidget(findLabel, 0, 0);
    fields->addWidget(txtFind, 0, 1);
    fields->addWidget(m_replaceLabel, 1, 0);
    fields->addWidget(txtReplace, 1, 1);
    fields->addWidget(chkMatchCase, 2, 0, 1, 2);
    fields->addWidget(chkWholeWord, 3, 0, 1, 2);

    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    btnFindNext = buttons->addButton(tr("&Find Next"), QDialogButtonBox::ActionRole);
    btnFindNext->setObjectName(u"btnFindNext"_s);
    // As the default button, Find Next is what Enter in either field presses.
    btnFindNext->setDefault(true);
    btnReplace = buttons->addButton(tr("&Replace"), QDialogButtonBox::ActionRole);
    btnReplace->setObjectName(u"btnReplace"_s);
    btnReplaceAll = buttons->addButton(tr("Replace &All"), QDialogButtonBox::ActionRole);
    btnReplaceAll->setObjectName(u"btnReplaceAll"_s);
    btnClose = buttons->addButton(QDialogButtonBox::Close);
    btnClose->setObjectName(u"btnClose"_s);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addWidget(buttons);

    connect(btnFindNext, &QPushButton::clicked, this, &TTextFind::findNextClicked);
    connect(btnReplace, &QPushButton::clicked, this, &TTextFind::replaceClicked);
    connect(btnReplaceAll, &QPushButton::clicked, this, &TTextFind::replaceAllClicked);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::hide);
    // Each search button needs something to look for, so all three follow whether the find field
    // is empty. The call right after the connect sets them for the empty field the box starts
    // with.
    const auto enable = [this] {
        const bool any = !txtFind->text().isEmpty();
        btnFindNext->setEnabled(any);
        btnReplace->setEnabled(any);
        btnReplaceAll->setEnabled(any);
    };
    connect(txtFind, &QLineEdit::textChanged, this, enable);
    enable();
}

void TTextFind::showFor(bool replace) {
    setWindowTitle(replace ? tr("Replace") : tr("Find"));
    m_replaceLabel->setVisible(replace);
    txtReplace->setVisible(replace);
    btnReplace->setVisible(replace);
    btnReplaceAll->setVisible(replace);
    // The box grows or shrinks to fit whichever rows are now visible.
    adjustSize();
    show();
    raise();
    activateWindow();
    // Focus plus a full selection lets the user type straight over the last search.
    txtFind->setFocus();
    txtFind->selectAll();
}

QString TTextFind::findText() const {
    return txtFind->text();
}

QString TTextFind::replaceText() const {
    return txtReplace->text();
}

// With no box checked the flags stay empty: a search that ignores case and also matches inside
// words.
QTextDocument::FindFlags TTextFind::flags() const {
    QTextDocument::FindFlags result;
    if (chkMatchCase->isChecked())
        result |= QTextDocument::FindCaseSensitively;
    if (chkWholeWord->isChecked())
        result |= QTextDocument::FindWholeWords;
    return result;
}
