/*
 * Drives text submission from the bar through a table of cases. Each case restores a stored
 * selection and a "Browser" setting, then types into the combo box or the text area. Every outcome
 * is compared with the expected lists: terms added, addresses given to the desktop, arguments
 * passed to the other browser, navigations in new Simple Browser windows, dialogs and status. An
 * empty expected list means that channel must stay untouched. BarInputTest covers the combo's
 * drop-down list, the text-area toggle and its geometry, Enter on a temporary bar, and
 * showWithText.
 */
#include "floating/BarFixture.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Expected word for word, after "warningOkCancel: ", whenever a submission would open eight or
// more addresses.
const QString WarningText =
    u"Vorlix has detected that this action will cause 8 or more browser windows to open.  If you "
    u"think your computer may not be able to handle this, you should press the \"Cancel\" button "
    u"now.  Otherwise just press \"OK\"."_s;
// Reported once for each selected entry from which no address can be built, while the other
// entries still open.
const QString NoUrlText = u"Could not generate URL, the service query might be invalid"_s;
// Status after submitting with no service selected; the text still goes to the term list.
const QString NoSelectionStatus =
    u"you have not selected a service to search, terms will only be added to the list."_s;

QString get(int i) {
    return u"http://127.0.0.1:9/s%1?q=$s"_s.arg(i);
}

QStringList gets(int count) {
    QStringList queries;
    for (int i = 1; i <= count; ++i)
        queries.append(get(i));
    return queries;
}

// The term is passed as it appears in the address, e.g. "one%0Atwo" for the two lines "one" and
// "two".
QStringList getUrls(int count, const QString& term) {
    QStringList urls;
    for (int i = 1; i <= count; ++i)
        urls.append(u"http://127.0.0.1:9/s%1?q=%2"_s.arg(i).arg(term));
    return urls;
}

enum class Input { Combo, TextArea };

// One row of the table below; rows fill these fields by position, so this order fixes the order of
// every row's values.
struct SubmissionCase {
    const char* name;
    QStringList selection; // the stored queries, "|" in front for POST
    QString browser;       // the "Browser" setting
    Input input;
    QString text;
    // Queued before the submission and taken in order by the warning dialog; rows that expect no
    // warning give none.
    QList<bool> okCancel; // answers to the warning, true for OK
    // What should come of it.
    QStringList terms;
    QStringList defaultBrowser; // addresses handed to the desktop
    QStringList otherBrowser;   // addresses handed to "BrowserOther"
    QStringList newWindows;     // "GET url" or "POST url body" per new Simple Browser
    QStringList dialogs;        // "kind: text"
    QString status;
};

// gtest prints a failing parameter through PrintTo; only the name is written so the message stays
// short.
void PrintTo(const SubmissionCase& c, std::ostream* os) {
    *os << c.name;
}

class BarSubmissionTest : public BarFixture, public ::testing::WithParamInterface<SubmissionCase> {
protected:
    // What the new Simple Browser windows opened since mark were sent after their empty page.
    QStringList newWindowsSince(qsizetype mark) {
        // Only windows created from mark on count, and navigations with an empty url are skipped,
        // since each new window first loads an empty page.
        QStringList result;
        for (qsizetype i = mark; i < t.browsers->created.size(); ++i)
            for (const auto& n : t.browsers->created[i]->navigations)
                if (!n.url.isEmpty())
                    result.append(n.isPost
                                      ? u"POST %1 %2"_s.arg(n.url, QString::fromLatin1(n.postData))
                                      : u"GET "_s + n.url);
        return result;
    }
    QStringList dialogsShown() {
        QStringList result;
        // Every dialog the dialog object recorded, in the order shown, as "kind: text".
        for (const auto& shown : t.dialogs->shown)
            result.append(shown.kind + u": "_s + shown.text);
        return result;
    }
};

