/*
 * Tests the service edit dialog through its static addService and editProperties entry points, on
 * a small tree built from "F[x,y],a" in which y becomes a service with keyword w. Because
 * whenDialogOpens installs a script that runs once the dialog is open, each test registers its
 * clicks and typing before calling the entry point. Here the entry point returns true exactly when
 * a record was stored or changed. Dialogs built directly cover key capture, the Changed flag, tab
 * order and the default button. Results are read from records found by name, describe(),
 * DataChanged(), the fake dialog recorder and the fake clock in TestContext.
 */
#include "manager/EditService.h"

#include "catalogue/DateText.h"
#include "catalogue/HotKeyText.h"
#include "catalogue/ServiceTreeFixture.h"
#include "support/WhenDialogOpens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QXmlStreamWriter>

#include <gtest/gtest.h>

using namespace TreeText;

namespace {

using Script = std::function<void(TfrmEditService*)>;

class EditServiceTest : public ::testing::Test {
protected:
    // The bracket notation nests x and y inside folder F, with service a beside it, as describe()
    // later prints it.
    void SetUp() override {
        tree = std::make_unique<TServiceTree>(*context.dialogs, *context.clock);
        build(*tree, QStringLiteral("F[x,y],a"));
        auto* wiki = static_cast<TServiceData*>(find(*tree, QStringLiteral("y"))->record.get());
        wiki->Name = QStringLiteral("Wikipedia");
        wiki->Keyword = QStringLiteral("w");
        // Reset after setup so a test sees only the changes its own edit made.
        tree->setDataChanged(false);
    }

    // Finds a node by its shown name and casts its record to TServiceData; tests only ask for
    // service nodes.
    TServiceData& service(const QString& name) {
        ServiceNode* node = find(*tree, name);
        EXPECT_NE(node, nullptr) << name.toStdString();
        return *static_cast<TServiceData*>(node->record.get());
    }

    // The entry points act on the current item; addService places the new record in that item's
    // folder after its last child, as the test that focuses x shows.
    void focus(const QString& name) { tree->setCurrentIndex(tree->indexOf(find(*tree, name))); }

    // The script is registered before the call, so it runs while the dialog is open.
    bool add(const Script& script) {
        whenDialogOpens<TfrmEditService>(script);
        return TfrmEditService::addService(context.ctx(), *tree, nullptr);
    }

    bool edit(const QString& name, const Script& script) {
        focus(name);
        whenDialogOpens<TfrmEditService>(script);
        return TfrmEditService::editProperties(context.ctx(), *tree, nullptr);
    }

    static void ok(TfrmEditService* dialog) {
        dialog->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    }
    static QLineEdit* field(TfrmEditService* dialog, const char* name) {
        return dialog->findChild<QLineEdit*>(QLatin1String(name));
    }
    // Clicks every radio button in the method group whose text matches, at the centre of the
    // indicator as the style places it, so the input goes through the real mouse path.
    static void chooseMethod(TfrmEditService* dialog, const QString& text) {
        for (auto* radio : dialog->findChild<QGroupBox*>(QStringLiteral("rgMethod"))
                               ->findChildren<QRadioButton*>())
            if (radio->text() == text) {
                QStyleOptionButton option;
                option.initFrom(radio);
                const QRect indicator =
                    radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, radio);
                QTest::mouseClick(radio, Qt::LeftButton, {}, indicator.center());
            }
    }

    // The fake clock converted to the day count that Added and Updated hold.
    double now() const { return DateTimeToDays(context.clock->current); }

    TestContext context;
    std::unique_ptr<TServiceTree> tree;
};

struct KeyCase {
    const char* label;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* expected;
};

class HotKeyCaptureTest : public EditServiceTest, public ::testing::WithParamInterface<KeyCase> {};

// The field starts as "Alt+X" with Changed cleared, so the check proves one key press both
// replaces the text and flags the change.
TEST_P(HotKeyCaptureTest, KeyPressGivesHotKeyText) {
    const KeyCase& c = GetParam();
    TfrmEditService dialog(context.ctx());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QLineEdit* hotKey = field(&dialog, "txtHotKey");
    hotKey->setText(QStringLiteral("Alt+X"));
    dialog.Changed = false;

    QTest::keyClick(hotKey, c.key, c.modifiers);

    EXPECT_EQ(hotKey->text(), QLatin1String(c.expected));
    EXPECT_TRUE(dialog.Changed);
}

