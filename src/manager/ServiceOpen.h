#pragma once

#include <QDialog>

class AppContext;
class QLabel;
class QLineEdit;
class QPushButton;

// The Open File dialog of the services manager: asks for the path or address of a service
// database. A path that names no file closes the dialog as cancelled.
class TfrmServiceOpen : public QDialog {
    Q_OBJECT
public:
    explicit TfrmServiceOpen(AppContext& ctx, QWidget* parent = nullptr);
    ~TfrmServiceOpen() override;

    QLineEdit* txtPath = nullptr;
    QPushButton* btnBrowse = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    void btnBrowseClick();
    void btnOKClick();

private:
    AppContext& m_ctx;
};