TEST_P(BarSubmissionTest, SubmitsAsTheSelectionAndTheBrowserSettingSay) {
    const SubmissionCase& c = GetParam();
    // The other browser's path is set for every row so each started program can be checked against
    // it below.
    setSetting("BrowserOther", u"/opt/other/browser"_s);
    setSetting("Browser", c.browser);
    setSetting("BarLastSelectedName", u"Chosen"_s);
    // An empty selection is written as " ", the value Select None stores; several queries are
    // joined with character 31, as the bar stores them.
    setSetting("BarLastSelected", c.selection.isEmpty() ? u" "_s : c.selection.join(QChar(31)));
    // Reading the settings back puts the bar in the state a restart would; "Chosen" then shows
    // lower-cased in the status line.
    bar->restoreSelection();
    for (bool answer : c.okCancel)
        t.dialogs->okCancelAnswers.enqueue(answer);
    // Windows opened before this point are left out of the comparison.
    const qsizetype windowMark = t.browsers->created.size();

    if (c.input == Input::Combo) {
        auto* box = barControl<QComboBox>("cbQkAdd");
        QTest::keyClicks(box, c.text);
        // The combo box must hold the text as typed, blanks included, before Enter submits it.
        ASSERT_EQ(box->currentText(), c.text);
        QTest::keyClick(box, Qt::Key_Return);
    } else {
        // The bar is shown and switched to its text area first; there Ctrl+Enter submits, while
        // plain Enter only adds a line, as a test below checks.
        bar->runBarShow();
        barAction("actBarToggleTextArea")->trigger();
        auto* memo = barControl<QPlainTextEdit>("mQkAdd");
        memo->setPlainText(c.text);
        QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_TRUE(memo->toPlainText().isEmpty());
    }

    EXPECT_EQ(terms(), c.terms);
    EXPECT_EQ(t.shell->openedUrls, c.defaultBrowser);
    QStringList other;
    // Every started program must be the other browser; the arguments of all starts are joined in
    // order and compared as one list.
    for (const auto& started : t.shell->started) {
        EXPECT_EQ(started.program, u"/opt/other/browser"_s);
        other += started.arguments;
    }
    EXPECT_EQ(other, c.otherBrowser);
    EXPECT_EQ(newWindowsSince(windowMark), c.newWindows);
    EXPECT_EQ(dialogsShown(), c.dialogs);
    EXPECT_EQ(status(), c.status);
}

// Post carries the "|" marker and a second parameter, so the POST rows can check that the body
// keeps "x=1" after the term.
const QString Q1 = get(1);
const QString Post = u"|http://127.0.0.1:9/post?q=$s&x=1"_s;

