/*
 * Tests of the term list in the main window. The fixture's constructor starts the program, and
 * terms() reads the list model's strings. The tests cover how termAdd trims and refuses terms, the
 * CRLF file format, Save and Save As, the reminder questions, replace and remove on the selection,
 * keys, menus, the quick-add box, and terms or .vrt documents handed over from outside. Dialog
 * answers are queued in t.dialogs before each command, and the recorded dialogs are checked
 * afterwards. The last test builds a TestMainWindow of its own to check start-up.
 */
#include "app/Global.h"
#include "app/Main.h"
#include "app/TermListModel.h"
#include "support/MainWindowFixture.h"

#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as "<missing>", so a comparison can tell a missing file
    // from an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // ASSERT_TRUE in a void helper returns only from the helper; the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class MainTermsTest : public MainWindowFixture {
protected:
    MainTermsTest() { start(); }
    QStringList terms() { return main().terms().terms(); }
};

TEST_F(MainTermsTest, TermAddTrimsAndRefusesBlanksAndCaseInsensitiveDuplicates) {
    struct Case {
        QString text;
        int index;
        QStringList after;
        bool changed;
    };
    // index is what termAdd returns: the position of the added term, the position of an existing
    // match, or -1 for a blank. For example, " Apple " trims to a case-insensitive match of
    // "apple", returns 0 and leaves the list and its flag unchanged.
    const Case cases[] = {
        {QStringLiteral("apple"), 0, {u"apple"_s}, true},
        {QStringLiteral(" Apple "), 0, {u"apple"_s}, false},
        {QStringLiteral("  "), -1, {u"apple"_s}, false},
        {QStringLiteral("\tpear\n"), 1, {u"apple"_s, u"pear"_s}, true},
        {QStringLiteral("PEAR"), 1, {u"apple"_s, u"pear"_s}, false},
        {QStringLiteral("two words"), 2, {u"apple"_s, u"pear"_s, u"two words"_s}, true},
    };
    for (const Case& c : cases) {
        // The flag is reset before each row, so the changed column reflects only that row's call.
        main().SetTermsChanged(false);
        EXPECT_EQ(main().termAdd(c.text), c.index) << qPrintable(c.text);
        EXPECT_EQ(terms(), c.after) << qPrintable(c.text);
        EXPECT_EQ(main().TermsChanged(), c.changed) << qPrintable(c.text);
    }
}

TEST_F(MainTermsTest, LoadsAndSavesTermListFilesByteForByte) {
    // The input mixes CRLF and LF line ends and has an empty middle line.
    writeFile(file("in.vrt"), QByteArray("a\r\n\r\nb\n"));
    main().LoadTerms(file("in.vrt"));
    // The empty line is kept as an empty term, and both CRLF and LF end a line.
    EXPECT_EQ(terms(), (QStringList{u"a"_s, u""_s, u"b"_s}));
    EXPECT_FALSE(main().TermsChanged());
    EXPECT_EQ(main().TermsFile(), file("in.vrt"));
    EXPECT_EQ(t.ctx().settings().value(Setting::LastOpenedTermList), file("in.vrt"));

    main().termAdd(QStringLiteral("c"));
    run("actSaveTerms");
    // Saving writes each term followed by CRLF, so the bare LF after b comes back as CRLF and c is
    // appended: "a\r\n\r\nb\r\nc\r\n". Saving to the loaded file asks nothing.
    EXPECT_EQ(readAll(file("in.vrt")), QByteArray("a\r\n\r\nb\r\nc\r\n"));
    EXPECT_FALSE(main().TermsChanged());
    EXPECT_TRUE(t.dialogs->shown.isEmpty());
}

TEST_F(MainTermsTest, SaveWithoutAFileFallsThroughToSaveAs) {
    main().termAdd(QStringLiteral("kiwi"));
    t.dialogs->fileAnswers.enqueue(file("new.vrt"));
    run("actSaveTerms");
    ASSERT_EQ(t.dialogs->shown.size(), 1);
    EXPECT_EQ(t.dialogs->shown[0].kind, QStringLiteral("save"));
    EXPECT_EQ(t.dialogs->shown[0].text, QStringLiteral("Save Term List As"));
    // With no file yet, Save opens the save dialog, takes the queued path and writes "kiwi\r\n".
    EXPECT_EQ(readAll(file("new.vrt")), QByteArray("kiwi\r\n"));
    EXPECT_EQ(main().TermsFile(), file("new.vrt"));
    EXPECT_EQ(t.ctx().settings().value(Setting::LastOpenedTermList), file("new.vrt"));

    // A cancelled dialog changes nothing.
    main().termAdd(QStringLiteral("lime"));
    // No file answer is queued here, so Save As is cancelled: lime is not written and the list
    // stays changed.
    run("actSaveTermsAs");
    EXPECT_TRUE(main().TermsChanged());
    EXPECT_EQ(readAll(file("new.vrt")), QByteArray("kiwi\r\n"));
}

