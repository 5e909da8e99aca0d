#pragma once

#include <QFont>
#include <QString>

#include <optional>

class QWidget;

// Every message box, question, input box, file and font dialog goes through here, so tests can
// answer them without a person. Texts are shown exactly as given.
class Dialogs {
public:
    enum class Answer { Yes, No, Cancel };

    virtual ~Dialogs() = default;

    virtual void information(QWidget* parent, const QString& text) = 0;
    virtual void warning(QWidget* parent, const QString& text) = 0;
    // A warning with OK and Cancel; true for OK. Closing the box answers Cancel.
    virtual bool warningOkCancel(QWidget* parent, const QString& text) = 0;
    virtual void error(QWidget* parent, const QString& text) = 0;
    // A confirmation with Yes, No and Cancel; closing the box answers Cancel.
    virtual Answer confirm(QWidget* parent, const QString& text) = 0;
    // A question with Yes and No only; closing the box answers No.
    virtual bool ask(QWidget* parent, const QString& text) = 0;
    // Nothing when the user cancels.
    virtual std::optional<QString> input(QWidget* parent, const QString& caption,
                                         const QString& prompt, const QString& initial) = 0;
    // The chosen path, or "" when cancelled. filter uses Qt's "Name (*.ext);;..." form.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter, const QString& defaultSuffix) = 0;
    virtual std::optional<QFont> font(QWidget* parent, const QFont& initial) = 0;
};

// The real dialogs: QMessageBox, QInputDialog, QFileDialog, QFontDialog, captioned "Vorlix".
class QtDialogs : public Dialogs {
public:
    void information(QWidget* parent, const QString& text) override;
    void warning(QWidget* parent, const QString& text) override;
    bool warningOkCancel(QWidget* parent, const QString& text) override;
    void error(QWidget* parent, const QString& text) override;
    Answer confirm(QWidget* parent, const QString& text) override;
    bool ask(QWidget* parent, const QString& text) override;
    std::optional<QString> input(QWidget* parent, const QString& caption, const QString& prompt,
                                 const QString& initial) override;
    QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter, const QString& defaultSuffix) override;
    std::optional<QFont> font(QWidget* parent, const QFont& initial) override;
};