// Worked rows: " abc " is added as "abc" but looked up as "q=+abc+"; "a b" by POST goes to
// ".../post" with body "q=a+b&x=1". Seven queries open at once, while eight first ask, opening all
// on OK and none on Cancel, with the term added either way. "Browser" "0" gives the desktop
// browser, "1" a new window, "2" the other browser, and an empty or unknown value the desktop
// browser. A "|" query opens in a new window whatever the setting, and each lone "|" entry gets
// its own information dialog.
INSTANTIATE_TEST_SUITE_P(
    Cases, BarSubmissionTest,
    ::testing::Values(SubmissionCase{"BlanksOnlyDoNothing",
                                     {Q1},
                                     u"0"_s,
                                     Input::Combo,
                                     u"   "_s,
                                     {},
                                     {},
                                     {},
                                     {},
                                     {},
                                     {},
                                     u"selected service: chosen"_s},
                      SubmissionCase{"BlanksAroundAWordReachTheLookupButNotTheTerm",
                                     {Q1},
                                     u"0"_s,
                                     Input::Combo,
                                     u" abc "_s,
                                     {},
                                     {u"abc"_s},
                                     {u"http://127.0.0.1:9/s1?q=+abc+"_s},
                                     {},
                                     {},
                                     {},
                                     u"selected service: chosen"_s},
                      SubmissionCase{"TwoLinesAreOneTermAndOneLookupPerQuery",
                                     {Q1, get(2)},
                                     u"0"_s,
                                     Input::TextArea,
                                     u"one\ntwo"_s,
                                     {},
                                     {u"one\ntwo"_s},
                                     getUrls(2, u"one%0Atwo"_s),
                                     {},
                                     {},
                                     {},
                                     u"selected group: chosen"_s},
                      SubmissionCase{"WithoutSelectionTheTermIsOnlyAdded",
                                     {},
                                     u"0"_s,
                                     Input::Combo,
                                     u"abc"_s,
                                     {},
                                     {u"abc"_s},
                                     {},
                                     {},
                                     {},
                                     {},
                                     NoSelectionStatus},
                      SubmissionCase{"SevenEntriesOpenWithoutAsking",
                                     gets(7),
                                     u"0"_s,
                                     Input::Combo,
                                     u"t"_s,
                                     {},
                                     {u"t"_s},
                                     getUrls(7, u"t"_s),
                                     {},
                                     {},
                                     {},
                                     u"selected group: chosen"_s},
                      SubmissionCase{"EightEntriesAskFirstAndOpenOnOk",
                                     gets(8),
                                     u"0"_s,
                                     Input::Combo,
                                     u"t"_s,
                                     {true},
                                     {u"t"_s},
                                     getUrls(8, u"t"_s),
                                     {},
                                     {},
                                     {u"warningOkCancel: "_s + WarningText},
                                     u"selected group: chosen"_s},
                      SubmissionCase{"EightEntriesOpenNothingOnCancel",
                                     gets(8),
                                     u"0"_s,
                                     Input::Combo,
                                     u"t"_s,
                                     {false},
                                     {u"t"_s},
                                     {},
                                     {},
                                     {},
                                     {u"warningOkCancel: "_s + WarningText},
                                     u"selected group: chosen"_s},
                      SubmissionCase{"APostServiceOpensInANewWindowWhateverTheBrowser",
                                     {Post},
                                     u"2"_s,
                                     Input::Combo,
                                     u"a b"_s,
                                     {},
                                     {u"a b"_s},
                                     {},
                                     {},
                                     {u"POST http://127.0.0.1:9/post q=a+b&x=1"_s},
                                     {},
                                     u"selected service: chosen"_s},
                      SubmissionCase{"TheSameQueryWithoutItsMarkerFollowsTheBrowser",
                                     {Post.mid(1)},
                                     u"0"_s,
                                     Input::Combo,
                                     u"ab"_s,
                                     {},
                                     {u"ab"_s},
                                     {u"http://127.0.0.1:9/post?q=ab&x=1"_s},
                                     {},
                                     {},
                                     {},
                                     u"selected service: chosen"_s},
                      SubmissionCase{"BrowserOneOpensANewWindow",
                                     {Q1},
                                     u"1"_s,
                                     Input::Combo,
                                     u"ab"_s,
                                     {},
                                     {u"ab"_s},
                                     {},
                                     {},
                                     {u"GET http://127.0.0.1:9/s1?q=ab"_s},
                                     {},
                                     u"selected service: chosen"_s},
                      SubmissionCase{"BrowserTwoStartsTheOtherBrowser",
                                     {Q1},
                                     u"2"_s,
                                     Input::Combo,
                                     u"ab"_s,
                                     {},
                                     {u"ab"_s},
                                     {},
                                     {u"http://127.0.0.1:9/s1?q=ab"_s},
                                     {},
                                     {},
                                     u"selected service: chosen"_s},
                      SubmissionCase{"AnEmptyBrowserSettingMeansTheDefaultBrowser",
                                     {Q1},
                                     QString(),
                                     Input::Combo,
                                     u"ab"_s,
                                     {},
                                     {u"ab"_s},
                                     {u"http://127.0.0.1:9/s1?q=ab"_s},
                                     {},
                                     {},
                                     {},
                                     u"selected service: chosen"_s},
                      SubmissionCase{"AnUnknownBrowserSettingMeansTheDefaultBrowser",
                                     {Q1},
                                     u"7"_s,
                                     Input::Combo,
                                     u"ab"_s,
                                     {},
                                     {u"ab"_s},
                                     {u"http://127.0.0.1:9/s1?q=ab"_s},
                                     {},
                                     {},
                                     {},
                                     u"selected service: chosen"_s},
                      SubmissionCase{
                          "AnEntryOfOnlyTheMarkerIsReportedAndTheOthersStillOpen",
                          {u"|"_s, Q1, u"|"_s},
                          u"0"_s,
                          Input::Combo,
                          u"ab"_s,
                          {},
                          {u"ab"_s},
                          {u"http://127.0.0.1:9/s1?q=ab"_s},
                          {},
                          {},
                          {u"information: "_s + NoUrlText, u"information: "_s + NoUrlText},
                          u"selected group: chosen"_s}),
    [](const ::testing::TestParamInfo<SubmissionCase>& testInfo) {
        // Each row's name becomes its test name's suffix, so names must stay unique and use only
        // letters, digits and underscores.
        return std::string(testInfo.param.name);
    });

using BarInputTest = BarFixture;

// The drop-down list is filled from the terms only when opened: "Apple" comes first though added
// last. Enter empties both the list and the edit, and the next opening lists all three terms.
TEST_F(BarInputTest, AfterASubmissionTheListIsEmptyUntilTheNextDropDownRefillsIt) {
    main().termAdd(u"pear"_s);
    main().termAdd(u"Apple"_s);
    auto* box = barControl<QComboBox>("cbQkAdd");
    QTest::keyClicks(box, u"fig"_s);
    // Down opens the popup, which fills the list; hidePopup closes it so later keys reach the
    // edit.
    QTest::keyClick(box, Qt::Key_Down);
    box->hidePopup();
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(0), u"Apple"_s);
    EXPECT_EQ(box->currentText(), u"fig"_s) << "the typed text stays while the list is filled";

    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(box->count(), 0);
    EXPECT_TRUE(box->currentText().isEmpty());
    EXPECT_EQ(terms(), (QStringList{u"pear"_s, u"Apple"_s, u"fig"_s}));

    QTest::keyClick(box, Qt::Key_Down);
    box->hidePopup();
    EXPECT_EQ(box->count(), 3);
}

