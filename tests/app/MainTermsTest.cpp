#include "app/Actions.h"
#include "app/Global.h"
#include "app/Main.h"
#include "app/TermListModel.h"
#include "support/TestContext.h"

#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class MainTermsTest : public ::testing::Test {
protected:
    MainTermsTest() {
        createFixedWindows(t.ctx());
        StartUp(t.ctx(), {QStringLiteral("-tray")});
    }
    TfrmMain& main() { return *t.ctx().frmMain; }
    void run(QAction* action) { main().actions().execute(action); }
    QString file(const char* name) const {
        return t.dataDir() + QLatin1Char('/') + QLatin1String(name);
    }
    void setReminders(bool on) {
        t.ctx().settings().WriteSetting(Setting::RemindTermsChanged, boolText(on));
    }
    QStringList terms() { return main().terms().terms(); }

    TestContext t;
};

TEST_F(MainTermsTest, TermAddTrimsAndRefusesBlanksAndCaseInsensitiveDuplicates) {
    struct Case {
        QString text;
        int index;
        QStringList after;
        bool changed;
    };
    const Case cases[] = {
        {QStringLiteral("apple"), 0, {"apple"}, true},
        {QStringLiteral(" Apple "), 0, {"apple"}, false},
        {QStringLiteral("  "), -1, {"apple"}, false},
        {QStringLiteral("\tpear\n"), 1, {"apple", "pear"}, true},
        {QStringLiteral("PEAR"), 1, {"apple", "pear"}, false},
        {QStringLiteral("two words"), 2, {"apple", "pear", "two words"}, true},
    };
    for (const Case& c : cases) {
        main().SetTermsChanged(false);
        EXPECT_EQ(main().termAdd(c.text), c.index) << qPrintable(c.text);
        EXPECT_EQ(terms(), c.after) << qPrintable(c.text);
        EXPECT_EQ(main().TermsChanged(), c.changed) << qPrintable(c.text);
    }
}

TEST_F(MainTermsTest, LoadsAndSavesTermListFilesByteForByte) {
    writeFile(file("in.vrt"), QByteArray("a\r\n\r\nb\n"));
    main().LoadTerms(file("in.vrt"));
    EXPECT_EQ(terms(), (QStringList{"a", "", "b"}));
    EXPECT_FALSE(main().TermsChanged());
    EXPECT_EQ(main().TermsFile(), file("in.vrt"));
    EXPECT_EQ(t.ctx().settings().value(Setting::LastOpenedTermList), file("in.vrt"));

    main().termAdd(QStringLiteral("c"));
    run(main().actSaveTerms);
    EXPECT_EQ(readAll(file("in.vrt")), QByteArray("a\r\n\r\nb\r\nc\r\n"));
    EXPECT_FALSE(main().TermsChanged());
    EXPECT_TRUE(t.dialogs->shown.isEmpty());
}

TEST_F(MainTermsTest, SaveWithoutAFileFallsThroughToSaveAs) {
    main().termAdd(QStringLiteral("kiwi"));
    t.dialogs->fileAnswers.enqueue(file("new.vrt"));
    run(main().actSaveTerms);
    ASSERT_EQ(t.dialogs->shown.size(), 1);
    EXPECT_EQ(t.dialogs->shown[0].kind, QStringLiteral("save"));
    EXPECT_EQ(t.dialogs->shown[0].text, QStringLiteral("Save Term List As"));
    EXPECT_EQ(readAll(file("new.vrt")), QByteArray("kiwi\r\n"));
    EXPECT_EQ(main().TermsFile(), file("new.vrt"));
    EXPECT_EQ(t.ctx().settings().value(Setting::LastOpenedTermList), file("new.vrt"));

    // A cancelled dialog changes nothing.
    main().termAdd(QStringLiteral("lime"));
    run(main().actSaveTermsAs);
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
    const Case cases[] = {
        {false, std::nullopt, {}, false},
        {true, Dialogs::Answer::No, {}, false},
        {true, Dialogs::Answer::Cancel, {"fig"}, false},
        {true, Dialogs::Answer::Yes, {}, true},
    };
    for (const Case& c : cases) {
        main().terms().clear();
        main().termAdd(QStringLiteral("fig"));
        setReminders(c.reminders);
        t.dialogs->clear();
        QFile::remove(file("yes.vrt"));
        if (c.answer)
            t.dialogs->confirmAnswers.enqueue(*c.answer);
        t.dialogs->fileAnswers.enqueue(file("yes.vrt"));
        run(main().actNewTerms);
        EXPECT_EQ(terms(), c.after);
        const bool asked =
            !t.dialogs->shown.isEmpty() &&
            t.dialogs->shown[0].text == QStringLiteral("Save changes to current term list?");
        EXPECT_EQ(asked, c.reminders);
        EXPECT_EQ(QFile::exists(file("yes.vrt")), c.saved);
        t.dialogs->fileAnswers.clear();
    }
}

