// Showing the Options dialog, from the call until its first paint (filling every control from the
// settings included), against showing a bare QDialog with the same widgets and texts, filled with
// constants.
#include "BenchSupport.h"
#include "InProcessBench.h"
#include "PaintWatch.h"
#include "RecordingDialogs.h"

#include "app/AppContext.h"
#include "settings/Options.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The watch is made before show() so the first paint cannot be missed. Hiding and settling
// afterwards returns the window to a hidden, idle state, so the next show is a fresh first paint.
double showAndPaint(QWidget& window) {
    bench::PaintWatch watch(&window);
    const double ms = bench::elapsedMs([&] {
        window.show();
        watch.waitForPaint();
    });
    window.hide();
    bench::settle();
    return ms;
}

// Builds an AppContext with recording dialogs and default settings, then makes the Options dialog
// with its controls. It times one show up to the first paint, then checks that no dialog appeared
// and that a control holds its settings value.
double optionsShow(const QString& dataDir) {
    Platform platform = Platform::real();
    auto dialogs = std::make_unique<bench::RecordingDialogs>();
    bench::RecordingDialogs* recorded = dialogs.get();
    platform.dialogs = std::move(dialogs);
    AppContext ctx(std::move(platform), dataDir);
    ctx.settings().InitSettings();
    TfrmOptions dialog(ctx);
    // As in the program, which makes the dialog's controls while it is idle after start-up.
    dialog.ensureControls();
    bench::settle();
    // Only the show and first paint are timed; building the context and the controls happens
    // before.
    const double ms = showAndPaint(dialog);
    if (!recorded->shown.isEmpty())
        bench::fail(u"a dialog was shown: "_s + recorded->shown.first());
    // The bare dialog writes the same "160" into its Transparency field, so this text shows the
    // real dialog was filled from settings as in the bare one.
    if (dialog.txtBarTransparency->text() != u"160"_s)
        bench::fail(u"the dialog was not filled"_s);
    return ms;
}

