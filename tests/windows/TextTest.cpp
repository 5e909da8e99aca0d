/*
 * Tests for the text pad window. Each test builds on TextPadFixture, which supplies a new or
 * pre-typed pad, the main window with its term list, queues of scripted dialog answers and a
 * record of each dialog shown. A test runs the pad's actions through execute, then checks the
 * editor widget, the check state of the actions, the term list or the recorded dialogs. An answer
 * must be queued before the action that asks for it. An action that finds its queue empty behaves
 * as after Cancel.
 */
#include "TextPadFixture.h"
#include "support/QtPrinters.h"
#include "windows/TextFind.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

// Flattens a menu into one string per entry. A separator becomes "-"; any other action becomes its
// text, a space, then its shortcut. So an entry without a key ends in a trailing space, as in
// "&New ".
QStringList entries(const QMenu* menu) {
    QStringList result;
    for (const QAction* a : menu->actions())
        result.append(a->isSeparator() ? u"-"_s : a->text() + u' ' + a->shortcut().toString());
    return result;
}

using TextPadTest = TextPadFixture;

TEST_F(TextPadTest, MenusCarryTheirEntriesAndKeysAndTheContextMenuTheEditCommands) {
    TfrmText& pad = newPad();
    const QList<QAction*> menus = pad.ActionMainMenuBar->actions();
    // The checks below pick menus by position, so reordering the menus breaks both this count and
    // the title list.
    ASSERT_EQ(menus.size(), 5);
    QStringList titles;
    for (QAction* m : menus)
        titles.append(m->text());
    EXPECT_EQ(titles,
              (QStringList{u"F&ile"_s, u"&Edit"_s, u"&Search"_s, u"&Format"_s, u"&Tools"_s}));
    EXPECT_EQ(entries(menus[0]->menu()),
              (QStringList{u"&New "_s, u"&Open... Ctrl+O"_s, u"&Save "_s, u"Save &As... "_s, u"-"_s,
                           u"Print Set&up... "_s, u"&Page Setup... "_s, u"-"_s, u"S&tay On Top "_s,
                           u"-"_s, u"&Close "_s}));
    EXPECT_EQ(entries(menus[1]->menu()),
              (QStringList{u"&Undo Ctrl+Z"_s, u"-"_s, u"Cu&t Ctrl+X"_s, u"&Copy Ctrl+C"_s,
                           u"&Paste Ctrl+V"_s, u"&Delete Del"_s, u"-"_s, u"Select &All Ctrl+A"_s}));
    EXPECT_EQ(entries(menus[2]->menu()),
              (QStringList{u"&Find... Ctrl+F"_s, u"Find &Next F3"_s, u"&Replace "_s,
                           u"F&ind First "_s, u"-"_s, u"&Goto Line... Ctrl+G"_s}));
    EXPECT_EQ(entries(menus[3]->menu()),
              (QStringList{u"Select &Font... "_s, u"-"_s, u"&Word Wrap "_s}));
    EXPECT_EQ(entries(menus[4]->menu()), (QStringList{u"&Export Terms "_s, u"&Import Terms "_s,
                                                      u"&Remove Duplicates "_s, u"&Sort "_s}));
    // pmText is the context menu. It holds the Edit entries without Delete.
    EXPECT_EQ(entries(pad.pmText),
              (QStringList{u"&Undo Ctrl+Z"_s, u"-"_s, u"Cu&t Ctrl+X"_s, u"&Copy Ctrl+C"_s,
                           u"&Paste Ctrl+V"_s, u"-"_s, u"Select &All Ctrl+A"_s}));
    QStringList tools;
    // Toolbar entries are compared by tooltip, because the loop at the end requires every
    // non-separator to show an icon.
    for (const QAction* a : pad.ActionToolBar->actions())
        tools.append(a->isSeparator() ? u"-"_s : a->toolTip());
    EXPECT_EQ(tools, (QStringList{u"Bold"_s, u"Italic"_s, u"Underline"_s, u"-"_s, u"Bullets"_s,
                                  u"-"_s, u"Align Left"_s, u"Center"_s, u"Align Right"_s}));
    for (const QAction* a : pad.ActionToolBar->actions())
        EXPECT_TRUE(a->isSeparator() || !a->icon().isNull()) << a->toolTip().toStdString();
}

