/*
 * Tests the services manager's file commands (New, Open, Save, Save As, Import and Export) and its
 * Open dialog, driving them through the fixture's window and its fake dialogs. Answers are queued
 * on dialogs() before a command runs, because each prompt the command shows takes the next queued
 * answer. Afterwards dialogs().shown tells what was asked, in order. Trees are built and compared
 * in TreeText shapes, where "F[a],b" is folder F holding a, followed by b. Remote databases come
 * from a LocalHttpServer and are checked against the local copy at window->remoteCopyPath().
 */
#include "manager/ServiceOpen.h"
#include "manager/ServicesFixture.h"
#include "support/LocalHttpServer.h"
#include "support/WhenDialogOpens.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;
using TreeText::build;
using TreeText::describe;

namespace {

using Answer = Dialogs::Answer;

class ServicesFileTest : public ServicesFixture {
protected:
    // Runs Open and returns what its dialog showed in txtPath; the dialog is cancelled.
    QString openDialogPrefill() {
        // This placeholder stays if no Open dialog appears, so a missing dialog fails the
        // comparison instead of matching an empty path.
        QString shown = u"(no dialog)"_s;
        whenDialogOpens<TfrmServiceOpen>([&shown](TfrmServiceOpen* dialog) {
            shown = dialog->txtPath->text();
            // Rejecting cancels Open, so the tree and settings stay as they were for the test's
            // next step.
            dialog->reject();
        });
        run(window->actFileOpen);
        return shown;
    }
    // Serves a database of that shape from server as "/db.vrd"; its address.
    QString serveDatabase(LocalHttpServer& server, const QString& shape) {
        LocalHttpServer::Response response;
        response.contentType = "application/xml";
        response.body = databaseBytes(shape);
        server.setResponse("/db.vrd", response);
        // The full address is what tests open and what they expect the Open dialog and the URL
        // setting to show.
        return server.url(u"/db.vrd"_s).toString();
    }
    // A file path under which nothing can be written: its folder is a file.
    QString unwritable(const QString& name) {
        // An ordinary file called blocker makes "blocker/<name>" a path whose parent is a file, so
        // no write to it can succeed.
        QFile blocker(path(u"blocker"_s));
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void.
        EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
        return path(u"blocker/"_s) + name;
    }
};

// Yes answers with Save As, whose dialog is cancelled here.
struct UnsavedCase {
    const char* name;
    Answer answer;
    // True only for No: Yes stops at the cancelled Save As and Cancel stops at once.
    bool replaced;
};

class UnsavedChangesTest : public ServicesFileTest,
                           public ::testing::WithParamInterface<UnsavedCase> {};

// The built tree counts as changed, so New must ask first; for No it ends empty and unchanged, for
// the others it keeps "F[a],b" and its changes.
TEST_P(UnsavedChangesTest, NewAsksFirst) {
    build(tree(), u"F[a],b"_s);
    dialogs().confirmAnswers.enqueue(GetParam().answer);
    run(window->actFileNew);
    EXPECT_EQ(dialogs().shown.value(0).text, u"Save changes to current service database?"_s);
    EXPECT_EQ(describe(tree()), GetParam().replaced ? u""_s : u"F[a],b"_s);
    EXPECT_EQ(tree().DataChanged(), !GetParam().replaced);
}

TEST_P(UnsavedChangesTest, OpenAsksFirst) {
    const QString file = writeDatabase(u"other.vrd"_s, u"x,y"_s);
    build(tree(), u"F[a],b"_s);
    dialogs().confirmAnswers.enqueue(GetParam().answer);
    // Calling open directly skips the Open dialog, so the confirm question is the only prompt; the
    // setting moves to file only when the file is actually loaded.
    window->open(file);
    EXPECT_EQ(describe(tree()), GetParam().replaced ? u"x,y"_s : u"F[a],b"_s);
    EXPECT_EQ(setting(Setting::LastOpenedServiceDatabase) == file, GetParam().replaced);
}

INSTANTIATE_TEST_SUITE_P(Answers, UnsavedChangesTest,
                         ::testing::Values(UnsavedCase{"YesThenSaveCancelled", Answer::Yes, false},
                                           UnsavedCase{"No", Answer::No, true},
                                           UnsavedCase{"Cancel", Answer::Cancel, false}),
                         [](const ::testing::TestParamInfo<UnsavedCase>& testInfo) {
                             // Each case's name becomes the test name's suffix, e.g.
                             // NewAsksFirst/No.
                             return std::string(testInfo.param.name);
                         });

// Yes leads to Save As, which takes target from the file queue, so the old tree is written there
// before New empties it; reloading target proves what was saved.
TEST_F(ServicesFileTest, YesSavesUnderTheChosenNameBeforeNew) {
    build(tree(), u"F[a],b"_s);
    const QString target = path(u"kept.vrd"_s);
    dialogs().confirmAnswers.enqueue(Answer::Yes);
    dialogs().fileAnswers.enqueue(target);
    run(window->actFileNew);
    EXPECT_EQ(describe(tree()), u""_s);
    ASSERT_TRUE(tree().LoadList(target));
    EXPECT_EQ(describe(tree()), u"F[a],b"_s);
}

// The prefill follows the last source opened: first the address, then a local path, then the
// address again for the remote copy.
TEST_F(ServicesFileTest, OpenShowsTheAddressAfterARemoteDatabaseAndThePathAfterALocalOne) {
    LocalHttpServer server;
    const QString url = serveDatabase(server, u"r1,r2"_s);

    window->open(url);
    EXPECT_EQ(describe(tree()), u"r1,r2"_s);
    EXPECT_EQ(openDialogPrefill(), url);

    const QString local = writeDatabase(u"local.vrd"_s, u"l"_s);
    window->open(local);
    EXPECT_EQ(openDialogPrefill(), local);

    // The copy itself, opened as a file, still counts as the remote database.
    window->open(window->remoteCopyPath());
    EXPECT_EQ(describe(tree()), u"r1,r2"_s);
    EXPECT_EQ(openDialogPrefill(), url);
}

TEST_F(ServicesFileTest, ARemoteDatabaseIsKeptInTheDataFolder) {
    LocalHttpServer server;
    const QString url = serveDatabase(server, u"F[a],b"_s);

    window->open(url);
    // Streaming the texts makes a failure print every message that was shown.
    EXPECT_TRUE(dialogs().shown.isEmpty()) << qPrintable(dialogs().texts().join(u'\n'));
    EXPECT_EQ(tree().DataFile(), window->remoteCopyPath());
    EXPECT_EQ(setting(Setting::LastOpenedServiceDatabase), window->remoteCopyPath());
    EXPECT_EQ(setting(Setting::LastOpenedServiceDatabaseURL), url);
    tree().NewList();
    // Emptying the tree before loading proves the copy on disk holds the served content, not just
    // the tree in memory.
    ASSERT_TRUE(tree().LoadList(window->remoteCopyPath()));
    EXPECT_EQ(describe(tree()), u"F[a],b"_s);
}

TEST_F(ServicesFileTest, ARemoteDatabaseWithoutADataFolderLoadsButSaysSo) {
    LocalHttpServer server;
    const QString url = serveDatabase(server, u"F[a],b"_s);
    // Both settings are captured before the data folder goes, to show that a failed copy leaves
    // them untouched.
    const QString before = setting(Setting::LastOpenedServiceDatabase);
    const QString beforeUrl = setting(Setting::LastOpenedServiceDatabaseURL);
    // The fixture created this folder in its constructor; without it the downloaded copy cannot be
    // written.
    ASSERT_TRUE(QDir(context.dataDir()).removeRecursively());

    window->open(url);
    EXPECT_EQ(dialogs().texts(), QStringList{u"Could not properly load file: "_s + url});
    EXPECT_EQ(describe(tree()), u"F[a],b"_s);
    EXPECT_EQ(tree().DataFile(), window->remoteCopyPath());
    EXPECT_EQ(setting(Setting::LastOpenedServiceDatabase), before);
    EXPECT_EQ(setting(Setting::LastOpenedServiceDatabaseURL), beforeUrl);
}

// With no data file yet, Save asks for a name just like Save As, then adopts it as the data file
// and the last-opened setting.
TEST_F(ServicesFileTest, SavingANeverSavedDatabaseAsksForAName) {
    build(tree(), u"F[a]"_s);
    const QString target = path(u"new.vrd"_s);
    dialogs().fileAnswers.enqueue(target);
    run(window->actFileSave);
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_EQ(dialogs().shown[0].kind, u"save"_s);
    EXPECT_EQ(dialogs().shown[0].text, u"Save a Vorlix Service Database"_s);
    EXPECT_TRUE(QFileInfo(target).isFile());
    EXPECT_FALSE(tree().DataChanged());
    EXPECT_EQ(tree().DataFile(), target);
    EXPECT_EQ(setting(Setting::LastOpenedServiceDatabase), target);
}

TEST_F(ServicesFileTest, AFailedSaveSaysWhyAndKeepsTheChanges) {
    const QString blocked = unwritable(u"db.vrd"_s);
    build(tree(), u"a"_s);
    // Setting the data file directly makes Save write to it without asking for a name.
    tree().setDataFile(blocked);
    run(window->actFileSave);
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_EQ(dialogs().shown[0].kind, u"error"_s);
    EXPECT_TRUE(dialogs().shown[0].text.contains(blocked)) << qPrintable(dialogs().shown[0].text);
    // The message must go beyond "Could not save <path>: ", e.g. for "/tmp/s/blocker/db.vrd" it
    // must be longer than "Could not save /tmp/s/blocker/db.vrd: ", so a reason follows the colon.
    EXPECT_GT(dialogs().shown[0].text.size(), (u"Could not save "_s + blocked + u": "_s).size());
    EXPECT_TRUE(tree().DataChanged());
    // Save stays enabled because the changes were not written.
    EXPECT_TRUE(window->actFileSave->isEnabled());
}

TEST_F(ServicesFileTest, AFailedSaveAsKeepsTheOldFileAndSetting) {
    const QString old = writeDatabase(u"old.vrd"_s, u"a"_s);
    window->open(old);
    build(tree(), u"b"_s);
    const QString blocked = unwritable(u"db.vrd"_s);
    dialogs().fileAnswers.enqueue(blocked);
    run(window->actFileSaveAs);
    // Index 1 because the first dialog shown is the Save As file prompt; the error comes second.
    EXPECT_EQ(dialogs().shown.value(1).kind, u"error"_s);
    EXPECT_TRUE(dialogs().shown.value(1).text.contains(blocked));
    EXPECT_TRUE(tree().DataChanged());
    EXPECT_EQ(tree().DataFile(), old);
    EXPECT_EQ(setting(Setting::LastOpenedServiceDatabase), old);
}

TEST_F(ServicesFileTest, ExportWithNothingSelectedSaysSo) {
    build(tree(), u"F[a],b"_s);
    tree().clearSelection();
    dialogs().fileAnswers.enqueue(path(u"out.vrd"_s));
    run(window->actIEExport);
    // The second message follows the file prompt, so the check runs only after a name was chosen;
    // no file appears at that name.
    EXPECT_EQ(dialogs().texts().value(1),
              u"Nothing was selected.  You must select something to export."_s);
    EXPECT_FALSE(QFileInfo::exists(path(u"out.vrd"_s)));
}

TEST_F(ServicesFileTest, ImportAddsAFileIntoTheTargetFolder) {
    const QString file = writeDatabase(u"in.vrd"_s, u"x,G[y]"_s);
    build(tree(), u"F[a],b"_s);
    // Cleared first so that the DataChanged check shows the import itself marks the tree changed.
    tree().setDataChanged(false);
    // With service a inside F focused, F is the target folder, and the imported items are appended
    // after a.
    focus(u"a"_s);
    dialogs().fileAnswers.enqueue(file);
    run(window->actIEImport);
    EXPECT_EQ(describe(tree()), u"F[a,x,G[y]],b"_s);
    EXPECT_TRUE(tree().DataChanged());
}

struct OkCase {
    const char* name;
    const char* text; // "@" stands for an existing file
    bool accepted;
};

class OpenDialogOkTest : public ServicesFileTest, public ::testing::WithParamInterface<OkCase> {};

// btnOKClick is called on an unshown dialog; result() tells whether it accepted, and a refusal
// must show no message.
TEST_P(OpenDialogOkTest, OkRefusesAPathThatNamesNoFile) {
    const QString existing = writeDatabase(u"here.vrd"_s, u"a"_s);
    TfrmServiceOpen dialog(context.ctx());
    QString text = QString::fromUtf8(GetParam().text);
    text.replace(u"@"_s, existing);
    // "#" becomes the scratch folder, so "#/missing.vrd" names a file that does not exist and "#"
    // alone names a folder.
    text.replace(u"#"_s, scratch.path());
    dialog.txtPath->setText(text);
    dialog.btnOKClick();
    EXPECT_EQ(dialog.result(), GetParam().accepted ? QDialog::Accepted : QDialog::Rejected);
    EXPECT_TRUE(dialogs().shown.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Paths, OpenDialogOkTest,
                         ::testing::Values(OkCase{"ExistingFile", "@", true},
                                           OkCase{"Address", "http://127.0.0.1:1/db.vrd", true},
                                           OkCase{"MissingFile", "#/missing.vrd", false},
                                           OkCase{"Folder", "#", false},
                                           OkCase{"Empty", "", false}),
                         [](const ::testing::TestParamInfo<OkCase>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

TEST_F(ServicesFileTest, BrowsePutsTheChosenFileIntoThePath) {
    TfrmServiceOpen dialog(context.ctx());
    dialog.txtPath->setText(u"before"_s);
    dialogs().fileAnswers.enqueue(u"/x/chosen.vrd"_s);
    // The first click takes the queued answer and puts it in the path field.
    dialog.btnBrowseClick();
    EXPECT_EQ(dialog.txtPath->text(), u"/x/chosen.vrd"_s);
    EXPECT_EQ(dialogs().shown.value(0).text, u"Open a Vorlix Service Database"_s);
    // No answer is queued for this second click, and the path must stay unchanged, so an
    // unanswered browse leaves the field alone.
    dialog.btnBrowseClick();
    EXPECT_EQ(dialog.txtPath->text(), u"/x/chosen.vrd"_s);
}

} // namespace