TEST_F(MainTermsTest, NewTermsAsksOnlyWithRemindersOnAndHonoursTheAnswer) {
    struct Case {
        bool reminders;
        std::optional<Dialogs::Answer> answer;
        QStringList after;
        bool saved;
    };
    // With reminders off the list is cleared without a question. No clears it unsaved, Cancel
    // keeps "fig", and Yes saves through the file dialog to yes.vrt before clearing.
    const Case cases[] = {
        {false, std::nullopt, {}, false},
        {true, Dialogs::Answer::No, {}, false},
        {true, Dialogs::Answer::Cancel, {u"fig"_s}, false},
        {true, Dialogs::Answer::Yes, {}, true},
    };
    for (const Case& c : cases) {
        main().terms().clear();
        main().termAdd(QStringLiteral("fig"));
        setTermReminders(c.reminders);
        t.dialogs->clear();
        // Removed first so that each row's existence check reflects only that row.
        QFile::remove(file("yes.vrt"));
        if (c.answer)
            t.dialogs->confirmAnswers.enqueue(*c.answer);
        t.dialogs->fileAnswers.enqueue(file("yes.vrt"));
        run("actNewTerms");
        EXPECT_EQ(terms(), c.after);
        const bool asked =
            !t.dialogs->shown.isEmpty() &&
            t.dialogs->shown[0].text == QStringLiteral("Save changes to current term list?");
        EXPECT_EQ(asked, c.reminders);
        EXPECT_EQ(QFile::exists(file("yes.vrt")), c.saved);
        // A file answer left unused in one row must not feed the next.
        t.dialogs->fileAnswers.clear();
    }
}

TEST_F(MainTermsTest, LoadTermsOverUnsavedChanges) {
    writeFile(file("other.vrt"), QByteArray("x\r\n"));
    // Reminders off: replaced without a question.
    main().termAdd(QStringLiteral("mine"));
    // With reminders off, the unsaved "mine" is replaced without a question.
    main().LoadTerms(file("other.vrt"));
    EXPECT_EQ(terms(), QStringList{u"x"_s});
    EXPECT_TRUE(t.dialogs->shown.isEmpty());

    // Reminders on, Cancel: the list stays.
    setTermReminders(true);
    main().termAdd(QStringLiteral("mine"));
    t.dialogs->confirmAnswers.enqueue(Dialogs::Answer::Cancel);
    main().LoadTerms(file("other.vrt"));
    // The list is "x" from the load above with "mine" appended after it.
    EXPECT_EQ(terms(), (QStringList{u"x"_s, u"mine"_s}));
    EXPECT_TRUE(main().TermsChanged());

    // A path that does not exist is ignored without a message, after the question.
    t.dialogs->clear();
    t.dialogs->confirmAnswers.enqueue(Dialogs::Answer::No);
    // The question is still asked, but a missing path then changes nothing, and the question is
    // the only dialog.
    main().LoadTerms(file("missing.vrt"));
    EXPECT_EQ(terms(), (QStringList{u"x"_s, u"mine"_s}));
    EXPECT_EQ(t.dialogs->shown.size(), 1);
}

