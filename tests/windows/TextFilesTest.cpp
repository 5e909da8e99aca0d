/*
 * Drives Text Pad windows opened through the main window's command, then checks each pad's editor
 * text, modified state, file name and visibility, and the dialogs the fake dialog object recorded.
 * Answers to questions and file pickers are queued on dialogs() before the command runs, and the
 * pad takes them in the order it asks, so the queue order must match that order. Test files live
 * in the fixture's temporary folder, reached through path(). A parameterised suite crosses four
 * commands with four replies to the save question, giving sixteen cases.
 */
#include "TextPadFixture.h"
#include "support/QtPrinters.h"

#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// True only when the file opens and every byte is written, so setup steps wrapped in ASSERT_TRUE
// stop the test instead of going on with a wrong file.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An unopenable file gives an empty array, so checks on its content fail instead of throwing.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

using TextFilesTest = TextPadFixture;

TEST_F(TextFilesTest, SaveIsEnabledExactlyWhileThereAreUnsavedChanges) {
    TfrmText& pad = newPad();
    pad.updateCommands();
    EXPECT_FALSE(pad.actFileSave->isEnabled());
    EXPECT_TRUE(pad.actFileSaveAs->isEnabled());
    QTest::keyClicks(pad.txtPad, u"typed"_s);
    pad.updateCommands();
    EXPECT_TRUE(pad.isModified());
    EXPECT_TRUE(pad.actFileSave->isEnabled());
    // The untitled pad's Save falls back to Save As, which takes this path from the picker queue.
    dialogs().fileAnswers.enqueue(path("typed.rtf"));
    pad.execute(pad.actFileSave); // untitled: Save As
    EXPECT_EQ(pad.fileName(), path("typed.rtf"));
    EXPECT_FALSE(pad.isModified());
    EXPECT_FALSE(pad.actFileSave->isEnabled());
    // RTF output always begins with this header, so the pad saved formatted text rather than plain
    // text.
    EXPECT_TRUE(readFile(path("typed.rtf")).startsWith("{\\rtf1"));
}

TEST_F(TextFilesTest, NewOpenAndCloseAskNothingWithoutUnsavedChanges) {
    ASSERT_TRUE(writeFile(path("a.txt"), "from the file"));
    TfrmText& pad = newPad();
    pad.execute(pad.actFileNew);
    pad.OpenTextFile(path("a.txt"));
    EXPECT_EQ(pad.txtPad->toPlainText(), u"from the file"_s);
    EXPECT_FALSE(pad.isModified());
    pad.execute(pad.actClose);
    EXPECT_FALSE(pad.isVisible());
    // OpenTextFile is given the path directly, so no picker is shown, and with nothing unsaved no
    // question is shown either.
    EXPECT_TRUE(dialogs().shown.isEmpty());
}

enum class Command { New, Open, Close, CloseButton };
// YesButSaveAsCancelled answers Yes to the question but then returns an empty path from the Save
// As picker.
enum class Reply { Yes, YesButSaveAsCancelled, No, Cancel };

// goesOn tells whether the command is expected to carry out after the question has been answered.
struct QuestionCase {
    const char* name;
    Command command;
    Reply reply;
    bool goesOn;
};

// gtest prints a case through this, so failure messages show its name instead of raw bytes.
void PrintTo(const QuestionCase& c, std::ostream* os) {
    *os << c.name;
}

class SaveQuestionTest : public TextPadFixture,
                         public ::testing::WithParamInterface<QuestionCase> {};