// Modifiers are written as Shift, Ctrl, Alt; a modifier pressed alone repeats its own name; a
// shifted symbol shows its unshifted key; keypad keys get "Num "; Delete and Backspace clear the
// field, with or without Ctrl.
INSTANTIATE_TEST_SUITE_P(
    Keys, HotKeyCaptureTest,
    ::testing::Values(KeyCase{"CtrlShiftF5", Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier,
                              "Shift+Ctrl+F5"},
                      KeyCase{"CtrlAltG", Qt::Key_G, Qt::ControlModifier | Qt::AltModifier,
                              "Ctrl+Alt+G"},
                      KeyCase{"PlainLetterNotTyped", Qt::Key_Q, Qt::NoModifier, "Q"},
                      KeyCase{"CtrlAlone", Qt::Key_Control, Qt::NoModifier, "Ctrl+Ctrl"},
                      KeyCase{"ShiftAlone", Qt::Key_Shift, Qt::ShiftModifier, "Shift+Shift"},
                      KeyCase{"ShiftedDigit", Qt::Key_Exclam, Qt::ShiftModifier, "Shift+1"},
                      KeyCase{"KeypadStar", Qt::Key_Asterisk, Qt::KeypadModifier, "Num *"},
                      KeyCase{"Delete", Qt::Key_Delete, Qt::NoModifier, ""},
                      KeyCase{"CtrlDelete", Qt::Key_Delete, Qt::ControlModifier, ""},
                      KeyCase{"Backspace", Qt::Key_Backspace, Qt::NoModifier, ""}),
    [](const ::testing::TestParamInfo<KeyCase>& testInfo) { return testInfo.param.label; });

// Each edit gets a new dialog, so Changed starts false every time; charset index 1 is simply any
// entry other than the first.
TEST_F(EditServiceTest, EveryFieldFlagsChanged) {
    const std::vector<std::pair<const char*, std::function<void(TfrmEditService*)>>> edits = {
        {"name",
         [](TfrmEditService* d) { QTest::keyClicks(field(d, "txtName"), QStringLiteral("n")); }},
        {"query",
         [](TfrmEditService* d) { QTest::keyClicks(field(d, "txtQuery"), QStringLiteral("q")); }},
        {"keyword",
         [](TfrmEditService* d) { QTest::keyClicks(field(d, "txtKeyword"), QStringLiteral("k")); }},
        {"method", [](TfrmEditService* d) { chooseMethod(d, QStringLiteral("POST")); }},
        {"open outside",
         [](TfrmEditService* d) {
             d->findChild<QCheckBox*>(QStringLiteral("chkOpenOutside"))->click();
         }},
        {"charset",
         [](TfrmEditService* d) {
             d->findChild<QComboBox*>(QStringLiteral("cbCharset"))->setCurrentIndex(1);
         }},
    };
    for (const auto& [label, change] : edits) {
        TfrmEditService dialog(context.ctx());
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_FALSE(dialog.Changed) << label;
        change(&dialog);
        EXPECT_TRUE(dialog.Changed) << label;
    }
}

TEST_F(EditServiceTest, AddWithoutTypingAddsNothing) {
    const QString before = describe(*tree);
    // OK on an empty form stores nothing and leaves the tree unmarked.
    EXPECT_FALSE(add(ok));
    EXPECT_EQ(describe(*tree), before);
    EXPECT_FALSE(tree->DataChanged());
}

TEST_F(EditServiceTest, AddCancelledAfterTypingAddsNothing) {
    const QString before = describe(*tree);
    // Cancel throws away what was typed.
    EXPECT_FALSE(add([](TfrmEditService* d) {
        field(d, "txtName")->setText(QStringLiteral("New"));
        d->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
    }));
    EXPECT_EQ(describe(*tree), before);
    EXPECT_FALSE(tree->DataChanged());
}

TEST_F(EditServiceTest, AddStoresTrimmedFieldsUnderTargetFolderWithTodayAsBothDates) {
    focus(QStringLiteral("x"));
    // A fixed fake time, so that both dates can be compared exactly.
    context.clock->current = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
    EXPECT_TRUE(add([](TfrmEditService* d) {
        QTest::keyClicks(field(d, "txtName"), QStringLiteral("  Britannica \t"));
        QTest::keyClicks(field(d, "txtQuery"), QStringLiteral(" https://b.example/?q=$s "));
        QTest::keyClick(field(d, "txtHotKey"), Qt::Key_B, Qt::ControlModifier);
        ok(d);
    }));
    // The new service goes after Wikipedia inside F because x, its sibling, was current.
    EXPECT_EQ(describe(*tree), QStringLiteral("F[x,Wikipedia,Britannica],a"));
    const TServiceData& added = service(QStringLiteral("Britannica"));
    // The query is trimmed as well as the name.
    EXPECT_EQ(added.Query, QStringLiteral("https://b.example/?q=$s"));
    // GET, stored as 0, is the default method; the hot key is stored as the Ctrl flag combined
    // with the letter's code.
    EXPECT_EQ(added.Method, 0);
    EXPECT_EQ(added.ImageIndex, 2);
    EXPECT_EQ(added.HotKey, quint16(HotKeyFlag::Ctrl | 'B'));
    EXPECT_EQ(added.Added, now());
    EXPECT_EQ(added.Updated, now());
    EXPECT_TRUE(tree->DataChanged());
}