TEST_F(MainTermsTest, ReplaceAndRemoveWorkOnTheSelectedTerm) {
    // Nothing is selected, so the command is disabled and shows nothing.
    run("actRemoveTerm"); // disabled: nothing selected, nothing shown
    EXPECT_TRUE(t.dialogs->shown.isEmpty());
    main().termAdd(QStringLiteral("apple"));
    main().termAdd(QStringLiteral("pear"));
    main().selectTerm(1);
    main().SetTermsChanged(false);

    // A cancelled replacement still marks the list changed.
    run("actReplaceTerm");
    EXPECT_EQ(terms(), (QStringList{u"apple"_s, u"pear"_s}));
    EXPECT_TRUE(main().TermsChanged());

    t.dialogs->inputAnswers.enqueue(QStringLiteral("  Plum"));
    run("actReplaceTerm");
    // A replacement that is not blank is stored as typed, leading spaces included, unlike termAdd.
    EXPECT_EQ(terms(), (QStringList{u"apple"_s, u"  Plum"_s}));

    run("actRemoveTerm");
    EXPECT_EQ(terms(), QStringList{u"apple"_s});
    EXPECT_EQ(main().selectedTerm(), -1);
    EXPECT_FALSE(action("actRemoveTerm")->isEnabled());
}

// Blank is what termAdd trims away, control characters included; any other answer is stored as
// typed, and the list counts as changed either way.
TEST_F(MainTermsTest, ReplaceKeepsTheTermWhenTheAnswerIsBlankOrControlCharactersOnly) {
    struct Case {
        QString answer;
        QString after;
    };
    const Case cases[] = {
        {QStringLiteral("   "), QStringLiteral("pear")},
        {QStringLiteral("\x01\x1f"), QStringLiteral("pear")},
        {QStringLiteral(" \t\x7f \x02\r\n"), QStringLiteral("pear")},
        {QStringLiteral("\x01plum\x02"), QStringLiteral("\x01plum\x02")},
    };
    for (const Case& c : cases) {
        main().terms().setTerms({QStringLiteral("pear")});
        main().selectTerm(0);
        main().SetTermsChanged(false);
        t.dialogs->inputAnswers.enqueue(c.answer);
        run("actReplaceTerm");
        // The answer is printed in hex because its control characters do not show.
        EXPECT_EQ(terms(), QStringList{c.after}) << c.answer.toUtf8().toHex().constData();
        EXPECT_TRUE(main().TermsChanged()) << c.answer.toUtf8().toHex().constData();
    }
}

TEST_F(MainTermsTest, InsertAndDeleteInTheListAddAndRemoveTerms) {
    show();
    main().termAdd(QStringLiteral("apple"));
    main().termAdd(QStringLiteral("pear"));
    main().selectTerm(0);
    auto* list = control<QListView>("lstbxTerms");
    // Delete removes the selected term, "apple" at index 0.
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(terms(), QStringList{u"pear"_s});

    auto* box = control<QLineEdit>("txtQkAdd");
    box->setText(QStringLiteral("typed before"));
    // The window must be active before the focus check below can pass.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
    list->setFocus();
    // Insert moves the focus to the quick-add box and selects the text already in it.
    QTest::keyClick(list, Qt::Key_Insert);
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(box->selectedText(), QStringLiteral("typed before"));
}

TEST_F(MainTermsTest, TheTermMenusHoldTheirCommandsInOrder) {
    show();
    // Separators appear as "-", so the expected lists show where the groups break.
    const auto captions = [](const QMenu* menu) {
        QStringList texts;
        for (const QAction* entry : menu->actions())
            texts.append(entry->isSeparator() ? QStringLiteral("-") : entry->text());
        return texts;
    };
    const QMenu* termsMenu = nullptr;
    // The Terms menu is found by its caption, ampersand included.
    for (const QAction* entry : main().menuBar()->actions())
        if (entry->text() == QStringLiteral("Ter&ms"))
            termsMenu = entry->menu();
    ASSERT_NE(termsMenu, nullptr);
    EXPECT_EQ(captions(termsMenu),
              (QStringList{u"&Add Terms"_s, u"Re&place Term"_s, u"Re&move Term"_s,
                           u"&Clear Terms"_s, u"-"_s, u"&New Terms"_s, u"&Load Terms..."_s,
                           u"&Save Terms"_s, u"Sa&ve Terms As..."_s, u"-"_s, u"S&ort Terms"_s}));
    const auto* popup = control<QMenu>("pmTerms");
    EXPECT_EQ(
        captions(popup),
        (QStringList{u"&Go"_s, u"Open in New Window"_s, u"Open in External Browser"_s, u"-"_s,
                     u"&Add Terms"_s, u"Re&place Term"_s, u"Re&move Term"_s, u"&Clear Terms"_s,
                     u"-"_s, u"&Load Terms"_s, u"-"_s, u"Remove &Duplicates"_s, u"S&ort Terms"_s}));
    // actGo is the popup's default action.
    EXPECT_EQ(popup->defaultAction(), action("actGo"));

    // New, Load and Save take Ctrl+N, Ctrl+O and Ctrl+S.
    const std::pair<const char*, QKeySequence> shortcuts[] = {
        {"actNewTerms", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"actLoadTerms", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"actSaveTerms", QKeySequence(Qt::CTRL | Qt::Key_S)},
    };
    for (const auto& [name, keys] : shortcuts)
        EXPECT_EQ(action(name)->shortcut(), keys) << name;
}