// New, Open, Close and the close button ask the same question; the command goes on only when no
// unsaved text would be lost.
TEST_P(SaveQuestionTest, AsksAndGoesOnOnlyWhenNothingUnsavedIsLost) {
    const QuestionCase& c = GetParam();
    ASSERT_TRUE(writeFile(path("other.txt"), "other text"));
    TfrmText& pad = typedPad(u"unsaved words"_s);
    // Replies are queued before the command runs, because the pad takes them while the command is
    // executing.
    switch (c.reply) {
    case Reply::Yes:
        dialogs().confirmAnswers.enqueue(Dialogs::Answer::Yes);
        dialogs().fileAnswers.enqueue(path("saved.rtf"));
        break;
    case Reply::YesButSaveAsCancelled:
        dialogs().confirmAnswers.enqueue(Dialogs::Answer::Yes);
        // An empty path answers the Save As picker as cancelled.
        dialogs().fileAnswers.enqueue(QString());
        break;
    case Reply::No:
        dialogs().confirmAnswers.enqueue(Dialogs::Answer::No);
        break;
    case Reply::Cancel:
        dialogs().confirmAnswers.enqueue(Dialogs::Answer::Cancel);
        break;
    }
    switch (c.command) {
    case Command::New:
        pad.execute(pad.actFileNew);
        break;
    case Command::Open:
        // Prepending puts the Open picker's answer ahead of any Save As path, so for Yes the queue
        // becomes [other.txt, saved.rtf]; the case passes only if the pad picks the file before
        // asking to save.
        dialogs().fileAnswers.prepend(path("other.txt"));
        pad.execute(pad.actFileOpen);
        break;
    case Command::Close:
        pad.execute(pad.actClose);
        break;
    case Command::CloseButton:
        pad.close();
        break;
    }
    ASSERT_TRUE(dialogs().texts().contains(u"Save changes to current Text Pad?"_s));
    // A count of one rules out the question being asked twice for a single command.
    EXPECT_EQ(dialogs().texts().count(u"Save changes to current Text Pad?"_s), 1);

    if (c.reply == Reply::Yes) {
        EXPECT_TRUE(readFile(path("saved.rtf")).contains("unsaved words"));
    } else {
        // No reply but a completed Yes writes the file, and this includes Yes with a cancelled
        // Save As.
        EXPECT_FALSE(QFile::exists(path("saved.rtf")));
    }

    const bool closing = c.command == Command::Close || c.command == Command::CloseButton;
    if (!c.goesOn) {
        EXPECT_EQ(pad.txtPad->toPlainText(), u"unsaved words"_s);
        EXPECT_TRUE(pad.isModified());
        EXPECT_TRUE(pad.isVisible());
        return;
    }
    // A pad closed without saving still holds its changes, hidden.
    EXPECT_EQ(pad.isModified(), closing && c.reply == Reply::No);
    if (closing) {
        EXPECT_FALSE(pad.isVisible());
    } else if (c.command == Command::New) {
        EXPECT_TRUE(pad.txtPad->toPlainText().isEmpty());
        EXPECT_TRUE(pad.fileName().isEmpty());
    } else {
        EXPECT_EQ(pad.txtPad->toPlainText(), u"other text"_s);
        EXPECT_EQ(pad.fileName(), path("other.txt"));
    }
}

// Builds 4 × 4 = 16 cases, each named by joining the two parts, for example "OpenCancel".
std::vector<QuestionCase> questionCases() {
    std::vector<QuestionCase> cases;
    const std::pair<Command, const char*> commands[] = {{Command::New, "New"},
                                                        {Command::Open, "Open"},
                                                        {Command::Close, "Close"},
                                                        {Command::CloseButton, "CloseButton"}};
    const std::tuple<Reply, const char*, bool> replies[] = {
        {Reply::Yes, "Yes", true},
        {Reply::YesButSaveAsCancelled, "YesButSaveAsCancelled", false},
        {Reply::No, "No", true},
        {Reply::Cancel, "Cancel", false}};
    // The names are static so the c_str pointers stored in the cases outlive this function, and
    // reserving 16 stops push_back from reallocating and moving the strings that earlier pointers
    // point into.
    static std::vector<std::string> names;
    names.reserve(16);
    for (const auto& [command, commandName] : commands)
        for (const auto& [reply, replyName, goesOn] : replies) {
            names.push_back(std::string(commandName) + replyName);
            cases.push_back({names.back().c_str(), command, reply, goesOn});
        }
    return cases;
}

