/*
 * Drives the options window through a started main window and checks what it shows, what its OK,
 * Cancel, Reset and Browse buttons write, and how it reads stored settings back. The shared
 * fixture supplies start(), showOptions(), selectPage(), stored() and storeSetting(), and a dialog
 * recorder `t.dialogs` that both logs every box shown and answers questions and file choices from
 * queues filled beforehand. Most tests store settings before start() so the window loads them, act
 * on named controls, then compare the settings file and the live settings. Parameterised suites
 * cover the page switching, the number fields, the ways of cancelling and unreadable stored
 * values.
 */
#include "settings/OptionsFixture.h"

#include "app/Actions.h"
#include "catalogue/ServiceTree.h"
#include "manager/ServiceOpen.h"
#include "support/WhenDialogOpens.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Adds nothing to the fixture; it gives the single tests their own suite name.
class OptionsTest : public OptionsFixture {};

// Every page item shows its own page and hides the others.
struct PageCase {
    // Text of the tree item, as selectPage() looks it up.
    const char* item;
    // Object name of the group box that must be the only visible page.
    const char* page;
};

// Each parameter row runs the whole test once on a fresh window.
class OptionsPageTest : public OptionsFixture, public ::testing::WithParamInterface<PageCase> {};

// The loop checks all six pages for each selection, so a page that fails to hide is caught as well
// as one that fails to show.
TEST_P(OptionsPageTest, SelectingAnItemShowsOnlyItsPage) {
    start();
    showOptions();
    selectPage(QString::fromLatin1(GetParam().item));
    const QString shown = QString::fromLatin1(GetParam().page);
    for (const char* name : {"gbPageGeneral", "gbPageBrowser", "gbPageFirefox", "gbPageSearchBar",
                             "gbPageSearchBasket", "gbPageServiceDatabase"}) {
        auto* page = options().findChild<QGroupBox*>(QLatin1String(name));
        ASSERT_NE(page, nullptr) << name;
        EXPECT_EQ(page->isVisible(), shown == QLatin1String(name)) << name;
    }
    // The page stays selected for the next showing.
    run("actShowOptions");
    // Triggering the checked action hides the window, so this showing is a second showing of the
    // same form.
    showOptions();
    // The page is found by the stored object name, so the tree selection must have survived
    // hiding.
    EXPECT_TRUE(options().findChild<QGroupBox*>(shown)->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Pages, OptionsPageTest,
                         ::testing::Values(PageCase{"General", "gbPageGeneral"},
                                           PageCase{"Browser", "gbPageBrowser"},
                                           PageCase{"Browser Extension", "gbPageFirefox"},
                                           PageCase{"Search Bar", "gbPageSearchBar"},
                                           PageCase{"Search Basket", "gbPageSearchBasket"},
                                           PageCase{"Service Database", "gbPageServiceDatabase"}),
                         [](const ::testing::TestParamInfo<PageCase>& testInfo) {
                             // Drops the first six characters of the page name to get a readable
                             // test name, e.g. "gbPageSearchBar" becomes "SearchBar".
                             return QString::fromLatin1(testInfo.param.page).mid(6).toStdString();
                         });

// Six pages sit under five top-level items because the extension page is nested one level down.
TEST_F(OptionsTest, TheBrowserExtensionItemIsAChildOfBrowserAndTheListIsExpanded) {
    start();
    showOptions();
    // The tree is reached directly as a member rather than through findChild.
    QTreeWidget* menu = options().tvMenu;
    // ASSERT, not EXPECT: topLevelItem(1) below would be out of range on a shorter list.
    ASSERT_EQ(menu->topLevelItemCount(), 5);
    QTreeWidgetItem* browser = menu->topLevelItem(1);
    EXPECT_EQ(browser->text(0), u"Browser"_s);
    ASSERT_EQ(browser->childCount(), 1);
    EXPECT_EQ(browser->child(0)->text(0), u"Browser Extension"_s);
    EXPECT_TRUE(browser->isExpanded());
    EXPECT_EQ(options().windowTitle(), u"Options"_s);
    // Not modal, so the main window stays usable while the options are open.
    EXPECT_FALSE(options().isModal());
}

// What the user types into a number field, and what the field holds afterwards.
struct FieldCase {
    const char* name;
    const char* field;
    const char* typed;
    bool leave; // the focus moves on afterwards
    const char* holds;
    const char* message; // the information box, or nullptr for none
};

// Parameterised over the FieldCase rows below; each row names the field by its object name.
class OptionsFieldTest : public OptionsFixture, public ::testing::WithParamInterface<FieldCase> {};

// Degree fields are clamped while typing, while timer fields are checked only when focus leaves
// them, which is why `leave` matters.
TEST_P(OptionsFieldTest, KeepsItsValueInRange) {
    const FieldCase& c = GetParam();
    start();
    showOptions();
    auto* field = options().findChild<QLineEdit*>(QLatin1String(c.field));
    ASSERT_NE(field, nullptr);
    // The field's page must be visible, because a hidden widget cannot take the focus that the
    // next lines rely on.
    selectPage(QString::fromLatin1(c.field).contains(u"Basket"_s) ? u"Search Basket"_s
                                                                  : u"Search Bar"_s);
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    // Selecting everything and then pressing Backspace empties the field, so the typed text
    // replaces the loaded default rather than adding to it.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, QString::fromLatin1(c.typed));
    if (c.leave) {
        // Tab moves focus away, which is what triggers the timer check.
        QTest::keyClick(field, Qt::Key_Tab);
        // Lets events queued by the focus change run before the field is read.
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(field->text(), QString::fromLatin1(c.holds));
    if (c.message) {
        // Exactly one box with exactly this text; a second box would fail the comparison.
        EXPECT_EQ(t.dialogs->texts(), QStringList{QString::fromLatin1(c.message)});
        // After the warning the focus is held in the field so the user can correct it.
        EXPECT_TRUE(field->hasFocus());
    } else {
        EXPECT_TRUE(t.dialogs->shown.isEmpty());
    }
}

// Rows: degree fields clamp 300 to 255 and -5 to 0 as typed, but leave empty and non-numeric text
// alone. Timer fields become 2 when below 2 or not a number, warning only in the first case, and
// only once focus leaves.
INSTANTIATE_TEST_SUITE_P(
    Fields, OptionsFieldTest,
    ::testing::Values(
        FieldCase{"DegreeAbove255", "txtBarTransparency", "300", false, "255", nullptr},
        FieldCase{"DegreeBelow0", "txtBasketTransparency", "-5", false, "0", nullptr},
        FieldCase{"DegreeWhileRetyping", "txtBarTransparency", "", false, "", nullptr},
        FieldCase{"DegreeNotANumber", "txtBarTransparency", "abc", false, "abc", nullptr},
        FieldCase{"TimerBelow2", "txtBarAutoHide", "1", true, "2",
                  "AutoHide value can not be less than 2"},
        FieldCase{"TimerNotANumber", "txtBasketAutoHide", "abc", true, "2", nullptr},
        FieldCase{"TimerInRange", "txtBasketAutoHide", "30", true, "30", nullptr},
        FieldCase{"TimerBelow2NotLeft", "txtBarAutoHide", "0", false, "0", nullptr}),
    [](const ::testing::TestParamInfo<FieldCase>& testInfo) { return testInfo.param.name; });

// Every box is flipped from its loaded state, so each checkbox setting ends up on the opposite of
// its default and must be written.
TEST_F(OptionsTest, OkWritesEveryControlToItsSetting) {
    start();
    showOptions();
    TfrmOptions& o = options();
    for (QCheckBox* box : {o.cbCheckUpdateStartup, o.cbRemindTermsChanged, o.cbBarTempShow,
                           o.cbBarTransparency, o.cbBarAutoHide, o.cbBarStayOnTop,
                           o.cbBasketTransparency, o.cbBasketAutoHide, o.cbBasketStayOnTop})
        box->setChecked(!box->isChecked());
    // Button ids are stored as they are: id 1 here becomes OpenIn "1", and id 2 below becomes
    // Browser "2".
    o.openWithItems->button(1)->setChecked(true);
    o.browserItems->button(2)->setChecked(true);
    o.txtBarTransparency->setText(u"100"_s);
    // A timer value of 0 typed without leaving the field; OK still stores the minimum, 2.
    o.txtBarAutoHide->setText(u"0"_s);
    o.txtBasketTransparency->setText(u"90"_s);
    o.txtBasketAutoHide->setText(u"45"_s);
    o.txtBrowserOther->setText(u"/usr/bin/links"_s);
    // Surrounding spaces must be trimmed before storing.
    o.txtBrowserUserAgent->setText(u"  Mozilla/5.0 Probe/4.0  "_s);
    o.btnOK->click();

    // OK both hides the window and unchecks the main window's Show Options action.
    EXPECT_FALSE(o.isVisible());
    EXPECT_FALSE(action("actShowOptions")->isChecked());
    // Booleans are stored as "-1" for true and "0" for false, the same texts boolText() produces.
    const QList<std::pair<QString, QString>> expected{
        {u"UpdateCheck"_s, u"0"_s},
        {u"OpenIn"_s, u"1"_s},
        {u"RemindTermsChanged"_s, u"-1"_s},
        {u"BarShowTemp"_s, u"0"_s},
        {u"BarStayOnTop"_s, u"0"_s},
        {u"BarTransparencySwitch"_s, u"0"_s},
        {u"BarTransparency"_s, u"100"_s},
        {u"BarAutoHideSwitch"_s, u"0"_s},
        {u"BarAutoHide"_s, u"2"_s},
        {u"BasketStayOnTop"_s, u"0"_s},
        {u"BasketTransparencySwitch"_s, u"0"_s},
        {u"BasketTransparency"_s, u"90"_s},
        {u"BasketAutoHideSwitch"_s, u"-1"_s},
        {u"BasketAutoHide"_s, u"45"_s},
        {u"Browser"_s, u"2"_s},
        {u"BrowserOther"_s, u"/usr/bin/links"_s},
        {u"BrowserUserAgent"_s, u"Mozilla/5.0 Probe/4.0"_s},
    };
    // Read through a separate reader of the file, so this checks what was actually written, not
    // just the in-memory values.
    QSettings file = stored();
    for (const auto& [name, value] : expected)
        EXPECT_EQ(file.value(name).toString(), value) << qPrintable(name);
    // Values equal to their defaults are not stored.
    EXPECT_FALSE(file.contains(u"IntegrateIE"_s));
    // The live settings hold the corrected value too, not only the file.
    EXPECT_EQ(ctx().settings().value(Setting::BarAutoHide), u"2"_s);

    // Unchecking the reminder again brings it back to its default, which removes it.
    showOptions();
    // The reminder, saved as checked above, loads back checked; unchecking it returns it to its
    // default.
    EXPECT_TRUE(o.cbRemindTermsChanged->isChecked());
    EXPECT_EQ(o.txtBarAutoHide->text(), u"2"_s);
    o.cbRemindTermsChanged->setChecked(false);
    o.btnOK->click();
    EXPECT_FALSE(stored().contains(u"RemindTermsChanged"_s));
    // No box for the 0 timer value: OK corrects it silently.
    EXPECT_TRUE(t.dialogs->shown.isEmpty());
}

// Every way of leaving without OK writes nothing, and the next showing shows the stored values.
class OptionsCancelTest : public OptionsFixture,
                          public ::testing::WithParamInterface<const char*> {};

// BarStayOnTop is stored as "0" beforehand so that a change away from it is visible in the file.
TEST_P(OptionsCancelTest, LeavesTheSettingsAsTheyWere) {
    storeSetting(u"BarStayOnTop"_s, u"0"_s);
    start();
    showOptions();
    EXPECT_FALSE(options().cbBarStayOnTop->isChecked());
    options().cbBarStayOnTop->setChecked(true);
    options().txtBarTransparency->setText(u"12"_s);
    const std::string how = GetParam();
    if (how == "button")
        options().btnCancel->click();
    else if (how == "escape")
        QTest::keyClick(&options(), Qt::Key_Escape);
    else
        EXPECT_FALSE(options().close());
    EXPECT_FALSE(options().isVisible());
    EXPECT_FALSE(action("actShowOptions")->isChecked());
    EXPECT_EQ(stored().value(u"BarStayOnTop"_s).toString(), u"0"_s);
    // Transparency was never stored before, so any entry would mean the edit leaked through.
    EXPECT_FALSE(stored().contains(u"BarTransparency"_s));

    showOptions();
    EXPECT_FALSE(options().cbBarStayOnTop->isChecked());
    // 160 is the default that shows when no value is stored.
    EXPECT_EQ(options().txtBarTransparency->text(), u"160"_s);
}

// The parameter string picks the branch in the test body; any text other than "button" or "escape"
// takes the close() branch.
INSTANTIATE_TEST_SUITE_P(Ways, OptionsCancelTest, ::testing::Values("button", "escape", "close"));

// Unchecking BarStayOnTop moves it off its default (shown checked), so OK must store "0".
TEST_F(OptionsTest, EnterPressesOk) {
    start();
    showOptions();
    options().cbBarStayOnTop->setChecked(false);
    // Return is sent to whichever control has focus, which must pass it to OK as the default
    // button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(options().isVisible());
    EXPECT_EQ(stored().value(u"BarStayOnTop"_s).toString(), u"0"_s);
}

// Two stored keys make both the kept state (2 keys) and the wiped state (none) checkable.
TEST_F(OptionsTest, ResetAsksAndOnYesDeletesEverySettingAndStartsWithTheDesktopAgain) {
    storeSetting(u"OpenIn"_s, u"1"_s);
    storeSetting(u"BarWidth"_s, u"250"_s);
    start();
    showOptions();

    // The queued false answers the confirmation with No.
    t.dialogs->askAnswers.enqueue(false);
    options().btnReset->click();
    EXPECT_EQ(t.dialogs->texts(),
              QStringList{u"Are you sure you want to reset all Vorlix settings?"_s});
    // After No, both keys remain, no autostart entry is made and the window stays open.
    EXPECT_EQ(stored().allKeys().size(), 2);
    EXPECT_FALSE(QFileInfo::exists(autostartEntry()));
    EXPECT_TRUE(options().isVisible());

    // The queued true answers the confirmation with Yes.
    t.dialogs->askAnswers.enqueue(true);
    options().btnReset->click();
    EXPECT_TRUE(stored().allKeys().isEmpty());
    // Reset both wipes the stored keys and creates the autostart entry, so starting with the
    // desktop is on again.
    EXPECT_TRUE(QFileInfo::exists(autostartEntry()));
    EXPECT_FALSE(options().isVisible());
    EXPECT_FALSE(action("actShowOptions")->isChecked());
    // Two boxes in all: one question for each click.
    EXPECT_EQ(t.dialogs->shown.size(), 2);
}

// The checkbox reflects whether the entry file exists, not a stored setting.
TEST_F(OptionsTest, StartWithTheDesktopFollowsTheAutostartEntry) {
    start();
    ASSERT_FALSE(QFileInfo::exists(autostartEntry()));
    showOptions();
    EXPECT_FALSE(options().cbStartup->isChecked());
    options().cbStartup->setChecked(true);
    options().btnOK->click();
    QFile entry(autostartEntry());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    // The entry starts the program with the tray argument at the end of its command line.
    EXPECT_TRUE(entry.readAll().contains(" /tray\n"));
    entry.close();

    showOptions();
    EXPECT_TRUE(options().cbStartup->isChecked());
    options().cbStartup->setChecked(false);
    options().btnOK->click();
    // Unchecking deletes the file rather than rewriting it.
    EXPECT_FALSE(QFileInfo::exists(autostartEntry()));
    EXPECT_TRUE(t.dialogs->shown.isEmpty());
}

// Settings that hold what their reader cannot convert show their defaults, without a box.
struct UnreadableCase {
    const char* name;
    const char* setting;
    // Predicate on the shown window that is true when the control shows the setting's default.
    std::function<bool(TfrmOptions&)> showsDefault;
};

class OptionsUnreadableTest : public OptionsFixture,
                              public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(OptionsUnreadableTest, ShowsTheDefault) {
    // "lots" is stored under the setting so that its reader cannot convert it.
    storeSetting(QString::fromLatin1(GetParam().setting), u"lots"_s);
    start();
    showOptions();
    EXPECT_TRUE(GetParam().showsDefault(options()));
    EXPECT_TRUE(t.dialogs->shown.isEmpty());
}

// Defaults checked: OpenIn button 3, Browser button 0, BarTransparency 160, BasketAutoHide 150,
// BarStayOnTop checked.
INSTANTIATE_TEST_SUITE_P(
    Settings, OptionsUnreadableTest,
    ::testing::Values(
        UnreadableCase{"OpenIn", "OpenIn",
                       [](TfrmOptions& o) { return o.openWithItems->checkedId() == 3; }},
        UnreadableCase{"Browser", "Browser",
                       [](TfrmOptions& o) { return o.browserItems->checkedId() == 0; }},
        UnreadableCase{"BarTransparency", "BarTransparency",
                       [](TfrmOptions& o) { return o.txtBarTransparency->text() == u"160"_s; }},
        UnreadableCase{"BasketAutoHide", "BasketAutoHide",
                       [](TfrmOptions& o) { return o.txtBasketAutoHide->text() == u"150"_s; }},
        UnreadableCase{"BarStayOnTop", "BarStayOnTop",
                       [](TfrmOptions& o) { return o.cbBarStayOnTop->isChecked(); }}),
    [](const ::testing::TestParamInfo<UnreadableCase>& testInfo) { return testInfo.param.name; });

// 7 is past the last button id, 3, and is clamped to it rather than leaving nothing selected.
TEST_F(OptionsTest, AnOpenInBeyondTheItemsSelectsTheLast) {
    storeSetting(u"OpenIn"_s, u"7"_s);
    start();
    showOptions();
    EXPECT_EQ(options().openWithItems->checkedId(), 3);
}

class OptionsQuickListTest : public OptionsFixture {
protected:
    // Builds a record with a query and adds it to the main window's quick list.
    void addService(const QString& name) {
        auto record = std::make_unique<TServiceData>(name);
        record->Query = u"http://127.0.0.1/?q=$s"_s;
        main().stQuick->AddService(std::move(record));
    }
    // Counts only the top-level entries of the quick list.
    int quickCount() { return main().stQuick->rootNode()->childCount(); }
    // A quick list file of count services, loaded into the quick list.
    void loadQuickList(int count) {
        main().stQuick->NewList();
        for (int i = 0; i < count; ++i)
            addService(u"S"_s + QString::number(i));
        // Saving then loading ties the list to `path` and leaves it with no unsaved changes.
        ASSERT_TRUE(main().stQuick->SaveList(path));
        ASSERT_TRUE(main().stQuick->LoadList(path));
    }
    // The file gains a service behind the quick list's back.
    void extendFile() {
        // A second tree on the same dialogs and clock writes the file while the main window's list
        // is not told.
        TServiceTree other(*t.dialogs, *t.clock);
        ASSERT_TRUE(other.LoadList(path));
        auto record = std::make_unique<TServiceData>(u"Added elsewhere"_s);
        other.AddService(std::move(record));
        ASSERT_TRUE(other.SaveList(path));
    }
    // Declared before `path`, so it is constructed first and `path` can use its folder.
    QTemporaryDir dir;
    QString path = dir.path() + u"/Quick.vrq"_s;
};

// Two loaded services plus one added to the file makes 3, which proves the file was read again.
TEST_F(OptionsQuickListTest, ShowingRereadsASavedQuickListFromItsFile) {
    start();
    loadQuickList(2);
    extendFile();
    showOptions();
    EXPECT_EQ(quickCount(), 3);
    EXPECT_FALSE(main().stQuick->DataChanged());
}

// 2 loaded plus 1 unsaved is 3; rereading the file would also give 3 but lose "Unsaved", so the
// name at index 2 decides.
TEST_F(OptionsQuickListTest, ShowingKeepsUnsavedQuickListChanges) {
    start();
    loadQuickList(2);
    extendFile();
    addService(u"Unsaved"_s);
    ASSERT_TRUE(main().stQuick->DataChanged());
    showOptions();
    EXPECT_EQ(quickCount(), 3);
    EXPECT_EQ(main().stQuick->rootNode()->child(2)->record->Name, u"Unsaved"_s);
    // The unsaved state survives, so nothing was replaced behind the user's back.
    EXPECT_TRUE(main().stQuick->DataChanged());
    EXPECT_TRUE(t.dialogs->shown.isEmpty());
}

TEST_F(OptionsTest, TheMainWindowOffersOptionsAtTheEndOfToolsAndInTheTray) {
    start();
    QAction* command = action("actShowOptions");
    EXPECT_EQ(command->text(), u"Show Options"_s);
    EXPECT_EQ(command->statusTip(), u"View Options"_s);
    QMenu* tools = nullptr;
    // The Tools menu is found by its title among all menus of the main window.
    for (QMenu* menu : main().findChildren<QMenu*>())
        if (menu->title() == u"&Tools"_s)
            tools = menu;
    ASSERT_NE(tools, nullptr);
    const QList<QAction*> entries = tools->actions();
    // At least two entries are needed to index the one before last.
    ASSERT_GE(entries.size(), 2);
    EXPECT_TRUE(entries[entries.size() - 2]->isSeparator());
    EXPECT_EQ(entries.last()->text(), u"&Show Options"_s);

    // The menu entry and the checked action are the same action, so triggering it again hides the
    // window.
    entries.last()->trigger();
    EXPECT_TRUE(options().isVisible());
    EXPECT_TRUE(entries.last()->isChecked());
    // At its first showing it sits over the main window.
    const QPoint offset = options().geometry().center() - main().geometry().center();
    // Window centres within 40 pixels of each other, measured as |dx| + |dy|.
    EXPECT_LE(offset.manhattanLength(), 40);
    entries.last()->trigger();
    EXPECT_FALSE(options().isVisible());
}

TEST_F(OptionsTest, TheServiceDatabasePageOpensThroughTheServicesManager) {
    start();
    showOptions();
    QPushButton* load = options().btnLoadFile;
    EXPECT_EQ(load->text(), u"&Open.."_s);
    ASSERT_TRUE(load->isEnabled());
    // The manager's Open shows its Open File dialog, cancelled here.
    bool opened = false;
    // The callback runs once the manager's dialog appears, rejecting it so click() returns.
    whenDialogOpens<TfrmServiceOpen>([&opened](TfrmServiceOpen* dialog) {
        opened = true;
        dialog->reject();
    });
    load->click();
    // Only set inside the callback, so false means the dialog never opened.
    EXPECT_TRUE(opened);
}

// The Browse button takes a program, and nothing else.
TEST_F(OptionsTest, BrowseTakesOnlyAProgram) {
    start();
    showOptions();
    QTemporaryDir dir;
    const QString text = dir.path() + u"/notes.txt"_s;
    const QString program = dir.path() + u"/browser"_s;
    for (const QString& file : {text, program}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Only the program gets the owner's execute permission; the text file is left without it.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The queued path answers the Select Browser file dialog.
    t.dialogs->fileAnswers.enqueue(text);
    options().btnBrowserBrowse->click();
    EXPECT_EQ(options().txtBrowserOther->text(), QString());
    // Two entries: the file dialog itself and an information box refusing the file.
    ASSERT_EQ(t.dialogs->shown.size(), 2);
    EXPECT_EQ(t.dialogs->shown[0].text, u"Select Browser"_s);
    EXPECT_EQ(t.dialogs->shown[1].kind, u"information"_s);

    t.dialogs->fileAnswers.enqueue(program);
    options().btnBrowserBrowse->click();
    EXPECT_EQ(options().txtBrowserOther->text(), program);
}

} // namespace
