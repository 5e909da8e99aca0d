/*
 * Tests the About box and the version reading behind it. fourPartVersion pads a dotted version to
 * four parts, or returns empty for anything else. programFileVersion reads the version from a
 * named section of a program file, and the About box shows the result after a "v". AboutTest
 * reaches the box through the context of MainWindowFixture; the box exists but stays hidden after
 * start(), and the actShowAbout command shows it. The last two tests run the real program named by
 * VORLIX_PROGRAM, and read damaged copies of it.
 */
#include "windows/About.h"
#include "app/AppContext.h"
#include "app/Main.h"
#include "support/MainWindowFixture.h"
#include "windows/VersionInfo.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// One case pairs the version text as compiled with the four-part form expected; an empty form
// means the text must be refused.
struct VersionCase {
    const char* compiled;
    const char* fourParts;
};

class FourPartVersionTest : public ::testing::TestWithParam<VersionCase> {};

// The About box shows "v" followed by this; an empty result leaves the "v" alone.
TEST_P(FourPartVersionTest, FillsMissingPartsWithZeroAndRefusesWhatIsNoVersion) {
    EXPECT_EQ(fourPartVersion(QString::fromLatin1(GetParam().compiled)),
              QString::fromLatin1(GetParam().fourParts));
}

// Leading zeros are dropped (020 gives 20). A part of 4294967295 passes and 4294967296 fails. Five
// parts, empty parts, signs, spaces, letters and suffixes all give empty.
INSTANTIATE_TEST_SUITE_P(
    CompiledVersions, FourPartVersionTest,
    ::testing::Values(VersionCase{"1.2.3", "1.2.3.0"}, VersionCase{"1.2.3.4", "1.2.3.4"},
                      VersionCase{"1.6.3.0", "1.6.3.0"}, VersionCase{"0.1.0", "0.1.0.0"},
                      VersionCase{"7", "7.0.0.0"}, VersionCase{"10.020.3", "10.20.3.0"},
                      VersionCase{"65536.4294967295.0.1", "65536.4294967295.0.1"},
                      VersionCase{"", ""}, VersionCase{"1.2.3.4.5", ""}, VersionCase{"1..3", ""},
                      VersionCase{"1.2.", ""}, VersionCase{".1", ""}, VersionCase{"1.2.x", ""},
                      VersionCase{"+1.2", ""}, VersionCase{" 1.2", ""},
                      VersionCase{"1.4294967296", ""}, VersionCase{"1.2-rc1", ""}));

class AboutTest : public MainWindowFixture {
protected:
    // Throws because a gtest ASSERT cannot leave a function that returns a reference; gtest
    // reports the uncaught exception as a test failure.
    TfrmAbout& about() {
        auto* box = qobject_cast<TfrmAbout*>(ctx().aboutBox());
        if (!box)
            throw std::runtime_error("no About box");
        return *box;
    }
    // Looks up a control by object name inside the box. A miss is recorded as a failure that names
    // the control, but the null is still returned, so the caller decides whether to go on.
    template <typename Control> Control* part(const char* name) {
        auto* found = about().findChild<Control*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Returns empty when the label is missing, so a failed lookup shows up as a wrong caption
    // rather than a crash.
    QString caption(const char* name) {
        auto* label = part<QLabel>(name);
        return label ? label->text() : QString();
    }
};

TEST_F(AboutTest, ShowsTheNameVersionAndAddressAndOkHidesIt) {
    start();
    EXPECT_FALSE(about().isVisible());
    run("actShowAbout");
    ASSERT_TRUE(about().isVisible());
    EXPECT_TRUE(about().isModal());
    EXPECT_EQ(about().windowTitle(), u"About"_s);
    EXPECT_EQ(caption("ProductName"), u"Vorlix"_s);
    // No program file "vorlix" sits beside the test program: no version can be read, and the
    // "v" stands alone.
    ASSERT_FALSE(QFileInfo::exists(QCoreApplication::applicationDirPath() + u"/vorlix"_s));
    // Only the "v" shows: programFileVersion finds no file here, and fourPartVersion of empty text
    // is empty.
    EXPECT_EQ(caption("Version"), u"v"_s);
    EXPECT_TRUE(caption("lblURL").startsWith(u"https://"_s));
    for (const char* name : {"Copyright", "Label1", "Comments"})
        EXPECT_FALSE(caption(name).isEmpty()) << name;
    auto* icon = part<QLabel>("ProgramIcon");
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->pixmap().isNull());
    EXPECT_NE(part<QWidget>("Panel1"), nullptr);

    auto* ok = part<QPushButton>("OKButton");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), u"OK"_s);
    // Being the default button is why Return closes the box further down.
    EXPECT_TRUE(ok->isDefault());
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(about().isVisible());

    // Hidden, not destroyed: the next showing is the same box, and Enter closes it too.
    TfrmAbout* first = &about();
    run("actShowAbout");
    EXPECT_EQ(&about(), first);
    ASSERT_TRUE(about().isVisible());
    QTest::keyClick(&about(), Qt::Key_Return);
    EXPECT_FALSE(about().isVisible());
}

