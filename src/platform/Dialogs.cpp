/*
 * Implements the dialog interface with Qt's standard dialogs, each modal and titled with the same
 * fixed caption. Every call blocks until the user answers and maps the answer to the interface's
 * plain types: a boolean, an Answer, an optional that is empty on cancel, or an empty string for a
 * cancelled file choice.
 */
#include "platform/Dialogs.h"

#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {
// One caption for every message box and question.
const QString Title = QStringLiteral("Vorlix");
}

void QtDialogs::information(QWidget* parent, const QString& text) {
    QMessageBox::information(parent, Title, text);
}

void QtDialogs::warning(QWidget* parent, const QString& text) {
    QMessageBox::warning(parent, Title, text);
}

bool QtDialogs::warningOkCancel(QWidget* parent, const QString& text) {
    return QMessageBox::warning(parent, Title, text, QMessageBox::Ok | QMessageBox::Cancel,
                                QMessageBox::Ok) == QMessageBox::Ok;
}

void QtDialogs::error(QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, Title, text);
}

Dialogs::Answer QtDialogs::confirm(QWidget* parent, const QString& text) {
    // Yes is the default button, so Enter confirms; any other result, such as Escape or closing
    // the box, counts as Cancel.
    const auto button = QMessageBox::question(
        parent, Title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
        QMessageBox::Yes);
    if (button == QMessageBox::Yes)
        return Answer::Yes;
    if (button == QMessageBox::No)
        return Answer::No;
    return Answer::Cancel;
}

bool QtDialogs::ask(QWidget* parent, const QString& text) {
    return QMessageBox::question(parent, Title, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

std::optional<QString> QtDialogs::input(QWidget* parent, const QString& caption,
                                        const QString& prompt, const QString& initial) {
    bool ok = false;
    // The ok flag tells a cancel apart from an accepted empty text, which comes back as an empty
    // string rather than nothing.
    const QString text =
        QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, initial, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

QString QtDialogs::openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                const QString& filter) {
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString QtDialogs::saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                const QString& filter, const QString& defaultSuffix) {
    // A dialog object instead of the static helper, because the default suffix is set on the
    // object; a name typed without a suffix gets defaultSuffix appended.
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    // A rejected dialog or one with no selected file gives the empty string the interface promises
    // for a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

std::optional<QFont> QtDialogs::font(QWidget* parent, const QFont& initial) {
    bool ok = false;
    // As with input, ok separates a cancel from accepting the initial font unchanged.
    const QFont chosen = QFontDialog::getFont(&ok, initial, parent);
    if (!ok)
        return std::nullopt;
    return chosen;
}
