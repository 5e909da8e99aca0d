#pragma once

#include <QDialog>
#include <QString>

class AppContext;
class QFrame;
class QLabel;
class QPushButton;

// The About box: the program's name, version and web address. It lives for the whole run and is
// shown modally by the main window's actShowAbout; OK hides it.
class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(AppContext& ctx);
    ~TfrmAbout() override;

    // Makes the controls now; otherwise the first showing makes them.
    void ensureControls();
    void setVisible(bool visible) override;

    QFrame* Panel1 = nullptr;
    QLabel* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QLabel* Copyright = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblURL = nullptr;
    QLabel* Comments = nullptr;
    QPushButton* OKButton = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void lblURLClick();
    void OKButtonClick();

    AppContext& m_ctx;
    // The text after the "v" of the version label, read once when the controls are made.
    QString m_version;
};
