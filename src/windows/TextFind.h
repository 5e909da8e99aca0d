#pragma once

#include <QDialog>
#include <QTextDocument>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The Text Pad's find and replace box: non-modal, above its pad, with the text to find, the
// replacement, match case and whole words. The pad does the searching when a button asks.
class TTextFind : public QDialog {
    Q_OBJECT
public:
    explicit TTextFind(QWidget* pad);

    // Shows the box, with the replacement row or without it.
    void showFor(bool replace);

    QString findText() const;
    QString replaceText() const;
    QTextDocument::FindFlags flags() const;

    QLineEdit* txtFind = nullptr;
    QLineEdit* txtReplace = nullptr;
    QCheckBox* chkMatchCase = nullptr;
    QCheckBox* chkWholeWord = nullptr;
    QPushButton* btnFindNext = nullptr;
    QPushButton* btnReplace = nullptr;
    QPushButton* btnReplaceAll = nullptr;
    QPushButton* btnClose = nullptr;

Q_SIGNALS:
    void findNextClicked();
    void replaceClicked();
    void replaceAllClicked();

private:
    QLabel* m_replaceLabel = nullptr;
};