// Each instance is reported under its case name, for example
// Cases/SaveQuestionTest.AsksAndGoesOnOnlyWhenNothingUnsavedIsLost/NewYes.
INSTANTIATE_TEST_SUITE_P(Cases, SaveQuestionTest, ::testing::ValuesIn(questionCases()),
                         [](const ::testing::TestParamInfo<QuestionCase>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

TEST_F(TextFilesTest, AFailedSaveReportsTheFileAndKeepsTheChangesUnsaved) {
    TfrmText& pad = typedPad(u"precious"_s);
    // The folder does not exist, so opening the file for writing fails.
    const QString unwritable = path("no such folder/pad.rtf");
    dialogs().fileAnswers.enqueue(unwritable);
    pad.execute(pad.actFileSaveAs);
    // Two dialogs are expected: first the Save As picker, then the error.
    ASSERT_EQ(dialogs().shown.size(), 2);
    EXPECT_EQ(dialogs().shown[1].kind, u"error"_s);
    EXPECT_TRUE(dialogs().shown[1].text.contains(unwritable))
        << dialogs().shown[1].text.toStdString();
    EXPECT_TRUE(pad.isModified());
    pad.updateCommands();
    EXPECT_TRUE(pad.actFileSave->isEnabled());
    EXPECT_EQ(pad.txtPad->toPlainText(), u"precious"_s);
}

TEST_F(TextFilesTest, AFileThatCannotBeReadIsReportedAndThePadKeepsItsTextAndFile) {
    ASSERT_TRUE(writeFile(path("first.txt"), "first"));
    TfrmText& pad = newPad();
    pad.OpenTextFile(path("first.txt"));
    pad.txtPad->insertPlainText(u"edited "_s);
    // The pad has unsaved edits, so opening asks the save question first; No lets it go on, and
    // the error becomes the second dialog.
    dialogs().confirmAnswers.enqueue(Dialogs::Answer::No);
    pad.OpenTextFile(path("missing.txt"));
    ASSERT_EQ(dialogs().shown.size(), 2);
    EXPECT_EQ(dialogs().shown[1].kind, u"error"_s);
    EXPECT_TRUE(dialogs().shown[1].text.contains(path("missing.txt")));
    // After opening, the cursor is at the start, so the inserted words come before the file's
    // text.
    EXPECT_EQ(pad.txtPad->toPlainText(), u"edited first"_s);
    EXPECT_TRUE(pad.isModified());
    EXPECT_EQ(pad.fileName(), path("first.txt"));
}

// A pipe would wait for a writer for ever, a device would never end: neither is read.
TEST_F(TextFilesTest, APipeOrADeviceIsReportedWithoutReadingIt) {
    const QString fifo = path("pipe");
    // Creates a named pipe readable and writable by the owner; encodeName turns the path into the
    // local file-name encoding.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // /dev/zero is a character device that never reaches end of file.
    for (const QString& special : {fifo, u"/dev/zero"_s}) {
        TfrmText& pad = newPad();
        pad.OpenTextFile(special);
        ASSERT_FALSE(dialogs().shown.isEmpty()) << qPrintable(special);
        EXPECT_EQ(dialogs().shown.last().kind, u"error"_s);
        EXPECT_TRUE(dialogs().shown.last().text.contains(special));
        EXPECT_TRUE(pad.fileName().isEmpty());
    }
}

TEST_F(TextFilesTest, AFormattedPadSavedAndOpenedAgainKeepsItsTextAndBold) {
    TfrmText& pad = newPad();
    QTest::keyClicks(pad.txtPad, u"plain "_s);
    // Bold is switched on between the two strings, so only "bold" takes the heavier weight.
    pad.execute(pad.actFormatBold);
    QTest::keyClicks(pad.txtPad, u"bold"_s);
    dialogs().fileAnswers.enqueue(path("formatted.rtf"));
    pad.execute(pad.actFileSaveAs);
    ASSERT_FALSE(pad.isModified());
    // Clearing the recorded dialogs makes the next check see only what reopening shows.
    dialogs().clear();

    TfrmText& again = newPad();
    again.OpenTextFile(path("formatted.rtf"));
    EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join(u'|').toStdString();
    EXPECT_EQ(again.txtPad->toPlainText(), u"plain bold"_s);
    QTextCursor cursor(again.txtPad->document());
    // charFormat gives the format of the character before the position: in "plain bold", 2 looks
    // at 'l' in "plain" and 8 looks at 'o' in "bold". The DemiBold threshold accepts any bold
    // weight the RTF round trip gives back.
    cursor.setPosition(2);
    EXPECT_LT(cursor.charFormat().fontWeight(), QFont::DemiBold);
    cursor.setPosition(8);
    EXPECT_GE(cursor.charFormat().fontWeight(), QFont::DemiBold);
    EXPECT_FALSE(again.isModified());
    EXPECT_EQ(again.fileName(), path("formatted.rtf"));
    again.updateCommands();
    EXPECT_FALSE(again.actFileSave->isEnabled());
}

// The event keeps a pointer to data, so the caller must keep it alive while the event is in use;
// text is set only when it is given.
QDropEvent dropOf(const QList<QUrl>& urls, QMimeData& data, const QString& text = {}) {
    data.setUrls(urls);
    if (!text.isEmpty())
        data.setText(text);
    return QDropEvent(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
}

TEST_F(TextFilesTest, DroppingThreeFilesOpensOnlyTheFirst) {
    for (const char* name : {"one.txt", "two.txt", "three.txt"})
        ASSERT_TRUE(writeFile(path(name), name));
    const QList<QUrl> urls = {QUrl::fromLocalFile(path("one.txt")),
                              QUrl::fromLocalFile(path("two.txt")),
                              QUrl::fromLocalFile(path("three.txt"))};
    // The drop must open the file whether it lands on the window itself or on the editor's
    // viewport, which is where a QTextEdit receives drags.
    for (bool ontoTheText : {false, true}) {
        TfrmText& pad = newPad();
        QMimeData data;
        QDropEvent drop = dropOf(urls, data);
        QWidget* target = ontoTheText ? pad.txtPad->viewport() : static_cast<QWidget*>(&pad);
        // The enter event goes first, as in a real drag, and must be accepted before the drop.
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QApplication::sendEvent(target, &drop);
        EXPECT_TRUE(drop.isAccepted());
        // QTRY_COMPARE keeps the event loop running until the file name matches or a timeout
        // expires, so an open that happens later still passes.
        QTRY_COMPARE(pad.fileName(), path("one.txt"));
        // Each file holds its own name, so this text proves that the first file, and only it, was
        // opened.
        EXPECT_EQ(pad.txtPad->toPlainText(), u"one.txt"_s);
    }
}

TEST_F(TextFilesTest, DroppedTextIsTheEditorsOwnAndOpensNoFile) {
    TfrmText& pad = newPad();
    QMimeData data;
    // The URL is not a local file, so the drop carries text for the editor to insert instead of a
    // file to open.
    data.setUrls({QUrl(u"https://example.org/page"_s)});
    data.setText(u"dropped words"_s);
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pad.txtPad->viewport(), &enter);
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pad.txtPad->viewport(), &drop);
    // Runs pending events so the editor has finished handling the drop before the checks.
    QTest::qWait(0);
    EXPECT_TRUE(pad.txtPad->toPlainText().contains(u"dropped words"_s))
        << pad.txtPad->toPlainText().toStdString();
    EXPECT_TRUE(pad.fileName().isEmpty());
    EXPECT_TRUE(dialogs().shown.isEmpty());
}

TEST_F(TextFilesTest, NewTextPadsCountFromOneAndTheLicenceOpensReadOnlyAndWide) {
    ASSERT_TRUE(writeFile(path("LICENSE.txt"), "Licence terms\nNo warranty"));
    const QString before = QDir::currentPath();
    // The licence command reads LICENSE.txt relative to the current folder; the folder is restored
    // before any assertion, so a failure cannot leave it changed.
    QDir::setCurrent(files.path());
    TfrmText& first = newPad();
    TfrmText& second = newPad();
    run("actGotoLicenseDisclaimer");
    QDir::setCurrent(before);
    // first and second are already recorded, so madeSince returns the window the licence command
    // made.
    TfrmText* licence = madeSince();
    ASSERT_NE(licence, nullptr);
    EXPECT_EQ(first.windowTitle(), u"Simple Text Pad 1"_s);
    EXPECT_EQ(second.windowTitle(), u"Simple Text Pad 2"_s);
    EXPECT_EQ(licence->windowTitle(), u"License and Disclaimer"_s);
    for (TfrmText* pad : {&first, &second, licence})
        EXPECT_TRUE(pad->isVisible());
    EXPECT_TRUE(licence->txtPad->isReadOnly());
    EXPECT_EQ(licence->width(), 550);
    EXPECT_EQ(licence->txtPad->toPlainText(), u"Licence terms\nNo warranty"_s);
    EXPECT_FALSE(licence->isModified());
    EXPECT_TRUE(dialogs().shown.isEmpty());
    // The licence view counts as no Text Pad.
    EXPECT_EQ(newPad().windowTitle(), u"Simple Text Pad 3"_s);
}

TEST_F(TextFilesTest, AMissingLicenceIsReportedAndOpensNoWindow) {
    const QString before = QDir::currentPath();
    QDir::setCurrent(files.path());
    run("actGotoLicenseDisclaimer");
    QDir::setCurrent(before);
    // The command made no window, so madeSince finds no unrecorded pad.
    EXPECT_EQ(madeSince(), nullptr);
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_EQ(dialogs().shown[0].kind, u"error"_s);
    EXPECT_TRUE(dialogs().shown[0].text.contains(u"LICENSE.txt"_s));
}

TEST_F(TextFilesTest, TheMainWindowsMenusOfferTheTextPadAndTheLicence) {
    QStringList tools, help, tray;
    // A separator is recorded as "-", so each list index matches the menu's action index.
    const auto captions = [](const QMenu* menu, QStringList& out) {
        for (const QAction* a : menu->actions())
            out.append(a->isSeparator() ? u"-"_s : a->text());
    };
    show();
    for (QAction* menu : control<QMenuBar>("AMMBMain")->actions()) {
        if (menu->text() == u"&Tools"_s)
            captions(menu->menu(), tools);
        if (menu->text() == u"H&elp"_s)
            captions(menu->menu(), help);
    }
    captions(main().pmTray(), tray);
    // mid(2, 2) takes the third and fourth entries of the Tools menu.
    EXPECT_EQ(tools.mid(2, 2), (QStringList{u"N&ew Browser"_s, u"New &NotePad"_s}));
    EXPECT_EQ(help.mid(0, 3),
              (QStringList{u"Help &Contents"_s, u"&View License and Disclaimer"_s, u"-"_s}));
    EXPECT_EQ(tray.mid(tray.indexOf(u"New &Browser"_s), 2),
              (QStringList{u"New &Browser"_s, u"New &Text Pad"_s}));
    EXPECT_EQ(action("actNewTextPad")->toolTip(), u"Open a new NotePad"_s);
    EXPECT_EQ(action("actGotoLicenseDisclaimer")->toolTip(), u"License.txt"_s);

    // The tray entry opens a pad as the command does.
    main().pmTray()->actions().at(tray.indexOf(u"New &Text Pad"_s))->trigger();
    TfrmText* pad = madeSince();
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->windowTitle(), u"Simple Text Pad 1"_s);
}

} // namespace
