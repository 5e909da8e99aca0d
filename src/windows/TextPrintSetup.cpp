// The printer and page set-up dialogs of the Text Pad, in a module of their own so that the
// printing library loads only when they are asked for.
#include <QDialogButtonBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace {

// One printer for the run: the dialogs show what was chosen last time.
QPrinter& printer() {
    static QPrinter shared;
    return shared;
}

} // namespace

// kind 0: the printer set-up, kind 1: the page set-up. The dialog is modal to its window and
// returns at once; nothing uses what the user chooses.
extern "C" Q_DECL_EXPORT void vorlix_print_setup(QWidget* parent, int kind) {
    QDialog* dialog = nullptr;
    if (kind == 0) {
        auto* print = new QPrintDialog(&printer(), parent);
        print->setOption(QAbstractPrintDialog::PrintToFile, false);
        print->setOption(QAbstractPrintDialog::PrintSelection, false);
        print->setOption(QAbstractPrintDialog::PrintPageRange, false);
        print->setWindowTitle(QPrintDialog::tr("Print Setup"));
        // Setting up prints nothing: the button that closes it says so.
        if (auto* buttons = print->findChild<QDialogButtonBox*>())
            if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
                ok->setText(QDialogButtonBox::tr("OK"));
        dialog = print;
    } else {
        dialog = new QPageSetupDialog(&printer(), parent);
    }
    dialog->setObjectName(kind == 0 ? QStringLiteral("dlgPrintSetup")
                                    : QStringLiteral("dlgPageSetup"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
}
