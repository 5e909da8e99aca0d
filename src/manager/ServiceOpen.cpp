/*
 * Builds the services manager's Open File dialog, which has a path field, a Browse button, a note
 * about remote files, and OK and Cancel. Browse opens a file picker that starts in the folder of
 * the typed path and copies the chosen file into the field. OK accepts the dialog only when the
 * text is something IsUrl accepts or names an existing file. Otherwise it closes the dialog as
 * rejected, so a caller reads txtPath only after an Accepted result.
 */
#include "manager/ServiceOpen.h"

#include "app/AppContext.h"
#include "search/QueryBuilder.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmServiceOpen::TfrmServiceOpen(AppContext& ctx, QWidget* parent)
    : QDialog(parent)
    , m_ctx(ctx) {
    setObjectName(QStringLiteral("frmServiceOpen"));
    setWindowTitle(tr("Open File"));

    txtPath = new QLineEdit(this);
    txtPath->setObjectName(QStringLiteral("txtPath"));
    btnBrowse = new QPushButton(tr("Browse..."), this);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    // Not auto-default, so Enter in the path field presses OK, the default button, rather than
    // Browse.
    btnBrowse->setAutoDefault(false);
    Label1 = new QLabel(tr("If this file is remote, remember the 'http://'"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    btnOK = new QPushButton(tr("Ok"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    // Esc closes a QDialog as cancelled already; the button does the same.
    btnCancel = new QPushButton(tr("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);

    // The path spans the first two columns with Browse beside it. The note, OK and Cancel share
    // the second row, and only the note's column stretches.
    auto* layout = new QGridLayout(this);
    layout->addWidget(txtPath, 0, 0, 1, 2);
    layout->addWidget(btnBrowse, 0, 2);
    layout->addWidget(Label1, 1, 0);
    layout->addWidget(btnOK, 1, 1);
    layout->addWidget(btnCancel, 1, 2);
    layout->setColumnStretch(0, 1);

    connect(btnBrowse, &QPushButton::clicked, this, &TfrmServiceOpen::btnBrowseClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmServiceOpen::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    resize(384, 71);
    // The size is fixed at no less than 384 by 71, and grows only as far as the controls' size
    // hint needs.
    setFixedSize(sizeHint().expandedTo(QSize(384, 71)));
}

TfrmServiceOpen::~TfrmServiceOpen() = default;

void TfrmServiceOpen::btnBrowseClick() {
    const QString path = m_ctx.dialogs().openFileName(
        this, tr("Open a Vorlix Service Database"), QFileInfo(txtPath->text()).absolutePath(),
        tr("Vorlix Service Lists (*.vrd *.vrq);;All Files (*)"));
    // A cancelled picker returns an empty path, which leaves the typed text as it was.
    if (!path.isEmpty())
        txtPath->setText(path);
}

void TfrmServiceOpen::btnOKClick() {
    const QString text = txtPath->text();
    if (!IsUrl(text) && !QFileInfo(text).isFile())
        reject();
    else
        accept();
}