// Plain Enter in the text area only breaks the line: no term is added and no address opened,
// though a service is selected.
TEST_F(BarInputTest, EnterWithoutCtrlInTheTextAreaIsANewLine) {
    setSetting("BarLastSelected", get(1));
    bar->restoreSelection();
    bar->runBarShow();
    barAction("actBarToggleTextArea")->trigger();
    auto* memo = barControl<QPlainTextEdit>("mQkAdd");
    QTest::keyClicks(memo, u"one"_s);
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, u"two"_s);
    EXPECT_EQ(memo->toPlainText(), u"one\ntwo"_s);
    EXPECT_TRUE(terms().isEmpty());
    EXPECT_TRUE(t.shell->openedUrls.isEmpty());
}

// Switching to the text area keeps the bottom edge. The bar at y 400 and 43 high ends at 443, so
// at 300 high it starts at 143. Switching back restores the old rectangle, and the typed text
// moves to the area and back.
TEST_F(BarInputTest, TheTextAreaKeepsTheTextAndTheBottomEdge) {
    bar->runBarShow();
    bar->setGeometry(300, 400, 500, 43);
    auto* box = barControl<QComboBox>("cbQkAdd");
    auto* memo = barControl<QPlainTextEdit>("mQkAdd");
    auto* button = barControl<QToolButton>("btnShowMenu");
    QTest::keyClicks(box, u"typed"_s);

    barAction("actBarToggleTextArea")->trigger();
    EXPECT_EQ(bar->geometry(), QRect(300, 143, 500, 300));
    EXPECT_EQ(memo->toPlainText(), u"typed"_s);
    EXPECT_TRUE(box->currentText().isEmpty());
    EXPECT_FALSE(memo->isHidden());
    EXPECT_TRUE(box->isHidden());
    // The menu button's caption follows the mode.
    EXPECT_EQ(button->text(), u"Text:"_s);
    EXPECT_TRUE(barAction("actBarToggleTextArea")->isChecked());

    barAction("actBarToggleTextArea")->trigger();
    EXPECT_EQ(bar->geometry(), QRect(300, 400, 500, 43));
    EXPECT_EQ(box->currentText(), u"typed"_s);
    EXPECT_TRUE(memo->isHidden());
    EXPECT_EQ(button->text(), u"Search:"_s);
    EXPECT_FALSE(barAction("actBarToggleTextArea")->isChecked());
}

// TempReset makes the display temporary; typing stops the "timeQuick" watch, and Enter then adds
// the term, hides the bar and unchecks its show action.
TEST_F(BarInputTest, EnterOnATemporaryBarHidesItAfterTheLookup) {
    bar->runBarShow();
    bar->TempReset();
    auto* box = barControl<QComboBox>("cbQkAdd");
    // Typing stops the watch but keeps the display temporary.
    QTest::keyClicks(box, u"word"_s);
    EXPECT_FALSE(timer("timeQuick")->isActive());
    EXPECT_TRUE(bar->TempShown());
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(bar->showAction()->isChecked());
    EXPECT_EQ(terms(), QStringList{u"word"_s});
}

// showWithText shows the bar with the text selected, so typing replaces it and Enter looks it up;
// text with a line break goes to the text area instead.
TEST_F(BarInputTest, ShowWithTextSelectsTheTextSoEnterLooksItUpAndTypingReplacesIt) {
    bar->showWithText(u"first"_s);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->showAction()->isChecked());
    auto* box = barControl<QComboBox>("cbQkAdd");
    EXPECT_EQ(box->currentText(), u"first"_s);
    EXPECT_EQ(box->lineEdit()->selectedText(), u"first"_s);
    QTest::keyClicks(box, u"second"_s);
    EXPECT_EQ(box->currentText(), u"second"_s);

    bar->showWithText(u"again"_s);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(terms(), QStringList{u"again"_s});

    bar->showWithText(u"line one\nline two"_s);
    auto* memo = barControl<QPlainTextEdit>("mQkAdd");
    EXPECT_FALSE(memo->isHidden());
    // QTextCursor::selectedText gives U+2029 in place of each line break, hence the expected
    // string.
    EXPECT_EQ(memo->textCursor().selectedText(), u"line one\u2029line two"_s);
}

// showWithText ends a temporary display that is fading in. The fade and the watch stop, and the
// opacity returns to 160, the level these tests expect when no other is set.
TEST_F(BarInputTest, ShowWithTextEndsATemporaryDisplay) {
    bar->TempShow();
    bar->showWithText(u"x"_s);
    EXPECT_FALSE(bar->TempShown());
    EXPECT_FALSE(bar->fading());
    EXPECT_FALSE(timer("timeQuick")->isActive());
    EXPECT_EQ(opacityLevel(), 160);
}

} // namespace
