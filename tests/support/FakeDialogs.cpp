/*
 * Each dialog call appends a Shown record of its kind and text, then answers from that kind's
 * queue, oldest answer first. An empty queue gives false, Cancel, nullopt or an empty name. Tests
 * queue answers before the action and read shown or texts() afterwards.
 */
#include "support/FakeDialogs.h"

QStringList FakeDialogs::texts() const {
    QStringList result;
    for (const Shown& s : shown)
        result.append(s.text);
    return result;
}

void FakeDialogs::information(QWidget*, const QString& text) {
    shown.append({QStringLiteral("information"), text});
}

void FakeDialogs::warning(QWidget*, const QString& text) {
    shown.append({QStringLiteral("warning"), text});
}

bool FakeDialogs::warningOkCancel(QWidget*, const QString& text) {
    shown.append({QStringLiteral("warningOkCancel"), text});
    return okCancelAnswers.isEmpty() ? false : okCancelAnswers.dequeue();
}

void FakeDialogs::error(QWidget*, const QString& text) {
    shown.append({QStringLiteral("error"), text});
}

Dialogs::Answer FakeDialogs::confirm(QWidget*, const QString& text) {
    shown.append({QStringLiteral("confirm"), text});
    return confirmAnswers.isEmpty() ? Answer::Cancel : confirmAnswers.dequeue();
}

bool FakeDialogs::ask(QWidget*, const QString& text) {
    shown.append({QStringLiteral("ask"), text});
    return askAnswers.isEmpty() ? false : askAnswers.dequeue();
}

std::optional<QString> FakeDialogs::input(QWidget*, const QString& caption, const QString& prompt,
                                          const QString& initial) {
    // Input boxes fill all four fields: the kind, the caption as text, the prompt, and the offered
    // text as initial.
    shown.append({QStringLiteral("input"), caption, prompt, initial});
    return inputAnswers.isEmpty() ? std::nullopt : inputAnswers.dequeue();
}

QString FakeDialogs::openFileName(QWidget*, const QString& caption, const QString& dir,
                                  const QString&) {
    // The offered folder goes into initial, the prompt stays empty, and the filter is not
    // recorded.
    shown.append({QStringLiteral("open"), caption, QString(), dir});
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

QString FakeDialogs::saveFileName(QWidget*, const QString& caption, const QString& dir,
                                  const QString&, const QString&) {
    shown.append({QStringLiteral("save"), caption, QString(), dir});
    // Save dialogs take from the same fileAnswers queue as open dialogs, so answers queued for
    // both are used in call order.
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

std::optional<QFont> FakeDialogs::font(QWidget*, const QFont& initial) {
    // Only the family of the initial font is kept, in initial.
    shown.append({QStringLiteral("font"), QString(), QString(), initial.family()});
    return fontAnswers.isEmpty() ? std::nullopt : fontAnswers.dequeue();
}