TEST_F(MainTermsTest, LoadTermsOverUnsavedChanges) {
    writeFile(file("other.vrt"), QByteArray("x\r\n"));
    // Reminders off: replaced without a question.
    main().termAdd(QStringLiteral("mine"));
    main().LoadTerms(file("other.vrt"));
    EXPECT_EQ(terms(), QStringList{"x"});
    EXPECT_TRUE(t.dialogs->shown.isEmpty());

    // Reminders on, Cancel: the list stays.
    setReminders(true);
    main().termAdd(QStringLiteral("mine"));
    t.dialogs->confirmAnswers.enqueue(Dialogs::Answer::Cancel);
    main().LoadTerms(file("other.vrt"));
    EXPECT_EQ(terms(), (QStringList{"x", "mine"}));
    EXPECT_TRUE(main().TermsChanged());

    // A path that does not exist is ignored without a message, after the question.
    t.dialogs->clear();
    t.dialogs->confirmAnswers.enqueue(Dialogs::Answer::No);
    main().LoadTerms(file("missing.vrt"));
    EXPECT_EQ(terms(), (QStringList{"x", "mine"}));
    EXPECT_EQ(t.dialogs->shown.size(), 1);
}

TEST_F(MainTermsTest, ReplaceAndRemoveWorkOnTheSelectedTerm) {
    run(main().actRemoveTerm); // disabled: nothing selected, nothing shown
    EXPECT_TRUE(t.dialogs->shown.isEmpty());
    main().termAdd(QStringLiteral("apple"));
    main().termAdd(QStringLiteral("pear"));
    main().selectTerm(1);
    main().SetTermsChanged(false);

    // A cancelled replacement still marks the list changed.
    run(main().actReplaceTerm);
    EXPECT_EQ(terms(), (QStringList{"apple", "pear"}));
    EXPECT_TRUE(main().TermsChanged());

    t.dialogs->inputAnswers.enqueue(QStringLiteral("  Plum"));
    run(main().actReplaceTerm);
    EXPECT_EQ(terms(), (QStringList{"apple", "  Plum"}));

    run(main().actRemoveTerm);
    EXPECT_EQ(terms(), QStringList{"apple"});
    EXPECT_EQ(main().selectedTerm(), -1);
    EXPECT_FALSE(main().actRemoveTerm->isEnabled());
}

TEST_F(MainTermsTest, QuickAddBoxAddsOnEnterAndEmptiesItself) {
    QLineEdit* box = main().txtQkAdd();
    EXPECT_EQ(box->placeholderText(), QStringLiteral("Add Search Here"));
    QTest::keyClicks(box, QStringLiteral(" banana "));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(terms(), QStringList{"banana"});
    EXPECT_TRUE(box->text().isEmpty());
    QTest::keyClicks(box, QStringLiteral("   "));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(terms(), QStringList{"banana"});
}

TEST_F(MainTermsTest, ForwardedTermsAndTermListDocumentsArriveInTheList) {
    main().SystemAddSearch(QStringLiteral("hello world"));
    EXPECT_EQ(terms(), QStringList{"hello world"});
    EXPECT_FALSE(main().isVisible()); // a forwarded term shows no window

    writeFile(file("doc.vrt"), QByteArray("one\r\ntwo\r\n"));
    main().SetTermsChanged(false);
    OpenDocument(t.ctx(), file("doc.vrt"));
    EXPECT_EQ(terms(), (QStringList{"one", "two"}));
    EXPECT_TRUE(main().isVisible());
    // The extension is compared with its case.
    writeFile(file("UPPER.VRT"), QByteArray("no\r\n"));
    OpenDocument(t.ctx(), file("UPPER.VRT"));
    EXPECT_EQ(terms(), (QStringList{"one", "two"}));
}

TEST(MainTermsRestore, StartUpReopensTheLastTermList) {
    TestContext t;
    writeFile(t.dataDir() + QStringLiteral("/Terms.vrt"), QByteArray("restored\r\n"));
    createFixedWindows(t.ctx());
    StartUp(t.ctx(), {});
    EXPECT_EQ(t.ctx().frmMain->terms().terms(), QStringList{"restored"});
    EXPECT_FALSE(t.ctx().frmMain->TermsChanged());
}

} // namespace
