/*
 * Stands in for each dialog overridden here: it appends the dialog's text, or its caption where it
 * takes one, to shown and returns the refusing answer (false, Cancel, nullopt or an empty name),
 * so nothing blocks on a user.
 */
#pragma once

#include "platform/Dialogs.h"

#include <QStringList>

namespace bench {

// Answers every dialog with Cancel and remembers its text; a benchmark round must show none.
class RecordingDialogs : public Dialogs {
public:
    // Entries are in call order; an empty list after a run means no dialog was asked for.
    QStringList shown;

    void information(QWidget*, const QString& text) override { shown.append(text); }
    void warning(QWidget*, const QString& text) override { shown.append(text); }
    bool warningOkCancel(QWidget*, const QString& text) override {
        shown.append(text);
        return false;
    }
    void error(QWidget*, const QString& text) override { shown.append(text); }
    Answer confirm(QWidget*, const QString& text) override {
        shown.append(text);
        return Answer::Cancel;
    }
    bool ask(QWidget*, const QString& text) override {
        shown.append(text);
        return false;
    }
    std::optional<QString> input(QWidget*, const QString& caption, const QString&,
                                 const QString&) override {
        shown.append(caption);
        return std::nullopt;
    }
    QString openFileName(QWidget*, const QString& caption, const QString&,
                         const QString&) override {
        shown.append(caption);
        return {};
    }
    QString saveFileName(QWidget*, const QString& caption, const QString&, const QString&,
                         const QString&) override {
        shown.append(caption);
        return {};
    }
    std::optional<QFont> font(QWidget*, const QFont&) override {
        // The font dialog has no text, so a fixed word marks it.
        shown.append(QStringLiteral("font"));
        return std::nullopt;
    }
};

} // namespace bench