// The bare dialog: the same controls with the same texts, no settings behind them.
class BareOptions : public QDialog {
public:
    // Builds the menu tree, then the pages. The pages added here are General, Search Bar and
    // Search Basket. addRemainingPages then inserts Browser at 1 and Browser Extension at 2 and
    // appends Service Database. The final page order, General, Browser, Browser Extension, Search
    // Bar, Search Basket, Service Database, follows the menu tree's order.
    BareOptions() {
        auto* menu = new QTreeWidget;
        menu->setHeaderHidden(true);
        // Browser Extension is a child of Browser, and expandAll below shows it.
        auto* browser = new QTreeWidgetItem({u"Browser"_s});
        browser->addChild(new QTreeWidgetItem({u"Browser Extension"_s}));
        menu->addTopLevelItems({new QTreeWidgetItem({u"General"_s}), browser,
                                new QTreeWidgetItem({u"Search Bar"_s}),
                                new QTreeWidgetItem({u"Search Basket"_s}),
                                new QTreeWidgetItem({u"Service Database"_s})});
        menu->expandAll();
        menu->setFixedWidth(150);
        // m_pages must be set before addRemainingPages runs, since that method inserts into it.
        m_pages = new QStackedWidget;
        // Four options in two columns, with the fourth ("None") checked.
        m_pages->addWidget(
            page(u"General Options"_s,
                 {radios(u"Show on Vorlix Start"_s,
                         {u"Main Window"_s, u"Search Bar"_s, u"Search Basket"_s, u"None"_s}, 2, 3),
                  checks(u"Switches"_s, {u"Start Vorlix (in tray) on system startup"_s,
                                         u"Ask if you would like to save the term list if it "
                                         u"has been changed?"_s,
                                         u"Temporarily show the Search Bar when mouse hovers "
                                         u"over tray icon"_s,
                                         u"Check for Updates in Start-Up"_s})}));
        // The two pages differ only in their titles and the name in the last box.
        for (const QString& name : {u"Search Bar"_s, u"Search Basket"_s})
            m_pages->addWidget(page(
                name,
                {field(u"Transparency"_s, u"Enable Transparency"_s, u"Degree"_s, u"160"_s),
                 field(u"Auto Hide"_s, u"Enable Auto Hide"_s, u"Timer (in seconds)"_s, u"150"_s),
                 checks(u"Customize "_s + name, {u"Stay on Top"_s})}));
        auto* buttons = new QGroupBox;
        auto* row = new QHBoxLayout(buttons);
        row->addWidget(new QPushButton(u"Reset"_s));
        row->addStretch(1);
        auto* ok = new QPushButton(u"OK"_s);
        ok->setDefault(true);
        row->addWidget(ok);
        row->addWidget(new QPushButton(u"Cancel"_s));
        auto* body = new QHBoxLayout;
        body->addWidget(menu);
        body->addWidget(m_pages, 1);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(body, 1);
        layout->addWidget(buttons);
        addRemainingPages();
    }

private:
    // Stacks parts from the top of a titled box; layout ownership reparents each part to the box.
    static QGroupBox* page(const QString& title, const QList<QWidget*>& parts) {
        auto* box = new QGroupBox(title);
        auto* layout = new QVBoxLayout(box);
        layout->setAlignment(Qt::AlignTop);
        for (QWidget* part : parts)
            layout->addWidget(part);
        return box;
    }
    static QGroupBox* radios(const QString& title, const QStringList& captions, int columns,
                             int checked) {
        auto* box = new QGroupBox(title);
        // Parented to the box, so it is deleted with it. As an exclusive group it allows only one
        // radio checked at a time.
        auto* group = new QButtonGroup(box);
        auto* grid = new QGridLayout(box);
        // Rows round up, and buttons fill a column before moving to the next. Four captions in two
        // columns give two rows: buttons 0 and 1 go in column 0, and 2 and 3 in column 1. Three
        // captions in one column give three rows in column 0.
        const int rows = int((captions.size() + columns - 1) / columns);
        for (int i = 0; i < captions.size(); ++i) {
            auto* item = new QRadioButton(captions[i]);
            group->addButton(item, i);
            grid->addWidget(item, i % rows, i / rows);
        }
        // checked must be an id below captions.size(); otherwise button() returns null.
        group->button(checked)->setChecked(true);
        return box;
    }
    static QGroupBox* checks(const QString& title, const QStringList& captions) {
        auto* box = new QGroupBox(title);
        auto* layout = new QVBoxLayout(box);
        for (const QString& caption : captions) {
            auto* check = new QCheckBox(caption);
            // Every box starts fully checked, as the filled dialog shows.
            check->setChecked(true);
            layout->addWidget(check);
        }
        return box;
    }
    // A box with an enabling check across both columns, then a label and a narrow edit holding
    // value on the second row.
    static QGroupBox* field(const QString& title, const QString& check, const QString& label,
                            const QString& value) {
        auto* box = new QGroupBox(title);
        auto* grid = new QGridLayout(box);
        auto* enable = new QCheckBox(check);
        enable->setChecked(true);
        grid->addWidget(enable, 0, 0, 1, 2);
        grid->addWidget(new QLabel(label), 1, 0);
        auto* edit = new QLineEdit(value);
        edit->setMaximumWidth(60);
        grid->addWidget(edit, 1, 1, Qt::AlignLeft);
        return box;
    }
    // Adds the pages the constructor's order lacks. The indexes are chosen so that the final page
    // order matches the menu tree.
    void addRemainingPages() {
        auto* other = new QGroupBox(u"Other Browser"_s);
        auto* otherGrid = new QGridLayout(other);
        otherGrid->addWidget(new QLabel(u"Please specifiy other browser:"_s), 0, 0, 1, 2);
        otherGrid->addWidget(new QLineEdit, 1, 0);
        otherGrid->addWidget(new QPushButton(u"Browse..."_s), 1, 1);
        m_pages->insertWidget(
            1, page(u"Browser"_s,
                    {radios(u"Which browser should the Search Bar use?"_s,
                            {u"Your system's default browser"_s, u"Vorlix's Simple Browser"_s,
                             u"Other"_s},
                            1, 0),
                     checks(u"Browser Integration"_s, {u"Enable browser context-menu entries"_s}),
                     other}));

        auto* about = new QLabel(
            u"Vorlix can put one entry per quick-list service into the context menu of selected "
            u"text in Firefox and Chromium. The entries need the companion extension, shipped in "
            u"Vorlix's browser-extension folder, loaded once in the browser, and the browser's "
            u"connection to Vorlix installed here."_s);
        about->setWordWrap(true);
        auto* hosts = new QTreeWidget;
        hosts->setHeaderLabels({u"Browser"_s, u"Connection"_s});
        hosts->setRootIsDecorated(false);
        hosts->addTopLevelItem(new QTreeWidgetItem({u"Firefox"_s, u"found"_s}));
        // Tall enough for about five lines of the list's font.
        hosts->setFixedHeight(hosts->fontMetrics().height() * 5);
        auto* row = new QWidget;
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->addWidget(new QPushButton(u"Install"_s));
        rowLayout->addWidget(new QPushButton(u"Uninstall"_s));
        rowLayout->addStretch(1);
        rowLayout->addWidget(new QPushButton(u"More Info"_s));
        m_pages->insertWidget(2, page(u"Browser Extension"_s,
                                      {about, hosts, row,
                                       radios(u"Choosing an entry"_s,
                                              {u"Open the service's page with the selection"_s,
                                               u"Add the selection to Vorlix's term list"_s},
                                              1, 0)}));

        auto* load = new QGroupBox(u"Load File"_s);
        auto* loadRow = new QHBoxLayout(load);
        loadRow->addWidget(new QLineEdit);
        loadRow->addWidget(new QPushButton(u"&Open.."_s));
        m_pages->addWidget(page(u"Service Database"_s, {load}));
    }

    // Filled in the constructor before addRemainingPages reads it.
    QStackedWidget* m_pages = nullptr;
};

// A new dialog every round. Settling first clears the construction's pending events, so only the
// show is timed.
double bareShow() {
    BareOptions dialog;
    bench::settle();
    return showAndPaint(dialog);
}

} // namespace

int main(int argc, char** argv) {
    return bench::runInProcess(argc, argv, [](const QString& scratch) {
        const bench::Samples samples = bench::interleave(
            3, 25, [&] { return optionsShow(scratch); }, [] { return bareShow(); });
        // The bound is 1.5 with "<=".
        bench::printRatio("options_show", bench::compare("options_show", "ms", samples, 2),
                          "<=", 1.5);
    });
}