TEST_F(AboutTest, TheLinkOpensTheShownAddressInTheDefaultBrowser) {
    start();
    run("actShowAbout");
    auto* link = part<QLabel>("lblURL");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    // The link colour must be exactly RGB 0, 0, 238.
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 238));
    QTest::mouseClick(link, Qt::LeftButton);
    // The fake shell records the address instead of opening it, and that address must equal the
    // shown text exactly.
    EXPECT_EQ(t.shell->openedUrls, QStringList{link->text()});
    // Only the link opens anything.
    QTest::mouseClick(part<QLabel>("Comments"), Qt::LeftButton);
    EXPECT_EQ(t.shell->openedUrls.size(), 1);
}

// Labels lay out their text as they are made, which loads the font database.
TEST_F(AboutTest, ItsControlsAreMadeAtTheFirstShowingNotAtAStartIntoTheTray) {
    start();
    // Right after start the box has no labels and no button; they appear only once it is shown.
    EXPECT_TRUE(about().findChildren<QLabel*>().isEmpty());
    EXPECT_EQ(about().findChild<QPushButton*>(), nullptr);
    run("actShowAbout");
    EXPECT_FALSE(about().findChildren<QLabel*>().isEmpty());
}

TEST_F(AboutTest, TheTrayMenuAndTheHelpMenuBothShowIt) {
    start();
    const QList<QAction*> tray = main().pmTray()->actions();
    // The About entry must come right after the update-check entry in the tray menu. The second
    // ASSERT guards the dereference of update + 1.
    const auto update = std::find_if(tray.begin(), tray.end(),
                                     [](QAction* a) { return a->text() == u"&Update Check"_s; });
    ASSERT_NE(update, tray.end());
    ASSERT_NE(update + 1, tray.end());
    EXPECT_EQ((*(update + 1))->text(), u"About..."_s);
    (*(update + 1))->trigger();
    EXPECT_TRUE(about().isVisible());
    about().hide();

    show();
    QMenu* help = nullptr;
    for (QAction* entry : control<QMenuBar>("AMMBMain")->actions())
        if (entry->text() == u"H&elp"_s)
            help = entry->menu();
    ASSERT_NE(help, nullptr);
    const QList<QAction*> entries = help->actions();
    ASSERT_GE(entries.size(), 2);
    // In the Help menu, About is the last entry and a separator sits just before it.
    EXPECT_TRUE(entries[entries.size() - 2]->isSeparator());
    EXPECT_EQ(entries.last()->text(), u"&About..."_s);
    entries.last()->trigger();
    EXPECT_TRUE(about().isVisible());
}

// The program prints the version read back from its own file, as the About box reads it.
TEST(ProgramFileVersionTest, TheVersionSwitchPrintsTheVersionCompiledIntoTheProgramFile) {
    const QString program = qEnvironmentVariable("VORLIX_PROGRAM");
    ASSERT_FALSE(program.isEmpty());
    // The pattern requires four dot-separated numbers, so an empty or short result fails here,
    // before the program is run.
    const QString version = fourPartVersion(programFileVersion(program));
    EXPECT_TRUE(QRegularExpression(u"^\\d+\\.\\d+\\.\\d+\\.\\d+$"_s).match(version).hasMatch())
        << qPrintable(version);
    QProcess vorlix;
    vorlix.start(program, {u"--version"_s});
    ASSERT_TRUE(vorlix.waitForFinished(10000));
    EXPECT_EQ(vorlix.exitCode(), 0);
    // Output must be the program name, that same version and one newline, and nothing else.
    EXPECT_EQ(QString::fromLocal8Bit(vorlix.readAllStandardOutput()),
              u"Vorlix "_s + version + u'\n');
}

// Files that hold no readable version give none, never a wrong one or a crash.
TEST(ProgramFileVersionTest, AMissingDamagedOrForeignFileGivesNoVersion) {
    QFile program(qEnvironmentVariable("VORLIX_PROGRAM"));
    ASSERT_TRUE(program.open(QIODevice::ReadOnly));
    const QByteArray bytes = program.readAll();
    const QByteArray name = ProgramVersionSection;
    // Finds the last place the section's name appears. Changing the byte after its first one below
    // makes that name no longer match.
    const qsizetype nameAt = bytes.lastIndexOf(name);
    ASSERT_GT(nameAt, 0);
    QByteArray renamed = bytes;
    renamed[nameAt + 1] = 'X';
    // Keeps only the first 64 bytes and cuts away everything after them.
    QByteArray headerOnly = bytes.left(64);
    QByteArray farSections = bytes;
    // The section table's offset (e_shoff) pointed past the end of the file.
    std::fill(farSections.begin() + 0x28, farSections.begin() + 0x30, char(0x7f));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::pair<const char*, QByteArray> files[] = {
        {"empty", {}},
        {"text", "Vorlix 1.2.3.4\n"},
        {"header-only", headerOnly},
        {"half", bytes.left(bytes.size() / 2)},
        {"renamed-section", renamed},
        {"far-sections", farSections},
    };
    // Each content goes into its own file and must give an empty version; the file's name appears
    // in any failure message.
    for (const auto& [fileName, content] : files) {
        QFile file(dir.filePath(QLatin1String(fileName)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        EXPECT_EQ(programFileVersion(file.fileName()), QString()) << fileName;
    }
    EXPECT_EQ(programFileVersion(dir.filePath(u"missing"_s)), QString());
    // A folder's path must give empty as well.
    EXPECT_EQ(programFileVersion(dir.path()), QString());
}

} // namespace