TEST_F(EditServiceTest, PropertiesUnchangedKeepsRecordAndTree) {
    TServiceData& a = service(QStringLiteral("a"));
    a.Added = 1000.25;
    a.Updated = 2000.5;
    // OK with nothing changed returns false and leaves Updated untouched.
    EXPECT_FALSE(edit(QStringLiteral("a"), ok));
    EXPECT_EQ(a.Updated, 2000.5);
    EXPECT_FALSE(tree->DataChanged());
}

TEST_F(EditServiceTest, PropertiesPostSetsMethodAndUpdatedOnly) {
    TServiceData& a = service(QStringLiteral("a"));
    a.Added = 1000.25;
    a.Updated = 2000.5;
    a.HotKey = HotKeyFlag::Ctrl | HotKeyFlag::Alt | 'G';
    EXPECT_TRUE(edit(QStringLiteral("a"), [](TfrmEditService* d) {
        // A stored hot key is shown with its modifiers as text.
        EXPECT_EQ(field(d, "txtHotKey")->text(), QStringLiteral("Ctrl+Alt+G"));
        // Backspace clears the hot key, which is stored as 0.
        QTest::keyClick(field(d, "txtHotKey"), Qt::Key_Backspace);
        chooseMethod(d, QStringLiteral("POST"));
        ok(d);
    }));
    EXPECT_EQ(a.Method, 1);
    EXPECT_EQ(a.HotKey, 0);
    EXPECT_EQ(a.Updated, now());
    // Only Updated moves; Added and Name stay as they were.
    EXPECT_EQ(a.Added, 1000.25);
    EXPECT_EQ(a.Name, QStringLiteral("a"));
    EXPECT_TRUE(tree->DataChanged());
}

TEST_F(EditServiceTest, PropertiesShowUnsetAddedAsTheZeroDay) {
    service(QStringLiteral("a")).Added = 0;
    QString shown;
    edit(QStringLiteral("a"), [&](TfrmEditService* d) {
        shown = d->findChild<QLabel*>(QStringLiteral("infAdded"))->text();
        d->reject();
    });
    const QLocale locale;
    // An Added of zero is shown as 30 December 1899 at midnight in the locale's long format.
    EXPECT_EQ(shown, locale.toString(QDate(1899, 12, 30), QLocale::LongFormat) + QLatin1Char(' ') +
                         locale.toString(QTime(0, 0), QLocale::LongFormat));
}