TEST_F(TextPadTest, OpensCentredOverTheMainWindowAboveOtherWindowsWithItsFont) {
    // Moving the main window first means the centring check below must follow it, not some fixed
    // place.
    main().move(200, 150);
    TfrmText& pad = newPad();
    // size() leaves out the window frame, so this is the client area only.
    EXPECT_EQ(pad.size(), QSize(294, 287));
    // Within a frame's width: the frame is not known before the first showing.
    EXPECT_LE((pad.frameGeometry().center() - main().frameGeometry().center()).manhattanLength(),
              8);
    EXPECT_TRUE(pad.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(pad.actStayOnTop->isChecked());
    EXPECT_TRUE(pad.actToolsWordWrap->isChecked());
    EXPECT_EQ(pad.txtPad->lineWrapMode(), QTextEdit::WidgetWidth);
    EXPECT_EQ(pad.txtPad->font().pixelSize(), 13);
    EXPECT_EQ(pad.txtPad->font().styleHint(), QFont::Monospace);
}

// The pad opens with the flag set, so the first toggle clears it. Changing window flags in Qt
// hides the widget, so the pad must be shown again at the same geometry after each toggle.
TEST_F(TextPadTest, StayOnTopFirstTakesTheWindowOutOfTheTopLayerWhereItIs) {
    TfrmText& pad = newPad();
    const QRect before = pad.geometry();
    pad.execute(pad.actStayOnTop);
    EXPECT_FALSE(pad.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(pad.actStayOnTop->isChecked());
    EXPECT_TRUE(pad.isVisible());
    EXPECT_EQ(pad.geometry(), before);
    pad.execute(pad.actStayOnTop);
    EXPECT_TRUE(pad.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(pad.actStayOnTop->isChecked());
    EXPECT_TRUE(pad.isVisible());
    EXPECT_EQ(pad.geometry(), before);
}

TEST_F(TextPadTest, WordWrapFollowsItsCheckAndTheFontDialogsChoiceBecomesThePadsFont) {
    TfrmText& pad = newPad();
    pad.execute(pad.actToolsWordWrap);
    EXPECT_EQ(pad.txtPad->lineWrapMode(), QTextEdit::NoWrap);
    pad.execute(pad.actToolsWordWrap);
    EXPECT_EQ(pad.txtPad->lineWrapMode(), QTextEdit::WidgetWidth);

    // One font is queued, so the second execute below finds the queue empty.
    dialogs().fontAnswers.enqueue(QFont(u"DejaVu Serif"_s, 17));
    pad.execute(pad.actFormatFontEdit);
    EXPECT_EQ(pad.txtPad->font().family(), u"DejaVu Serif"_s);
    EXPECT_EQ(pad.txtPad->document()->defaultFont().pointSize(), 17);
    // Cancelling the dialog keeps the font; the dialog offers the last choice.
    pad.execute(pad.actFormatFontEdit);
    EXPECT_EQ(pad.txtPad->font().family(), u"DejaVu Serif"_s);
    ASSERT_EQ(dialogs().shown.size(), 2);
    // Each recorded dialog keeps in initial the family it opened with, so the first shows the
    // pad's starting font.
    EXPECT_EQ(dialogs().shown[0].initial, u"Tahoma"_s);
    EXPECT_EQ(dialogs().shown[1].initial, u"DejaVu Serif"_s);
}

TEST_F(TextPadTest, ExportTermsAddsEachTidiedLineOnceAndEmptiesThePad) {
    main().termAdd(u"beta"_s);
    // Tidying traced: "alpha " loses its trailing space and the blank lines are dropped. "Beta"
    // becomes "beta", which is already a term, so it is not added again. "well-known" loses its
    // hyphen. " gamma  ray" is trimmed and its double space cut to one.
    TfrmText& pad = typedPad(u"alpha \n\n\n\n\nBeta\nwell-known\n gamma  ray"_s);
    pad.execute(pad.actToolsAddTerms);
    EXPECT_EQ(main().termEntries(),
              (QStringList{u"beta"_s, u"alpha"_s, u"wellknown"_s, u"gamma ray"_s}));
    EXPECT_TRUE(pad.txtPad->toPlainText().isEmpty());
    EXPECT_TRUE(dialogs().shown.isEmpty());

    // The pad is empty now, so a second export has nothing to add and shows an information box
    // instead.
    pad.execute(pad.actToolsAddTerms);
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_EQ(dialogs().shown[0].kind, u"information"_s);
    EXPECT_EQ(dialogs().shown[0].text, u"No terms to add"_s);
}

TEST_F(TextPadTest, ImportTermsReplacesThePadWithTheTermListInOrder) {
    for (const QString& term : {u"one"_s, u"two"_s, u"three"_s})
        main().termAdd(term);
    TfrmText& pad = typedPad(u"old text"_s);
    pad.execute(pad.actToolsDisplayTerms);
    // Terms are joined by newlines with none after the last, and the typed text is thrown away.
    EXPECT_EQ(pad.txtPad->toPlainText(), u"one\ntwo\nthree"_s);
}

TEST_F(TextPadTest, RemoveDuplicatesAndSortRewriteThePadLines) {
    // Duplicates are matched ignoring case, and the first spelling is kept: "PEAR" gives way to
    // "pear" and "apple" to "Apple". The rewrite ends every line with a newline, the last
    // included.
    TfrmText& pad = typedPad(u"pear\nApple\nPEAR\napple\nfig"_s);
    pad.execute(pad.actToolsRemoveDuplicates);
    EXPECT_EQ(pad.txtPad->toPlainText(), u"pear\nApple\nfig\n"_s);
    // The sort also ignores case: "Apple" comes before "fig", and "pear" comes last.
    pad.execute(pad.actSort);
    EXPECT_EQ(pad.txtPad->toPlainText(), u"Apple\nfig\npear\n"_s);
    // The rewrite is one step the user can take back.
    pad.execute(pad.actEditUndo);
    EXPECT_EQ(pad.txtPad->toPlainText(), u"pear\nApple\nfig\n"_s);
}

// One Go To Line case: the text typed, the line whose end gets the caret, the prompt and number
// the input box should show, the queued answer, and where the caret must land. An expected line of
// -1 means the caret must not move.
struct GotoCase {
    const char* name;
    const char* text;
    int caretLine;       // counted from 0
    const char* prompt;  // the input box's prompt
    const char* offered; // the number offered
    const char* answer;  // nullptr: Cancel
    int expectedLine;    // counted from 0
};

// Lets gtest name a failing case by its name field instead of dumping the struct.
void PrintTo(const GotoCase& c, std::ostream* os) {
    *os << c.name;
}

class GotoLineTest : public TextPadFixture, public ::testing::WithParamInterface<GotoCase> {};

TEST_P(GotoLineTest, OffersTheCaretsLineAndPutsTheCaretAtTheStartOfTheChosenOne) {
    const GotoCase& c = GetParam();
    TfrmText& pad = typedPad(QString::fromUtf8(c.text));
    // The caret starts at the end of its line, not the start. So landing at offset 0 of the chosen
    // line shows the caret really moved, even when the chosen line is its own.
    QTextCursor caret(pad.txtPad->document()->findBlockByNumber(c.caretLine));
    caret.movePosition(QTextCursor::EndOfBlock);
    pad.txtPad->setTextCursor(caret);
    const int caretPosition = caret.position();
    if (c.answer)
        dialogs().inputAnswers.enqueue(QString::fromUtf8(c.answer));
    pad.execute(pad.actSearchGoto);
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_EQ(dialogs().shown[0].text, u"Go To line"_s);
    EXPECT_EQ(dialogs().shown[0].prompt, QString::fromUtf8(c.prompt));
    EXPECT_EQ(dialogs().shown[0].initial, QString::fromUtf8(c.offered));
    const QTextCursor after = pad.txtPad->textCursor();
    // A negative expectation means the action must leave the caret where it was set above.
    if (c.expectedLine < 0) {
        EXPECT_EQ(after.position(), caretPosition);
    } else {
        EXPECT_EQ(after.blockNumber(), c.expectedLine);
        EXPECT_EQ(after.positionInBlock(), 0);
    }
}

// The prompt's top line number ignores a final empty line, so "one\ntwo\n" gives 2 and an empty
// pad gives "1 - 0". Out-of-range answers are clamped: 40 goes to the last line and -3 to the
// first. A non-number or Cancel leaves the caret alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, GotoLineTest,
    ::testing::Values(
        GotoCase{"FirstLineOffersOne", "one\ntwo\nthree", 0, "Line number (1 - 3)", "1", "1", 0},
        GotoCase{"ToTheThirdLine", "one\ntwo\nthree", 0, "Line number (1 - 3)", "1", "3", 2},
        GotoCase{"EmptyLastLineNotCounted", "one\ntwo\n", 1, "Line number (1 - 2)", "2", "1", 0},
        GotoCase{"EmptyPad", "", 0, "Line number (1 - 0)", "1", "1", 0},
        GotoCase{"NotANumberDoesNothing", "one\ntwo", 1, "Line number (1 - 2)", "2", "two", -1},
        GotoCase{"CancelDoesNothing", "one\ntwo", 1, "Line number (1 - 2)", "2", nullptr, -1},
        GotoCase{"PastTheEndGoesToTheLastLine", "one\ntwo", 0, "Line number (1 - 2)", "1", "40", 1},
        GotoCase{"BelowOneGoesToTheFirstLine", "one\ntwo", 1, "Line number (1 - 2)", "2", "-3", 0}),
    [](const ::testing::TestParamInfo<GotoCase>& testInfo) {
        // The case name becomes the gtest name, so each must be unique and made of letters and
        // digits only.
        return std::string(testInfo.param.name);
    });

TEST_F(TextPadTest, FindSelectsMatchesFromTheCaretAndSaysWhenThereIsNoneLeft) {
    // Positions traced: "Cats" starts at 13 and "cats" at 25. The first Find Next from the start
    // lands on 13, so matching ignores case by default.
    TfrmText& pad = typedPad(u"one cat, two Cats, three cats"_s);
    pad.txtPad->moveCursor(QTextCursor::Start);
    pad.execute(pad.actSearchFind);
    auto* find = pad.findChild<TTextFind*>();
    ASSERT_NE(find, nullptr);
    EXPECT_TRUE(find->isVisible());
    EXPECT_FALSE(find->isModal());
    find->txtFind->setText(u"cats"_s);
    find->btnFindNext->click();
    EXPECT_EQ(pad.txtPad->textCursor().selectionStart(), 13);
    pad.execute(pad.actSearchFindNext);
    EXPECT_EQ(pad.txtPad->textCursor().selectionStart(), 25);
    EXPECT_TRUE(dialogs().shown.isEmpty());
    // No match lies after 25. The pad does not wrap to the top; it reports the failure in one
    // dialog, with the search text in quotes.
    pad.execute(pad.actSearchFindNext);
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_EQ(dialogs().shown[0].text, u"Cannot find \"cats\"."_s);
    // Find First starts again at the top, here matching the case asked for.
    find->chkMatchCase->setChecked(true);
    find->txtFind->setText(u"Cats"_s);
    pad.execute(pad.actSearchFindFirst);
    // With case matching on, only "Cats" at 13 qualifies, and Find First reaches it from the top
    // even though the caret is past it.
    EXPECT_EQ(pad.txtPad->textCursor().selectionStart(), 13);
}

TEST_F(TextPadTest, ReplaceChangesTheSelectedMatchAndReplaceAllEveryOneAsOneStep) {
    TfrmText& pad = typedPad(u"a cat and a cat and a dog"_s);
    pad.txtPad->moveCursor(QTextCursor::Start);
    pad.execute(pad.actSearchReplace);
    auto* find = pad.findChild<TTextFind*>();
    ASSERT_NE(find, nullptr);
    ASSERT_TRUE(find->btnReplaceAll->isVisible());
    find->txtFind->setText(u"cat"_s);
    find->txtReplace->setText(u"cow"_s);
    find->btnReplace->click(); // finds the first
    find->btnReplace->click(); // replaces it, finds the second
    EXPECT_EQ(pad.txtPad->toPlainText(), u"a cow and a cat and a dog"_s);
    EXPECT_EQ(pad.txtPad->textCursor().selectedText(), u"cat"_s);
    // A replacement holding the text found is not searched again.
    find->txtReplace->setText(u"cat cat"_s);
    find->btnReplaceAll->click();
    // Only the remaining "cat" changed. Earlier text was not searched again, and the "cat cat"
    // just written was not searched either.
    EXPECT_EQ(pad.txtPad->toPlainText(), u"a cow and a cat cat and a dog"_s);
    // One undo reverts the whole Replace All, showing that it was a single edit step.
    pad.execute(pad.actEditUndo);
    EXPECT_EQ(pad.txtPad->toPlainText(), u"a cow and a cat and a dog"_s);
    find->txtFind->setText(u"bird"_s);
    find->btnReplaceAll->click();
    // texts() lists only the messages, so this shows the failed Replace All gave exactly one
    // dialog.
    EXPECT_EQ(dialogs().texts(), QStringList{u"Cannot find \"bird\"."_s});
}

TEST_F(TextPadTest, FormatButtonsSwitchTheSelectionsFormatAndShowIt) {
    TfrmText& pad = typedPad(u"plain words"_s);
    // The whole text is selected, so the format toggles apply to it and currentCharFormat shows
    // the result.
    pad.txtPad->selectAll();
    pad.execute(pad.actFormatBold);
    EXPECT_EQ(pad.txtPad->currentCharFormat().fontWeight(), QFont::Bold);
    // Each format action's check state follows the format at the caret, so its toolbar button
    // shows the current state.
    EXPECT_TRUE(pad.actFormatBold->isChecked());
    pad.execute(pad.actFormatBold);
    EXPECT_EQ(pad.txtPad->currentCharFormat().fontWeight(), QFont::Normal);
    EXPECT_FALSE(pad.actFormatBold->isChecked());
    pad.execute(pad.actFormatAlignRight);
    EXPECT_TRUE(pad.txtPad->alignment() & Qt::AlignRight);
    EXPECT_TRUE(pad.actFormatAlignRight->isChecked());
    pad.execute(pad.actFormatBullets);
    // Bullets toggles: the first call wraps the block in a list, and the second takes it out.
    EXPECT_NE(pad.txtPad->textCursor().currentList(), nullptr);
    pad.execute(pad.actFormatBullets);
    EXPECT_EQ(pad.txtPad->textCursor().currentList(), nullptr);
}

TEST_F(TextPadTest, PrinterAndPageSetUpOpenTheirDialogsAndChangeNothing) {
    TfrmText& pad = typedPad(u"text"_s);
    // These setup dialogs are not recorded by the fixture. Each is found among the pad's visible
    // child dialogs by an object name ending in "Setup", then rejected by hand.
    for (QAction* command : {pad.actFilePrintSetup, pad.actFilePageSetup}) {
        pad.execute(command);
        QDialog* shown = nullptr;
        for (QDialog* d : pad.findChildren<QDialog*>())
            if (d->isVisible() && d->objectName().endsWith(u"Setup"_s))
                shown = d;
        ASSERT_NE(shown, nullptr) << command->objectName().toStdString();
        shown->reject();
        // qWait(0) handles pending events, so the rejection takes effect before the loop opens the
        // next dialog.
        QTest::qWait(0);
    }
    EXPECT_EQ(pad.txtPad->toPlainText(), u"text"_s);
    // Neither setup dialog passes through the fixture's recorder, so the record stays empty.
    EXPECT_TRUE(dialogs().shown.isEmpty());
}

TEST_F(TextPadTest, F1OpensTheTextPadsHelp) {
    TfrmText& pad = newPad();
    pad.activateWindow();
    // F1 must reach an active window, so the test waits for activation before the key press.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pad));
    pad.txtPad->setFocus();
    QTest::keyClick(pad.txtPad, Qt::Key_F1);
    // The fixture's shell records the addresses it is asked to open, and the help page is
    // recognised by its anchor.
    ASSERT_EQ(t.shell->openedUrls.size(), 1);
    EXPECT_TRUE(t.shell->openedUrls[0].endsWith(u"#textpad"_s))
        << t.shell->openedUrls[0].toStdString();
}

} // namespace