// The popup's two plain entries: "Load Terms" opens the load dialog, "Remove Duplicates" keeps
// the first of the terms that differ only in letter case.
TEST_F(MainTermsTest, ThePopupLoadsTermsAndRemovesDuplicates) {
    show();
    writeFile(file("twice.vrt"), QByteArray("Apple\r\npear\r\napple\r\nPEAR\r\nplum\r\n"));
    t.dialogs->fileAnswers.enqueue(file("twice.vrt"));
    control<QAction>("pmTermsLoad")->trigger();
    ASSERT_EQ(t.dialogs->shown.size(), 1);
    EXPECT_EQ(t.dialogs->shown[0].kind, QStringLiteral("open"));
    EXPECT_EQ(t.dialogs->shown[0].text, QStringLiteral("Select Term List"));
    // Loading keeps every line, case duplicates included, and the list is not marked changed.
    EXPECT_EQ(terms(), (QStringList{u"Apple"_s, u"pear"_s, u"apple"_s, u"PEAR"_s, u"plum"_s}));
    EXPECT_FALSE(main().TermsChanged());

    control<QAction>("pmTermsRemoveDuplicates")->trigger();
    // "apple" goes as a case duplicate of the earlier "Apple", and "PEAR" as one of "pear"; the
    // first of each stays and the order is kept.
    EXPECT_EQ(terms(), (QStringList{u"Apple"_s, u"pear"_s, u"plum"_s}));
    EXPECT_TRUE(main().TermsChanged());
}

TEST_F(MainTermsTest, QuickAddBoxAddsOnEnterAndEmptiesItself) {
    show();
    auto* box = control<QLineEdit>("txtQkAdd");
    EXPECT_EQ(box->placeholderText(), QStringLiteral("Add Search Here"));
    QTest::keyClicks(box, QStringLiteral(" banana "));
    // Return adds the trimmed " banana " and empties the box; a blank entry adds nothing.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(terms(), QStringList{u"banana"_s});
    EXPECT_TRUE(box->text().isEmpty());
    QTest::keyClicks(box, QStringLiteral("   "));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(terms(), QStringList{u"banana"_s});
}

TEST_F(MainTermsTest, ForwardedTermsAndTermListDocumentsArriveInTheList) {
    // A forwarded term is added without showing the window.
    main().SystemAddSearch(QStringLiteral("hello world"));
    EXPECT_EQ(terms(), QStringList{u"hello world"_s});
    EXPECT_FALSE(main().isVisible()); // a forwarded term shows no window

    writeFile(file("doc.vrt"), QByteArray("one\r\ntwo\r\n"));
    main().SetTermsChanged(false);
    OpenDocument(t.ctx(), file("doc.vrt"));
    EXPECT_EQ(terms(), (QStringList{u"one"_s, u"two"_s}));
    // Opening a .vrt document replaces the list and shows the window.
    EXPECT_TRUE(main().isVisible());
    // The extension is compared with its case.
    writeFile(file("UPPER.VRT"), QByteArray("no\r\n"));
    OpenDocument(t.ctx(), file("UPPER.VRT"));
    // Only the lower-case extension is taken as a term list, so UPPER.VRT leaves the list as it
    // was.
    EXPECT_EQ(terms(), (QStringList{u"one"_s, u"two"_s}));
}

TEST(MainTermsRestore, StartUpReopensTheLastTermList) {
    // Built without the fixture, so Terms.vrt can be written into the program's folder before
    // start-up reopens it, unmarked as changed.
    TestMainWindow program;
    writeFile(program.file("Terms.vrt"), QByteArray("restored\r\n"));
    program.start({});
    EXPECT_EQ(program.main().terms().terms(), QStringList{u"restored"_s});
    EXPECT_FALSE(program.main().TermsChanged());
}

} // namespace