TEST_F(EditServiceTest, EnterRightAfterOpeningChoosesOk) {
    TfrmEditService dialog(context.ctx());
    QWidget* focused = nullptr;
    whenDialogOpens<TfrmEditService>([&](TfrmEditService* d) {
        focused = QApplication::focusWidget();
        // The key goes to whatever holds focus when the dialog opens, or to the dialog itself if
        // nothing does.
        QTest::keyClick(focused ? focused : d, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    // OK holds the focus on opening, which is why Return accepts the dialog.
    EXPECT_EQ(focused, dialog.findChild<QPushButton*>(QStringLiteral("btnOK")));
}

TEST_F(EditServiceTest, TabWalksButtonsMethodThenEdits) {
    TfrmEditService dialog(context.ctx());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // A radio button stands for its group; the group is one stop however it is walked.
    const auto stop = [] {
        QWidget* focused = QApplication::focusWidget();
        if (!focused)
            return QString();
        if (qobject_cast<QRadioButton*>(focused))
            return focused->parentWidget()->objectName();
        return focused->objectName();
    };
    QStringList stops{stop()};
    // Ten presses go round the stops more than once; a stop is recorded only when focus moves to a
    // different one.
    for (int i = 0; i < 10; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (stop() != stops.last())
            stops << stop();
    }
    // Tab also leaves the hot-key field, which takes every other key.
    EXPECT_EQ(stops.mid(0, 9),
              (QStringList{QStringLiteral("btnOK"), QStringLiteral("btnCancel"),
                           QStringLiteral("rgMethod"), QStringLiteral("txtName"),
                           QStringLiteral("txtQuery"), QStringLiteral("txtHotKey"),
                           QStringLiteral("cbCharset"), QStringLiteral("txtKeyword"),
                           QStringLiteral("chkOpenOutside")}));
}

struct RefusedKeyword {
    const char* label;
    const char* keyword;
    const char* message;
};

class KeywordRefusalTest : public EditServiceTest,
                           public ::testing::WithParamInterface<RefusedKeyword> {};

TEST_P(KeywordRefusalTest, RefusedWithMessageAndDialogStaysOpen) {
    const RefusedKeyword& c = GetParam();
    bool stillOpen = false;
    // The first OK is refused, leaving the dialog open, so the script goes on to fix the keyword
    // and press OK again; add then returns true.
    EXPECT_TRUE(add([&](TfrmEditService* d) {
        field(d, "txtName")->setText(QStringLiteral("Other"));
        field(d, "txtKeyword")->setText(QString::fromUtf8(c.keyword));
        ok(d);
        stillOpen = d->isVisible();
        field(d, "txtKeyword")->setText(QStringLiteral("o"));
        ok(d);
    }));
    EXPECT_TRUE(stillOpen);
    // Exactly one message is shown, for the refused attempt.
    EXPECT_EQ(context.dialogs->texts(), QStringList{QString::fromUtf8(c.message)});
    EXPECT_EQ(service(QStringLiteral("Other")).Keyword, QStringLiteral("o"));
}

// Space and tab both count as blanks; a clash is found after trimming and without regard to case,
// and the message quotes the typed keyword trimmed.
INSTANTIATE_TEST_SUITE_P(
    Keywords, KeywordRefusalTest,
    ::testing::Values(RefusedKeyword{"Blank", "w p", "A keyword cannot contain blanks."},
                      RefusedKeyword{"Tab", "w\tp", "A keyword cannot contain blanks."},
                      RefusedKeyword{"Clash", "w",
                                     "The keyword \"w\" is already used by the service "
                                     "\"Wikipedia\". Choose another keyword, or none."},
                      RefusedKeyword{"ClashOtherCase", " W ",
                                     "The keyword \"W\" is already used by the service "
                                     "\"Wikipedia\". Choose another keyword, or none."}),
    [](const ::testing::TestParamInfo<RefusedKeyword>& testInfo) { return testInfo.param.label; });

TEST_F(EditServiceTest, ServiceKeepsItsOwnKeyword) {
    // A service editing its own record keeps its keyword without that counting as a clash.
    EXPECT_TRUE(edit(QStringLiteral("Wikipedia"), [](TfrmEditService* d) {
        field(d, "txtQuery")->setText(QStringLiteral("https://w.example/$s"));
        ok(d);
    }));
    EXPECT_TRUE(context.dialogs->texts().isEmpty());
    EXPECT_EQ(service(QStringLiteral("Wikipedia")).Keyword, QStringLiteral("w"));
    EXPECT_EQ(service(QStringLiteral("Wikipedia")).Query, QStringLiteral("https://w.example/$s"));
}

struct CharsetCase {
    const char* label;
    const char* before;
    const char* choice; // the item to pick, or null to leave the box alone
    const char* stored;
};

class CharsetTest : public EditServiceTest, public ::testing::WithParamInterface<CharsetCase> {};

// The name is changed as well, so OK always stores something, even where the charset is left
// alone.
TEST_P(CharsetTest, ChosenCharsetIsStored) {
    const CharsetCase& c = GetParam();
    service(QStringLiteral("a")).Charset = QString::fromLatin1(c.before);
    EXPECT_TRUE(edit(QStringLiteral("a"), [&](TfrmEditService* d) {
        auto* box = d->findChild<QComboBox*>(QStringLiteral("cbCharset"));
        if (c.choice) {
            const int index = box->findText(QString::fromLatin1(c.choice));
            ASSERT_GE(index, 0) << c.choice;
            box->setCurrentIndex(index);
        }
        field(d, "txtName")->setText(QStringLiteral("a2"));
        ok(d);
    }));
    EXPECT_EQ(service(QStringLiteral("a2")).Charset, QString::fromLatin1(c.stored));
}

// "System" stores an empty charset; a known charset left untouched comes back in the box's
// spelling; an unknown one is kept as it was.
INSTANTIATE_TEST_SUITE_P(
    Charsets, CharsetTest,
    ::testing::Values(CharsetCase{"Cyrillic", "", "windows-1251", "windows-1251"},
                      CharsetCase{"Japanese", "", "Shift_JIS", "Shift_JIS"},
                      CharsetCase{"SystemClears", "KOI8-R", "System", ""},
                      CharsetCase{"KeptWhenUntouched", "koi8-r", nullptr, "KOI8-R"},
                      CharsetCase{"UnknownKept", "x-made-up", nullptr, "x-made-up"}),
    [](const ::testing::TestParamInfo<CharsetCase>& testInfo) { return testInfo.param.label; });

// The record as a list file holds it.
QByteArray stored(const TServiceData& record) {
    // Serializes one record into bytes, so two states can be compared exactly as a list file would
    // hold them.
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartElement(QStringLiteral("service"));
    record.SaveToXml(xml);
    xml.writeEndElement();
    return bytes;
}

struct OutsideCase {
    const char* label;
    bool markedBefore;
    int methodBefore;
    const char* methodsChosen; // the methods to click in turn, or null to leave it
    bool clickBox;
    bool shownTicked; // as the dialog opens
    bool enabledAtOk;
    bool markedAfter;
};

class OpenOutsideTest : public EditServiceTest,
                        public ::testing::WithParamInterface<OutsideCase> {};

// The recorded values start as the opposite of what is expected, so a script that never ran fails
// both checks.
TEST_P(OpenOutsideTest, BoxShowsAndStoresTheMarkForGetServicesOnly) {
    const OutsideCase& c = GetParam();
    TServiceData& a = service(QStringLiteral("a"));
    a.Query = QStringLiteral("http://127.0.0.1:9/find?q=$s");
    a.OpenOutside = c.markedBefore;
    a.Method = c.methodBefore;
    bool shownTicked = !c.shownTicked;
    bool enabledAtOk = !c.enabledAtOk;
    EXPECT_TRUE(edit(QStringLiteral("a"), [&](TfrmEditService* d) {
        auto* box = d->findChild<QCheckBox*>(QStringLiteral("chkOpenOutside"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QStringLiteral("Open lookups in the default browser"));
        shownTicked = box->isChecked();
        // Methods are clicked in turn, so "POST GET" goes to POST and then back to GET.
        if (c.methodsChosen)
            for (const QString& method : QString::fromLatin1(c.methodsChosen).split(u' '))
                chooseMethod(d, method);
        if (c.clickBox)
            box->click();
        field(d, "txtName")->setText(QStringLiteral("a2"));
        enabledAtOk = box->isEnabled();
        ok(d);
    }));
    EXPECT_EQ(shownTicked, c.shownTicked);
    EXPECT_EQ(enabledAtOk, c.enabledAtOk);
    EXPECT_EQ(service(QStringLiteral("a2")).OpenOutside, c.markedAfter);
}

// POST disables the box and clears the mark, and a POST service cannot be ticked; going back to
// GET brings the tick back.
INSTANTIATE_TEST_SUITE_P(
    Marks, OpenOutsideTest,
    ::testing::Values(
        OutsideCase{"MarkShownAndKept", true, 0, nullptr, false, true, true, true},
        OutsideCase{"UntickClears", true, 0, nullptr, true, true, true, false},
        OutsideCase{"TickSets", false, 0, nullptr, true, false, true, true},
        OutsideCase{"PostDisablesAndClears", true, 0, "POST", false, true, false, false},
        OutsideCase{"PostServiceCannotBeTicked", false, 1, nullptr, true, false, false, false},
        OutsideCase{"BackToGetKeepsTheTick", true, 0, "POST GET", false, true, true, true}),
    [](const ::testing::TestParamInfo<OutsideCase>& testInfo) { return testInfo.param.label; });

TEST_F(EditServiceTest, ClearedMarkStoresTheServiceAsBeforeItWasMarked) {
    TServiceData& a = service(QStringLiteral("a"));
    a.Query = QStringLiteral("http://127.0.0.1:9/find?q=$s");
    // Updated is set to the clock time beforehand, so the edit's new Updated gives the same bytes
    // as before.
    a.Updated = now();
    const QByteArray unmarked = stored(a);
    a.OpenOutside = true;
    ASSERT_TRUE(stored(a).contains("openoutside"));
    EXPECT_TRUE(edit(QStringLiteral("a"), [](TfrmEditService* d) {
        d->findChild<QCheckBox*>(QStringLiteral("chkOpenOutside"))->click();
        ok(d);
    }));
    // Clearing the mark removes the openoutside entry, so the record is stored exactly as it was
    // before it was marked.
    EXPECT_EQ(stored(a), unmarked);
    EXPECT_TRUE(tree->DataChanged());
}

} // namespace
