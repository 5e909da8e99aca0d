#pragma once

#include "platform/Dialogs.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

// Records every dialog shown and answers from queues; an empty queue gives the cautious answer
// (Cancel, No, nothing chosen).
class FakeDialogs : public Dialogs {
public:
    struct Shown {
        QString kind;    // "information", "warning", "warningOkCancel", "error", "confirm", "ask",
                         // "input", "open", "save", "font"
        QString text;    // the message, or the caption of an input or file dialog
        QString prompt;  // input boxes: the prompt
        QString initial; // input boxes: the text offered; font dialogs: the family; file
                         // dialogs: the folder or path offered
    };

    QList<Shown> shown;
    QQueue<Answer> confirmAnswers;
    QQueue<bool> askAnswers;
    QQueue<bool> okCancelAnswers; // true for OK
    QQueue<std::optional<QString>> inputAnswers;
    QQueue<QString> fileAnswers; // for open and save alike
    QQueue<std::optional<QFont>> fontAnswers;

    // The texts shown, in order.
    QStringList texts() const;
    void clear() { shown.clear(); }

    void information(QWidget*, const QString& text) override;
    void warning(QWidget*, const QString& text) override;
    bool warningOkCancel(QWidget*, const QString& text) override;
    void error(QWidget*, const QString& text) override;
    Answer confirm(QWidget*, const QString& text) override;
    bool ask(QWidget*, const QString& text) override;
    std::optional<QString> input(QWidget*, const QString& caption, const QString& prompt,
                                 const QString& initial) override;
    QString openFileName(QWidget*, const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString saveFileName(QWidget*, const QString& caption, const QString& dir,
                         const QString& filter, const QString& defaultSuffix) override;
    std::optional<QFont> font(QWidget*, const QFont& initial) override;
};
